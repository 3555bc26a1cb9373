#pragma once
// One mariachi of the credits' band. The holder object carries this component, its animator
// (the credits' character controller, which drives the model under the holder) and an audio
// source for its steps; the model is a character template placed under it in the scene. The
// credits' timeline reaches it through the controller (StartRunning, StopRunning, StopWaiting);
// its own animator calls StepSound and HappyFace. While idle the face blinks every few seconds.
//
// Face atlas offsets: (0, 0) idle, x 0.25 / 0.5 / 0.75 the blink steps, (0.25, -0.5) happy.
#include "platform/audio/AudioClip.h"
#include "platform/scene/Component.h"

#include <glm/vec2.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class Animator;
class Material;
class Renderer;
namespace Audio {
class AudioSource;
}
} // namespace Engine

namespace ZP::Credits {

class CreditsCharacter : public Engine::Behaviour {
    ZP_COMPONENT(CreditsCharacter, Engine::Behaviour)
public:
    using ClipPtr = std::shared_ptr<Engine::Audio::AudioClip>;

    static constexpr std::string_view FACE_OFFSET_PROPERTY = "Vector2_1385370D";
    static constexpr int BLINK_STEPS = 5;

    // Timeline events.
    void StartRunning();
    void StopRunning();
    void StopWaiting();
    // Events of the character's own animation.
    void StepSound();
    void HappyFace();

    // The step sounds arrive with the scene's downloads.
    void SetSteps(std::vector<ClipPtr> steps) { _steps = std::move(steps); }

    glm::vec2 Offset() const { return _offset; }
    bool IsIdle() const { return _isIdle; }
    bool IsBlinking() const { return _isBlinking; }
    bool AnimationDone() const { return _animationDone; }
    float StepSpeed() const { return _stepSpeed; }
    Engine::Animator* Anim() const;
    // The worn sombrero's object of the model, if it has one.
    Engine::GameObject* WornSombrero() const;

    void Reflect(Engine::Reflector& r) override;
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void FindModel();
    void HoldInstrument();
    void BlinkStep();
    void ApplyOffset(glm::vec2 offset);

    float _blinkSpeed = 0.25f;
    float _blinkIntervals = 5.0f;
    Engine::Ref<Engine::Renderer> _face;
    std::vector<ClipPtr> _steps;
    Engine::Ref<Engine::GameObject> _dust;
    Engine::Ref<Engine::Audio::AudioSource> _sound;
    Engine::Ref<Engine::Animator> _anim;
    bool _animationDone = false;
    bool _isIdle = true;
    bool _isBlinking = false;
    float _blinkTimer = 0.0f;
    float _stepSpeed = 0.0f;
    float _stepTimer = 0.0f;
    int _blinkStep = 0;
    glm::vec2 _offset{0.0f};
    std::shared_ptr<Engine::Material> _faceMaterial;

    // The instrument the model holds: empty for its mariachi's own first instrument.
    std::string _instrument;
    Engine::Ref<Engine::GameObject> _model;
    Engine::Ref<Engine::Renderer> _wornSombrero;
};

} // namespace ZP::Credits
