/*
 * Turns the HUD from its run layout to its rhythm layout and moves the four lane buttons on and
 * off screen. Find takes the hit counters and the lane panel, instantiating the panel from its
 * template when the HUD has none. StartUILayoutModification plays a timed sequence on the top bar,
 * while ShowRhythmPanel works separately on the lanes; both leave delayed steps running after they
 * return. Without a panel ShowRhythmPanel does nothing, but the counters still work.
 */
#include "ui/ingame/HudRhythmLayout.h"

#include "gameplay/rhythm/RhythmButtonFx.h"
#include "platform/core/Log.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/Widgets.h"
#include "ui/ingame/HudCounters.h"
#include "ui/ingame/HudParts.h"

namespace ZP::Stage {

using Engine::Ease;
namespace Tween = Engine::Tween;

namespace {

constexpr float LANE_HIDDEN_Y = -150.0f;
constexpr float LANE_OUTER_Y = 300.0f; // lanes A and D
constexpr float LANE_INNER_Y = 220.0f; // lanes B and C
constexpr float LANE_MOVE_TIME = 0.4f;
constexpr const char* LANE_NAMES[4] = {"A", "B", "C", "D"};

// Lane buttons sent away have their effects switched off first.
void DisableLaneFx(Engine::GameObject& button)
{
    if (auto* fx = button.GetComponent<Rhythm::RhythmButtonFx>()) fx->DisableFx();
}

void MoveLane(Engine::UI::RectTransform* lane, float y, float delay)
{
    if (!lane) return;
    // Exact comparison works because callers pass the constant itself; the value both places the
    // lane and marks the move as a departure.
    const bool away = y == LANE_HIDDEN_Y;
    Engine::Ref<Engine::UI::RectTransform> target = lane;
    auto move = [target, y, away] {
        Engine::UI::RectTransform* rect = target.Get();
        if (!rect) return;
        if (away) DisableLaneFx(rect->GetGameObject());
        Tween::MoveAnchoredY(*rect, y, LANE_MOVE_TIME).SetEase(away ? Ease::InCubic : Ease::OutCubic);
    };
    if (delay <= 0.0f) move();
    else Tween::DelayedCall(*lane, delay, move);
}

} // namespace

void HudRhythmLayout::Find(const HudParts& parts, const std::string& panelResource)
{
    _performanceRhythm = parts.Get<Engine::UI::CanvasGroup>("Top/Performance/Rhythm");
    _rhythmMissBadNotes = parts.Get<Engine::UI::Text>("Top/Performance/Rhythm/MissBad/Value");
    _rhythmGoodNotes = parts.Get<Engine::UI::Text>("Top/Performance/Rhythm/Good/Value");
    _rhythmPerfectNotes = parts.Get<Engine::UI::Text>("Top/Performance/Rhythm/Perfect/Value");
    FindRhythmPanel(parts.Hud(), panelResource);
}

void HudRhythmLayout::FindRhythmPanel(Engine::GameObject& hudObject, const std::string& panelResource)
{
    Engine::Transform& hud = hudObject.GetTransform();
    Engine::Transform* panel = hud.Find("RhythmPanel");
    // A panel already in the HUD wins over the template. A made one takes the same name, so a
    // second Find picks it up instead of making another.
    if (!panel && Engine::Resources::Exists(panelResource))
        if (Engine::GameObject* rhythmTemplate = Engine::Resources::Load(panelResource)) {
            Engine::GameObject* made = Engine::Instantiate(*rhythmTemplate, &hud);
            made->SetName("RhythmPanel");
            panel = &made->GetTransform();
        }
    if (!panel) {
        Engine::Log::Info("StageUI: no rhythm panel (\"{}\") yet; the stage runs without lanes", panelResource);
        return;
    }
    // Asks for the slot straight after Top: with Top at index 2 the panel is given 3.
    if (Engine::Transform* top = hud.Find("Top")) panel->SetSiblingIndex(top->SiblingIndex() + 1);
    _rhythmPanel = panel->GetGameObject();
    _rhythmPanelCanvas = panel->GetComponent<Engine::UI::CanvasGroup>();
    if (Engine::Transform* lanes = panel->Find("Lanes")) _lanesWrapper = lanes->GetComponent<Engine::UI::CanvasGroup>();
    for (int i = 0; i < 4; ++i) {
        // For i = 0 this gives "Lanes/LaneA/ButtonA". A lane that isn't found leaves its slot
        // empty, and the moves skip it.
        const std::string path = std::string("Lanes/Lane") + LANE_NAMES[i] + "/Button" + LANE_NAMES[i];
        if (Engine::Transform* button = panel->Find(path)) _laneButtons[i] = button->GetComponent<Engine::UI::RectTransform>();
        else Engine::Log::Error("{}: the rhythm panel has no \"{}\"", panelResource, path);
    }
}

void HudRhythmLayout::Start()
{
    if (_rhythmPanel) _rhythmPanel->SetActive(false);
}

void HudRhythmLayout::HideCounters()
{
    if (auto* rhythm = _performanceRhythm.Get()) {
        rhythm->Alpha = 0.0f;
        rhythm->GetGameObject().SetActive(false);
    }
}

void HudRhythmLayout::UpdateRhythmHUD(int badOrMissed, int good, int perfect)
{
    SetText(_rhythmMissBadNotes, std::to_string(badOrMissed));
    SetText(_rhythmGoodNotes, std::to_string(good));
    SetText(_rhythmPerfectNotes, std::to_string(perfect));
}

// Timeline from the call: the progress bar moves from 1.25 to 1.75 s and is then switched off; the
// performance and coin boxes slide from 2.0 to 3.0 s; the run notes fade from 2.35 to 2.75 s and
// the rhythm counts fade in until 3.15 s. The delayed steps hold `topBar` by reference, so it has
// to outlive them.
void HudRhythmLayout::StartUILayoutModification(HudCounters& topBar)
{
    if (auto* progress = topBar.ProgressBar())
        if (auto* rect = progress->GetComponent<Engine::UI::RectTransform>())
            Tween::MoveAnchoredY(*rect, rect->AnchoredPosition.y - 20.0f, 0.5f).SetDelay(1.25f).SetEase(Ease::InBack).OnComplete([rect] {
                rect->GetGameObject().SetActive(false);
            });
    Tween::DelayedCall(_owner, 2.0f, [&topBar] {
        if (auto* performance = topBar.PerformanceBox())
            Tween::MoveAnchoredX(*performance, 32.0f, 1.0f).SetEase(Ease::InOutCubic);
        if (auto* coins = topBar.StageCoinsBox()) Tween::MoveAnchoredX(*coins, -32.0f, 1.0f).SetEase(Ease::InOutCubic);
        if (auto* total = topBar.WalletBox()) total->AnchoredPosition.x = -32.0f;
    });
    Tween::DelayedCall(_owner, 2.35f, [this, &topBar] {
        UpdateRhythmHUD(0, 0, 0);
        Engine::UI::CanvasGroup* run = topBar.RunNotesGroup();
        Engine::UI::CanvasGroup* rhythm = _performanceRhythm.Get();
        // Used by both paths: at once when there is no run group, otherwise after that group has
        // faded out and been destroyed, so the two don't overlap.
        auto showRhythm = [rhythm] {
            if (!rhythm) return;
            rhythm->GetGameObject().SetActive(true);
            rhythm->Alpha = 0.0f;
            Tween::Alpha(*rhythm, 1.0f, 0.4f);
        };
        if (!run) {
            showRhythm();
            return;
        }
        Tween::Alpha(*run, 0.0f, 0.4f).OnComplete([run, showRhythm] {
            Engine::Destroy(run->GetGameObject());
            showRhythm();
        });
    });
}

void HudRhythmLayout::ShowRhythmPanel(bool show)
{
    Engine::GameObject* panel = _rhythmPanel.Get();
    if (!panel) return;
    Engine::UI::CanvasGroup* group = _rhythmPanelCanvas.Get();
    Engine::UI::CanvasGroup* lanes = _lanesWrapper.Get();
    // Input is off from the start of either change; showing restores it once the lanes' 0.35 s
    // fade ends, hiding leaves it off.
    if (group) group->Interactable = false;
    auto& b = _laneButtons;
    if (show) {
        if (lanes) {
            Tween::Cancel(*lanes);
            lanes->Alpha = 0.0f;
        }
        for (auto& button : b)
            if (auto* rect = button.Get()) {
                // A tween left from an earlier move would overwrite the start position set next.
                Tween::Cancel(*rect);
                rect->AnchoredPosition.y = LANE_HIDDEN_Y;
            }
        panel->SetActive(true);
        if (lanes)
            Tween::Alpha(*lanes, 1.0f, 0.35f).OnComplete([group] {
                if (group) group->Interactable = true;
            });
        else if (group)
            group->Interactable = true;
        // The inner lanes start first and arrive at 0.65 s, the outer ones at 0.9 s.
        MoveLane(b[1].Get(), LANE_INNER_Y, 0.25f);
        MoveLane(b[2].Get(), LANE_INNER_Y, 0.25f);
        MoveLane(b[0].Get(), LANE_OUTER_Y, 0.5f);
        MoveLane(b[3].Get(), LANE_OUTER_Y, 0.5f);
        return;
    }
    // Leaving reverses the order: the outer lanes go at once, the inner ones start at 0.2 s and
    // are down by 0.6 s.
    MoveLane(b[0].Get(), LANE_HIDDEN_Y, 0.0f);
    MoveLane(b[3].Get(), LANE_HIDDEN_Y, 0.0f);
    MoveLane(b[1].Get(), LANE_HIDDEN_Y, 0.2f);
    MoveLane(b[2].Get(), LANE_HIDDEN_Y, 0.2f);
    Engine::Ref<Engine::GameObject> panelRef = panel;
    // The fade runs from 0.4 to 0.625 s, ending just after the inner lanes have left, and only
    // then is the panel switched off.
    Tween::DelayedCall(_owner, 0.4f, [lanes, panelRef] {
        auto hide = [panelRef] {
            if (Engine::GameObject* p = panelRef.Get()) p->SetActive(false);
        };
        if (lanes) Tween::Alpha(*lanes, 0.0f, 0.225f).OnComplete(hide);
        else hide();
    });
}

} // namespace ZP::Stage
