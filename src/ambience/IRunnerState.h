#pragma once
// What the backdrop asks of the runner beyond the handles IAmbientable passes through: the
// runner and the continue rewind live in folders above this one, so their classes are out of
// its reach. A scene controller implements this beside IAmbientable; the backdrop finds it on
// the same object. Without it the runner counts as alive and never rewinding.
namespace ZP::Ambience {

class IRunnerState {
public:
    virtual ~IRunnerState() = default;
    virtual bool IsRunnerDead() = 0;
    // The continue preview is flying the camera back to the respawn point.
    virtual bool IsRunnerRewinding() = 0;
};

} // namespace ZP::Ambience
