/*
 * Directs the credits scene from loading to the return to the menu. Awake starts the sound loads,
 * and CheckAssetsReady starts the timeline animation once memory is cleaned, Start has run and the
 * music load has ended. The timeline then calls back into the registered methods: characters run
 * and stop, wind blows, FirstPhaseDone switches to the scrolling part, StartScrolling lets Update
 * spin the sculpture, and SecondPhaseDone marks the credits finished. ExitCredits is the single
 * way out, shared by the button and the back key.
 */
#include "credits/CreditsController.h"

#include "core/Boot.h"
#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "core/PerformanceController.h"
#include "credits/CreditsCharacter.h"
#include "platform/animation/Animator.h"
#include "platform/assets/RemoteAssets.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/Widgets.h"

#include <cmath>
#include <optional>
#include <string_view>

namespace ZP::Credits {

namespace {

// The enrico sombrero's settle, a moment after he starts celebrating.
constexpr float SOMBRERO_DELAY = 2.6f;
constexpr float SOMBRERO_SECONDS = 0.2f;
constexpr float SOMBRERO_SCALE = 0.98f;
constexpr glm::vec3 SOMBRERO_POSITION{0.0f, -0.469f, 1.281f};
// Index in _characters of the one whose sombrero is animated in StopWaiting.
constexpr int ENRICO = 2;
constexpr float NEW_CONTENT_FADE_SECONDS = 1.0f;
// The press of the back button when the back key leaves.
constexpr float PRESS_SCALE = 0.85f;
constexpr float PRESS_SECONDS = 0.1f;

// Fetches the object's canvas group or adds one, so fades work on objects set up without it and
// repeated calls reuse the same group.
Engine::UI::CanvasGroup* GroupOf(Engine::GameObject& object)
{
    if (auto* group = object.GetComponent<Engine::UI::CanvasGroup>()) return group;
    return object.AddComponent<Engine::UI::CanvasGroup>();
}

} // namespace

void CreditsController::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_goBack", _goBack);
    // The reflected name is shorter than the member: what is stored is an asset key, and
    // LoadSounds turns it into a clip. The music and step fields work the same way.
    r.Field("_goBackSound", _goBackSoundKey);
    r.Field("_goOutColor", _goOutColor);
    r.Field("_confetti", _confetti);
    r.Field("_windHolder", _windHolder);
    r.Field("_characters", _characters);
    r.Field("_firstPhaseObjects", _firstPhaseObjects);
    r.Field("_enricoSombrero", _enricoSombrero);
    r.Field("_rotationSpeed", _rotationSpeed);
    r.Field("_autoRotationSpeed", _autoRotationSpeed);
    r.Field("_windGenerator", _windGenerator);
    r.Field("_staticHolder", _staticHolder);
    r.Field("_congratsTransform", _congratsTransform);
    r.Field("_congratsResize", _congratsResize);
    r.Field("_sculturePositionShort", _sculturePositionShort);
    r.Field("_checkNewStuffCanvas", _checkNewStuffCanvas);
    r.Field("_music", _musicKey);
    r.Field("_steps", _stepSoundKeys);
}

void CreditsController::Awake()
{
    _animator = GetComponent<Engine::Animator>();
    _as = GetComponent<Engine::Audio::AudioSource>();
    MemCleaner = GetComponent<PerformanceController>();
    Master = &GameUtilities::GetGameMaster();
    Master->ShowIntro = true;
    // Last, so that a load callback finds the audio source, the memory cleaner and the master
    // already in place.
    LoadSounds();
}

