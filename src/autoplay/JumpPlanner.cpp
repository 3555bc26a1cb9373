/*
 * Simulates the runner one slice at a time and searches recursively for the better of jumping and
 * not jumping. Each decision plays out both choices as segments, which end in a landing, a death
 * or a chance to use a ring; landings lead on to further choices until the horizon. Segments
 * depend only on the map and are kept across replans, while standing values also depend on the
 * horizon and are thrown away with it. Both caches rest on the CourseMap's slices and note ids, so
 * the planner must be reset whenever the map is.
 */
#include "autoplay/JumpPlanner.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ZP::Autoplay {

namespace {

// A surface at most this far above the runner's underside at the previous step is climbed
// (a slope, a landing); anything higher is a wall.
constexpr float STEP_UP = 0.12f;
// The part of the body that a wall just ahead (inside the safety margin) must not cross.
constexpr float WALL_BAND_LOW = 0.3f;
// A flight longer than this (5 s) has left the course.
constexpr int MAX_FLIGHT_STEPS = 250;
// While inside a ring, the extra jump is tried every this many steps.
constexpr int RING_STRIDE = 2;
// Empty slices in a row that mark the end of the course.
constexpr int COURSE_END_GAP = 20;
// Standing heights are rounded to this step for cache keys, so 0.995 and 1.005 both become 50 and
// share one entry.
constexpr float HEIGHT_KEY = 0.02f;
// How far from the runner's axis a trampoline's volume must reach for the model to count on it.
constexpr float BOOST_REACH = 0.1f;

bool IsEmpty(const Slice& slice)
{
    return slice.Solids.empty() && slice.Lethal.empty() && slice.Boosts.empty() && slice.Rings.empty() &&
           slice.Notes.empty();
}

} // namespace

// Height of the rounded underside above the feet at a horizontal offset. With radius 0.3 and
// offset 0.2 it is 0.3 - sqrt(0.09 - 0.04), about 0.076. Offsets past the radius return the
// radius, which keeps the root's argument from going negative.
float RunnerModel::Lift(float offset) const
{
    const float d = std::fabs(offset);
    if (d >= _p.Radius) return _p.Radius;
    return _p.Radius - std::sqrt(_p.Radius * _p.Radius - d * d);
}

// Moves exactly one slice per step, which holds only while RunSpeed * Step equals the map's
// spacing (5 * 0.02 = 0.1). Speed is updated before position, so even a grounded runner sinks
// about 0.004 and must be lifted back by the support found below.
StepResult RunnerModel::Advance(const RunnerState& state, int index, std::vector<int>* notes) const
{
    StepResult result;
    RunnerState& next = result.State;
    const int at = index + 1;
    next.X = state.X + _p.RunSpeed * _p.Step;
    next.Vy = (state.Grounded ? 0.0f : state.Vy) - _p.Gravity * _p.Step;
    next.Y = state.Y + next.Vy * _p.Step;
    if (next.Y < _map.FloorY()) {
        result.Dead = true;
        return result;
    }

    // The small epsilon keeps a quotient such as 0.3 / 0.1 from rounding down to 2. With margin
    // 0.12 the loop runs from -3 to 4, and slice 4 lies outside the body, so it is checked for
    // walls and hazards only.
    const int behind = static_cast<int>(std::floor(_p.Radius / CourseMap::SPACING + 1e-4f));
    const int ahead = static_cast<int>(std::floor((_p.Radius + _margin) / CourseMap::SPACING + 1e-4f));
    float support = -std::numeric_limits<float>::infinity();
    for (int j = -behind; j <= ahead; ++j) {
        const Slice& slice = _map.At(at + j);
        const float offset = static_cast<float>(j) * CourseMap::SPACING;
        const bool body = std::fabs(offset) <= _p.Radius + 1e-4f;
        const float lift = Lift(offset);
        const float low = next.Y + lift;
        const float high = next.Y + _p.Height - lift;
        for (const Span& solid : slice.Solids) {
            if (!body) {
                if (solid.Overlaps(next.Y + WALL_BAND_LOW, next.Y + _p.Height)) result.Dead = true;
                continue;
            }
            if (!solid.Overlaps(low, high)) continue;
            // The limit is measured from the height before this step, so a fast fall that ends
            // inside the floor still counts as a landing. From feet at 1.0, a top of 1.1 under the
            // axis is climbed and one of 1.2 kills. Subtracting the lift gives the feet height at
            // which the round underside touches the surface.
            if (solid.Top <= state.Y + lift + STEP_UP) support = std::max(support, solid.Top - lift);
            else result.Dead = true; // a wall or a ceiling
        }
        // Hazards are kept at the margin's distance all round.
        for (const Span& lethal : slice.Lethal)
            if (lethal.Overlaps(low - _margin, high + _margin)) result.Dead = true;
        if (!body) continue;
        // Boosts count only well inside their volumes: their triggers must have fired.
        const bool core = std::fabs(offset) <= BOOST_REACH + 1e-4f;
        for (const Span& boost : slice.Boosts)
            if (core && boost.Overlaps(low, high)) result.InBoost = true;
        for (const Span& ring : slice.Rings)
            if (core && ring.Overlaps(low, high)) result.Ring = ring.Id;
        if (notes)
            for (const Span& note : slice.Notes)
                if (note.Overlaps(low, high) && std::find(notes->begin(), notes->end(), note.Id) == notes->end())
                    notes->push_back(note.Id);
    }
    if (support >= next.Y) {
        next.Y = support;
        next.Vy = 0.0f;
        next.Grounded = true;
    }
    return result;
}

