// The planner on courses given slice by slice (no physics): it should jump only when it must,
// over what kills, and through notes when that is free.
#include "autoplay/JumpPlanner.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>

namespace ZP::Autoplay {
namespace {

struct Course {
    const char* Name;
    // Fills slice i (x = 0.1 i) of a course standing on flat ground with its top at y = 0.
    std::function<void(int index, Slice& slice)> Extra;
    int Jumps;        // jumps the plan takes over the course
    int Notes;        // notes it collects
};

// Plays a course from x = 0 to x = 30 with the planner choosing at every step, the model
// standing in for the physics.
struct Outcome {
    bool Dead = false;
    int Jumps = 0;
    int Notes = 0;
};

Outcome Play(const Course& course)
{
    CourseMap map;
    map.Reset(0.0f, 0.0f);
    for (int i = -20; i < 400; ++i) {
        Slice slice;
        slice.Solids.push_back({-1.0f, 0.0f});
        course.Extra(i, slice);
        map.SetSliceForTesting(i, slice);
    }
    JumpPlanner planner(map);
    const RunnerModel& model = planner.Model(static_cast<int>(std::size(JumpPlanner::MARGINS)) - 1);
    RunnerState state{0.0f, 0.0f, 0.0f, true};
    std::vector<int> notes;
    Outcome outcome;
    for (int index = 0; index < 300; ++index) {
        if (state.Grounded && model.CanJump(state, index) && planner.DecideOnGround(state, index).Jump) {
            state.Vy = model.JumpSpeed(state, index);
            state.Grounded = false;
            ++outcome.Jumps;
        }
        StepResult step = model.Advance(state, index, &notes);
        if (step.Dead) {
            outcome.Dead = true;
            break;
        }
        state = step.State;
    }
    outcome.Notes = static_cast<int>(notes.size());
    return outcome;
}

TEST(JumpPlanner, ChoosesJumpsThatLiveAndCollect)
{
    const Course courses[] = {
        {"flat ground needs no jump", [](int, Slice&) {}, 0, 0},
        {"a lethal strip at x 10..11 is jumped",
         [](int i, Slice& s) {
             if (i >= 100 && i <= 110) s.Lethal.push_back({0.0f, 0.4f});
         },
         1, 0},
        {"a block 0.8 high at x 10..12 is climbed or cleared",
         [](int i, Slice& s) {
             if (i >= 100 && i <= 120) s.Solids.push_back({0.0f, 0.8f});
         },
         1, 0},
        {"a pit at x 10..13 with a fall trigger is cleared",
         [](int i, Slice& s) {
             if (i >= 100 && i <= 130) s.Solids.clear(), s.Lethal.push_back({-3.0f, -2.0f});
         },
         1, 0},
        {"a note out of reach but for a jump at x 15 is worth one",
         [](int i, Slice& s) {
             if (i >= 148 && i <= 152) s.Notes.push_back({2.2f, 2.4f, 7});
         },
         1, 1},
        {"a note high over a lethal strip is taken on the way over",
         [](int i, Slice& s) {
             if (i >= 100 && i <= 110) s.Lethal.push_back({0.0f, 0.4f});
             if (i >= 103 && i <= 107) s.Notes.push_back({2.25f, 2.45f, 3});
         },
         1, 1},
    };
    for (const Course& course : courses) {
        SCOPED_TRACE(course.Name);
        const Outcome outcome = Play(course);
        EXPECT_FALSE(outcome.Dead);
        EXPECT_EQ(outcome.Jumps, course.Jumps);
        EXPECT_EQ(outcome.Notes, course.Notes);
    }
}

} // namespace
} // namespace ZP::Autoplay
