/*
 * Slides a panel across the screen between waves and tells the controller when the scene is
 * covered and when the transition has ended. Animate chooses what the panel shows and starts the
 * slide in; a later SlideOut uncovers the scene, and End reports back and switches the object off.
 * The last transition differs: it ends on a timer, stays in place and blocks further transitions.
 * One pending tween is shared by the delayed slide-out and that timer, so each new step cancels it
 * first. Coins are counted up here on the next panel, while the banking helper animates the save
 * panel.
 */
#include "ui/ingame/WaveLimbo.h"

#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/Widgets.h"
#include "ui/ingame/LocalisedLabel.h"

#include <cmath>

namespace ZP::Gameplay {

using Engine::Ease;
namespace Tween = Engine::Tween;

namespace {

constexpr float SLIDE_OUT_WAIT = 1.3f;
constexpr float LAST_END_AT = 2.0f;
constexpr float COUNT_DURATION = 0.5f;
constexpr const char* WAVE_TEXT = "gameplay_33";

std::string WaveNumber(int wave) { return Engine::UI::FormatN0(static_cast<int64_t>(wave)); }

} // namespace

void WaveLimbo::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_applyCoins", _applyCoinsKey);
    r.Field("_applyCoinsBoost", _applyCoinsBoostKey);
    r.Field("_slideDuration", _slideDuration);
}

Engine::UI::Text* WaveLimbo::FindText(std::string_view path) const
{
    Engine::Transform* found = GetTransform().Find(path);
    auto* text = found ? found->GetComponent<Engine::UI::Text>() : nullptr;
    // A missing label is logged once here and stays null; the code that writes to it later skips
    // it.
    if (!text) Engine::Log::Error("WaveLimbo: no text at \"{}\"", path);
    return text;
}

const std::string& WaveLimbo::TextOf(const Engine::Ref<Engine::UI::Text>& label)
{
    // The function returns a reference, so the empty result needs a string that outlives the call.
    static const std::string none;
    return label ? label->GetText() : none;
}

void WaveLimbo::Awake()
{
    Engine::Transform& self = GetTransform();
    auto rect = [&self](std::string_view path) -> Engine::UI::RectTransform* {
        Engine::Transform* found = self.Find(path);
        return found ? found->GetComponent<Engine::UI::RectTransform>() : nullptr;
    };
    auto object = [&self](std::string_view path) -> Engine::GameObject* {
        Engine::Transform* found = self.Find(path);
        return found ? &found->GetGameObject() : nullptr;
    };
    _mainRect = rect("Main");
    // These lookups return null without a word, unlike FindText, so the parts the limbo cannot do
    // without are reported by hand.
    if (!_mainRect) Engine::Log::Error("WaveLimbo: no \"Main\" panel; the limbo cannot slide");
    _containerNext = object("Main/Content/Next");
    _containerSave = object("Main/Content/Save");
    if (!_containerNext || !_containerSave) Engine::Log::Error("WaveLimbo: a \"Next\" or \"Save\" container is missing");
    _nextWave = FindText("Main/Content/Next/Wave");
    _nextCoins = FindText("Main/Content/Next/Coins");
    _saveWave = FindText("Main/Content/Save/Wave");
    _totalCoins = FindText("Main/Content/Save/Coins/TotalCoins");
    _newCoins = FindText("Main/Content/Save/Coins/NewCoins");
    _slide.SetUp(*this, _mainRect.Get(), rect("Main/Content"), _slideDuration);
    Engine::Transform* x2 = self.Find("Main/Content/Save/Coins/X2");
    _banking.SetUp(*this, {.TotalCoins = _totalCoins.Get(),
                           .NewCoins = _newCoins.Get(),
                           .Arrow = rect("Main/Content/Save/Coins/Arrow"),
                           .X2 = x2,
                           .Area = object("Main/Content/Save/Coins")});
    _banking.LoadSounds(*this, _applyCoinsKey, _applyCoinsBoostKey);
}

void WaveLimbo::StartUp(IWaveGame& main)
{
    _main = main;
    const auto* canvas = GetComponent<Engine::UI::Canvas>();
    // One canvas width is the distance that takes the panel fully off the screen; 1920 stands in
    // when there is no canvas.
    _slide.SetDistance(canvas ? canvas->CanvasSize().x : 1920.0f);
    ShowContainers(false);
    // Position 0 is the covering one, as Covering tests. The limbo thus begins over the scene, and
    // the first transition only has to slide out.
    _slide.Place(0.0f);
}

