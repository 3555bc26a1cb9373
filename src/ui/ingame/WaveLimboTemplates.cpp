// The wave limbos, built by code: "UI/SerenataLimbo" and "UI/EndlessLimbo" share one layout and
// differ only in the serenata's perfect and good values on the next panel. The panel is the
// stage limbo's (deep purple, gold titles, the same coin area) so the three modes look alike.
// Everything sits within the middle 1,600 x 900 of the 1920 x 1080 reference, which stays on
// screen from 4:3 to 19.5:9 with the scaler matching width and height halfway.
#include "core/Boot.h"
#include "language/TextItem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Prefab.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/Widgets.h"
#include "ui/ingame/WaveLimbo.h"

#include <string>

namespace ZP::Gameplay {
namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::UI::TextAnchor;
using namespace Engine::UI::Build;

constexpr glm::vec2 CENTRE{0.5f, 0.5f};
constexpr glm::vec2 STRETCH_MIN{0.0f, 0.0f};
constexpr glm::vec2 STRETCH_MAX{1.0f, 1.0f};

const Color PANEL = *Color::FromHex("#2B1740FF");
const Color PATTERN = *Color::FromHex("#E3121B22");
const Color GOLD = *Color::FromHex("#FFE9A8FF");
const Color ORANGE = *Color::FromHex("#FF9500FF");
const Color BOX = *Color::FromHex("#3F2260FF");
const Color PERFECT = *Color::FromHex("#FFD23FFF");
const Color GOOD = *Color::FromHex("#7FD6FFFF");
const Color WHITE = Color::White();

constexpr const char* TITLE_FONT = "Rowdies-Title";
constexpr const char* NUMBER_FONT = "Rowdies-Regular";
constexpr const char* BODY_FONT = "Nunito-Bold";

GameObject& Stretched(GameObject& parent, std::string name)
{
    GameObject& child = Child(parent, std::move(name));
    Rect(child, STRETCH_MIN, STRETCH_MAX);
    return child;
}

Engine::UI::Text& Label(GameObject& parent, std::string name, glm::vec2 position, glm::vec2 size, const char* font,
                        float fontSize, Color color, std::string text, TextAnchor alignment = TextAnchor::MiddleCenter)
{
    GameObject& child = Child(parent, std::move(name));
    Rect(child, CENTRE, CENTRE, position, size);
    Engine::UI::Text& label = AddText(child, font, fontSize, color, alignment);
    label.SetText(std::move(text));
    return label;
}

// A label whose text comes from the language; `fallback` shows until the dictionary is in.
void FixedLabel(GameObject& parent, std::string name, glm::vec2 position, glm::vec2 size, const char* font,
                float fontSize, Color color, std::string fallback, std::string id)
{
    Engine::UI::Text& label = Label(parent, std::move(name), position, size, font, fontSize, color, std::move(fallback));
    label.GetGameObject().AddComponent<Language::TextItem>()->SetID(std::move(id));
}

void Icon(GameObject& parent, std::string name, glm::vec2 position, float side, const std::string& sprite, Color color)
{
    GameObject& child = Child(parent, std::move(name));
    Rect(child, CENTRE, CENTRE, position, {side, side});
    AddImage(child, color, sprite);
}

// What a perfect or a good note earns in the next wave: a caption over "+N" and a coin.
void NoteValueBox(GameObject& next, std::string name, float x, Color accent, std::string fallback, std::string id)
{
    GameObject& box = Child(next, std::move(name));
    Rect(box, CENTRE, CENTRE, {x, -215}, {440, 190});
    AddImage(box, BOX, "UI/Panel").Type = Engine::UI::ImageType::Sliced;
    FixedLabel(box, "Caption", {0, 45}, {400, 70}, BODY_FONT, 46, accent, std::move(fallback), std::move(id));
    Icon(box, "Coin", {-80, -38}, 64, "UI/Coin", WHITE);
    Label(box, "Value", {65, -38}, {200, 90}, NUMBER_FONT, 66, WHITE, "+0", TextAnchor::MiddleLeft);
}

void BuildNext(GameObject& content, bool noteValues)
{
    GameObject& next = Stretched(content, "Next");
    FixedLabel(next, "Title", {0, 290}, {1600, 140}, TITLE_FONT, 96, GOLD, "Next wave", "gameplay_26");
    Label(next, "Wave", {0, 175}, {1200, 90}, BODY_FONT, 64, WHITE, "Wave 1");
    // The figure is left-aligned beside its coin; its box reaches far enough for "9,999,999".
    Icon(next, "CoinsIcon", {-190, 20}, 96, "UI/Coin", WHITE);
    Label(next, "Coins", {140, 20}, {540, 120}, NUMBER_FONT, 96, GOLD, "0", TextAnchor::MiddleLeft);
    if (!noteValues) return;
    NoteValueBox(next, "Perfect", -250, PERFECT, "Perfect", "gameplay_25");
    NoteValueBox(next, "Good", 250, GOOD, "Good", "gameplay_23");
}

// The stage limbo's coin area (new coins, the rising arrow with its x2, the wallet), a little
// wider: a run's coins reach five figures.
void BuildSave(GameObject& content)
{
    GameObject& save = Stretched(content, "Save");
    Label(save, "Wave", {0, 200}, {1600, 140}, TITLE_FONT, 96, GOLD, "Wave 1");
    GameObject& coins = Child(save, "Coins");
    Rect(coins, CENTRE, CENTRE, {0, -60}, {1000, 220});
    Icon(coins, "NewCoinsIcon", {-420, -10}, 80, "UI/Coin", WHITE);
    Label(coins, "NewCoins", {-255, -10}, {300, 90}, NUMBER_FONT, 64, GOLD, "0");
    GameObject& arrow = Child(coins, "Arrow");
    Rect(arrow, CENTRE, CENTRE, {0, -30}, {90, 90});
    AddImage(arrow, *Color::FromHex("#FFE066FF"), "UI/Arrow");
    arrow.AddComponent<Engine::UI::CanvasGroup>()->Alpha = 0.0f;
    FixedLabel(coins, "X2", {0, 60}, {120, 70}, TITLE_FONT, 56, ORANGE, "x2", "gameplay_36");
    Icon(coins, "TotalCoinsIcon", {190, -10}, 80, "UI/Coin", WHITE);
    Label(coins, "TotalCoins", {355, -10}, {300, 90}, NUMBER_FONT, 64, WHITE, "0");
}

template <class Limbo>
void BuildLimbo(GameObject& root, bool noteValues)
{
    Rect(root, STRETCH_MIN, STRETCH_MAX);
    auto* canvas = root.AddComponent<Engine::UI::Canvas>();
    canvas->RenderMode = Engine::UI::RenderMode::ScreenSpaceOverlay;
    // Over the HUD (-2), under the fades and pop-ups.
    canvas->SortingOrder = -1;
    auto* scaler = root.AddComponent<Engine::UI::CanvasScaler>();
    scaler->UiScaleMode = Engine::UI::ScaleMode::ScaleWithScreenSize;
    scaler->ReferenceResolution = {1920, 1080};
    scaler->MatchWidthOrHeight = 0.5f;
    root.AddComponent<Engine::UI::GraphicRaycaster>();
    root.AddComponent<Limbo>();

    GameObject& main = Stretched(root, "Main");
    AddImage(main, PANEL, {}, true);
    main.AddComponent<Engine::UI::RectMask2D>();
    AddImage(Stretched(main, "Pattern"), PATTERN, "UI/GradientUp");
    GameObject& content = Stretched(main, "Content");
    BuildNext(content, noteValues);
    BuildSave(content);
}

void RegisterWaveLimboTemplates()
{
    Engine::Resources::RegisterBuilder("UI/SerenataLimbo",
                                       [](GameObject& root) { BuildLimbo<LimboSerenataController>(root, true); });
    Engine::Resources::RegisterBuilder("UI/EndlessLimbo",
                                       [](GameObject& root) { BuildLimbo<LimboEndlessController>(root, false); });
}

const StartupRegistration REGISTER_WAVE_LIMBOS{3, &RegisterWaveLimboTemplates};

} // namespace
} // namespace ZP::Gameplay
