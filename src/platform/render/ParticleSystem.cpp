/*
 * Steps particle effects and trails through time and supplies the colours, sizes, positions and
 * bounds needed to draw them. A particle system's Simulate first ages and moves live particles,
 * then drops expired ones, then emits new ones through StepEmission and Spawn, and finally settles
 * whether the system has finished. Play, Pause and Stop only switch the state and the emitting
 * flag that Simulate reads, though Stop can also finish an empty system at once. Particles stay in
 * the space chosen by Space, so code reading their positions must convert local ones. Trails are
 * simpler: they record the object's path as timed points and let old points expire.
 */
#include "platform/render/ParticleSystem.h"

#include "platform/scene/EnumNames.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace Engine {

ZP_DEFINE_COMPONENT(ParticleSystem, "ParticleSystem")
ZP_DEFINE_COMPONENT(TrailRenderer, "TrailRenderer")

namespace {

constexpr float GRAVITY = 9.81f;
// Float steps that add up to a whole particle or a whole lifetime should count as whole.
constexpr float EPSILON = 1e-4f;
// Systems with Seed 0 take consecutive values from here, so their random sequences depend on the
// order in which they are seeded.
uint32_t g_nextSeed = 0x5eed;

// One table serves both parsing and naming, so the two directions cannot drift apart.
constexpr auto SPACE_NAMES =
    MakeEnumNames<SimulationSpace>({{SimulationSpace::Local, "local"}, {SimulationSpace::World, "world"}});
constexpr auto SHAPE_NAMES = MakeEnumNames<EmitterShape>(
    {{EmitterShape::Point, "point"}, {EmitterShape::Sphere, "sphere"}, {EmitterShape::Hemisphere, "hemisphere"},
     {EmitterShape::Cone, "cone"},   {EmitterShape::Box, "box"},       {EmitterShape::Circle, "circle"}});
constexpr auto STOP_NAMES = MakeEnumNames<StopAction>(
    {{StopAction::None, "none"}, {StopAction::Disable, "disable"}, {StopAction::Destroy, "destroy"}});

template <class Key, class Value, class Get>
Value Evaluate(const std::vector<Key>& keys, float t, Value fallback, Get get)
{
    if (keys.empty()) return fallback;
    if (t <= keys.front().Time) return get(keys.front());
    for (size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].Time) {
            float span = keys[i].Time - keys[i - 1].Time;
            float f = span > 0 ? (t - keys[i - 1].Time) / span : 1.0f;
            return get(keys[i - 1]) + (get(keys[i]) - get(keys[i - 1])) * f;
        }
    return get(keys.back());
}

} // namespace

bool EnumFromName(std::string_view name, SimulationSpace& value) { return SPACE_NAMES.Parse(name, value); }
const char* EnumName(SimulationSpace value) { return SPACE_NAMES.Name(value); }
bool EnumFromName(std::string_view name, EmitterShape& value) { return SHAPE_NAMES.Parse(name, value); }
const char* EnumName(EmitterShape value) { return SHAPE_NAMES.Name(value); }
bool EnumFromName(std::string_view name, StopAction& value) { return STOP_NAMES.Parse(name, value); }
const char* EnumName(StopAction value) { return STOP_NAMES.Name(value); }

// The strings are the names used in the data, so renaming one disconnects existing prefabs from
// the field.
void ParticleBurst::Reflect(Reflector& r)
{
    r.Field("time", Time);
    r.Field("count", Count);
    r.Field("cycles", Cycles);
    r.Field("interval", Interval);
}

void ColorKey::Reflect(Reflector& r)
{
    r.Field("time", Time);
    r.Field("color", Color);
}

void FloatKey::Reflect(Reflector& r)
{
    r.Field("time", Time);
    r.Field("value", Value);
}

// ---- ParticleSystem -----------------------------------------------------------------------

