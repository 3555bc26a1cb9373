/*
 * Makes the rhythm panel once in Awake and then animates it for each wave. ShowRhythmPanel is the
 * centre: it first shuts input off and cancels whatever animation is still running, then either
 * raises the lane buttons and fades the lanes in, or drops the buttons and fades the lanes out.
 * Input returns only at the end of a fade-in. The rest feeds the controller's results into the
 * panel, lets go of held lanes on pause, and prepares a retry. Parts that were not found are held
 * as empty references and skipped.
 */
#include "serenata/SerenataUI.h"

#include "gameplay/rhythm/RhythmButtonFx.h"
#include "platform/core/Log.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Widgets.h"
#include "serenata/SerenataController.h"
#include "serenata/SerenataRhythm.h"
#include "serenata/SerenataVisuals.h"
#include "ui/ingame/HudParts.h"

namespace ZP::Serenata {

using Engine::Ease;
namespace Tween = Engine::Tween;

namespace {

// These letters build the paths looked up in the panel, such as "Lanes/LaneA/ButtonA", so the
// template's object names must match them.
constexpr const char* LANE_NAMES[4] = {"A", "B", "C", "D"};
constexpr int LANE_A = 0, LANE_B = 1, LANE_C = 2, LANE_D = 3;
// Also the mark of a button going away: MoveLaneButton compares against it exactly, so callers
// must pass this constant and not a nearby value.
constexpr float BUTTON_HIDDEN_Y = -150.0f;
constexpr float BUTTON_OUTER_Y = 300.0f; // A and D
constexpr float BUTTON_INNER_Y = 220.0f; // B and C
constexpr float BUTTON_MOVE_TIME = 0.4f;
constexpr float LANES_FADE_IN = 0.35f;
constexpr float LANES_FADE_OUT = 0.225f;
// The inner buttons drop from 0.2 to 0.6 seconds and the lanes fade from 0.4 to 0.625, so the
// buttons are down just before the lanes are clear.
constexpr float LANES_FADE_OUT_DELAY = 0.4f;
constexpr float SCENERY_REBUILD_DELAY = 1.0f;
// The text at the mariachi rises clear of the lanes.
constexpr float GAIN_LIFT = 400.0f;

Engine::UI::Image* ImageOf(Engine::Transform* transform)
{
    return transform ? transform->GetComponent<Engine::UI::Image>() : nullptr;
}

// White, keeping the image's own alpha (a lane button's hit area is clear).
void Whiten(Engine::UI::Image* image)
{
    if (image) image->SetColor(Engine::Color::White().WithAlpha(image->GetColor().a));
}

} // namespace

// The panel is made here because StartUp already works on its canvas group.
void SerenataUI::Awake()
{
    Super::Awake();
    MakeRhythmPanel();
    if (Engine::GameObject* hud = Hud()) {
        const Stage::HudParts parts(*hud, "SerenataUI");
        _serenataPerfect = parts.Get<Engine::UI::Text>("ResultsMask/ResultsPanel/Counts/Perfect/Value");
        _serenataGood = parts.Get<Engine::UI::Text>("ResultsMask/ResultsPanel/Counts/Good/Value");
    }
}

// Under the overlay, just above the top bar and below the panels, so pause and results cover it.
void SerenataUI::MakeRhythmPanel()
{
    Engine::GameObject* hud = Hud();
    if (!hud) return;
    // A panel already placed in the HUD is used as it is; the template is loaded only when there
    // is none.
    Engine::Transform* panel = hud->GetTransform().Find("RhythmPanel");
    if (!panel)
        if (Engine::GameObject* panelTemplate = Engine::Resources::Load(_rhythmPanelResource)) {
            Engine::GameObject* made = Engine::Instantiate(*panelTemplate, &hud->GetTransform());
            // The copy takes the plain name, so the lookup above would find it too.
            made->SetName("RhythmPanel");
            panel = &made->GetTransform();
        }
    if (!panel) {
        Engine::Log::Error("SerenataUI: no rhythm panel (\"{}\"); the waves cannot be played", _rhythmPanelResource);
        return;
    }
    // Siblings are drawn in order, so the index right after the top bar sets what covers the
    // panel.
    if (Engine::Transform* top = hud->GetTransform().Find("Top")) panel->SetSiblingIndex(top->SiblingIndex() + 1);
    _rhythmPanel = panel->GetGameObject();
    _rhythmPanelCanvas = panel->GetComponent<Engine::UI::CanvasGroup>();
    // The group is added when the template has none, which is why the lines at the end can use it
    // unchecked.
    if (!_rhythmPanelCanvas) _rhythmPanelCanvas = panel->GetGameObject().AddComponent<Engine::UI::CanvasGroup>();
    if (Engine::Transform* lanes = panel->Find("Lanes")) _lanesWrapper = lanes->GetComponent<Engine::UI::CanvasGroup>();
    for (int i = 0; i < 4; ++i) {
        const std::string lane = std::string("Lanes/Lane") + LANE_NAMES[i];
        const std::string button = lane + "/Button" + LANE_NAMES[i];
        if (Engine::Transform* found = panel->Find(lane)) _lanes[i] = found->GetComponent<Engine::UI::RectTransform>();
        // A button that is not found is logged and its slot stays empty, while the other lanes go
        // on working.
        if (Engine::Transform* found = panel->Find(button))
            _buttons[i] = found->GetComponent<Engine::UI::RectTransform>();
        else
            Engine::Log::Error("{}: the rhythm panel has no \"{}\"", _rhythmPanelResource, button);
    }
    _rhythmPanelCanvas->Alpha = 0.0f;
    SetPanelInteractive(false);
}

void SerenataUI::StartUp(SerenataController& main)
{
    _serenata = main;
    // The panel is hidden by its alpha and stays an active object.
    if (auto* group = _rhythmPanelCanvas.Get()) group->Alpha = 0.0f;
    SetPanelInteractive(false);
    WaveHud::StartUp(main);
}

// The lane buttons take pointers directly, so the panel stops catching them as well.
void SerenataUI::SetPanelInteractive(bool interactive)
{
    Engine::UI::CanvasGroup* group = _rhythmPanelCanvas.Get();
    if (!group) return;
    group->Interactable = interactive;
    group->BlocksRaycasts = interactive;
}

bool SerenataUI::RhythmPanelInteractive() const
{
    const Engine::UI::CanvasGroup* group = _rhythmPanelCanvas.Get();
    return group && group->Interactable && group->BlocksRaycasts;
}

// Moves one button to a height, now or after a delay. The move holds a reference and looks the
// button up when it runs, so a button destroyed during the delay is skipped. Going away switches
// its effects off first; ShowRhythmPanel switches them on again for the next wave.
void SerenataUI::MoveLaneButton(int lane, float y, float delay)
{
    Engine::UI::RectTransform* button = _buttons[lane].Get();
    if (!button) return;
    const bool away = y == BUTTON_HIDDEN_Y;
    Engine::Ref<Engine::UI::RectTransform> target = button;
    auto move = [target, y, away] {
        Engine::UI::RectTransform* rect = target.Get();
        if (!rect) return;
        if (away)
            if (auto* fx = rect->GetComponent<Rhythm::RhythmButtonFx>()) fx->DisableFx();
        Tween::MoveAnchoredY(*rect, y, BUTTON_MOVE_TIME).SetEase(away ? Ease::InCubic : Ease::OutCubic);
    };
    // The delayed call is tied to the button, the same object whose tweens ShowRhythmPanel
    // cancels.
    if (delay <= 0.0f) move();
    else Tween::DelayedCall(*button, delay, move);
}

// Can be called in the middle of the opposite animation. Showing puts the buttons back at the
// bottom and replays the whole entrance; hiding starts from wherever they stand.
void SerenataUI::ShowRhythmPanel(bool show)
{
    Engine::GameObject* panel = _rhythmPanel.Get();
    if (!panel) return;
    SetPanelInteractive(false);
    // A hide still waiting would fade out the lanes that are just being shown.
    Tween::Cancel(_panelHide);
    Engine::UI::CanvasGroup* group = _rhythmPanelCanvas.Get();
    Engine::UI::CanvasGroup* lanes = _lanesWrapper.Get();
    // A fade-in left running would finish during the hide and turn input back on.
    if (lanes) Tween::Cancel(*lanes);
    for (auto& button : _buttons)
        if (Engine::UI::RectTransform* rect = button.Get()) Tween::Cancel(*rect);
    if (show) {
        if (lanes) lanes->Alpha = 0.0f;
        for (auto& button : _buttons)
            if (Engine::UI::RectTransform* rect = button.Get()) {
                // Set before the panel is activated, so the buttons do not appear for a moment
                // where the last wave left them.
                rect->AnchoredPosition.y = BUTTON_HIDDEN_Y;
                // A wave's buttons flash and spark like the first one's.
                if (auto* fx = rect->GetComponent<Rhythm::RhythmButtonFx>()) fx->EnableFx();
            }
        panel->SetActive(true);
        if (group) group->Alpha = 1.0f;
        // Input opens after 0.35 seconds, while the buttons are still rising: the inner pair
        // arrives at 0.65 and the outer pair at 0.9.
        if (lanes) Tween::Alpha(*lanes, 1.0f, LANES_FADE_IN).OnComplete([this] { SetPanelInteractive(true); });
        else SetPanelInteractive(true);
        MoveLaneButton(LANE_B, BUTTON_INNER_Y, 0.25f);
        MoveLaneButton(LANE_C, BUTTON_INNER_Y, 0.25f);
        MoveLaneButton(LANE_A, BUTTON_OUTER_Y, 0.5f);
        MoveLaneButton(LANE_D, BUTTON_OUTER_Y, 0.5f);
        return;
    }
    // The outer pair leaves first, the reverse of the entrance.
    MoveLaneButton(LANE_A, BUTTON_HIDDEN_Y, 0.0f);
    MoveLaneButton(LANE_D, BUTTON_HIDDEN_Y, 0.0f);
    MoveLaneButton(LANE_B, BUTTON_HIDDEN_Y, 0.2f);
    MoveLaneButton(LANE_C, BUTTON_HIDDEN_Y, 0.2f);
    _panelHide = Tween::DelayedCall(*this, LANES_FADE_OUT_DELAY, [this] {
        auto transparent = [this] {
            // Runs after the lanes' own fade; hiding the whole panel sooner would cut that fade
            // short.
            if (auto* panelGroup = _rhythmPanelCanvas.Get()) panelGroup->Alpha = 0.0f;
        };
        if (Engine::UI::CanvasGroup* lanesGroup = _lanesWrapper.Get())
            Tween::Alpha(*lanesGroup, 0.0f, LANES_FADE_OUT).OnComplete(transparent);
        else
            transparent();
    });
}

void SerenataUI::FailedWave()
{
    ShowRhythmPanel(false);
    WaveHud::FailedWave();
}

// Without a stored result the base class opens its own version, and the perfect and good counts
// are not filled in.
void SerenataUI::OpenResults()
{
    const SerenataController* main = _serenata.Get();
    if (!main || !main->Results) {
        WaveHud::OpenResults();
        return;
    }
    const SerenataResults& results = *main->Results;
    StartUpResults(results.Wave, results.Coins);
    if (Engine::GameObject* counts = ResultsCounts()) counts->SetActive(true);
    Stage::SetText(_serenataPerfect, ": " + std::to_string(results.PerfectNotes));
    Stage::SetText(_serenataGood, ": " + std::to_string(results.GoodNotes));
}

void SerenataUI::OnPausing()
{
    SerenataController* main = _serenata.Get();
    SerenataRhythm* rhythm = main ? main->Rhythm.Get() : nullptr;
    // While nothing scrolls there is no note to let go of.
    if (!rhythm || !rhythm->ScrollNotes) return;
    for (NoteType lane : {NoteType::a, NoteType::b, NoteType::c, NoteType::d}) rhythm->NoteInputUp(lane);
}

void SerenataUI::RestartSerenata()
{
    WaveHud::RestartGame();
    // The delayed call reaches the visuals through a reference to the controller, so it does
    // nothing if either is gone by then.
    Engine::Ref<SerenataController> main = _serenata;
    Tween::DelayedCall(*this, SCENERY_REBUILD_DELAY, [main] {
        if (SerenataController* controller = main.Get())
            if (SerenataVisuals* visuals = controller->Visuals.Get()) visuals->CreateScenario();
    });
}

void SerenataUI::RestartSerenataPost()
{
    RestartGamePost();
    // Both the lane's own image and that of its first child are whitened, each keeping its alpha.
    // Lanes without a child or an image are passed over.
    for (auto& lane : _lanes) {
        Engine::UI::RectTransform* rect = lane.Get();
        if (!rect) continue;
        Engine::Transform& transform = rect->GetTransform();
        Whiten(ImageOf(&transform));
        if (transform.ChildCount() > 0) Whiten(ImageOf(transform.GetChild(0)));
    }
}

void SerenataUI::ExitSerenata() { DisablePauseButton(); }

// The jump flag makes no difference here: the text gets the same lift either way.
glm::vec2 SerenataUI::CreateGainCoinsText(int val, glm::vec2 screenPosition, bool /*isJumping*/)
{
    return FloatGainTextAt(val, screenPosition, GAIN_LIFT);
}

// Gives an empty string when the HUD has no such text.
std::string SerenataUI::ResultsPerfectText() const
{
    const Engine::UI::Text* text = _serenataPerfect.Get();
    return text ? text->GetText() : std::string();
}

std::string SerenataUI::ResultsGoodText() const
{
    const Engine::UI::Text* text = _serenataGood.Get();
    return text ? text->GetText() : std::string();
}

} // namespace ZP::Serenata

ZP_DEFINE_COMPONENT(ZP::Serenata::SerenataUI, "SerenataUI")
