/*
 * Tells which clip SoundManager plays by measuring how long its sound source keeps sounding. The
 * clips are silent and differ in length, so SoundingTime, which runs frames until the source
 * stops, serves to identify them. The same measure shows which step sound was picked and how much
 * of a sound is left after a pause.
 */
#include "audio/AudioTestSupport.h"

#include "audio/SoundManager.h"
#include "platform/core/Random.h"

#include <string>
#include <vector>

using namespace ZP::Audio;

namespace {

using SoundEffects = ZP::Testing::EngineTest;

// How long the sound source keeps sounding, in seconds (one frame's resolution).
float SoundingTime(SoundManager& sounds)
{
    int frames = 0;
    // The cap of 600 frames ends the wait if the source never stops, so a fault shows up as a
    // wrong length and not as a hang.
    while (sounds.SoundSource().IsPlaying() && frames < 600) {
        Engine::Runtime::Get().Frame(ZP::Testing::FRAME);
        ++frames;
    }
    return static_cast<float>(frames) * ZP::Testing::FRAME;
}

} // namespace

TEST_F(SoundEffects, EachOperationPlaysItsOwnClip)
{
    struct Case {
        const char* field;
        // The lambdas capture nothing, so they convert to plain function pointers.
        void (*play)(SoundManager&);
    };
    const Case cases[] = {
        {"_intro", [](SoundManager& s) { s.PlayIntro(); }},
        {"_pickup", [](SoundManager& s) { s.PlayPickUp(); }},
        {"_jump", [](SoundManager& s) { s.PlayJump(); }},
        {"_trampoline", [](SoundManager& s) { s.PlayTrampoline(); }},
        {"_landing", [](SoundManager& s) { s.PlayLanding(); }},
        {"_dead", [](SoundManager& s) { s.PlayDead(); }},
        {"_fall", [](SoundManager& s) { s.PlayDeadFall(); }},
        {"_mistake", [](SoundManager& s) { s.PlayMistake(); }},
        {"_bellRing", [](SoundManager& s) { s.PlayBell(); }},
        {"_checkPoint", [](SoundManager& s) { s.PlayCheckPoint(); }},
        {"_perfect", [](SoundManager& s) { s.PlayPerfect(); }},
        {"_water", [](SoundManager& s) { s.PlayWater(); }},
    };
    // Each clip is told apart by its length.
    auto lengthOf = [](size_t index) { return 0.05f * static_cast<float>(index + 1); };
    for (size_t played = 0; played < std::size(cases); ++played) {
        SCOPED_TRACE(cases[played].field);
        ResetWorld();
        auto* sounds = Engine::GameObject::Create("GameController")->AddComponent<SoundManager>();
        // All the clips are assigned, not just the one under test, so that playing a wrong one
        // gives a wrong length and not silence.
        for (size_t i = 0; i < std::size(cases); ++i)
            ASSERT_TRUE(sounds->AssignClip(cases[i].field, ZP::Testing::SilentClip(lengthOf(i))));
        cases[played].play(*sounds);
        // Neighbouring lengths are 0.05 s apart and the tolerance is about 0.025 s, so one clip
        // cannot pass for the next.
        EXPECT_NEAR(SoundingTime(*sounds), lengthOf(played), ZP::Testing::FRAME * 1.5f);
    }
}

TEST_F(SoundEffects, UnassignedClipsAreSilentAndStepsAreChosenAmongTheSteps)
{
    auto* sounds = Engine::GameObject::Create("GameController")->AddComponent<SoundManager>();
    sounds->PlayJump();
    sounds->PlayStepSound();
    EXPECT_FALSE(sounds->SoundSource().IsPlaying());

    Engine::Log::Capture log;
    EXPECT_FALSE(sounds->AssignClip("_jumpp", ZP::Testing::SilentClip(1.0f)));
    EXPECT_TRUE(log.Contains("SoundManager has no clip named _jumpp"));

    // A fixed seed repeats the same choice of steps on each run.
    Engine::Random::InitState(3);
    sounds->AssignSteps({ZP::Testing::SilentClip(0.1f), ZP::Testing::SilentClip(0.3f)});
    std::vector<int> heard(2, 0);
    for (int step = 0; step < 20; ++step) {
        sounds->PlayStepSound();
        const float length = SoundingTime(*sounds);
        // The limit of 0.2 s lies midway between the two lengths, 0.1 and 0.3, which leaves room
        // for frame rounding.
        ++heard[length > 0.2f ? 1 : 0];
    }
    // Both must occur within 20 picks, but neither the order nor the share of each is laid down.
    EXPECT_GT(heard[0], 0);
    EXPECT_GT(heard[1], 0);

    // The stage's pause holds the one-shots where they are.
    sounds->AssignClip("_landing", ZP::Testing::SilentClip(0.5f));
    sounds->PlayLanding();
    // About 0.1 s of the 0.5 s clip is played here.
    Frames(6);
    sounds->PauseSounds();
    // A full second is longer than what is left of the clip, so a source that kept running would
    // have finished.
    Frames(60);
    EXPECT_TRUE(sounds->SoundSource().IsPaused());
    sounds->PlaySounds();
    // 0.5 - 0.1 = 0.4 s remain: the sound goes on from where it was held and does not start over,
    // which would give 0.5.
    EXPECT_NEAR(SoundingTime(*sounds), 0.4f, ZP::Testing::FRAME * 1.5f);
}
