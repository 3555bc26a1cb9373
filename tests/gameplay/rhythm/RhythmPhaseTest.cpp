// The rhythm phase's bookkeeping: health, the end of the phase, the result and the coins,
// on a stage controller with its music manager and a real plaza, through real frames.
#include "support/GameTest.h"

#include "gameplay/rhythm/NoteController.h"
#include "gameplay/rhythm/RhythmPhase.h"
#include "gameplay/stage/PlazaData.h"
#include "gameplay/stage/StageController.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Prefab.h"
#include "platform/ui/Widgets.h"

#include <memory>

using namespace Engine;
using ZP::NoteStatus;
using ZP::NoteType;
using ZP::SerenataResult;
using ZP::Stage::RhythmPhase;

namespace {

// Fixture for the phase as a whole. Most tests here feed grades straight into ApplyNoteInput,
// leaving the notes far away, then let frames run so that the phase can act on the new health.
class RhythmPhaseTest : public ZP::Testing::GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        Build();
    }

    // Run again after ResetWorld by the test that loops over results, so each case starts with
    // full counters at zero and an empty prize spawner. The plaza is handed to the phase here
    // because the prizes and effects the tests look at belong to it.
    void Build()
    {
        _controller = Prefab::Build(Json::parse(R"({"name": "Controller", "components": [
            {"type": "StageController", "enabled": false}, {"type": "MusicManager"},
            {"type": "RhythmPhase", "_notePrefab": {"resource": "Rhythm/Note"}, "_laneFx": {"resource": "Rhythm/LaneFx"}}]})"),
                                    "rhythm phase test");
        GameObject* hud = Prefab::Build(Json::parse(R"({"name": "Hud", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "Canvas"},
            {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5}]})"),
                                        "rhythm phase test hud");
        GameObject* panel = Instantiate(*Resources::Load("UI/RhythmPanel"), &hud->GetTransform());
        ASSERT_TRUE(Rhythm().BindPanel(*panel));
        _plaza = Instantiate(*Resources::Load("Stages/Plaza"))->GetComponent<ZP::Stage::PlazaData>();
        Rhythm().Plaza = _plaza;
    }

    // `count` far-off notes: only the gradable total matters to the result.
    void Scroll(int count)
    {
        ZP::Audio::NoteLanes lanes;
        // Deals the notes round the four lanes, the first due at 60 s and each next one a second
        // later. None comes near its line during a test, so no miss of its own disturbs the
        // counts.
        for (int i = 0; i < count; ++i) lanes[i % 4].push_back(std::make_shared<ZP::Audio::Note>(NoteType(i % 4), 60.0f + i));
        Rhythm().SetNotes(lanes);
        Frames(1);
        Rhythm().StartScrolling();
    }

    RhythmPhase& Rhythm() const { return *_controller->GetComponent<RhythmPhase>(); }
    ZP::Stage::StageController& Stage() const { return *_controller->GetComponent<ZP::Stage::StageController>(); }
    // The names of everything under the plaza's prize spawner. Comparing the whole list shows both
    // which prize appeared and that there was just one.
    std::vector<std::string> Prizes() const
    {
        std::vector<std::string> names;
        for (Transform* child : _plaza->PrizeSpawner()->Children()) names.push_back(child->GetGameObject().Name());
        return names;
    }

    GameObject* _controller = nullptr;
    ZP::Stage::PlazaData* _plaza = nullptr;
};

} // namespace

TEST_F(RhythmPhaseTest, HealthGainsLessAboveOneAndAMistakeCutsItBackToOne)
{
    Scroll(8);
    struct Step {
        NoteStatus grade;
        float health;
    };
    // From the starting 0.8 a perfect adds 0.18 up to 1.16, and above one it adds 0.09. At 1.43 a
    // good takes off 0.16, and a miss drops whatever is above one straight to 1.0 instead of
    // subtracting its usual 0.125.
    const Step steps[] = {{NoteStatus::perfect, 0.98f}, {NoteStatus::perfect, 1.16f}, {NoteStatus::perfect, 1.25f},
                          {NoteStatus::perfect, 1.34f}, {NoteStatus::perfect, 1.43f}, {NoteStatus::good, 1.27f},
                          {NoteStatus::missed, 1.0f}};
    for (const Step& step : steps) {
        Rhythm().ApplyNoteInput(step.grade, NoteType::a, false);
        EXPECT_NEAR(Rhythm().Health(), step.health, 1e-5f);
    }
}

TEST_F(RhythmPhaseTest, HealthStatusDrivesThePlazaEffects)
{
    Scroll(8);
    Frames(1);
    EXPECT_EQ(Rhythm().Status(), ZP::HealthStatus::normal);
    // Two gains of 0.18 and eight of 0.09 on top of 0.8 make 1.88.
    for (int i = 0; i < 10; ++i) Rhythm().ApplyNoteInput(NoteStatus::perfect, NoteType::a, false); // 1.88
    Frames(1);
    EXPECT_EQ(Rhythm().Status(), ZP::HealthStatus::great);
    EXPECT_TRUE(_plaza->PerfectFX()->IsEmitting());
    EXPECT_FALSE(_plaza->SweatFX()->IsEmitting());
    // The first miss cuts 1.88 back to 1.0 and the other four take 0.125 each, which leaves 0.5.
    // The frame after it lets the status and the effects follow.
    for (int i = 0; i < 5; ++i) Rhythm().ApplyNoteInput(NoteStatus::missed, NoteType::a, false); // 0.5
    Frames(1);
    EXPECT_EQ(Rhythm().Status(), ZP::HealthStatus::danger);
    EXPECT_FALSE(_plaza->PerfectFX()->IsEmitting());
    EXPECT_TRUE(_plaza->SweatFX()->IsEmitting());
}