// Looks at three slices either side with the default half width, so a jump is still allowed
// slightly past an edge. With feet at 1.0, a solid counts if its top is at least 0.95 and its
// bottom at most 1.15.
bool RunnerModel::CanJump(const RunnerState& state, int index) const
{
    const int half = static_cast<int>(std::floor(_p.GroundHalfWidth / CourseMap::SPACING + 1e-4f));
    for (int j = -half; j <= half; ++j)
        for (const Span& solid : _map.At(index + j).Solids)
            if (solid.Top >= state.Y - _p.GroundBelow && solid.Bottom <= state.Y + _p.GroundAbove) return true;
    return false;
}

float RunnerModel::JumpSpeed(const RunnerState& state, int index) const
{
    const int half = static_cast<int>(std::floor(BOOST_REACH / CourseMap::SPACING + 1e-4f));
    for (int j = -half; j <= half; ++j)
        for (const Span& boost : _map.At(index + j).Boosts)
            if (boost.Overlaps(state.Y, state.Y + _p.Height)) return _p.JumpForce * _p.GroundBoost;
    return _p.JumpForce;
}

int RunnerModel::RingAt(const RunnerState& state, int index) const
{
    const int half = static_cast<int>(std::floor(BOOST_REACH / CourseMap::SPACING + 1e-4f));
    for (int j = -half; j <= half; ++j)
        for (const Span& ring : _map.At(index + j).Rings)
            if (ring.Overlaps(state.Y, state.Y + _p.Height)) return ring.Id;
    return -1;
}

// Picks the top nearest to `y` within GroundAbove, in either direction; the result is empty when
// none is that close.
std::optional<float> RunnerModel::StandingHeight(int index, float y) const
{
    std::optional<float> best;
    for (const Span& solid : _map.At(index).Solids)
        if (std::fabs(solid.Top - y) <= _p.GroundAbove && (!best || std::fabs(solid.Top - y) < std::fabs(*best - y)))
            best = solid.Top;
    return best;
}

JumpPlanner::JumpPlanner(CourseMap& map, RunnerParams params) : _map(map), _params(params)
{
    // Levels follow the order of MARGINS, widest first; the Decide methods rely on this when they
    // pair MARGINS[i] with _levels[i].
    for (float margin : MARGINS) _levels.push_back(Level{RunnerModel(map, params, margin), {}, {}, 0, 0});
}

void JumpPlanner::Reset()
{
    for (Level& level : _levels) {
        level.Segments.clear();
        level.Values.clear();
        level.Horizon = 0;
        level.PlannedAt = 0;
    }
}

