#pragma once
// Decides, frame by frame, whether the runner should jump now. It reads the runner's state
// (position, vertical speed, grounded) through the movement's public view, looks at the course
// ahead through physics queries (CourseMap) and asks the planner. It is called at the start of a
// frame, before input is read, and answers for the jump key of that frame.
#include "autoplay/CourseMap.h"
#include "autoplay/JumpPlanner.h"

namespace Engine {
class Rigidbody;
class Transform;
} // namespace Engine

namespace ZP::Player {
class PlayerMovement;
}

namespace ZP::Autoplay {

class RunnerPilot {
public:
    RunnerPilot() : _planner(_map) {}

    // Forget the course (a new attempt: notes are back, the runner is elsewhere).
    void Restart() { _ready = false; }

    // Whether to press jump in this frame. `attempt` changes whenever a new attempt starts.
    bool ShouldJump(Player::PlayerMovement& movement, Engine::Rigidbody& body, Engine::Transform& transform,
                    int attempt);

    const CourseMap& Map() const { return _map; }

private:
    CourseMap _map;
    JumpPlanner _planner;
    bool _ready = false;
    int _attempt = -1;
    float _lastX = 0.0f;
    double _lastJumpTime = -1.0;
};

} // namespace ZP::Autoplay
