#pragma once
// The run's beat pulse on shared materials and the note pickup burst. On every run beat (from
// the beat tracker) the obstacles' rim flashes, the notes' sweep band runs and a wave passes;
// each is one property set per material per frame, never a walk over objects. Lives on its own
// scene object; the player calls PickupParticles, the stage controller StopAnimation.
#include "audio/IBeater.h"
#include "gameplay/player/IRunStage.h"
#include "platform/scene/Component.h"

#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Engine {
class Material;
}

namespace ZP::Stage {

class IController;

class FxManager : public Engine::Behaviour, public Audio::IBeatEffects, public Player::IRunnerEffects {
    ZP_COMPONENT(FxManager, Engine::Behaviour)
public:
    // The burst used when the scene names none.
    static constexpr const char* DEFAULT_PICKUP_PARTICLES = "Ambience/NotePickup";

    // Ignored once the run phase has ended.
    void BeatSignal() override;
    void PickupParticles(glm::vec3 position) override;
    // Freezes the last pickup burst and switches the pulses off.
    void StopAnimation();

    void Reflect(Engine::Reflector& r) override;
    void Awake() override;
    void Update() override;

private:
    using MaterialPtr = std::shared_ptr<Engine::Material>;

    IController* Controller();
    bool RunPhaseEnded();
    void SetRimStrength(float value);
    void ResetPickupFx();
    void ResetWaveFx();
    void StepRim(float deltaTime);
    void StepPickup(float deltaTime);
    void StepWave(float deltaTime);

    bool _obstaclesFxOn = false;
    float _fresnelBeat = 1.0f;
    float _fresnelFadeIn = 0.1f;
    float _fresnelFadeOut = 0.4f;
    float _fresnelIni = 0.0f;
    float _fresnelEnd = 0.0f;
    float _fresnelTimer = 0.0f;
    float _fresnelTimeUp = 0.0f;
    std::string _fresnelStrengthId = "Vector1_CA87A823";
    // Registered material names (scene values).
    std::vector<std::string> _fresnelMaterials{"obstacle", "thorns"};
    bool _pickupFxOn = false;
    float _pickupOffsetStart = 1.0f;
    float _pickupOffsetFinish = -0.2f;
    float _pickupFxDuration = 0.4f;
    float _pickupFxTimer = 0.0f;
    std::string _pickupOffsetId = "Vector1_68FD169E";
    std::string _pickupMaterial = "note";
    Engine::Ref<Engine::GameObject> _pickupParticles;
    Engine::Ref<Engine::GameObject> _pickup;
    bool _waveFxOn = false;
    float _waveDuration = 0.6f;
    float _waveTimer = 0.0f;
    std::string _waveOffsetId = "Vector1_48A30830";
    std::string _waveAlphaId = "Vector1_32E1E6DC";
    std::string _waveMaterial = "wave";
    Engine::Ref<IController> _gameController;

    // The rim pulse is rising toward _fresnelBeat (else falling back to rest).
    bool _fresnelRising = false;
    std::vector<MaterialPtr> _rimMaterials;
    MaterialPtr _notesMaterial;
    MaterialPtr _waveFxMaterial;
};

} // namespace ZP::Stage
