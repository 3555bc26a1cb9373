#pragma once
// The bot's judgement: a model of the runner's deterministic motion (constant forward push,
// jump impulse, gravity, one physics step at a time) played out over the CourseMap, and a
// search over when to jump. The search is a dynamic programme over "standing at slice k":
// from there the runner either keeps running one step or jumps, and each choice leads to
// another standing point (or a death). Among the choices that live longest it takes the one
// that collects the most notes, then the one with fewer jumps. It is searched with a safety
// margin around every hazard first, and with smaller margins only when nothing else lives.
#include "autoplay/CourseMap.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace ZP::Autoplay {

// The runner's physics as the bot models it (the runner's own tuning; units, seconds).
struct RunnerParams {
    float RunSpeed = 5.0f;
    float JumpForce = 5.0f;
    float GroundBoost = 1.375f;
    float RingBoost = 1.15f;
    float Gravity = 9.81f;
    float Step = 0.02f;
    float Radius = 0.3f;
    float Height = 1.2f;
    // Half width of the ground check under the feet and its reach below and above them.
    float GroundHalfWidth = 0.35f;
    float GroundBelow = 0.05f;
    float GroundAbove = 0.15f;
};

struct RunnerState {
    float X = 0.0f;
    float Y = 0.0f; // feet
    float Vy = 0.0f;
    bool Grounded = false;
};

// What one modelled physics step did.
struct StepResult {
    RunnerState State;
    bool Dead = false;
    bool InBoost = false;
    int Ring = -1; // slice index of the ring span met (an id for "this ring"), or -1
};

class RunnerModel {
public:
    RunnerModel(CourseMap& map, RunnerParams params, float margin) : _map(map), _p(params), _margin(margin) {}

    // One physics step from `state` (which stands at slice `index`), without a jump.
    StepResult Advance(const RunnerState& state, int index, std::vector<int>* notes) const;
    // Whether the ground check under a runner standing here finds terrain (a jump is allowed).
    bool CanJump(const RunnerState& state, int index) const;
    // The jump's upward speed from here (boosted on a ground trampoline).
    float JumpSpeed(const RunnerState& state, int index) const;
    // The ring the runner is inside, or -1.
    int RingAt(const RunnerState& state, int index) const;
    // The height a runner near `y` stands at on slice `index`, if there is ground there.
    std::optional<float> StandingHeight(int index, float y) const;

    const RunnerParams& Params() const { return _p; }

private:
    float Lift(float offset) const;

    CourseMap& _map;
    RunnerParams _p;
    float _margin;
};

// How good a course of action is: how far it survives, then notes, then fewer jumps.
struct PlanValue {
    int Reach = 0;
    int Notes = 0;
    int Jumps = 0;
    bool operator>(const PlanValue& o) const
    {
        if (Reach != o.Reach) return Reach > o.Reach;
        if (Notes != o.Notes) return Notes > o.Notes;
        return Jumps < o.Jumps;
    }
};

struct Decision {
    bool Jump = false;
    PlanValue Value;
    float Margin = 0.0f;
};

class JumpPlanner {
public:
    // Slices the plan looks ahead of the runner (3.2 s at run speed).
    static constexpr int HORIZON = 160;
    // Replan once the runner is this close to the horizon.
    static constexpr int REPLAN_WITHIN = 100;
    static constexpr float MARGINS[] = {0.12f, 0.05f, 0.0f};

    explicit JumpPlanner(CourseMap& map, RunnerParams params = {});

    // Forget every plan (a new attempt, or the course changed).
    void Reset();

    // Whether to jump from a runner standing (jump allowed) at `state` on slice `index`.
    Decision DecideOnGround(const RunnerState& state, int index);
    // Whether to take a ring's extra jump now, from mid-air.
    Decision DecideInRing(const RunnerState& state, int index);

    const RunnerModel& Model(int level = 0) const { return _levels[level].Model; }

private:
    struct Segment {
        enum Kind : uint8_t { Landed, Dead, Horizon, RingChance } End = Dead;
        int Index = 0;        // slice where it ended
        RunnerState State;    // state there
        int Ring = -1;
        std::vector<int> Notes;
    };
    struct Level {
        RunnerModel Model;
        std::unordered_map<uint64_t, Segment> Segments; // from standing points, by key and action
        std::unordered_map<uint64_t, PlanValue> Values;  // standing point values, this plan
        int Horizon = 0;
        int PlannedAt = 0;
    };

    static uint64_t Key(int index, float y, int action);
    Segment Fly(Level& level, RunnerState state, int index, int skipRing) const;
    const Segment& FromStanding(Level& level, const RunnerState& state, int index, bool jump);
    PlanValue Evaluate(Level& level, const Segment& segment, int depth);
    PlanValue StandingValue(Level& level, const RunnerState& state, int index, int depth);
    int CountNotes(const std::vector<int>& notes) const;
    void EnsureHorizon(Level& level, int index);

    CourseMap& _map;
    RunnerParams _params;
    std::vector<Level> _levels;
};

} // namespace ZP::Autoplay
