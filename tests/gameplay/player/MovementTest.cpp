/*
 * Drives a runner through small built worlds with injected key presses and checks its jumping,
 * landing effects and repeatability. Each test builds the ground before the rig, and the jump
 * tests wait until the runner stands before they tap. Accepted jumps are read from the rig's
 * owner, applied impulses from its recorder and positions from its body. Tests that loop over
 * cases or repeat a course reset the world each time, so nothing carries over from one pass to the
 * next.
 */
#include "gameplay/player/PlayerTestSupport.h"

#include "audio/AudioTestSupport.h"
#include "gameplay/player/PlayerVisuals.h"

#include <cstring>
#include <iostream>

using namespace ZP::Testing;

namespace {

using PlayerMovementTest = RunnerTest;

// Frames until the runner stands on the ground.
bool Settle(const PlayerMovementTest::MovementRig& rig)
{
    // Gives up after 120 frames, so a runner that never lands fails the caller's assertion instead
    // of hanging the test.
    int frames = 0;
    while (!rig.Movement->IsGrounded() && frames++ < 120) Engine::Runtime::Get().Frame(FRAME);
    return rig.Movement->IsGrounded();
}

// Apex and Distance are relative to the take-off position, not world coordinates. All stay zero
// when the jump was not accepted.
struct JumpFigures {
    float Apex = 0;
    float AirTime = 0;
    float Distance = 0;
    int AirFrames = 0;
};

// One plain jump on flat ground, measured from the take-off frame to the landing frame.
JumpFigures MeasureJump(const PlayerMovementTest::MovementRig& rig)
{
    // A grown impulse count is the proof that the key press was accepted; without it there is no
    // flight to measure.
    const size_t before = rig.Recorder->Impulses.size();
    Engine::Input::Inject::KeyDown(Engine::Input::Key::Space);
    Engine::Runtime::Get().Frame(FRAME);
    Engine::Input::Inject::KeyUp(Engine::Input::Key::Space);
    JumpFigures figures;
    if (rig.Recorder->Impulses.size() == before) return figures;
    const glm::vec3 takeOff = rig.Body->Position();
    const float start = Engine::Time::Time();
    // Remembers that the runner has left the ground. If it still counts as grounded just after
    // take-off, the loop would otherwise end there and report a jump of almost no length.
    bool airborne = false;
    for (int frame = 0; frame < 300; ++frame) {
        Engine::Runtime::Get().Frame(FRAME);
        ++figures.AirFrames;
        figures.Apex = std::max(figures.Apex, rig.Body->Position().y - takeOff.y);
        airborne = airborne || !rig.Movement->IsGrounded();
        if (airborne && rig.Movement->IsGrounded()) break;
    }
    figures.AirTime = Engine::Time::Time() - start;
    figures.Distance = rig.Body->Position().x - takeOff.x;
    return figures;
}

} // namespace

TEST_F(PlayerMovementTest, PlainJumpOnFlatGroundMatchesTheLevelFigures)
{
    Ground(-5, 200);
    auto rig = MakeMovementRig({0, 0, 0});
    ASSERT_TRUE(Settle(rig));
    Frames(30);
    const JumpFigures jump = MeasureJump(rig);
    ASSERT_EQ(rig.Recorder->Impulses.size(), 1u);
    EXPECT_FLOAT_EQ(rig.Recorder->Impulses[0], 5.0f);
    std::cout << "plain jump: apex " << jump.Apex << ", air " << jump.AirTime << " s, distance " << jump.Distance
              << "\n";
    // 1.27 on paper; stepping at 0.02 s the body rises v0 * dt / 2 less.
    const float apex = 5.0f * 5.0f / (2.0f * 9.81f) - 5.0f * STEP * 0.5f;
    // 25 / 19.62 is about 1.274; less 5 * 0.02 / 2 = 0.05, that leaves about 1.224.
    EXPECT_NEAR(jump.Apex, apex, 0.01f);
    EXPECT_NEAR(jump.AirTime, 1.02f, 0.02f);
    // 5.1 units in 1.02 s is a steady forward speed of 5 units per second.
    EXPECT_NEAR(jump.Distance, 5.1f, 0.1f);
    EXPECT_EQ(rig.Owner->AcceptedJumps, 1);
}

TEST_F(PlayerMovementTest, SecondTapWithinTheDebounceGivesOneJump)
{
    Ground(-5, 200);
    auto rig = MakeMovementRig({0, 0, 0});
    ASSERT_TRUE(Settle(rig));
    Frames(30);
    Tap();
    Frames(2);
    Tap(); // 0.05 s after the first
    // Outlasts the jump's 1.02 s in the air, so a second tap wrongly kept for the landing would
    // show up as another jump.
    RunSeconds(1.5);
    EXPECT_EQ(rig.Owner->AcceptedJumps, 1);
    EXPECT_EQ(rig.Recorder->Impulses.size(), 1u);
}

