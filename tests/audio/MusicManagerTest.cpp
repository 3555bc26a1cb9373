/*
 * Drives MusicManager in steps of 10 ms and reads the volumes of the sources it builds. Clips are
 * assigned first, then a set of music is selected, then it is played; the sources can afterwards
 * be found under a child object named after the set. One test feeds note results in at given times
 * and compares the melody's volume with a timetable. The other follows the run music's ramps, the
 * change to rhythm music and the final fade.
 */
#include "audio/AudioTestSupport.h"

#include "audio/BeatTracker.h"
#include "audio/MusicManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Transform.h"

#include <cmath>
#include <vector>

using namespace ZP::Audio;
using Engine::Audio::AudioSource;

namespace {

// The times in the tables are whole multiples of this step, so each one falls on a frame boundary.
constexpr float STEP = 0.01f;

class StageMusic : public ZP::Testing::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Build();
    }

    // The stage controller's object as far as its music goes.
    void Build()
    {
        auto* controller = Engine::GameObject::Create("GameController");
        controller->AddComponent<BeatTracker>();
        _music = controller->AddComponent<MusicManager>();
    }

    // The sources built under the child object `name`.
    std::vector<AudioSource*> Tracks(const char* name) const
    {
        // Gives an empty list while the child does not exist; the callers' at() then throws
        // instead of reading past the end.
        auto* holder = _music->GetTransform().Find(name);
        return holder ? holder->GetGameObject().GetComponents<AudioSource>() : std::vector<AudioSource*>{};
    }

    void StartRhythm()
    {
        // Order matters: the second clip becomes the source at index 1, which the ducking test
        // treats as the melody.
        _music->AssignRhythmAudioClips({ZP::Testing::SilentClip(10.0f), ZP::Testing::SilentClip(10.0f)});
        _music->SetRhythmMusic();
        _music->PlayMusic(false);
    }

    MusicManager* _music = nullptr;
};

} // namespace

TEST_F(StageMusic, AWrongNoteDucksTheMelodyUntilACorrectNoteOrHalfASecondPasses)
{
    struct Input {
        float at;
        bool correct;
    };
    struct Check {
        float at;
        float volume;
        float tolerance;
    };
    struct Case {
        const char* name;
        std::vector<Input> inputs;
        std::vector<Check> checks;
    };
    // The expected volumes follow from linear ramps between 1 and 0.2. Halfway through the 0.1 s
    // fall the volume is 1 - 0.8 / 2 = 0.6. In the first case the rise starts at 0.5 s, so at 0.65
    // s it is halfway up, near 0.6. In the third case the second mistake at 0.4 s moves the start
    // of the rise to 0.9 s, so 0.85 s is still at 0.2.
    const Case cases[] = {
        {"down to 20 % in 0.1 s, back over 0.3 s once 0.5 s have passed",
         {{0.0f, false}},
         {{0.05f, 0.6f, 0.01f}, {0.11f, 0.2f, 0.0f}, {0.45f, 0.2f, 0.0f}, {0.65f, 0.61f, 0.04f}, {0.85f, 1.0f, 0.0f}}},
        {"a correct note 0.2 s after a wrong one starts the rise at once",
         {{0.0f, false}, {0.2f, true}},
         {{0.2f, 0.2f, 0.0f}, {0.35f, 0.6f, 0.03f}, {0.55f, 1.0f, 0.0f}}},
        {"mistakes in a row keep it down until 0.5 s after the last",
         {{0.0f, false}, {0.4f, false}},
         {{0.7f, 0.2f, 0.0f}, {0.85f, 0.2f, 0.0f}, {1.35f, 1.0f, 0.0f}}},
        {"a correct note while the melody is at full volume changes nothing",
         {{0.0f, false}, {0.0f, true}},
         {{0.11f, 0.2f, 0.0f}, {0.45f, 0.2f, 0.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world and a new manager, so no ramp or waiting time from the previous case is
        // still running.
        ResetWorld();
        Build();
        StartRhythm();
        AudioSource* melody = Tracks(MusicManager::RHYTHM_MUSIC_NAME).at(1);
        // The run ends at the last check listed, so each case must list its latest check last.
        const int steps = static_cast<int>(std::lround(c.checks.back().at / STEP));
        for (int step = 0; step < steps; ++step) {
            // Inputs go in before the frame and in listed order. In the last case the correct note
            // therefore arrives while the volume is still 1, before the fall has begun.
            for (const Input& input : c.inputs)
                if (std::lround(input.at / STEP) == step) _music->NoteInputDetected(input.correct);
            Frames(1, STEP);
            for (const Check& check : c.checks) {
                // After the frame of step n, n + 1 steps have passed: the check at 0.05 s is read
                // after step 4. Rounding keeps float division from missing the match.
                if (std::lround(check.at / STEP) == step + 1) {
                    EXPECT_NEAR(melody->Volume, check.volume, check.tolerance + 1e-5f) << "at " << check.at << " s";
                }
            }
        }
    }
}

TEST_F(StageMusic, RunMusicRampsAndTheFadeOutStopsTheMusic)
{
    _music->AssignRunAudioClip({ZP::Testing::SilentClip(4.0f)});
    _music->SetRunMusic();
    _music->PlayMusic(false);
    AudioSource* run = Tracks(MusicManager::RUN_MUSIC_NAME).at(0);
    EXPECT_TRUE(run->Loop);
    Frames(1, STEP);

    _music->VolumeDown(false);
    // 0.15 s brings the volume halfway to 0.2, so this ramp lasts 0.3 s, against 0.1 s after a
    // wrong note.
    Frames(15, STEP);
    EXPECT_NEAR(run->Volume, 0.6f, 0.03f);
    // 31 frames in all, one more than the ramp needs, so the end value can be compared exactly.
    Frames(16, STEP);
    EXPECT_FLOAT_EQ(run->Volume, 0.2f);
    _music->VolumeUp();
    Frames(31, STEP);
    EXPECT_FLOAT_EQ(run->Volume, 1.0f);

    // The rhythm music replaces it; the fade takes both rhythm tracks down and then stops them.
    _music->StopMusic(false);
    StartRhythm();
    const auto rhythm = Tracks(MusicManager::RHYTHM_MUSIC_NAME);
    EXPECT_FALSE(rhythm.at(0)->Loop);
    Frames(100, STEP);
    // One second of a ten-second clip; the percentage runs to 100, not to 1.
    EXPECT_NEAR(_music->AudioClipPercent, 10.0f, 0.2f);
    EXPECT_NEAR(_music->AudioClipTime(), 1.0f, 0.02f);
    _music->FadeOutMusic();
    Frames(50, STEP);
    // Half of a one-second fade, and both tracks must be on the same ramp.
    EXPECT_NEAR(rhythm[0]->Volume, 0.5f, 0.02f);
    EXPECT_NEAR(rhythm[1]->Volume, 0.5f, 0.02f);
    Frames(51, STEP);
    EXPECT_FALSE(_music->IsPlaying);
    EXPECT_FALSE(rhythm[0]->IsPlaying());
    EXPECT_FALSE(rhythm[1]->IsPlaying());
    // The run music was stopped before the change and must not have been started again since.
    EXPECT_FALSE(run->IsPlaying());
}