void CreditsController::LoadSounds()
{
    // The callbacks can arrive after the scene is gone, so they hold this reference and check it
    // instead of using a bare pointer.
    Engine::Ref<CreditsController> self(this);
    if (_musicKey.empty()) {
        // No key means nothing to wait for; without this the scene would never count as ready.
        _musicLoaded = true;
    } else {
        Engine::Assets::Loader().LoadAsset(_musicKey, [self](const Engine::Assets::AssetRequest& request) {
            if (!self) return;
            if (request.Succeeded()) {
                if (auto* source = self->_as.Get()) source->Clip = request.As<Engine::Audio::AudioClip>();
            } else {
                Engine::Log::Error("credits music \"{}\" failed: {}", request.Key(), request.Error());
            }
            // Without its music the finale still plays.
            self->_musicLoaded = true;
            self->CheckAssetsReady();
        });
    }
    if (!_goBackSoundKey.empty())
        Engine::Assets::Loader().LoadAsset(_goBackSoundKey, [self](const Engine::Assets::AssetRequest& request) {
            // A failed load leaves the clip empty, and the places that play it test for that, so
            // the button then works silently.
            if (self && request.Succeeded()) self->_goBackSound = request.As<Engine::Audio::AudioClip>();
        });
    // Both values are shared by the callbacks, which outlive this method. Each callback lowers the
    // count, whether its load succeeded or not, and the one that reaches zero hands the collected
    // clips to the characters. With three keys and one failure, the third callback delivers two
    // clips, in order of arrival.
    auto steps = std::make_shared<std::vector<CreditsCharacter::ClipPtr>>();
    auto pending = std::make_shared<size_t>(_stepSoundKeys.size());
    for (const std::string& key : _stepSoundKeys)
        Engine::Assets::Loader().LoadAsset(key, [self, steps, pending](const Engine::Assets::AssetRequest& request) {
            if (request.Succeeded()) steps->push_back(request.As<Engine::Audio::AudioClip>());
            if (--*pending > 0 || !self) return;
            for (const auto& character : self->_characters)
                if (character) character->SetSteps(*steps);
        });
}

void CreditsController::Start()
{
    if (auto* panel = _checkNewStuffCanvas.Get()) panel->SetActive(false);
    // Converted to float before dividing, since integer division would cut a ratio such as 1.78
    // down to 1.
    const float ratio = static_cast<float>(Engine::Screen::Width()) / static_cast<float>(Engine::Screen::Height());
    if (ratio < SMALL_SCREEN_RATIO) {
        if (auto* congrats = _congratsTransform.Get())
            congrats->GetTransform().SetLocalScale(congrats->GetTransform().LocalScale() * _congratsResize);
        if (auto* holder = _staticHolder.Get()) holder->SetLocalPosition(_sculturePositionShort);
        _smallScreen = true;
    }
    // Remembered so that RestoreSleep can put the player's setting back.
    _sleepTimeoutBefore = Engine::Screen::SleepTimeout();
    _keepingAwake = true;
    Engine::Screen::SetSleepTimeout(Engine::Screen::NEVER_SLEEP);
    if (auto* wind = _windGenerator.Get()) wind->SetActive(false);
    if (auto* button = _goBack.Get()) {
        // Must be read before the ToggleExitButton call below, which writes this rest position
        // back to the button.
        if (auto* rect = button->GetComponent<Engine::UI::RectTransform>())
            _goBackPosition = glm::vec3(rect->AnchoredPosition, 0.0f);
        Engine::Ref<CreditsController> self(this);
        button->OnClick.AddListener([self] {
            if (!self) return;
            // Played before ExitCredits, which sets _exiting; the other way round the click would
            // be silent.
            if (self->Master && self->_goBackSound && !self->_exiting) self->Master->PlaySound(self->_goBackSound);
            self->ExitCredits();
        });
    }
    ToggleExitButton(false, true);
    _started = true;
    CheckAssetsReady();
}

// Called from Start and from the music callback, in whichever order they come. It refreshes the
// master's SceneReady each time, but _timelineStarted lets the animation begin only once, so a
// later call cannot restart it.
void CreditsController::CheckAssetsReady()
{
    auto* master = Master.Get();
    if (!master) return;
    const bool cleaned = MemCleaner && MemCleaner->Cleaned;
    master->SceneReady = cleaned && _started && _musicLoaded;
    if (!master->SceneReady || _timelineStarted) return;
    _timelineStarted = true;
    if (auto* animator = _animator.Get()) animator->Play(_smallScreen ? "RunningSmall" : "Running");
    else Engine::Log::Error("the credits have no timeline animator");
}

