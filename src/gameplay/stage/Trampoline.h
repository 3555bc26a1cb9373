#pragma once
// Ground strips and air rings that boost the runner's next jump, with their glow. The runner
// (PlayerCore) sets Available while it is inside a trampoline's trigger and applies the boost;
// the trampoline builds its strip, lights up while used and is stopped when the stage freezes.
#include "gameplay/player/IRunStage.h"
#include "platform/scene/Component.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace Engine {
class Animator;
class Material;
class Renderer;
} // namespace Engine

namespace ZP::Stage {

enum class TrampolineType : int32_t { ground = 0, air = 1 };

bool EnumFromName(std::string_view name, TrampolineType& value);
const char* EnumName(TrampolineType value);

class TrampolineAnimator;

class Trampoline : public Engine::Behaviour, public Player::ITrampoline {
    ZP_COMPONENT(Trampoline, Engine::Behaviour)
public:
    // Ground strip collider margins: it starts this far in from the left end, runs to the right end.
    static constexpr float GROUND_COLLIDER_LEFT_MARGIN = 0.2f;
    static constexpr float GROUND_COLLIDER_RIGHT_MARGIN = 0.0f;

    TrampolineType type = TrampolineType::ground;
    bool Available = false;
    bool IsMidAir() const override { return type == TrampolineType::air; }
    void SetAvailable(bool available) override { Available = available; }
    void StopAnimation();

    const std::vector<Engine::Ref<TrampolineAnimator>>& Animators() const { return _animators; }

    void Reflect(Engine::Reflector& reflector) override;
    void Awake() override;

private:
    Engine::Ref<Engine::GameObject> _midAsset;
    Engine::Ref<Engine::GameObject> _sideAsset;
    std::vector<Engine::Ref<TrampolineAnimator>> _animators;
};

// The glow of one trampoline piece: rises while its trampoline is in use, fades after, and
// only while the piece is on screen.
class TrampolineAnimator : public Engine::Behaviour {
    ZP_COMPONENT(TrampolineAnimator, Engine::Behaviour)
public:
    static constexpr const char* GLOW_PROPERTY = "Vector1_F63EEE07";
    static constexpr const char* IS_ON_PARAMETER = "isOn";
    static constexpr const char* EMISSION_PROPERTY = "_Emission";
    // Emission of a fully lit piece.
    static constexpr float GLOW_EMISSION = 0.75f;

    // Reached by name: each built piece hears "StartUp" with its trampoline's object.
    void StartUp(Engine::GameObject* manager);
    void StopAnimator();

    float ColorIntensity() const { return _colorIntensity; }
    Trampoline* Manager() const { return _manager.Get(); }

    void Reflect(Engine::Reflector& reflector) override;
    void Update() override;

protected:
    void UpdateGlow();

private:
    float _colorIntensity = 0.0f;
    float _colorSpeed = 5.0f;
    std::shared_ptr<Engine::Material> _material;
    float _baseEmission = 0.0f;
    Engine::Ref<Engine::Animator> _animator;
    Engine::Ref<Engine::Renderer> _renderer;
    Engine::Ref<Trampoline> _manager;
};

// The air ring: the glow, and the ring and its light turning a fixed angle every frame.
class TrampolineAirAnimator : public TrampolineAnimator {
    ZP_COMPONENT(TrampolineAirAnimator, TrampolineAnimator)
public:
    glm::vec3 axis{0.0f, 0.0f, 1.0f};

    void Reflect(Engine::Reflector& reflector) override;
    void Update() override;

private:
    float _ringSpeed = 0.4f;   // degrees per frame
    float _lightSpeed = -0.3f; // degrees per frame
    Engine::Ref<Engine::GameObject> _ring;
    Engine::Ref<Engine::GameObject> _light;
};

} // namespace ZP::Stage
