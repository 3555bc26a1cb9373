// Cost of the interface per frame for a full HUD (about 200 widgets): layout and the draw list
// with nothing changing, with the counters changing every frame, and a touch being routed.
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/render/DrawList.h"
#include "platform/scene/Runtime.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace Engine;

namespace {

// Builds a large HUD out of widgets made in code and times three things on it: a layout refresh
// with nothing changed, the same refresh after new text on every counter, and a whole frame with a
// finger held down. Each benchmark calls Prepare, then BuildHud, then runs at least one untimed
// frame so that first-time work stays out of the result. Rect is the base that Panel and Label
// build on, and BuildHud nests their results through GetGameObject(). The scene is global, so each
// benchmark resets it at the end, after reading its counters.
constexpr float FRAME = 1.0f / 60.0f;

// Both anchors are set to the same point, so `size` is the widget's full size and `position` its
// offset from that point. Callers that want a stretched widget overwrite the anchors afterwards.
UI::RectTransform& Rect(GameObject& parent, const std::string& name, glm::vec2 position, glm::vec2 size,
                        glm::vec2 anchor = {0.5f, 0.5f})
{
    GameObject* object = GameObject::Create(name, &parent.GetTransform());
    auto* rect = object->AddComponent<UI::RectTransform>();
    rect->AnchorMin = rect->AnchorMax = anchor;
    rect->AnchoredPosition = position;
    rect->SizeDelta = size;
    return *rect;
}

// Images start out sliced; a caller that wants a plain picture changes Type on the returned
// reference, as the counter icons do.
UI::Image& Panel(GameObject& parent, const std::string& name, glm::vec2 position, glm::vec2 size, const char* sprite)
{
    auto* image = Rect(parent, name, position, size).GetGameObject().AddComponent<UI::Image>();
    image->Sprite = sprite;
    image->Type = UI::ImageType::Sliced;
    return *image;
}

UI::Text& Label(GameObject& parent, const std::string& name, glm::vec2 position, glm::vec2 size, std::string text,
                float fontSize)
{
    auto* label = Rect(parent, name, position, size).GetGameObject().AddComponent<UI::Text>();
    label->Font = "Nunito-Bold";
    label->FontSize = fontSize;
    label->Alignment = UI::TextAnchor::MiddleCenter;
    // Keeps the text from taking a touch meant for the button or panel it lies on.
    label->RaycastTarget = false;
    label->SetText(std::move(text));
    return *label;
}

// The pointers refer to components that live in the scene, so a Hud is of use only until the next
// Runtime reset.
struct Hud {
    std::vector<UI::Text*> Counters;
    int Widgets = 0;
};

// The stage HUD's shape: counters, progress bar, pause button, lanes, a results panel with a
// scroll list of rows, medals and buttons, and a side header.
Hud BuildHud()
{
    Hud hud;
    GameObject* canvas = GameObject::Create("HUD");
    canvas->AddComponent<UI::RectTransform>();
    canvas->AddComponent<UI::Canvas>();
    auto* scaler = canvas->AddComponent<UI::CanvasScaler>();
    scaler->UiScaleMode = UI::ScaleMode::ScaleWithScreenSize;
    scaler->ReferenceResolution = {1920, 1080};
    scaler->MatchWidthOrHeight = 0.5f;
    canvas->AddComponent<UI::GraphicRaycaster>();

    for (int box = 0; box < 3; ++box) {
        auto& panel = Panel(*canvas, "Box" + std::to_string(box), {-700.0f + box * 500.0f, 480}, {320, 90}, "UI/Panel");
        auto& icon = Panel(panel.GetGameObject(), "Icon", {-110, 0}, {70, 70}, "UI/Coin");
        icon.Type = UI::ImageType::Simple;
        hud.Counters.push_back(&Label(panel.GetGameObject(), "Count", {30, 0}, {200, 70}, "0", 48));
    }
    auto& progress = Rect(*canvas, "Progress", {0, 420}, {900, 24});
    progress.GetGameObject().AddComponent<UI::Image>()->SetColor({0, 0, 0, 0.4f});
    // Zero size with spread anchors takes the size from the parent: as set here, 0.3 of 900 gives
    // 270 units across, at the full height of 24.
    auto& fill = Rect(progress.GetGameObject(), "Fill", {0, 0}, {0, 0});
    fill.AnchorMin = {0, 0};
    fill.AnchorMax = {0.3f, 1};
    fill.GetGameObject().AddComponent<UI::Image>()->SetColor({0.9f, 0.07f, 0.1f, 1});
    auto* slider = progress.GetGameObject().AddComponent<UI::Slider>();
    slider->FillRect.Reset(&fill);
    // The slider only shows progress and is not meant to be dragged.
    slider->SetInteractable(false);

    auto& pause = Panel(*canvas, "Pause", {880, 460}, {110, 110}, "UI/Circle");
    pause.GetGameObject().AddComponent<UI::Button>();
    Panel(pause.GetGameObject(), "Icon", {0, 0}, {60, 60}, "UI/Pause");

    auto& lanes = Rect(*canvas, "Lanes", {0, -380}, {1200, 260});
    lanes.GetGameObject().AddComponent<UI::CanvasGroup>();
    // The lanes sit at x = -450, -150, 150 and 450. HudFrameWithTouch aims at the first one by
    // these numbers, so move its touch point along with them.
    for (int lane = 0; lane < 4; ++lane) {
        auto& button = Panel(lanes.GetGameObject(), "Lane" + std::to_string(lane), {-450.0f + lane * 300.0f, 0}, {220, 220}, "UI/Circle");
        button.GetGameObject().AddComponent<UI::Button>();
        Panel(button.GetGameObject(), "Ring", {0, 0}, {240, 240}, "UI/Ring");
        Panel(button.GetGameObject(), "Arrow", {0, 0}, {120, 120}, "UI/ArrowUp");
    }

    auto& results = Panel(*canvas, "Results", {0, 0}, {1100, 700}, "UI/Panel");
    results.GetGameObject().AddComponent<UI::CanvasGroup>();
    auto& title = Label(results.GetGameObject(), "Title", {0, 300}, {900, 90}, "<b>¡Felicidades!</b>", 64);
    title.Font = "Rowdies-Regular";
    for (int medal = 0; medal < 8; ++medal) {
        auto& socket = Panel(results.GetGameObject(), "Socket" + std::to_string(medal), {-420.0f + medal * 120.0f, 190}, {100, 100},
                             "UI/MedalSocket");
        Panel(socket.GetGameObject(), "Medal", {0, 0}, {100, 100}, "UI/Medal");
    }
    auto& view = Rect(results.GetGameObject(), "Rows", {0, -80}, {1000, 360});
    view.GetGameObject().AddComponent<UI::Image>()->SetColor({1, 1, 1, 0.1f});
    view.GetGameObject().AddComponent<UI::RectMask2D>();
    auto* scroll = view.GetGameObject().AddComponent<UI::ScrollRect>();
    // The anchors passed here are replaced below: the content spans the view's width, is 50 * 60 =
    // 3,000 units tall and hangs from the view's top edge by its pivot. The 50 and the 60 recur in
    // the loop, so change them together.
    auto& content = Rect(view.GetGameObject(), "Content", {0, 0}, {0, 50 * 60.0f}, {0.5f, 1});
    content.AnchorMin = {0, 1};
    content.AnchorMax = {1, 1};
    content.Pivot = {0.5f, 1};
    scroll->Content.Reset(&content);
    for (int row = 0; row < 50; ++row) {
        auto& entry = Panel(content.GetGameObject(), "Row" + std::to_string(row), {0, -30.0f - row * 60.0f}, {960, 54}, "UI/PanelSmall");
        entry.GetGameObject().AddComponent<UI::Button>();
        Label(entry.GetGameObject(), "Name", {-200, 0}, {500, 50}, "Perfect notes " + std::to_string(row), 30);
        // These 50 values join the three box counters, which makes the 53 labels that
        // HudLayoutCounting rewrites.
        hud.Counters.push_back(&Label(entry.GetGameObject(), "Value", {350, 0}, {200, 50},
                                      ": <color=#875C34>" + UI::FormatN0(int64_t{1000} * row) + "</color>", 30));
    }
    for (int button = 0; button < 2; ++button) {
        auto& panel = Panel(results.GetGameObject(), "Button" + std::to_string(button), {-250.0f + button * 500.0f, -300}, {360, 100},
                            "UI/Pill");
        panel.GetGameObject().AddComponent<UI::Button>();
        panel.GetGameObject().AddComponent<UI::Shadow>();
        Label(panel.GetGameObject(), "Label", {0, 0}, {320, 80}, button == 0 ? "Reintentar" : "Compartir", 44);
    }

    int widgets = 0;
    // Walks every object in the scene, so the figure is right only if Prepare has cleared it
    // first. The widgets made above come to 201 with the canvas, 150 of them in the rows.
    Runtime::Get().ForEachObject([&](GameObject& object) { widgets += object.GetComponent<UI::RectTransform>() ? 1 : 0; });
    hud.Widgets = widgets;
    return hud;
}

void Prepare()
{
    Log::SetQuiet(true);
    Runtime::Get().Reset();
    // Against the 1920x1080 reference this is a scale of 2/3 on both axes, so the scaler's match
    // value makes no difference.
    Screen::SetSize(1280, 720);
}

// Reads the most recent draw list, so call it after a refresh and before the scene is reset.
size_t QuadCount()
{
    size_t quads = 0;
    for (const auto& canvas : UI::FrameDrawList()) quads += canvas.Quads.size();
    return quads;
}

// Layout and draw list of a still HUD: what every frame pays.
void HudLayoutStill(benchmark::State& state)
{
    Prepare();
    Hud hud = BuildHud();
    Runtime::Get().Frame(FRAME); // rasterises the glyphs and sprites once
    // Calls the refresh directly, which leaves the rest of the frame loop out of the time.
    for (auto _ : state) UI::Detail::RefreshLayout(true);
    state.counters["widgets"] = hud.Widgets;
    state.counters["quads"] = static_cast<double>(QuadCount());
    Runtime::Get().Reset();
}
BENCHMARK(HudLayoutStill)->Unit(benchmark::kMicrosecond);

// The same with every counter's text changing each frame (a count-up on all 53 labels).
void HudLayoutCounting(benchmark::State& state)
{
    Prepare();
    Hud hud = BuildHud();
    Runtime::Get().Frame(FRAME);
    int64_t value = 0;
    for (auto _ : state) {
        ++value;
        // `value` grows on each pass, so no label gets the text it already has: 37, then 74, then
        // 111. The first pass also replaces the rows' colour markup with a bare number.
        for (UI::Text* counter : hud.Counters) counter->SetText(UI::FormatN0(value * 37));
        UI::Detail::RefreshLayout(true);
    }
    state.counters["labels"] = static_cast<double>(hud.Counters.size());
    Runtime::Get().Reset();
}
BENCHMARK(HudLayoutCounting)->Unit(benchmark::kMicrosecond);

// A whole frame of the loop with the HUD and a finger held on a lane button (routing included).
void HudFrameWithTouch(benchmark::State& state)
{
    Prepare();
    BuildHud();
    // Lays the HUD out before the touch arrives, so that there are placed widgets to route it to.
    Runtime::Get().Frame(FRAME);
    // The centre of lane 0, at (-450, -380) from the middle of the canvas, in screen pixels: 640 -
    // 300 = 340 and 360 - 253.3 = 106.7. It lies below the results panel, whose lower edge is at
    // -350.
    Input::Inject::TouchDown(0, {640 - 450 * 2.0f / 3.0f, 360 - 380 * 2.0f / 3.0f});
    // Takes in the press itself, so the timed frames see only a finger already held.
    Runtime::Get().Frame(FRAME);
    for (auto _ : state) Runtime::Get().Frame(FRAME);
    // The finger is never lifted, so the input state is cleared here to keep it out of whatever
    // runs next.
    Input::Reset();
    Runtime::Get().Reset();
}
BENCHMARK(HudFrameWithTouch)->Unit(benchmark::kMicrosecond);

} // namespace
