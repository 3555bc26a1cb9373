#pragma once
// What the runner's root component does the same way in every mode: finding its sibling parts,
// loading the character, the wall-contact volume, placing and reviving, the death's effects,
// trampolines and the killable effects. The stage's PlayerCore and the endless player each hold
// one and add their own rules (who is told, when a death counts, what a pickup pays).
#include "core/Enums.h"
#include "gameplay/player/IPlayable.h"
#include "platform/scene/Object.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace Engine {
class Component;
class GameObject;
} // namespace Engine

namespace ZP::Audio {
class SoundManager;
}

namespace ZP::Player {

class ITrampoline;

class RunnerParts {
public:
    PlayerInput* Input() const { return _input.Get(); }
    PlayerAnimation* Animation() const { return _animation.Get(); }
    PlayerMovement* Movement() const { return _movement.Get(); }
    PlayerVisuals* Visuals() const { return _visuals.Get(); }

    // Forward speed (units per second) below which running into terrain can kill.
    float MinVelocityToDie = 2.0f;
    float DeathValidatorRadius = 0.0f;
    glm::vec2 DeathValidatorDelta{0.0f};
    glm::vec3 DeathValidatorHalfSize{0.0f};

    // On the owner's creation.
    void FindSiblings(const Engine::Component& owner);
    // The game master's current character in its configured skin, and the capsule switched on.
    void StartUp(Engine::GameObject& runner);
    // On the first frame, from the capsule; logged (and the contact test left harmless) without one.
    void SetUpContactVolume(Engine::GameObject& runner);
    // Places the runner for an attempt: loose pieces off, placed, idle, effects told.
    void Revive(Engine::GameObject& runner, glm::vec3 position);
    // The dead animation, the death sound, the throw and the effects told, in that order.
    void DeathEffects(DeathType type, Audio::SoundManager* sound);
    // The held-back test: a box at the front of the body, or in the air (when `boxInTheAir` is
    // off) a sphere, against `scenarioMask`.
    bool TouchesTerrain(const Engine::GameObject& runner, uint32_t scenarioMask, bool boxInTheAir) const;
    bool HeldBack(bool locked) const;
    void TrampolineEntered(Engine::GameObject& trampolineObject, ITrampoline& trampoline);
    void TrampolineLeft(ITrampoline& trampoline);
    // Removes the body and the capsule and stops the movement.
    void TurnOffMovement(Engine::GameObject& runner);
    void RegisterKillableFx(IKillable& fx);

private:
    std::vector<Engine::Ref<IKillable>> _killableFx;
    Engine::Ref<PlayerInput> _input;
    Engine::Ref<PlayerAnimation> _animation;
    Engine::Ref<PlayerMovement> _movement;
    Engine::Ref<PlayerVisuals> _visuals;
};

} // namespace ZP::Player