TEST_F(PlayerMovementTest, TapBeforeLandingIsKeptForAShortWhile)
{
    struct Case {
        int framesEarly; // 6 frames = 0.1 s, 12 frames = 0.2 s
        int expectedJumps;
    };
    for (const Case c : {Case{6, 2}, Case{12, 1}}) {
        SCOPED_TRACE(c.framesEarly);
        ResetWorld();
        Engine::Input::Reset();
        Ground(-5, 200);
        auto rig = MakeMovementRig({0, 0, 0});
        ASSERT_TRUE(Settle(rig));
        Frames(30);
        // A first jump tells how long the air time is in frames; the second is the same jump.
        const int airFrames = MeasureJump(rig).AirFrames;
        // Also keeps the wait below positive: with 31 air frames and 12 early it is still 18. A
        // negative value cast to uint64_t would become a huge frame count.
        ASSERT_GT(airFrames, 30);
        Frames(30);
        Tap();
        ASSERT_EQ(rig.Owner->AcceptedJumps, 2);
        Frames(static_cast<uint64_t>(airFrames - c.framesEarly - 1));
        Tap();
        // Open in both cases right after the tap; what differs is whether it is still open at the
        // landing.
        EXPECT_TRUE(rig.Movement->JumpBufferOpen());
        RunSeconds(0.5);
        // The added 1 is the measuring jump, so the totals are 3 for the early tap of 6 frames and
        // 2 for that of 12.
        EXPECT_EQ(rig.Owner->AcceptedJumps, 1 + c.expectedJumps);
    }
}

TEST_F(PlayerMovementTest, TapsWhilePausedNeitherJumpNorOpenTheBuffer)
{
    Ground(-5, 200);
    auto rig = MakeMovementRig({0, 0, 0});
    ASSERT_TRUE(Settle(rig));
    Frames(30);
    rig.Controller->Paused = true;
    Tap();
    EXPECT_FALSE(rig.Movement->JumpBufferOpen());
    rig.Controller->Paused = false;
    // Running on after the pause ends would reveal a tap that had been stored and acted on late.
    RunSeconds(0.5);
    EXPECT_EQ(rig.Owner->AcceptedJumps, 0);
    EXPECT_TRUE(rig.Recorder->Impulses.empty());
}

TEST_F(PlayerMovementTest, LandingSpeedDecidesSoundAndDust)
{
    // "dead" falls from the same height as "gentle", so only the Dead flag can swap the sound for
    // dust. "step" lands at about 1 unit per second, too slow for either.
    struct Case {
        const char* name;
        float dropHeight; // feet above the ground, falling from rest
        bool dead;
        bool sound;
        bool dust;
    };
    // Impact speeds about 5.5 and 9.5 units per second.
    const Case cases[] = {
        {"gentle", 1.55f, false, true, false},
        {"heavy", 4.6f, false, true, true},
        {"dead", 1.55f, true, false, true},
        {"step", 0.05f, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetWorld();
        Ground(-5, 200);
        auto rig = MakeMovementRig({0, c.dropHeight, 0}, true);
        // Only its dust is wanted; its per-frame work would stop a dead runner out of view.
        rig.Object->GetComponent<ZP::Player::PlayerVisuals>()->SetEnabled(false);
        rig.Controller->Sound->AssignClip("_landing", SilentClip(2.0f));
        rig.Owner->Dead = c.dead;
        auto* dust = rig.Object->GetComponentInChildren<Engine::ParticleSystem>();
        ASSERT_NE(dust, nullptr);
        ASSERT_TRUE(RunUntil([&] { return rig.Movement->IsGrounded(); }, 3.0));
        EXPECT_EQ(rig.Controller->Sound->SoundSource().IsPlaying(), c.sound);
        EXPECT_EQ(dust->IsPlaying(), c.dust);
    }
}

TEST_F(PlayerMovementTest, SameCourseTwiceGivesBitIdenticalPositions)
{
    auto run = [this] {
        ResetWorld();
        Engine::Input::Reset();
        Ground(-5, 12);
        Ground(14, 40); // a pit of 2 units
        Wall(24, 1, 0.6f);
        auto rig = MakeMovementRig({0, 0, 0});
        std::vector<glm::vec3> positions;
        for (int frame = 0; frame < 420; ++frame) {
            // Keys are tied to frame numbers, not to the runner's state, so both runs get exactly
            // the same input.
            if (frame == 100 || frame == 205 || frame == 290) Engine::Input::Inject::KeyDown(Engine::Input::Key::Space);
            if (frame == 101 || frame == 206 || frame == 291) Engine::Input::Inject::KeyUp(Engine::Input::Key::Space);
            Frames(1);
            positions.push_back(rig.Body->Position());
        }
        return positions;
    };
    const auto first = run();
    const auto second = run();
    ASSERT_EQ(first.size(), second.size());
    // Compares raw bytes with no tolerance, so even a last-bit drift fails. The size check above
    // must come first, or this could read past the shorter list.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(glm::vec3)), 0);
    // Two runs stuck at the same spot would also match; passing 20 shows that the pit from 12 to
    // 14 was crossed.
    EXPECT_GT(first.back().x, 20.0f); // it did get somewhere
}