// Turns a timeline event's index into a character. An index out of range or an empty slot is
// logged with the event's name and gives null, which the callers treat as nothing to do.
CreditsCharacter* CreditsController::Character(int index, const char* event) const
{
    if (index < 0 || index >= static_cast<int>(_characters.size()) || !_characters[static_cast<size_t>(index)]) {
        Engine::Log::Error("credits {}({}): no such character", event, index);
        return nullptr;
    }
    return _characters[static_cast<size_t>(index)].Get();
}

void CreditsController::StartRunning(int index)
{
    if (auto* character = Character(index, "StartRunning")) character->StartRunning();
}

void CreditsController::StopRunning(int index)
{
    if (auto* character = Character(index, "StopRunning")) character->StopRunning();
}

void CreditsController::StopWaiting(int index)
{
    auto* character = Character(index, "StopWaiting");
    if (!character) return;
    character->StopWaiting();
    if (index != ENRICO) return;
    Engine::GameObject* sombrero = _enricoSombrero.Get();
    if (!sombrero) return;
    // The hat may be destroyed during the 2.6 second delay, so the delayed call looks it up again
    // through this reference.
    Engine::Ref<Engine::GameObject> target(sombrero);
    Engine::Tween::DelayedCall(*this, SOMBRERO_DELAY, [target] {
        Engine::GameObject* hat = target.Get();
        if (!hat) return;
        Engine::Tween::Scale(hat->GetTransform(), SOMBRERO_SCALE, SOMBRERO_SECONDS);
        Engine::Tween::MoveLocal(hat->GetTransform(), SOMBRERO_POSITION, SOMBRERO_SECONDS);
    });
}

void CreditsController::PlayConfetti()
{
    if (auto* confetti = _confetti.Get()) confetti->Play();
}

void CreditsController::StopConfetti()
{
    if (auto* confetti = _confetti.Get()) confetti->Stop();
}

void CreditsController::PlayWind(int index)
{
    if (index < 0 || index >= static_cast<int>(_windHolder.size()) || !_windHolder[static_cast<size_t>(index)]) {
        Engine::Log::Error("credits PlayWind({}): no such wind holder", index);
        return;
    }
    Engine::Transform& holder = *_windHolder[static_cast<size_t>(index)];
    // The animated gust is expected as the holder's first child.
    Engine::Transform* gust = holder.ChildCount() > 0 ? holder.GetChild(0) : nullptr;
    auto* animator = gust ? gust->GetGameObject().GetComponent<Engine::Animator>() : nullptr;
    if (!animator) {
        Engine::Log::Error("credits PlayWind({}): the wind holder has no animated gust", index);
        return;
    }
    gust->GetGameObject().SetActive(true);
    // The state name is built from the index, so holder 3 needs a state called "wind_3" in its
    // gust's animator.
    animator->Play("wind_" + std::to_string(index), -1, 0.0f);
}

void CreditsController::FirstPhaseDone()
{
    for (const auto& object : _firstPhaseObjects)
        if (object) Engine::Destroy(object.Get());
    for (const auto& holder : _windHolder)
        if (holder) Engine::Destroy(&holder->GetGameObject());
    // Emptied so that a late PlayWind logs an error and returns instead of reaching a destroyed
    // holder.
    _windHolder.clear();
    if (auto* wind = _windGenerator.Get()) wind->SetActive(true);
    if (auto* animator = _animator.Get()) animator->Play("Scrolling");
}

void CreditsController::StartScrolling()
{
    // Spin writes all three angles back from _staticRotation, so it has to start from the current
    // pose or the sculpture would jump on its first frame.
    if (auto* holder = _staticHolder.Get()) _staticRotation = holder->LocalEulerAngles();
    _areCreditsScrolling = true;
    if (auto* music = _as.Get(); music && music->Clip) music->Play();
}

void CreditsController::SecondPhaseDone()
{
    RestoreSleep();
    // Skipped when the player has already brought the button up, since showing it again would
    // replay its slide from below.
    if (!_goBackVisible) ToggleExitButton(true, false);
    // From here on the back key leaves the credits instead of toggling the button.
    _creditsFinished = true;
    if (Master && Master->ViewCreditsButtonNew()) ShowNewContent();
}