template <class F>
void ParticleSystem::ForTree(bool withChildren, F&& act)
{
    if (!withChildren) {
        act(*this);
        return;
    }
    for (ParticleSystem* system : GetGameObject().GetComponentsInChildren<ParticleSystem>(true)) act(*system);
}

void ParticleSystem::Play(bool withChildren)
{
    ForTree(withChildren, [](ParticleSystem& system) {
        // Resuming keeps the cycle time, remaining delay and owed fraction, so the effect
        // continues where it froze.
        if (system._state == State::Paused) {
            system._state = State::Playing;
            return;
        }
        // A system that is playing but no longer emitting is only waiting for its last particles.
        // It passes this check and starts a new cycle with those particles still alive.
        if (system._state == State::Playing && system._emitting) return;
        system._state = State::Playing;
        system._emitting = true;
        system._time = 0.0f;
        system._delayLeft = std::max(0.0f, system.StartDelay);
        system._rateCarry = 0.0f;
    });
}

void ParticleSystem::Pause(bool withChildren)
{
    ForTree(withChildren, [](ParticleSystem& system) {
        if (system._state == State::Playing) system._state = State::Paused;
    });
}

void ParticleSystem::Stop(bool withChildren, StopBehavior behavior)
{
    ForTree(withChildren, [behavior](ParticleSystem& system) {
        system._emitting = false;
        if (behavior == StopBehavior::StopEmittingAndClear) system._particles.clear();
        // With particles left, Simulate calls Finish once the last one dies. The state check keeps
        // the stop action from running again on a system that has already stopped.
        if (system._particles.empty() && system._state != State::Stopped) system.Finish();
    });
}

void ParticleSystem::Clear(bool withChildren)
{
    ForTree(withChildren, [](ParticleSystem& system) { system._particles.clear(); });
}

// Leaves the state alone: on a stopped system the new particles still move and age, and no stop
// action follows their death.
void ParticleSystem::Emit(int count) { Spawn(count); }

void ParticleSystem::Finish()
{
    // Set before the stop action, so an object disabled here can play again through OnEnable when
    // it is re-enabled.
    _state = State::Stopped;
    _emitting = false;
    switch (StopAction) {
    case Engine::StopAction::None: break;
    case Engine::StopAction::Disable: GetGameObject().SetActive(false); break;
    case Engine::StopAction::Destroy: Engine::Destroy(&GetGameObject()); break;
    }
}

// Scales one draw linearly onto the range, both ends included: a draw a quarter of the way through
// {2, 4} gives 2.5. Every call advances the generator, so adding or removing one changes what a
// fixed Seed produces.
float ParticleSystem::RandomIn(const glm::vec2& range)
{
    float unit = static_cast<float>(_random() - std::minstd_rand::min()) /
                 static_cast<float>(std::minstd_rand::max() - std::minstd_rand::min());
    return range.x + (range.y - range.x) * unit;
}

