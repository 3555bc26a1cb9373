/*
 * Holds the scene references behind the runner's appearance and offers other player code one call
 * per visual change. RunnerParts drives part of it: it loads the character at start-up, puts the
 * three loose pieces away on revival and passes on the trampoline's position. The stored parts are
 * Refs, and the inline getters return whatever Get gives at that moment, so a caller must be ready
 * for null.
 */
#pragma once
// The runner's look: the character model and instrument, its effects, its ground shadow and
// the pieces that fly off when it dies.
#include "platform/scene/Component.h"

#include <glm/vec3.hpp>

#include <string>
#include <vector>

namespace Engine {
class ParticleSystem;
class Renderer;
class TrailRenderer;
} // namespace Engine

namespace ZP::Player {

class CharacterAsset;
class IPlayable;

class PlayerVisuals : public Engine::Behaviour {
    ZP_COMPONENT(PlayerVisuals, Engine::Behaviour)
public:
    glm::vec3 ImpactForward() const { return _impactPositionForward; }
    glm::vec3 ImpactUp() const { return _impactPositionUp; }
    bool CharacterAssetsLoaded() const { return _characterAssetsLoaded; }

    // RunnerParts::StartUp builds the path from the character resource and the skin resource
    // joined by an underscore, so "A" and "B" arrive here as "A_B".
    void LoadCharacter(const std::string& assetPath);
    PlayerVisuals& SetCharacterHolders(CharacterAsset& asset);
    void LoadInstrument(const std::string& assetPath);
    void DynamicSombreroOn();
    // RunnerParts::Revive calls this and the other two Off methods before it places the runner, so
    // pieces left from the last death are dealt with ahead of the new attempt.
    void DynamicSombreroOff();
    void DynamicInstrumentOn();
    void DynamicInstrumentOff();
    void DynamicOffhandOn();
    void DynamicOffhandOff();
    void ToggleTrail(bool on);
    void CreateDust();
    void CreateDustDelayed();
    void CreateTrampolineJump();
    void CreateJumpWave();
    void CreateImpact(glm::vec3 offset);
    void PlayShock();
    void CreateGainCoins(glm::vec3 position);
    glm::vec3 GetCharacterHeadPosition();
    // Receives the trampoline object's position when the runner enters it, before the jump
    // modifier is switched on.
    void SetTrampolinePosition(glm::vec3 position);
    glm::vec3 BeginRhythmPhase();
    void StopFx();
    bool CharacterIsVisible();

    // What is loaded now (tests, the share portrait, the rewind ghost).
    Engine::GameObject* Character() const { return _characterAsset.Get(); }
    // Null when the reference holds nothing; the same goes for the other pointer getters here, so
    // test the result on each use instead of keeping it.
    Engine::GameObject* Instrument() const { return _instrument.Get(); }
    Engine::GameObject* Offhand() const { return _offhand.Get(); }
    Engine::GameObject* DynamicSombrero() const { return _dynamicSombrero.Get(); }
    Engine::GameObject* DynamicInstrument() const { return _dynamicInstrument.Get(); }
    Engine::GameObject* DynamicOffhand() const { return _dynamicOffhand.Get(); }
    Engine::ParticleSystem* Shock() const { return _shock.Get(); }
    Engine::TrailRenderer* Trail() const { return _trail.Get(); }
    Engine::Transform* ShadowPlane() const { return _shadowPlane.Get(); }

    void Reflect(Engine::Reflector& r) override;
    void Awake() override;
    void Update() override;

private:
    // The effect comes as a Ref, which can be empty, whereas Fling takes plain references and so
    // needs both of its objects to exist.
    Engine::GameObject* CopyEffect(const Engine::Ref<Engine::ParticleSystem>& effect, glm::vec3 position,
                                   Engine::Transform* parent = nullptr);
    Engine::GameObject* Fling(const Engine::GameObject& original, const Engine::GameObject& at, glm::vec3 force,
                              glm::vec3 torque);
    CharacterAsset* Asset() const;
    void WarmUp(CharacterAsset& asset);
    void UpdateShadow();

    Engine::Ref<Engine::Transform> _characterContainer;
    Engine::Ref<Engine::Transform> _shadowPlane;
    Engine::Ref<Engine::ParticleSystem> _trampolineJump;
    Engine::Ref<Engine::ParticleSystem> _jump;
    Engine::Ref<Engine::ParticleSystem> _dust;
    Engine::Ref<Engine::ParticleSystem> _impact;
    // Both impact directions start as zero vectors, so ImpactForward and ImpactUp give no usable
    // direction until something fills them; normalising them before that would divide by zero.
    glm::vec3 _impactPositionForward{0.0f};
    glm::vec3 _impactPositionUp{0.0f};
    glm::vec3 _lastTrampolinePosition{0.0f};
    Engine::Ref<Engine::ParticleSystem> _shock;
    Engine::Ref<Engine::ParticleSystem> _wave;
    Engine::Ref<Engine::ParticleSystem> _gainCoins;
    Engine::Ref<Engine::TrailRenderer> _trail;
    std::vector<Engine::Ref<Engine::Renderer>> _characterRenderers;
    Engine::Ref<IPlayable> _core;
    Engine::Ref<Engine::GameObject> _characterAsset;
    Engine::Ref<Engine::GameObject> _dynamicSombrero;
    Engine::Ref<Engine::GameObject> _instrument;
    Engine::Ref<Engine::GameObject> _dynamicInstrument;
    Engine::Ref<Engine::GameObject> _offhand;
    Engine::Ref<Engine::GameObject> _dynamicOffhand;
    // Starts false, so code that asks CharacterAssetsLoaded before any load gets a plain no.
    bool _characterAssetsLoaded = false;
    // The last impact copy, so StopFx can pause it.
    Engine::Ref<Engine::ParticleSystem> _lastImpact;
    Engine::Ref<Engine::ParticleSystem> _lastWave;
};

} // namespace ZP::Player