void CreditsController::ShowNewContent()
{
    Engine::GameObject* panel = _checkNewStuffCanvas.Get();
    if (!panel) return;
    panel->SetActive(true);
    Engine::UI::CanvasGroup* group = GroupOf(*panel);
    // Made transparent right after activation so that the panel fades in from nothing.
    group->Alpha = 0.0f;
    Engine::Tween::Alpha(*group, 1.0f, NEW_CONTENT_FADE_SECONDS);
}

void CreditsController::RestoreSleep()
{
    // Runs both at the end of the credits and on destruction. The flag makes the second call do
    // nothing, so a timeout set by other code in between is kept, and nothing is restored if Start
    // never ran.
    if (!_keepingAwake) return;
    _keepingAwake = false;
    Engine::Screen::SetSleepTimeout(_sleepTimeoutBefore);
}

// Covers leaving before the credits have finished, when SecondPhaseDone has not restored the
// timeout.
void CreditsController::OnDestroy() { RestoreSleep(); }

void CreditsController::Update()
{
    ReadBackKey();
    if (_areCreditsScrolling) Spin();
}

void CreditsController::ReadBackKey()
{
    if (!Engine::Input::GetBackKeyDown()) return;
    if (!_creditsFinished) {
        ToggleExitButton(!_goBackVisible, false);
        return;
    }
    // Taken before ExitCredits sets the flag, so repeated presses while the scene fades out
    // neither repeat the sound nor shrink the button again.
    const bool first = !_exiting;
    ExitCredits();
    if (!first) return;
    // The button shows the press a tap would have made, after the exit's tween reset.
    if (Master && _goBackSound) Master->PlaySound(_goBackSound);
    if (auto* button = _goBack.Get()) {
        Engine::Transform& transform = button->GetTransform();
        const glm::vec3 rest = transform.LocalScale();
        // Two ping-pong loops of 0.1 seconds: down to 85 percent of the resting scale and back
        // again.
        Engine::Tween::Scale(transform, rest * PRESS_SCALE, PRESS_SECONDS)
            .SetLoops(2, Engine::LoopType::PingPong)
            .SetEase(Engine::Ease::OutQuad);
    }
}

void CreditsController::Spin()
{
    Engine::Transform* holder = _staticHolder.Get();
    if (!holder) return;
    const float dt = Engine::Time::DeltaTime();
    const auto touch = Engine::Input::TouchCount() > 0 ? std::optional(Engine::Input::GetTouch(0)) : std::nullopt;
    // The first frame of a touch only records where it began; turning starts with the next frame's
    // difference.
    if (touch && touch->Phase == Engine::Input::TouchPhase::Began) {
        _touchDown = true;
        _xVal = touch->Position.x;
    } else if (touch && _touchDown && touch->Phase != Engine::Input::TouchPhase::Ended &&
               touch->Phase != Engine::Input::TouchPhase::Canceled) {
        // Previous x minus current x: a drag to the left from 500 to 480 gives 20, which turns the
        // sculpture by 20 * _rotationSpeed * dt.
        const float d = _xVal - touch->Position.x;
        // The turn carries on, after the drag, the way the player last spun it.
        if (d > 0.0f) _autoRotationSpeed = std::abs(_autoRotationSpeed);
        else if (d < 0.0f) _autoRotationSpeed = -std::abs(_autoRotationSpeed);
        _staticRotation.y += d * _rotationSpeed * dt;
        _xVal = touch->Position.x;
    } else {
        // Also reached by a finger that was already down before scrolling began: its start was not
        // seen here, so it does not steer.
        _touchDown = false;
        _staticRotation.y += _autoRotationSpeed * dt;
    }
    // Kept in one turn so a long session never loses float precision.
    _staticRotation.y = std::fmod(_staticRotation.y, 360.0f);
    // The fmod above keeps the sign, so the angle lies between -360 and 360, and -370 becomes -10.
    holder->SetLocalEulerAngles(_staticRotation);
}

