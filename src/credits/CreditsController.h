#pragma once
// The credits scene's controller (build index 4). The scene's timeline, an animator on the
// same object, calls its operations as events: the band runs in, stops and celebrates, confetti
// falls and the wind blows (the first phase), then the sculpture with the credit texts turns
// while the credits music plays (the second phase); a drag spins it. The back key shows or
// hides the back button until the credits are over, and leaves for the menu after.
#include "core/IPerformance.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Color.h"
#include "platform/scene/Component.h"

#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Engine {
class Animator;
class ParticleSystem;
namespace Audio {
class AudioSource;
}
namespace UI {
class Button;
class RectTransform;
} // namespace UI
} // namespace Engine

namespace ZP {
class GameMaster;
class PerformanceController;
} // namespace ZP

namespace ZP::Credits {

class CreditsCharacter;

class CreditsController : public Engine::Behaviour, public IPerformance {
    ZP_COMPONENT(CreditsController, Engine::Behaviour)
public:
    // Below this width to height ratio the scene uses its small layout.
    static constexpr float SMALL_SCREEN_RATIO = 1.76f;
    // How far the back button travels as it shows and hides, and how long it takes.
    static constexpr float GO_BACK_TRAVEL = 25.0f;
    static constexpr float GO_BACK_SECONDS = 0.5f;
    static constexpr float MUSIC_FADE_SECONDS = 0.9f;

    Engine::Ref<GameMaster> Master;
    Engine::Ref<PerformanceController> MemCleaner;

    // Timeline events.
    void StartRunning(int index);
    void StopRunning(int index);
    void StopWaiting(int index);
    void PlayConfetti();
    void StopConfetti();
    void PlayWind(int index);
    void FirstPhaseDone();
    void StartScrolling();
    void SecondPhaseDone();

    void CheckAssetsReady() override;
    // The back button's action: leaves for the menu, once.
    void ExitCredits();
    void ToggleExitButton(bool show, bool instant);

    bool IsExiting() const { return _exiting; }
    bool GoBackVisible() const { return _goBackVisible; }
    bool AreCreditsScrolling() const { return _areCreditsScrolling; }
    bool CreditsFinished() const { return _creditsFinished; }
    bool SmallScreen() const { return _smallScreen; }
    const glm::vec3& StaticRotation() const { return _staticRotation; }
    float RotationSpeed() const { return _rotationSpeed; }
    float AutoRotationSpeed() const { return _autoRotationSpeed; }

    void Reflect(Engine::Reflector& r) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    CreditsCharacter* Character(int index, const char* event) const;
    void LoadSounds();
    void ReadBackKey();
    void Spin();
    void RestoreSleep();
    void ShowNewContent();

    bool _exiting = false;
    bool _goBackVisible = false;
    glm::vec3 _goBackPosition{0.0f};
    Engine::Ref<Engine::UI::Button> _goBack;
    std::shared_ptr<Engine::Audio::AudioClip> _goBackSound;
    Engine::Color _goOutColor = Engine::Color::White();
    Engine::Ref<Engine::ParticleSystem> _confetti;
    std::vector<Engine::Ref<Engine::Transform>> _windHolder;
    std::vector<Engine::Ref<CreditsCharacter>> _characters;
    std::vector<Engine::Ref<Engine::GameObject>> _firstPhaseObjects;
    Engine::Ref<Engine::GameObject> _enricoSombrero;
    float _rotationSpeed = 6.0f;
    float _autoRotationSpeed = 2.0f;
    Engine::Ref<Engine::GameObject> _windGenerator;
    Engine::Ref<Engine::Transform> _staticHolder;
    Engine::Ref<Engine::UI::RectTransform> _congratsTransform;
    float _congratsResize = 1.0f;
    glm::vec3 _sculturePositionShort{0.0f};
    bool _areCreditsScrolling = false;
    bool _creditsFinished = false;
    bool _touchDown = false;
    bool _smallScreen = false;
    float _xVal = 0.0f;
    glm::vec3 _staticRotation{0.0f};
    Engine::Ref<Engine::Animator> _animator;
    Engine::Ref<Engine::Audio::AudioSource> _as;
    Engine::Ref<Engine::GameObject> _checkNewStuffCanvas;

    // The remote assets behind the clips: the credits music, the back button's sound and the
    // band's footsteps.
    std::string _musicKey = "credits";
    std::string _goBackSoundKey = "sfx_deselect";
    std::vector<std::string> _stepSoundKeys{"sfx_step_0", "sfx_step_1", "sfx_step_2", "sfx_step_3"};
    bool _musicLoaded = false;
    bool _started = false;
    bool _timelineStarted = false;
    // The sleep time-out the screen had before the scene kept it awake; restored when the
    // credits end and, should the player leave before, when the scene goes.
    int _sleepTimeoutBefore = 0;
    bool _keepingAwake = false;
};

} // namespace ZP::Credits