void ParticleSystem::Spawn(int count)
{
    // Emit may be called before Awake has run, and the generator must be seeded before its first
    // draw.
    if (!_seeded) Awake();
    // Particles over the limit are dropped, not postponed: with 990 alive and a maximum of 1000, a
    // request for 30 yields 10.
    count = std::min(count, MaxParticles - ParticleCount());
    if (count <= 0) return;
    constexpr float TAU = glm::two_pi<float>();
    glm::mat4 toWorld = GetTransform().LocalToWorldMatrix();
    glm::quat rotation = GetTransform().Rotation();
    for (int i = 0; i < count; ++i) {
        glm::vec3 position{0.0f}, direction{0.0f, 1.0f, 0.0f};
        float azimuth = RandomIn({0.0f, TAU});
        switch (Shape) {
        case EmitterShape::Point: break;
        case EmitterShape::Sphere:
        case EmitterShape::Hemisphere: {
            // A uniform height spreads directions evenly over the sphere's surface. The ring
            // radius then makes the direction unit length: y = 0.6 gives ring 0.8.
            float y = RandomIn({Shape == EmitterShape::Sphere ? -1.0f : 0.0f, 1.0f});
            float ring = std::sqrt(std::max(0.0f, 1.0f - y * y));
            direction = {std::cos(azimuth) * ring, y, std::sin(azimuth) * ring};
            // Volume grows with the cube of the radius, so the cube root fills the ball evenly
            // instead of crowding its centre.
            position = direction * Radius * std::cbrt(RandomIn({0.0f, 1.0f}));
            break;
        }
        case EmitterShape::Cone: {
            // The cone opens along local +y; particles leave the base disc leaning outward.
            float reach = std::sqrt(RandomIn({0.0f, 1.0f}));
            // Tilt grows with distance from the axis: at Angle 25, a particle halfway out leans
            // 12.5 degrees and one on the rim the full 25. With no radius all particles start at
            // one point, so the lean gets its own draw.
            float tilt = glm::radians(std::clamp(Angle, 0.0f, 90.0f)) * (Radius > 0 ? reach : RandomIn({0.0f, 1.0f}));
            glm::vec3 outward(std::cos(azimuth), 0, std::sin(azimuth));
            position = outward * Radius * reach;
            direction = outward * std::sin(tilt) + glm::vec3(0, std::cos(tilt), 0);
            break;
        }
        case EmitterShape::Box:
            // The direction stays local +y, so a box emits upward from its whole volume.
            position = glm::vec3(RandomIn({-0.5f, 0.5f}), RandomIn({-0.5f, 0.5f}), RandomIn({-0.5f, 0.5f})) * BoxSize;
            break;
        case EmitterShape::Circle:
            direction = {std::cos(azimuth), 0, std::sin(azimuth)};
            // The square root spreads particles evenly over the disc's area.
            position = direction * Radius * std::sqrt(RandomIn({0.0f, 1.0f}));
            break;
        }
        Particle particle;
        particle.Velocity = direction * RandomIn(StartSpeed);
        particle.Position = position;
        // World particles are detached from the object at birth. The position takes the full
        // matrix, but the velocity only the rotation, so the object's scale does not change the
        // speed.
        if (Space == SimulationSpace::World) {
            particle.Position = glm::vec3(toWorld * glm::vec4(position, 1.0f));
            particle.Velocity = rotation * particle.Velocity;
        }
        // The minimum keeps ColorOf and SizeOf from dividing by zero.
        particle.Lifetime = std::max(1e-3f, RandomIn(StartLifetime));
        particle.StartSize = RandomIn(StartSize);
        particle.StartColor = StartColor;
        _particles.push_back(particle);
    }
}

void ParticleSystem::StepEmission(float from, float to)
{
    // The fraction carries over between steps: at 10 per second and 60 steps per second each step
    // adds about 0.167, so one particle appears every sixth step.
    _rateCarry += std::max(0.0f, RateOverTime) * (to - from);
    auto owed = static_cast<int>(std::floor(_rateCarry + EPSILON));
    // The tolerance can release a particle slightly early, which would otherwise leave a small
    // negative carry.
    _rateCarry = std::max(0.0f, _rateCarry - static_cast<float>(owed));
    int count = owed;
    for (const ParticleBurst& burst : Bursts)
        for (int cycle = 0; cycle < std::max(1, burst.Cycles); ++cycle) {
            float at = burst.Time + static_cast<float>(cycle) * std::max(0.0f, burst.Interval);
            // The window includes its start but not its end, so a burst on the border of two steps
            // fires once. Time 0 with 3 cycles and interval 0.1 fires at 0, 0.1 and 0.2.
            if (at >= from && at < to) count += std::max(0, burst.Count);
        }
    Spawn(count);
}