uint64_t JumpPlanner::Key(int index, float y, int action)
{
    const auto height = static_cast<int64_t>(std::lround(y / HEIGHT_KEY));
    // The action takes the two lowest bits: 0 for running on, 1 for jumping and 2 for a standing
    // value.
    return (static_cast<uint64_t>(static_cast<uint32_t>(index)) << 32) ^
           (static_cast<uint64_t>(static_cast<uint32_t>(height)) << 2) ^ static_cast<uint64_t>(action);
}

int JumpPlanner::CountNotes(const std::vector<int>& notes) const
{
    int count = 0;
    for (int note : notes) count += _map.NoteActive(note) ? 1 : 0;
    return count;
}

void JumpPlanner::EnsureHorizon(Level& level, int index)
{
    // A plan made at slice 0 serves up to slice 60 and is replaced at 61. Going back behind
    // PlannedAt also forces a new one, as does the zero Horizon that Reset leaves.
    const bool planned = level.Horizon != 0 && index >= level.PlannedAt;
    if (planned && index <= level.PlannedAt + (HORIZON - REPLAN_WITHIN)) return;
    level.Values.clear();
    level.PlannedAt = index;
    level.Horizon = index + HORIZON;
    // Past the end of the course there is nothing to plan for.
    int empty = 0;
    for (int i = index; i < index + HORIZON; ++i) {
        empty = IsEmpty(_map.At(i)) ? empty + 1 : 0;
        if (empty >= COURSE_END_GAP) {
            // Puts the horizon on the first slice of the gap: if slices 50 to 69 are empty, i is
            // 69 and the horizon becomes 50. Reaching it then counts as full survival.
            level.Horizon = i - COURSE_END_GAP + 1;
            break;
        }
    }
}

// Flies until something has to be decided. `skipRing` is the ring just used or declined; it offers
// no new chance until the runner has left it, and -1 skips none. A flight that outlasts the step
// limit is scored as a death.
JumpPlanner::Segment JumpPlanner::Fly(Level& level, RunnerState state, int index, int skipRing) const
{
    Segment segment;
    int lastRing = skipRing;
    for (int step = 1; step <= MAX_FLIGHT_STEPS; ++step) {
        StepResult moved = level.Model.Advance(state, index, &segment.Notes);
        ++index;
        state = moved.State;
        segment.Index = index;
        segment.State = state;
        if (moved.Dead) {
            segment.End = Segment::Dead;
            return segment;
        }
        if (state.Grounded) {
            segment.End = Segment::Landed;
            return segment;
        }
        if (moved.Ring >= 0 && moved.Ring != lastRing && step % RING_STRIDE == 0) {
            segment.End = Segment::RingChance;
            segment.Ring = moved.Ring;
            return segment;
        }
        if (moved.Ring < 0 && lastRing == skipRing) lastRing = -1; // left the declined ring
    }
    segment.End = Segment::Dead;
    return segment;
}

const JumpPlanner::Segment& JumpPlanner::FromStanding(Level& level, const RunnerState& state, int index, bool jump)
{
    const uint64_t key = Key(index, state.Y, jump ? 1 : 0);
    auto found = level.Segments.find(key);
    if (found != level.Segments.end()) return found->second;

    Segment segment;
    if (jump) {
        RunnerState air = state;
        air.Vy = level.Model.JumpSpeed(state, index);
        air.Grounded = false;
        segment = Fly(level, air, index, -1);
    } else {
        StepResult moved = level.Model.Advance(state, index, &segment.Notes);
        segment.Index = index + 1;
        segment.State = moved.State;
        if (moved.Dead) {
            segment.End = Segment::Dead;
        } else if (moved.State.Grounded) {
            segment.End = Segment::Landed;
        } else {
            // Ran off an edge: the fall is part of this choice.
            Segment fall = Fly(level, moved.State, index + 1, -1);
            fall.Notes.insert(fall.Notes.begin(), segment.Notes.begin(), segment.Notes.end());
            segment = std::move(fall);
        }
    }
    // Callers hold this reference while the recursion adds more segments; that works because
    // unordered_map keeps references valid when it grows.
    return level.Segments.emplace(key, std::move(segment)).first->second;
}