// Shows or hides the back button, at once or with a slide and fade. The wanted state is recorded
// first, so the back key toggles correctly even while an animation is still running.
void CreditsController::ToggleExitButton(bool show, bool instant)
{
    _goBackVisible = show;
    Engine::UI::Button* button = _goBack.Get();
    if (!button) return;
    Engine::UI::CanvasGroup* group = GroupOf(button->GetGameObject());
    auto* rect = button->GetComponent<Engine::UI::RectTransform>();
    const glm::vec2 rest(_goBackPosition);
    const glm::vec2 below = rest - glm::vec2(0.0f, GO_BACK_TRAVEL);
    const float alpha = show ? 1.0f : 0.0f;
    if (instant) {
        // Running tweens are stopped first, as they would otherwise go on overwriting the values
        // set here.
        Engine::Tween::Cancel(*group);
        if (rect) Engine::Tween::Cancel(*rect);
        group->Interactable = show;
        group->Alpha = alpha;
        // Hidden means transparent and not interactable; in the instant case the button stays at
        // its rest position either way.
        if (rect) rect->AnchoredPosition = rest;
        return;
    }
    // Off during the animation in both directions; the completion callback below turns it on again
    // only when showing.
    group->Interactable = false;
    const Engine::Ease ease = show ? Engine::Ease::OutQuint : Engine::Ease::InQuint;
    if (rect) {
        // The slide starts from a fixed end, not from where an earlier slide left the button: up
        // from GO_BACK_TRAVEL below when showing, down from rest when hiding.
        rect->AnchoredPosition = show ? below : rest;
        Engine::Tween::MoveAnchored(*rect, show ? rest : below, GO_BACK_SECONDS).SetEase(ease);
    }
    Engine::Ref<Engine::UI::CanvasGroup> target(group);
    Engine::Tween::Alpha(*group, alpha, GO_BACK_SECONDS).SetEase(ease).OnComplete([target, show] {
        if (auto* live = target.Get()) live->Interactable = show;
    });
}

void CreditsController::ExitCredits()
{
    // A second request, by tap or by back key, stops here, so the menu is loaded once and the fade
    // is not restarted.
    if (_exiting) return;
    _exiting = true;
    if (auto* button = _goBack.Get()) button->SetInteractable(false);
    if (auto* master = Master.Get()) master->LoadScene(SCENE_MENU, 1.0f, 0.8f, _goOutColor, false);
    // Cancelled before the music fade starts: cancelling after would stop the fade too.
    Engine::Tween::CancelAll();
    if (auto* music = _as.Get()) {
        Engine::Ref<Engine::Audio::AudioSource> source(music);
        // The fade drives the volume from 1 to 0 whatever it was before, through a reference
        // because the source may be destroyed before the fade ends.
        Engine::Tween::Value(*music, 1.0f, 0.0f, MUSIC_FADE_SECONDS, [source](float volume) {
            if (auto* live = source.Get()) live->Volume = volume;
        });
    }
}

} // namespace ZP::Credits

// Exposes the timeline's events by name. Renaming one of these methods means changing the
// animation events that call it as well.
ZP_DEFINE_COMPONENT(ZP::Credits::CreditsController, "CreditsController",
                    ZP_METHOD(ZP::Credits::CreditsController, StartRunning),
                    ZP_METHOD(ZP::Credits::CreditsController, StopRunning),
                    ZP_METHOD(ZP::Credits::CreditsController, StopWaiting),
                    ZP_METHOD(ZP::Credits::CreditsController, PlayConfetti),
                    ZP_METHOD(ZP::Credits::CreditsController, StopConfetti),
                    ZP_METHOD(ZP::Credits::CreditsController, PlayWind),
                    ZP_METHOD(ZP::Credits::CreditsController, FirstPhaseDone),
                    ZP_METHOD(ZP::Credits::CreditsController, StartScrolling),
                    ZP_METHOD(ZP::Credits::CreditsController, SecondPhaseDone),
                    ZP_METHOD(ZP::Credits::CreditsController, ExitCredits))