void WaveLimbo::InitialCoinsValue(int playerCoins)
{
    // Start and end are equal, so the counters take their values with nothing to count through.
    _banking.NewCounter().Animate(0, 0);
    _banking.TotalCounter().Animate(playerCoins, playerCoins);
}

void WaveLimbo::SetWaveValue(int wave) { Stage::SetTextId(_saveWave, WAVE_TEXT, WaveNumber(wave)); }

void WaveLimbo::UpdateLabels(int wave, int coins, bool animateNewCoins)
{
    SetWaveValue(wave);
    Stage::SetTextId(_nextWave, WAVE_TEXT, WaveNumber(wave));
    if (animateNewCoins) CountNextCoins(coins);
    else {
        // A count still running would write its next step over the value shown here. The starting
        // point is then moved to this value, so a later count begins from it.
        Tween::Cancel(_countTween);
        ShowNextCoins(coins);
        _tempCoins = coins;
    }
    _banking.SetArrowShown(coins != 0);
}

void WaveLimbo::UpdateLabels(int wave, int coins, int perfect, int good, bool animateNewCoins)
{
    UpdateLabels(wave, coins, animateNewCoins);
    ShowNoteValues(perfect, good);
}

void WaveLimbo::ShowNextCoins(int coins)
{
    // Remembers the figure on show at every step, which is what lets an interrupted count go on
    // from there.
    _shownCoins = coins;
    if (Engine::UI::Text* label = _nextCoins.Get()) label->SetText(Engine::UI::FormatN0(static_cast<int64_t>(coins)));
}

// The figure never goes down: a smaller value shows at once, a larger one counts up to it.
void WaveLimbo::CountNextCoins(int coins)
{
    // A count cut short continues from what it showed, not from where it began.
    if (Tween::IsTweening(_countTween)) _tempCoins = _shownCoins;
    Tween::Cancel(_countTween);
    // Take a count from 100 to 200 cut short at 150. A new value of 260 counts from 150 to 260; a
    // new value of 40 lowers the start to 40, which equals the target and is shown at once.
    if (_tempCoins > coins) _tempCoins = coins;
    if (_tempCoins == coins) {
        ShowNextCoins(coins);
        return;
    }
    const auto from = static_cast<float>(_tempCoins);
    _countTween = Tween::Value(*this, from, static_cast<float>(coins), COUNT_DURATION,
                               [this](float value) { ShowNextCoins(static_cast<int>(std::nearbyint(value))); })
                      .SetEase(Ease::OutQuad)
                      .OnComplete([this, coins] {
                          // The tween runs on floats, which cannot hold every large whole number,
                          // so the exact value is written at the end.
                          ShowNextCoins(coins);
                          _tempCoins = coins;
                      });
}

void WaveLimbo::SetNewCoinsValue(int coins) { _banking.NewCounter().Animate(coins, coins); }

void WaveLimbo::AnimateCoins(int newCoinsIni, int newCoinsEnd, int totalCoinsIni, int totalCoinsEnd, bool boosted)
{
    // A run of coins is banked with its arrow, whatever the next panel last showed.
    if (newCoinsIni != 0) _banking.SetArrowShown(true);
    BeforeBanking();
    // The controller may be gone; the banking then runs with a null effects source.
    IWaveGame* main = _main.Get();
    _banking.Show(newCoinsIni, newCoinsEnd, totalCoinsIni, totalCoinsEnd, boosted, main ? main->EffectsSource() : nullptr);
}

// Exactly one of the two containers is left active, so the panels never overlap.
void WaveLimbo::ShowContainers(bool save)
{
    if (Engine::GameObject* next = _containerNext.Get()) next->SetActive(!save);
    if (Engine::GameObject* saving = _containerSave.Get()) saving->SetActive(save);
}

