// The menu's interface, built by code: one overlay canvas holding the mask overlay, the five
// section panels (each its own template, left out while it does not exist), the back button
// and the bottom strip with the version. The scene nests it under the controller object.
#include "core/Boot.h"
#include "mainmenu/MenuLayout.h"
#include "mainmenu/MenuPictures.h"
#include "mainmenu/widgets/MenuWidgets.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Prefab.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/Widgets.h"

namespace ZP::Mainmenu {

namespace {

using namespace Engine::UI::Build;

constexpr const char* CANVAS_PATH = "UI/Menu/Canvas";
// Drawn over the plaza's own touch canvas (0) and under pop-ups and the scene fade.
constexpr int MENU_CANVAS_ORDER = 10;
constexpr const char* SECTIONS[] = {"UI/Menu/SectionMain", "UI/Menu/SectionPlay", "UI/Menu/SectionStyle",
                                    "UI/Menu/SectionAchievements", "UI/Menu/SectionInfo"};

void BuildCanvas(Engine::GameObject& root)
{
    Rect(root, {0, 0}, {1, 1});
    root.AddComponent<Engine::UI::Canvas>()->SortingOrder = MENU_CANVAS_ORDER;
    auto* scaler = root.AddComponent<Engine::UI::CanvasScaler>();
    scaler->UiScaleMode = Engine::UI::ScaleMode::ScaleWithScreenSize;
    scaler->ReferenceResolution = {1920, 1080};
    scaler->MatchWidthOrHeight = 0.5f;
    root.AddComponent<Engine::UI::GraphicRaycaster>();

    // The clip that slides between sections: an anchored section placed under it stays still on
    // screen while the overlay's edge sweeps across it. It draws nothing itself.
    Engine::GameObject& overlay = Child(root, "MaskOverlay");
    Rect(overlay, {0, 0}, {0, 1}, {1131, 0}, {2400, 0}, {0, 0.5f});
    overlay.AddComponent<Engine::UI::RectMask2D>();

    for (const char* path : SECTIONS) {
        if (!Engine::Resources::Exists(path)) {
            Engine::Log::Info("Menu: no section \"{}\" yet; its button leads nowhere", path);
            continue;
        }
        if (Engine::GameObject* section = Engine::Resources::Instantiate(path, &root.GetTransform()))
            section->SetName(std::string(path).substr(std::string(path).rfind('/') + 1));
    }

    ButtonController& back = MakeButton(root, "BackButton", {200, 110}, "", std::string(MENU_BACK_ARROW));
    Engine::UI::RectTransform* backRect = back.GetComponent<Engine::UI::RectTransform>();
    backRect->AnchorMin = backRect->AnchorMax = {0, 0};
    backRect->AnchoredPosition = {150, 84};

    Engine::GameObject& strip = Child(root, "BottomText");
    Rect(strip, {0, 0}, {1, 0}, {0, 0}, {0, 60}, {0.5f, 0});
    Layout::Label(strip, "Made", "menu_34", {0.5f, 0.5f}, {0, 0}, {1200, 50}, 28, Layout::CREAM);
    Layout::Label(strip, "Version", "", {1, 0.5f}, {-170, 0}, {300, 50}, 24, Layout::CREAM, Engine::UI::TextAnchor::MiddleRight);
}

const StartupRegistration REGISTER_TEMPLATE{4, [] { Engine::Resources::RegisterBuilder(CANVAS_PATH, BuildCanvas); }};

} // namespace

} // namespace ZP::Mainmenu
