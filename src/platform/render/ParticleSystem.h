#pragma once
// Particle effects (dust, sparks, coins, confetti) and trails. Both advance on scaled game
// time once per frame, just before drawing, in windowed and headless runs alike, so tests
// can count particles as a player would see them.
//
// Prefab fields (type "ParticleSystem"):
//   duration 5, looping true, playOnAwake true, startDelay 0, maxParticles 1000
//   startLifetime [min, max] 1, startSpeed [min, max] 5, startSize [min, max] 1
//   startColor, gravityModifier 0 (times 9.81 down), simulationSpace "local" | "world"
//   rateOverTime 10 (particles per second), bursts [{"time": 0, "count": 30, "cycles": 1, "interval": 0.1}]
//   shape "cone" (default, opening along local +y) | "point" | "sphere" | "hemisphere" | "box" | "circle",
//   radius 1, angle 25 (cone), boxSize
//   colorOverLifetime [{"time": 0, "color": ...}, ...], sizeOverLifetime [{"time": 0, "value": 1}, ...]
//   stopAction "none" | "disable" | "destroy" (when a finished system has no particles left)
//   seed 0 (0: a new seed per system), plus the Renderer fields (material default "Particles")
// Type "TrailRenderer": time 0.5 (seconds a point lasts), startWidth 0.5, endWidth 0,
//   startColor, endColor, minVertexDistance 0.1, emitting true, material (default "Particles").
#include "platform/render/Renderer.h"

#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

namespace Engine {

enum class SimulationSpace { Local, World };
enum class EmitterShape { Point, Sphere, Hemisphere, Cone, Box, Circle };
enum class StopAction { None, Disable, Destroy };
enum class StopBehavior { StopEmitting, StopEmittingAndClear };

bool EnumFromName(std::string_view name, SimulationSpace& value);
const char* EnumName(SimulationSpace value);
bool EnumFromName(std::string_view name, EmitterShape& value);
const char* EnumName(EmitterShape value);
bool EnumFromName(std::string_view name, StopAction& value);
const char* EnumName(StopAction value);

struct ParticleBurst {
    float Time = 0.0f;
    int Count = 10;
    int Cycles = 1;
    float Interval = 0.01f;
    void Reflect(Reflector& r);
};

struct ColorKey {
    float Time = 0.0f;
    Engine::Color Color = Engine::Color::White();
    void Reflect(Reflector& r);
};

struct FloatKey {
    float Time = 0.0f;
    float Value = 1.0f;
    void Reflect(Reflector& r);
};

struct Particle {
    glm::vec3 Position{0.0f}; // in the system's space
    glm::vec3 Velocity{0.0f};
    float Age = 0.0f;
    float Lifetime = 1.0f;
    float StartSize = 1.0f;
    Color StartColor = Color::White();
};

class ParticleSystem : public Renderer {
    ZP_COMPONENT(ParticleSystem, Renderer)
public:
    float Duration = 5.0f;
    bool Looping = true;
    bool PlayOnAwake = true;
    float StartDelay = 0.0f;
    int MaxParticles = 1000;
    glm::vec2 StartLifetime{1.0f, 1.0f};
    glm::vec2 StartSpeed{5.0f, 5.0f};
    glm::vec2 StartSize{1.0f, 1.0f};
    Color StartColor = Color::White();
    float GravityModifier = 0.0f;
    SimulationSpace Space = SimulationSpace::Local;
    float RateOverTime = 10.0f;
    std::vector<ParticleBurst> Bursts;
    EmitterShape Shape = EmitterShape::Cone;
    float Radius = 1.0f;
    float Angle = 25.0f;
    glm::vec3 BoxSize{1.0f};
    std::vector<ColorKey> ColorOverLifetime;
    std::vector<FloatKey> SizeOverLifetime;
    Engine::StopAction StopAction = Engine::StopAction::None;
    uint32_t Seed = 0;

    // These act on the child systems too unless told otherwise, as an effect is often a tree.
    void Play(bool withChildren = true);
    void Pause(bool withChildren = true);
    void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
    void Clear(bool withChildren = true);
    // Emits at once, whether or not the system plays.
    void Emit(int count);

    bool IsPlaying() const { return _state == State::Playing; }
    bool IsPaused() const { return _state == State::Paused; }
    bool IsStopped() const { return _state == State::Stopped; }
    bool IsEmitting() const { return _state == State::Playing && _emitting; }
    bool IsAlive() const { return IsEmitting() || !_particles.empty(); }
    int ParticleCount() const { return static_cast<int>(_particles.size()); }
    // Seconds into the current cycle.
    float Time() const { return _time; }
    const std::vector<Particle>& Particles() const { return _particles; }

    // The colour and size of a particle now (start values times the curves).
    Color ColorOf(const Particle& particle) const;
    float SizeOf(const Particle& particle) const;
    glm::vec3 WorldPosition(const Particle& particle) const;

    // One step of `dt` seconds; the render system calls it every frame.
    void Simulate(float dt);

    void Reflect(Reflector& r) override;
    void Awake() override;
    void OnEnable() override;

protected:
    Bounds LocalBounds() const override;
    bool BoundsInWorldSpace() const override { return true; }
    bool HasContent() const override { return !_particles.empty(); }

private:
    enum class State { Stopped, Playing, Paused };

    template <class F>
    void ForTree(bool withChildren, F&& act);
    void StepEmission(float from, float to);
    void Spawn(int count);
    float RandomIn(const glm::vec2& range);
    void Finish();

    State _state = State::Stopped;
    bool _emitting = false;
    float _time = 0.0f;       // seconds into the cycle
    float _delayLeft = 0.0f;
    float _rateCarry = 0.0f;  // fractional particles owed by the rate
    std::vector<Particle> _particles;
    std::minstd_rand _random;
    bool _seeded = false;
};

class TrailRenderer : public Renderer {
    ZP_COMPONENT(TrailRenderer, Renderer)
public:
    float Time = 0.5f;
    float StartWidth = 0.5f;
    float EndWidth = 0.0f;
    Color StartColor = Color::White();
    Color EndColor = Color::White().WithAlpha(0.0f);
    float MinVertexDistance = 0.1f;

    bool Emitting() const { return _emitting; }
    void SetEmitting(bool emitting) { _emitting = emitting; }
    void Clear() { _points.clear(); }
    int PositionCount() const { return static_cast<int>(_points.size()); }

    struct Point {
        glm::vec3 Position;
        float Born;
    };
    const std::vector<Point>& Points() const { return _points; }
    // Where the trail starts now: its object's position while emitting, else its newest point.
    glm::vec3 Head() const;
    float Now() const { return _clock; }

    void Simulate(float dt);
    void Reflect(Reflector& r) override;
    void OnEnable() override;

protected:
    Bounds LocalBounds() const override;
    bool BoundsInWorldSpace() const override { return true; }
    bool HasContent() const override { return !_points.empty(); }

private:
    bool _emitting = true;
    float _clock = 0.0f;
    std::vector<Point> _points; // oldest first
};

} // namespace Engine