void ParticleSystem::Simulate(float dt)
{
    if (_state == State::Paused || dt <= 0.0f) return;

    glm::vec3 gravity(0.0f, -GRAVITY * GravityModifier, 0.0f);
    // Local velocities are in the object's axes, so world down is turned into them; otherwise a
    // tilted emitter would tilt its gravity too.
    if (Space == SimulationSpace::Local) gravity = glm::inverse(GetTransform().Rotation()) * gravity;
    for (Particle& particle : _particles) {
        particle.Age += dt;
        particle.Velocity += gravity * dt;
        particle.Position += particle.Velocity * dt;
    }
    // Expiring before emission frees room under MaxParticles for this step. New particles come
    // after the move, so they first appear at age 0 where they were born.
    std::erase_if(_particles, [](const Particle& p) { return p.Age + EPSILON >= p.Lifetime; });

    if (_state == State::Playing && _emitting) {
        float left = dt;
        // Time left after the delay is spent on emission in the same step: dt 0.1 with 0.04 of
        // delay remaining emits for 0.06.
        if (_delayLeft > 0.0f) {
            float wait = std::min(left, _delayLeft);
            _delayLeft -= wait;
            left -= wait;
        }
        float duration = std::max(Duration, 1e-3f);
        // A long step is cut at cycle ends so no burst is skipped. With duration 1, time 0.75 and
        // dt 0.5, it runs 0.75 to 1, wraps, then runs 0 to 0.25.
        while (left > 0.0f && _emitting) {
            float step = std::min(left, duration - _time);
            StepEmission(_time, _time + step);
            _time += step;
            left -= step;
            // The margin closes the cycle when rounding leaves the time a hair short of the
            // duration.
            if (_time + 1e-6f >= duration) {
                if (Looping) _time = 0.0f;
                else _emitting = false;
            }
        }
    }
    if (_state == State::Playing && !_emitting && _particles.empty()) Finish();
}

Color ParticleSystem::ColorOf(const Particle& particle) const
{
    float t = particle.Age / particle.Lifetime;
    glm::vec4 curve = Evaluate(ColorOverLifetime, t, glm::vec4(1.0f), [](const ColorKey& k) { return k.Color.ToVec4(); });
    return Color::FromVec4(particle.StartColor.ToVec4() * curve);
}

// The curve runs over the fraction of life spent, not seconds: start size 2 with a curve from 1 to
// 0 gives 1 at half life.
float ParticleSystem::SizeOf(const Particle& particle) const
{
    float t = particle.Age / particle.Lifetime;
    return particle.StartSize * Evaluate(SizeOverLifetime, t, 1.0f, [](const FloatKey& k) { return k.Value; });
}

glm::vec3 ParticleSystem::WorldPosition(const Particle& particle) const
{
    if (Space == SimulationSpace::World) return particle.Position;
    return glm::vec3(GetTransform().LocalToWorldMatrix() * glm::vec4(particle.Position, 1.0f));
}

// The box is in world space, as BoundsInWorldSpace announces, so local particles are transformed
// first. Without particles it shrinks to a point at the object.
Bounds ParticleSystem::LocalBounds() const
{
    if (_particles.empty()) return {GetTransform().Position(), glm::vec3(0.0f)};
    glm::mat4 toWorld = GetTransform().LocalToWorldMatrix();
    bool local = Space == SimulationSpace::Local;
    glm::vec3 low(1e30f), high(-1e30f);
    float largest = 0.0f;
    for (const Particle& particle : _particles) {
        glm::vec3 p = local ? glm::vec3(toWorld * glm::vec4(particle.Position, 1.0f)) : particle.Position;
        low = glm::min(low, p);
        high = glm::max(high, p);
        largest = std::max(largest, SizeOf(particle));
    }
    Bounds box = Bounds::FromMinMax(low, high);
    // The box so far encloses positions only; half the largest current size covers the particles
    // around them.
    box.Extents += glm::vec3(largest * 0.5f);
    return box;
}

