/*
 * Moves the limbo panel through its transitions and tells the stage when the screen is covered and
 * when a transition is over. Awake finds the panel's parts and hands them to the slide and the
 * coin banking, StartUp ties them to a stage and puts the panel in its covering place, and Animate
 * then runs each transition. The first transition only slides out; the others refresh the texts
 * and coins, slide in, and either slide out again or stay when the stage is being left. Each path
 * finishes in End.
 */
#include "ui/ingame/LimboController.h"

#include "audio/SoundManager.h"
#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "gameplay/stage/RunPhase.h"
#include "gameplay/stage/StageController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/Widgets.h"
#include "ui/ingame/LocalisedLabel.h"
#include "ui/ingame/StageUI.h"

namespace ZP::Stage {

namespace Tween = Engine::Tween;

namespace {

// Both times are in seconds and count from the start of the slide in, not from the moment the
// screen is covered.
constexpr float RETRY_SLIDE_OUT_AT = 1.3f;
constexpr float LEAVING_END_AT = 1.8f;

} // namespace

void LimboController::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_applyCoins", _applyCoinsKey);
    r.Field("_applyCoinsBoost", _applyCoinsBoostKey);
    r.Field("_slideDuration", _slideDuration);
}

// A missing text is logged but still returned as null, so callers must cope with null.
Engine::UI::Text* LimboController::FindText(std::string_view path) const
{
    auto* text = FindPart<Engine::UI::Text>(path);
    if (!text) Engine::Log::Error("LimboController: no text at \"{}\"", path);
    return text;
}

// Null both when the path does not exist and when the object there lacks the component; neither
// case is logged.
template <class T>
T* LimboController::FindPart(std::string_view path) const
{
    Engine::Transform* found = GetTransform().Find(path);
    return found ? found->GetComponent<T>() : nullptr;
}

void LimboController::Awake()
{
    Engine::Transform& self = GetTransform();
    _mainRect = FindPart<Engine::UI::RectTransform>("Main");
    if (Engine::Transform* container = self.Find("Main/Content/Coins")) _innerContainer = container->GetGameObject();
    _title = FindText("Main/Content/Title");
    _attempts = FindText("Main/Content/Attempts");
    if (!_mainRect) Engine::Log::Error("LimboController: no \"Main\" panel; the limbo cannot slide");
    // The slide duration and the sound keys are passed on here, so reflected values must be in
    // place before Awake.
    _slide.SetUp(*this, _mainRect.Get(), FindPart<Engine::UI::RectTransform>("Main/Content"), _slideDuration);
    _banking.SetUp(*this, {.TotalCoins = FindText("Main/Content/Coins/TotalCoins"),
                           .NewCoins = FindText("Main/Content/Coins/NewCoins"),
                           .Arrow = FindPart<Engine::UI::RectTransform>("Main/Content/Coins/Arrow"),
                           .X2 = self.Find("Main/Content/Coins/X2"),
                           .Area = _innerContainer.Get()});
    _banking.LoadSounds(*this, _applyCoinsKey, _applyCoinsBoostKey);
}

void LimboController::StartUp(StageController& stage)
{
    _stage = stage;
    GameMaster& master = GameUtilities::GetGameMaster();
    SetTextId(_attempts, master.JumpToSerenata ? "gameplay_2" : "gameplay_0");
    if (master.ActiveStage) {
        // A missing stage scope counts as an ordinary stage.
        const bool isMaster = master.CurrentStageScope && master.CurrentStageScope->Type == StageType::master;
        SetStageTitle(_title, master.ActiveStage->Title, isMaster);
    } else if (auto* title = _title.Get()) {
        title->SetText({});
    }
    const StageUI* hud = stage.GetComponent<StageUI>();
    // The slide has to clear the whole overlay, so its width is the distance; 1920 stands in when
    // the stage has no StageUI.
    _slide.SetDistance(hud ? hud->OverlaySize().x : 1920.0f);
    // Coins stay hidden during the opening cover; End switches them on for later transitions.
    if (Engine::GameObject* container = _innerContainer.Get()) container->SetActive(false);
    // Remembered so that Animate can put the arrow back before each new showing.
    _arrowInitialPosition = _banking.ArrowPosition();
    _slide.Place(0.0f);
}

