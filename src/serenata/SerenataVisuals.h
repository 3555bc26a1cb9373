#pragma once
// The serenata's set: the mariachi (model, skin and instrument) standing left of centre and
// running in place, the scrolling scenery behind him with a new ambience every wave, the coin
// bursts and award sparks. On the set's root ("Serenata/Set"); the controller starts it, has a
// new scenery built behind the limbo and sets it moving while a wave plays.
#include "ambience/IAmbientable.h"
#include "platform/scene/Component.h"

#include <glm/vec3.hpp>

#include <string>
#include <vector>

namespace Engine {
class Animator;
class Camera;
class Light;
class ParticleSystem;
} // namespace Engine

namespace ZP::Stage {
class MaterialLibrary;
class StageAmbience;
} // namespace ZP::Stage

namespace ZP::Serenata {

class SerenataController;
class SerenataParallax;

class SerenataVisuals : public Engine::Behaviour, public Ambience::IAmbientable {
    ZP_COMPONENT(SerenataVisuals, Engine::Behaviour)
public:
    bool Ready = false;

    // Dresses the mariachi, builds the first scenery, then reports ready to `main`. A model
    // that does not load is logged and still reports ready: the waves play without him.
    void StartUp(SerenataController& main);
    // A random ambience other than the last one: light, tint, lanes and the sunset's rays.
    void CreateScenario();
    // The run in place and the scenery's scrolling together.
    void ToggleMovement(bool on);
    // The run in place only.
    void ToggleRun(bool on);
    // Leaving: the mariachi and the scenery stop where they are.
    void FreezeVisuals();
    // A coin burst under the main camera at `position` (nudged to the counter's coin).
    void CreateGainCoins(glm::vec3 position);
    // The award sparks.
    void PlayParticles();

    Engine::Camera* MainCamera() const { return _mainCamera.Get(); }
    // The model (the share card's portrait); null when it did not load.
    Engine::GameObject* Character() const { return _character.Get(); }
    Engine::GameObject* Instrument() const { return _instrument.Get(); }
    Engine::GameObject* Offhand() const { return _offhand.Get(); }
    // The world point over the mariachi's head, where the gain texts rise from.
    glm::vec3 CharacterHeadPosition() const;
    int LastAmbience() const { return _lastAmbience; }
    SerenataParallax* Parallax() const { return _parallax.Get(); }
    Engine::Animator* CharacterAnimator() const { return _characterAnimator.Get(); }

    // IAmbientable: the sunset's effects ask it for a backdrop; they get none and stay on the
    // rays holder they are started on.
    Ambience::ParallaxController* GetParallax() override { return nullptr; }
    void SetParallax(Ambience::ParallaxController*) override {}
    Engine::Transform* GetPlayerTransform() override { return _characterHolder.Get(); }
    Player::IPlayable* GetPlayerController() override { return nullptr; }
    Stage::ContinueRewind* GetRewind() override { return nullptr; }

    void Reflect(Engine::Reflector& r) override;
    void Awake() override;

private:
    // The look of the mariachi being played: "<character>_<skin>" and the instrument id.
    struct Look {
        std::string Character;
        std::string Instrument;
    };
    static Look PlayerLook();
    void LoadCharacter();
    void PoseCharacter();
    int PickAmbience();
    void ApplyLight(const Stage::StageAmbience& ambience);
    Engine::GameObject* PickFrontBlock() const;
    void ClearRays();
    void StartSunset(const Stage::StageAmbience& ambience);

    Engine::Ref<SerenataController> _main;
    Engine::Ref<Engine::Camera> _mainCamera;
    Engine::Ref<Engine::Transform> _characterHolder;
    Engine::Ref<Engine::Light> _light;
    Engine::Ref<Engine::ParticleSystem> _gainCoins;
    std::vector<Engine::Ref<Engine::GameObject>> _frontBlocks;
    std::vector<Engine::Ref<Stage::StageAmbience>> _ambiences;
    Engine::Ref<Engine::Transform> _raysHolder;
    Engine::Ref<Stage::MaterialLibrary> _materialLibrary;
    Engine::Ref<SerenataParallax> _parallax;
    Engine::Ref<Engine::ParticleSystem> _sparks;
    int _lastAmbience = -1;
    Engine::Ref<Engine::Animator> _characterAnimator;
    int _animRunningId = 0;
    Engine::Ref<Engine::GameObject> _character;
    Engine::Ref<Engine::GameObject> _instrument;
    Engine::Ref<Engine::GameObject> _offhand;
    bool _noAmbienceLogged = false;
};

} // namespace ZP::Serenata
