#include "autoplay/RunnerPilot.h"

#include "core/StageLayers.h"
#include "gameplay/player/PlayerMovement.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"

#include <iterator>

namespace ZP::Autoplay {

namespace {

// Jumps closer together than the runner's debounce would be lost (and would open its buffer).
constexpr double JUMP_SPACING = 0.12;

// The ground check of the runner's movement, as it will run at the start of the next step.
bool GroundCheckFinds(const Engine::Transform& transform)
{
    constexpr float distance = 0.2f;
    const glm::vec3 up = transform.Up();
    const glm::vec3 origin = transform.Position() + up * (0.75f * distance);
    Engine::RaycastHit hit;
    return Engine::Physics::BoxCast(origin, {0.35f, 0.0f, 0.0f}, -up, hit, transform.Rotation(), distance,
                                    Stage::SCENARIO_LAYER_MASK);
}

// Fixed steps the coming frame will run (the frame loop's own accumulation).
int StepsThisFrame()
{
    const auto& clock = Engine::Runtime::Get().GetClock();
    double accumulator = clock.FixedAccumulator + clock.DeltaTime;
    int steps = 0;
    while (accumulator + 5e-7 >= Engine::Time::FIXED_DELTA_TIME && steps < 8) {
        accumulator -= Engine::Time::FIXED_DELTA_TIME;
        ++steps;
    }
    return steps;
}

} // namespace

bool RunnerPilot::ShouldJump(Player::PlayerMovement& movement, Engine::Rigidbody& body, Engine::Transform& transform,
                             int attempt)
{
    const glm::vec3 position = transform.Position();
    // A new attempt (or a respawn behind the last position) starts a fresh look at the course.
    if (!_ready || attempt != _attempt || position.x < _lastX - 0.5f) {
        _map.Reset(position.x, position.y);
        _planner.Reset();
        _ready = true;
        _attempt = attempt;
    }
    _lastX = position.x;

    const double now = Engine::Time::TimeAsDouble();
    if (now - _lastJumpTime < JUMP_SPACING) return false;

    const RunnerModel& model = _planner.Model(static_cast<int>(std::size(JumpPlanner::MARGINS)) - 1);
    int index = _map.IndexOf(position.x);
    RunnerState state{_map.XOf(index), position.y, body.Velocity().y, movement.IsGrounded()};
    if (state.Grounded)
        if (auto height = model.StandingHeight(index, state.Y)) state.Y = *height;

    // Where the runner will be when this frame's update reads the jump key, and whether the
    // ground check of its last step will let it jump.
    const int steps = StepsThisFrame();
    bool canJump = steps == 0 && movement.IsGrounded();
    for (int i = 0; i < steps; ++i) {
        if (i == steps - 1) canJump = i == 0 ? GroundCheckFinds(transform) : model.CanJump(state, index);
        state = model.Advance(state, index, nullptr).State;
        ++index;
    }

    bool jump = false;
    if (canJump) {
        state.Grounded = true;
        if (auto height = model.StandingHeight(index, state.Y)) state.Y = *height;
        jump = _planner.DecideOnGround(state, index).Jump;
    } else if (movement.MidAirJumpAvailable()) {
        jump = _planner.DecideInRing(state, index).Jump;
    }
    if (jump) _lastJumpTime = now;
    return jump;
}

} // namespace ZP::Autoplay