void WaveLimbo::Animate(LimboTransitionType transition)
{
    // The exit has begun: a wave completing in the same moment must not bring the scene back.
    if (_final) {
        Engine::Log::Info("WaveLimbo: leaving; transition {} ignored", static_cast<int>(transition));
        return;
    }
    // A clock slowed or stopped during play would otherwise carry over into the transition.
    Engine::Time::SetTimeScale(1.0f);
    _currentTransition = transition;
    const IWaveGame* main = _main.Get();
    const bool restart = main && main->RestartPending();
    // The save panel is used for the exit and for any transition with a restart pending. A normal
    // one shows the next wave, and a first one without a restart leaves the containers as they
    // are.
    if (transition == LimboTransitionType::last || restart) ShowContainers(true);
    else if (transition == LimboTransitionType::normal) ShowContainers(false);
    // Set after the test at the top, so the last transition passes it and the ones after it do
    // not.
    if (transition == LimboTransitionType::last) _final = true;
    // A slide-out or end left waiting by the transition before would otherwise fire in the middle
    // of this one.
    Tween::Cancel(_pendingTween);
    if (transition == LimboTransitionType::first) StartSlideOut();
    else SlideIn();
}

void WaveLimbo::SlideIn()
{
    // The timer starts together with the slide, not after it. SlideOut returns early once the exit
    // has begun, so it cannot cancel this call.
    if (_currentTransition == LimboTransitionType::last)
        _pendingTween = Tween::DelayedCall(*this, LAST_END_AT, [this] { End(); });
    _slide.SlideIn([this] {
        // The transition is read when the panel has covered the screen, not when the slide began.
        if (IWaveGame* main = _main.Get()) main->LimboScreenCovered(_currentTransition);
    });
}

void WaveLimbo::SlideOut(bool wait)
{
    if (_final) {
        Engine::Log::Info("WaveLimbo: leaving; the slide-out is ignored");
        return;
    }
    // Cancelling first means two calls in a row leave one slide-out waiting, and an immediate one
    // overrides a delayed one.
    Tween::Cancel(_pendingTween);
    if (wait) _pendingTween = Tween::DelayedCall(*this, SLIDE_OUT_WAIT, [this] { StartSlideOut(); });
    else StartSlideOut();
}

void WaveLimbo::StartSlideOut()
{
    _slide.SlideOut([this] { End(); });
}

void WaveLimbo::End()
{
    // Copied before the callback, which may start another transition and change the member.
    const LimboTransitionType transition = _currentTransition;
    if (IWaveGame* main = _main.Get()) main->LimboAnimationCallback(transition);
    // The exit keeps the object active and the panel in place, so the scene stays hidden while the
    // game leaves.
    if (transition == LimboTransitionType::last) return;
    if (Engine::GameObject* saving = _containerSave.Get()) saving->SetActive(true);
    GetGameObject().SetActive(false);
}

// The comparison is exact: a panel still on its way, however close, does not count as covering.
// The object must be active too, since a hidden one may keep its position.
bool WaveLimbo::Covering() const { return GetGameObject().ActiveInHierarchy() && PanelX() == 0.0f; }

bool WaveLimbo::NextShown() const { return _containerNext && _containerNext->ActiveSelf(); }

bool WaveLimbo::SaveShown() const { return _containerSave && _containerSave->ActiveSelf(); }

// The serenata's limbo ---------------------------------------------------------------------------

void LimboSerenataController::Awake()
{
    // The base finds the shared parts and sets up the slide and the banking, so it runs before the
    // note labels are added.
    Super::Awake();
    _nextPerfect = FindText("Main/Content/Next/Perfect/Value");
    _nextGood = FindText("Main/Content/Next/Good/Value");
}

void LimboSerenataController::ShowNoteValues(int perfect, int good)
{
    // The counts are shown as gains: 12 perfect notes read "+12", and none read "+0".
    if (Engine::UI::Text* label = _nextPerfect.Get()) label->SetText("+" + std::to_string(perfect));
    if (Engine::UI::Text* label = _nextGood.Get()) label->SetText("+" + std::to_string(good));
}

} // namespace ZP::Gameplay

ZP_DEFINE_COMPONENT(ZP::Gameplay::WaveLimbo, "WaveLimbo")
ZP_DEFINE_COMPONENT(ZP::Gameplay::LimboSerenataController, "LimboSerenataController")
ZP_DEFINE_COMPONENT(ZP::Gameplay::LimboEndlessController, "LimboEndlessController")