PlanValue JumpPlanner::Evaluate(Level& level, const Segment& segment, int depth)
{
    const int notes = CountNotes(segment.Notes);
    PlanValue value;
    // Tested before the kind of ending, so what happens past the horizon does not matter. With the
    // horizon at 160, a death at slice 170 scores 160 and one at 90 scores 90; plans that all
    // reach 160 are then told apart by notes and jumps.
    if (segment.Index >= level.Horizon) {
        value.Reach = level.Horizon;
    } else if (segment.End == Segment::Dead) {
        value.Reach = segment.Index;
    } else if (segment.End == Segment::Landed) {
        value = StandingValue(level, segment.State, segment.Index, depth + 1);
    } else {
        // In a ring: take its extra jump now, or fly on and keep the chance for later.
        RunnerState air = segment.State;
        air.Vy = _params.JumpForce * _params.RingBoost;
        PlanValue jump = Evaluate(level, Fly(level, air, segment.Index, segment.Ring), depth + 1);
        jump.Jumps += 1;
        // Passing -1 keeps the same ring on offer, so waiting leads to another chance two steps
        // later if the runner is still inside.
        Segment onward = Fly(level, segment.State, segment.Index, -1);
        PlanValue wait = Evaluate(level, onward, depth + 1);
        value = jump > wait ? jump : wait;
    }
    value.Notes += notes;
    return value;
}

// The recursion ends because every segment finishes at least one slice further on. The value is
// stored after both choices are compared, so later paths that land at the same rounded height on
// this slice reuse it.
PlanValue JumpPlanner::StandingValue(Level& level, const RunnerState& state, int index, int depth)
{
    if (index >= level.Horizon) return {level.Horizon, 0, 0};
    const uint64_t key = Key(index, state.Y, 2);
    if (auto found = level.Values.find(key); found != level.Values.end()) return found->second;

    PlanValue best = Evaluate(level, FromStanding(level, state, index, false), depth);
    if (level.Model.CanJump(state, index)) {
        PlanValue jump = Evaluate(level, FromStanding(level, state, index, true), depth);
        jump.Jumps += 1;
        if (jump > best) best = jump;
    }
    level.Values.emplace(key, best);
    return best;
}

// The caller must have checked that a jump is allowed, since both choices are tried here without
// CanJump. The first margin whose plan reaches the horizon wins. Otherwise the longest reach does,
// and a tie keeps the wider margin: reaches of 90, 120 and 120 pick margin 0.05.
Decision JumpPlanner::DecideOnGround(const RunnerState& state, int index)
{
    Decision best;
    bool first = true;
    for (size_t i = 0; i < _levels.size(); ++i) {
        Level& level = _levels[i];
        EnsureHorizon(level, index);
        RunnerState standing = state;
        standing.Grounded = true;
        standing.Vy = 0.0f;
        const PlanValue walk = Evaluate(level, FromStanding(level, standing, index, false), 0);
        PlanValue jump = Evaluate(level, FromStanding(level, standing, index, true), 0);
        jump.Jumps += 1;
        Decision decision{jump > walk, jump > walk ? jump : walk, MARGINS[i]};
        if (first || decision.Value.Reach > best.Value.Reach) best = decision;
        first = false;
        if (decision.Value.Reach >= level.Horizon) return decision;
    }
    return best;
}

Decision JumpPlanner::DecideInRing(const RunnerState& state, int index)
{
    Decision best;
    bool first = true;
    for (size_t i = 0; i < _levels.size(); ++i) {
        Level& level = _levels[i];
        EnsureHorizon(level, index);
        const int ring = level.Model.RingAt(state, index);
        RunnerState air = state;
        air.Grounded = false;
        air.Vy = _params.JumpForce * _params.RingBoost;
        // Mid-air flights are not cached, because the keys hold no vertical speed.
        PlanValue jump = Evaluate(level, Fly(level, air, index, ring), 0);
        jump.Jumps += 1;
        RunnerState coast = state;
        coast.Grounded = false;
        // Decline this ring for the comparison: the next frame asks again while inside it.
        const PlanValue wait = Evaluate(level, Fly(level, coast, index, ring), 0);
        Decision decision{jump > wait, jump > wait ? jump : wait, MARGINS[i]};
        if (first || decision.Value.Reach > best.Value.Reach) best = decision;
        first = false;
        if (decision.Value.Reach >= level.Horizon) return decision;
    }
    return best;
}

} // namespace ZP::Autoplay
