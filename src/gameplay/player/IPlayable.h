#pragma once
// The runner's owner as its movement, visuals and effects see it: PlayerCore in stages, the
// endless player in endless mode.
namespace ZP {
class IPerformance;
}

namespace ZP::Stage {
class IController;
}

namespace ZP::Player {

class PlayerInput;
class PlayerAnimation;
class PlayerMovement;
class PlayerVisuals;

// Told when the runner dies and when it is placed for a new attempt.
class IKillable {
public:
    virtual ~IKillable() = default;
    virtual void IsDead() = 0;
    virtual void IsAlive() = 0;
};

class IPlayable {
public:
    virtual ~IPlayable() = default;
    virtual IPerformance* GetPerformanceController() = 0;
    virtual Stage::IController* GetMainController() = 0;
    virtual PlayerInput* GetInput() = 0;
    virtual PlayerAnimation* GetAnimation() = 0;
    virtual PlayerMovement* GetMovement() = 0;
    virtual PlayerVisuals* GetVisuals() = 0;
    virtual void ApplyJump() = 0;
    virtual void TurnOffMovement() = 0;
    virtual bool IsDead() const = 0;
    virtual bool IsLocked() const = 0;
    virtual void RegisterKillableFx(IKillable& fx) = 0;
};

} // namespace ZP::Player