TEST_F(RhythmPhaseTest, SevenMistakesFailWithTheFailedPrizeAndNothingCountsAfter)
{
    Scroll(8);
    // Each press finds no note within reach and counts as a mistake. Six of them leave 0.8 - 6 *
    // 0.125 = 0.05, and the seventh would go below zero, so health stops at 0.
    for (int i = 0; i < 7; ++i) {
        Rhythm().NoteInputDown(NoteType::a);
        Frames(1);
    }
    EXPECT_TRUE(Rhythm().PhaseCompleted());
    EXPECT_EQ(Rhythm().Health(), 0.0f);
    EXPECT_EQ(Prizes(), std::vector<std::string>{"PrizeFailed"});
    // The phase is over, so even a perfect must leave the counter where it was.
    Rhythm().ApplyNoteInput(NoteStatus::perfect, NoteType::a, false);
    EXPECT_EQ(Rhythm().HitsPerfect(), 0);
    RunSeconds(1.1); // the music's fade-out
    EXPECT_EQ(Rhythm().Result(), SerenataResult::failed);
    EXPECT_EQ(Prizes().size(), 1u) << "no second prize from the results";
}

TEST_F(RhythmPhaseTest, ThePerformanceRatioPicksTheResultAndItsPrize)
{
    struct Case {
        int perfect, good, miss;
        SerenataResult result;
        const char* prize;
    };
    // The ratio is (0.68 * good + perfect - miss) / total. The first two cases show that 0.868 is
    // still excellent while 0.9072 is already perfect.
    const Case cases[] = {
        {85, 10, 5, SerenataResult::excellent, "PrizeExcellent"}, // (6.8 + 85 - 5) / 100 = 0.868
        {92, 4, 4, SerenataResult::perfect, "PrizePerfect"},      // 0.9072
        {70, 10, 20, SerenataResult::good, "PrizeGood"},          // 0.568
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prize);
        ResetWorld();
        Build();
        Scroll(100);
        ASSERT_EQ(Rhythm().TotalHits(), 100);
        // Interleaved, as a player would, so health never runs out on the way.
        int left[3] = {c.perfect, c.good, c.miss};
        const NoteStatus grades[3] = {NoteStatus::perfect, NoteStatus::good, NoteStatus::missed};
        // Takes one of each grade in turn until all three are used up. Twenty misses in a row
        // would empty the health after a few and end the phase as a failure before the ratio
        // mattered.
        while (left[0] + left[1] + left[2] > 0)
            for (int k = 0; k < 3; ++k)
                if (left[k] > 0) {
                    --left[k];
                    Rhythm().ApplyNoteInput(grades[k], NoteType::a, false);
                }
        // Makes sure the result checked below comes from the ratio and not from a failure along
        // the way.
        ASSERT_GT(Rhythm().Health(), 0.0f);
        Rhythm().FinishPhase(true);
        RunSeconds(0.85);
        EXPECT_EQ(Rhythm().Result(), c.result);
        EXPECT_EQ(Prizes(), std::vector<std::string>{c.prize});
    }
}

TEST_F(RhythmPhaseTest, ALongNoteStillHeldWhenThePhaseEndsPaysNoMoreTics)
{
    ZP::Audio::NoteLanes lanes;
    // The note lasts thirty seconds, so its end is nowhere near when the phase is finished and the
    // hold is still open.
    lanes[0].push_back(std::make_shared<ZP::Audio::LongNote>(NoteType::a, 0.0f, 30.0f));
    Rhythm().SetNoteDuration(1.0f);
    Rhythm().SetNotes(lanes);
    Frames(1);
    Rhythm().StartScrolling();
    // With a note duration of one second, this brings the head, due at time zero, down to its line
    // for the press.
    RunSeconds(1.0);
    Rhythm().NoteInputDown(NoteType::a);
    ASSERT_TRUE(Rhythm().PendingNotes(NoteType::a).front()->PressedDown);
    RunSeconds(0.6);
    const int coins = Stage().StageCoins;
    // Tics at 0.25 s and 0.5 s fit into the 0.6 s of holding. The press adds one coin or three
    // depending on its exact distance, hence the lower bound of three.
    EXPECT_GE(coins, 1 + 2) << "a good or perfect press and its tics";
    Rhythm().FinishPhase(true);
    // A hold that went on paying would add about four coins in this second.
    RunSeconds(1.0);
    EXPECT_EQ(Stage().StageCoins, coins);
}

TEST_F(RhythmPhaseTest, AFailureAndTheSongsEndInOneFrameEndThePhaseOnceAsAFailure)
{
    Scroll(4);
    // Six misses leave health at 0.05, so it is the separate seventh below that empties it.
    for (int i = 0; i < 6; ++i) Rhythm().ApplyNoteInput(NoteStatus::missed, NoteType::a, false);
    Rhythm().ApplyNoteInput(NoteStatus::missed, NoteType::a, false); // health 0, checked next frame
    // Removing every pending note makes the song look finished. The next frame then meets empty
    // health and an empty song together, and the failure has to win.
    for (NoteType lane : {NoteType::a, NoteType::b, NoteType::c, NoteType::d})
        for (auto& note : Rhythm().PendingNotes(lane)) Destroy(note->GetGameObject());
    Frames(2);
    EXPECT_TRUE(Rhythm().PhaseCompleted());
    RunSeconds(1.2);
    EXPECT_EQ(Rhythm().Result(), SerenataResult::failed);
    // A phase that ended twice would leave a second prize in this list.
    EXPECT_EQ(Prizes(), std::vector<std::string>{"PrizeFailed"});
}