const std::string& LimboController::TitleText() const
{
    static const std::string none;
    return _title ? _title->GetText() : none;
}

const std::string& LimboController::AttemptsText() const
{
    static const std::string none;
    return _attempts ? _attempts->GetText() : none;
}

float LimboController::PanelX() const { return _slide.X(); }

// The comparison is exact, so a panel at any offset, as in mid-slide, does not count as covering.
bool LimboController::Covering() const { return GetGameObject().ActiveInHierarchy() && PanelX() == 0.0f; }

void LimboController::Animate(LimboTransitionType transition)
{
    // A time scale left at zero or slowed by the game must not carry over into the transition.
    Engine::Time::SetTimeScale(1.0f);
    _currentTransition = transition;
    // StartUp has already placed the panel over the screen, so there is nothing to slide in.
    if (transition == LimboTransitionType::first) {
        SlideOut();
        return;
    }
    StageController* stage = _stage.Get();
    GameMaster& master = GameUtilities::GetGameMaster();
    if (stage && !master.JumpToSerenata) {
        const int attempts = stage->Run ? stage->Run->Attempts() : 0;
        // A retry announces the coming attempt, an exit the one just played: with Attempts() at 2,
        // a retry shows 3 and an exit shows 2. Leaving on attempt 1 uses the plain text without a
        // number.
        const int shown = stage->ExitingStage ? attempts : attempts + 1;
        if (stage->ExitingStage && attempts == 1) SetTextId(_attempts, "gameplay_0");
        else SetTextId(_attempts, "gameplay_1", Engine::UI::FormatN0(static_cast<int64_t>(shown)));
    }
    _banking.ResetArrow(_arrowInitialPosition);
    // Start and end are equal, so both counters show the present amounts without counting;
    // UpdateCoins brings the changing ones.
    _banking.TotalCounter().Animate(master.PlayerCoins(), master.PlayerCoins());
    const int stageCoins = stage ? stage->StageCoins : 0;
    _banking.NewCounter().Animate(stageCoins, stageCoins);
    SlideIn();
}

// The timer and the slide start together. With the default 0.5 s slide a retry stays covered for
// about 0.8 s, so _slideDuration must stay below 1.3 or the slide out would begin before the slide
// in is done.
void LimboController::SlideIn()
{
    const bool leaving = _stage && _stage->ExitingStage;
    if (leaving) Tween::DelayedCall(*this, LEAVING_END_AT, [this] { End(); });
    else Tween::DelayedCall(*this, RETRY_SLIDE_OUT_AT, [this] { SlideOut(); });
    _slide.SlideIn([this] {
        if (StageController* stage = _stage.Get()) stage->LimboScreenCovered(_currentTransition);
    });
}

void LimboController::SlideOut()
{
    _slide.SlideOut([this] { End(); });
}

void LimboController::End()
{
    // Copied first, because the stage's callback could start another transition and change the
    // member.
    const LimboTransitionType transition = _currentTransition;
    if (StageController* stage = _stage.Get()) stage->LimboAnimationCallback(transition);
    // The last transition keeps the object active, so the panel goes on covering the screen.
    if (transition == LimboTransitionType::last) return;
    if (Engine::GameObject* container = _innerContainer.Get()) container->SetActive(true);
    GetGameObject().SetActive(false);
}

// The source is looked up on each call and stays null when there is no stage or the stage has no
// sound.
void LimboController::UpdateCoins(int newCoinsIni, int newCoinsEnd, int totalCoinsIni, int totalCoinsEnd, bool boosted)
{
    Engine::Audio::AudioSource* source = nullptr;
    if (StageController* stage = _stage.Get())
        if (stage->Sound) source = &stage->Sound->SoundSource();
    _banking.Show(newCoinsIni, newCoinsEnd, totalCoinsIni, totalCoinsEnd, boosted, source);
}

} // namespace ZP::Stage

ZP_DEFINE_COMPONENT(ZP::Stage::LimboController, "LimboController")
