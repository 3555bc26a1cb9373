#pragma once
// The stage as its runner reports to it, and the stage pieces the runner touches. The stage
// controller, its effects object and its trampolines implement these, so the player never
// includes the stage.
#include <glm/vec3.hpp>

namespace ZP::Player {

class IRunStage {
public:
    virtual ~IRunStage() = default;
    // The run is over for this attempt: the runner died, or it stopped on the finish line.
    virtual void RunnerStopped(bool died) = 0;
    // The runner passed through a note at `position`; the note itself is switched off by the runner.
    virtual void NotePickedUp(glm::vec3 position) = 0;
    virtual int AddStageCoins(int val, bool applyJumpMargin) = 0;
};

// The stage's effects object. The rewind ghost's copy of the model is parented under it.
class IRunnerEffects {
public:
    virtual ~IRunnerEffects() = default;
    virtual void PickupParticles(glm::vec3 position) = 0;
};

// A trampoline while the runner is inside its trigger.
class ITrampoline {
public:
    virtual ~ITrampoline() = default;
    virtual void SetAvailable(bool available) = 0;
    virtual bool IsMidAir() const = 0;
};

} // namespace ZP::Player