void ParticleSystem::Awake()
{
    // Spawn may have seeded already, and seeding again would restart the sequence.
    if (_seeded) return;
    _seeded = true;
    _random.seed(Seed != 0 ? Seed : g_nextSeed++);
}

void ParticleSystem::OnEnable()
{
    Super::OnEnable();
    if (!SharedMaterial()) SetSharedMaterial(Materials::Get("Particles"));
    // Starts this system alone; each child decides by its own PlayOnAwake. Checking for Stopped
    // keeps re-enabling from resuming a paused system.
    if (PlayOnAwake && _state == State::Stopped) Play(false);
}

void ParticleSystem::Reflect(Reflector& r)
{
    // The default goes in before the base class reads its fields, so a material given in the data
    // can replace it.
    if (r.IsReading() && !SharedMaterial()) SetSharedMaterial(Materials::Get("Particles"));
    Super::Reflect(r);
    r.Field("duration", Duration);
    r.Field("looping", Looping);
    r.Field("playOnAwake", PlayOnAwake);
    r.Field("startDelay", StartDelay);
    r.Field("maxParticles", MaxParticles);
    r.Field("startLifetime", StartLifetime);
    r.Field("startSpeed", StartSpeed);
    r.Field("startSize", StartSize);
    r.Field("startColor", StartColor);
    r.Field("gravityModifier", GravityModifier);
    r.Field("simulationSpace", Space);
    r.Field("rateOverTime", RateOverTime);
    r.Field("bursts", Bursts);
    r.Field("shape", Shape);
    r.Field("radius", Radius);
    r.Field("angle", Angle);
    r.Field("boxSize", BoxSize);
    r.Field("colorOverLifetime", ColorOverLifetime);
    r.Field("sizeOverLifetime", SizeOverLifetime);
    r.Field("stopAction", StopAction);
    r.Field("seed", Seed);
}

// ---- TrailRenderer ------------------------------------------------------------------------

glm::vec3 TrailRenderer::Head() const
{
    // While emitting, the head follows the object itself, closing the gap between the last
    // recorded point and where the object is now.
    if (_emitting || _points.empty()) return GetTransform().Position();
    return _points.back().Position;
}

void TrailRenderer::Simulate(float dt)
{
    if (dt <= 0.0f) return;
    _clock += dt;
    if (_emitting) {
        glm::vec3 here = GetTransform().Position();
        // Points are recorded by distance, not per step: at 0.04 a step and a minimum of 0.1,
        // every third step adds one. The empty check must come first, since back() needs an
        // element.
        if (_points.empty() || glm::distance(_points.back().Position, here) >= MinVertexDistance)
            _points.push_back({here, _clock});
    }
    float lifetime = std::max(Time, 1e-3f);
    // Runs even when not emitting, so a stopped trail shortens from its oldest end until nothing
    // is left.
    std::erase_if(_points, [&](const Point& p) { return _clock - p.Born > lifetime + EPSILON; });
}

void TrailRenderer::OnEnable()
{
    Super::OnEnable();
    if (!SharedMaterial()) SetSharedMaterial(Materials::Get("Particles"));
}

Bounds TrailRenderer::LocalBounds() const
{
    // Starting from the head includes the stretch between the newest point and the moving object.
    Bounds box{Head(), glm::vec3(0.0f)};
    for (const Point& point : _points) box.Encapsulate(point.Position);
    box.Extents += glm::vec3(std::max(StartWidth, EndWidth) * 0.5f);
    return box;
}

void TrailRenderer::Reflect(Reflector& r)
{
    if (r.IsReading() && !SharedMaterial()) SetSharedMaterial(Materials::Get("Particles"));
    Super::Reflect(r);
    r.Field("time", Time);
    r.Field("startWidth", StartWidth);
    r.Field("endWidth", EndWidth);
    r.Field("startColor", StartColor);
    r.Field("endColor", EndColor);
    r.Field("minVertexDistance", MinVertexDistance);
    r.Field("emitting", _emitting);
}

} // namespace Engine
