// What a finished stage writes: the catalog entry, the character's mark, the next stage, the
// achievements asked for, the analytics event and the saved stage set.
#include "support/GameTest.h"
#include "support/ScratchDir.h"

#include "achievements/AchievementManager.h"
#include "core/GameData.h"
#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "datastorage/Records.h"
#include "gameplay/stage/StageResults.h"
#include "platform/core/Paths.h"
#include "platform/scene/GameObject.h"
#include "platform/services/Analytics.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

using namespace ZP;
using namespace ZP::Stage;
using Gamedata::ItemState;
using Gamedata::Mariachi;
using Ids = std::vector<std::string>;

namespace {

// Each test plays stages against a catalog held by the fixture and then inspects the catalog
// entries, the achievement ids asked for, the event file and the saved set. The catalog lives
// through the whole test, so a second Play sees what the first one recorded; the replay and medal
// tests depend on that.
class StageResultsTest : public Testing::GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // A catalog of the test's own: results write into its entries.
        auto catalog = Gamedata::GameData::LoadFile(Engine::Paths::ContentDir() / "data" / "catalog.json");
        // An assertion stops the set-up here if loading failed, before the result is dereferenced
        // and moved.
        ASSERT_TRUE(catalog);
        _catalog = std::move(*catalog);
        // The tests index normal stages up to 10 and master stages up to 9, so shorter lists would
        // be read out of range.
        ASSERT_GE(_catalog.Stages.size(), 11u);
        ASSERT_GE(_catalog.Master.size(), 10u);
        // This comes after the move, so it works on the very catalog that the tests and the
        // results use.
        DataStorage::LoadMenuRecords(DataStorage::Of(Master()), _catalog);
        Engine::Analytics::SetSinkFile(_events);
    }
    void TearDown() override
    {
        // The sink is set outside the fixture and would otherwise still name a file in the scratch
        // folder once the fixture is gone.
        Engine::Analytics::SetSinkFile({});
        GameTest::TearDown();
    }

    static GameMaster& Master() { return GameUtilities::GetGameMaster(); }

    Gamedata::StageList& Set(StageType type) { return type == StageType::master ? _catalog.Master : _catalog.Stages; }

    // The stage as the menu enters it, with the medals this play earned; returns what was asked
    // of the achievements.
    Ids Play(StageType type, int index, Mariachi mariachi, bool runMedal, bool rhythmMedal, bool withScope = true)
    {
        GameMaster& master = Master();
        master.SetActiveStage(Set(type)[index]).SetActiveMariachi(mariachi);
        // A scope left by an earlier play is removed explicitly in the other branch, so a play
        // without a scope really has none.
        if (withScope) master.CreateStageScope(Set(type), type, index);
        else master.DestroyStageScope();
        // A new stage object is made for every play, so _results refers to the latest play and its
        // flags start fresh.
        Engine::GameObject* object = Engine::GameObject::Create("Stage");
        auto* achievements = object->AddComponent<Achievements::AchievementManager>();
        _results = object->AddComponent<StageResults>();
        // The results start first because TrackProgress, which is handed to the achievements on
        // the next line, depends on whether there is a stage scope.
        _results->StartUp();
        achievements->StartUp(_results->TrackProgress, nullptr, 0.0f);
        _results->RunPhaseCompleted(runMedal);
        _results->RhythmPhaseCompleted(rhythmMedal);
        // The performance texts are set by hand to agree with the medals: 30-30 with the run
        // medal, 29-30 without it.
        _results->RunPerformance = runMedal ? "30-30" : "29-30";
        _results->SerenatePerformance = rhythmMedal ? "perfect" : "good";
        // Processing comes last, once both phases and both performance texts are in place for it
        // to record.
        _results->ProcessStageResultAndSave();
        return achievements->Checked();
    }

    // The sink holds one JSON document per line. Blank lines are skipped because parsing them
    // would throw, and a file that does not exist gives an empty list, which the test without a
    // scope accepts as no events.
    std::vector<nlohmann::json> Events() const
    {
        std::vector<nlohmann::json> events;
        std::ifstream file(_events);
        for (std::string line; std::getline(file, line);)
            if (!line.empty()) events.push_back(nlohmann::json::parse(line));
        return events;
    }

    // The saved stage set, as the store holds it.
    static nlohmann::json SavedStage(std::string_view key, const std::string& id)
    {
        // Normal stages are saved under zp_sa and master stages under zp_sb.
        const auto fields = GameUtilities::LoadStoreValue("zp_" + std::string(key), true);
        if (fields.empty()) return {};
        // With exceptions turned off, malformed text yields a discarded value, which is not an
        // object, so the next line returns null for it just as for a missing data member.
        const auto document = nlohmann::json::parse(fields.front(), nullptr, false);
        if (!document.is_object() || !document.contains("data")) return {};
        for (const auto& stage : document["data"]["stages"])
            if (stage.value("id", "") == id) return stage;
        return {};
    }

    // Completion and medals are written straight into the first count entries, so no achievement
    // is asked for and no event is sent. A count of 10 covers indices 0 to 9 and leaves normal
    // stage 10 untouched.
    void MakePerfect(StageType type, int count)
    {
        for (int i = 0; i < count; ++i) {
            Set(type)[i]->IsCompleted = true;
            Set(type)[i]->RunMedal = Set(type)[i]->RhythmMedal = true;
        }
    }

    Gamedata::GameData _catalog;
    StageResults* _results = nullptr;
    Testing::ScratchDir _scratch{"zp-results-events"};
    // Members are initialised in declaration order, so this path has to stay below _scratch.
    const std::filesystem::path _events = _scratch / "events.jsonl";
};

TEST_F(StageResultsTest, AFirstPerfectCompletionRecordsEverythingAndRevealsTheNextStage)
{
    const Ids checked = Play(StageType::normal, 0, Mariachi::tito, true, true);
    // Across the tests, 04 is expected where the run medal is won and 05 where the rhythm medal
    // is. 06 is expected where a stage other than the last normal one ends up holding both.
    EXPECT_EQ(checked, (Ids{"01", "04", "05", "06"}));

    const auto& stage = *_catalog.Stages[0];
    EXPECT_TRUE(stage.IsCompleted && stage.RunMedal && stage.RhythmMedal && stage.TitoMedal);
    EXPECT_FALSE(stage.LupitaMedal);
    EXPECT_FALSE(stage.IsNew);
    EXPECT_EQ(_catalog.Stages[1]->State, ItemState::unlocked);
    // Stage 2 staying hidden shows that one completion reveals just the next stage.
    EXPECT_EQ(_catalog.Stages[2]->State, ItemState::hidden);
    EXPECT_FALSE(_results->GoToCredits);

    // The play's unlocks report events of their own; this one is the stage's.
    std::vector<nlohmann::json> events;
    for (const auto& event : Events())
        if (event["event"] != "AchievementUnlocked") events.push_back(event);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["event"], "StageCompleted");
    const auto& parameters = events[0]["parameters"];
    EXPECT_EQ(parameters["title"], stage.Title);
    EXPECT_EQ(parameters["type"], "normal");
    EXPECT_EQ(parameters["run_performance"], "30-30");
    EXPECT_EQ(parameters["serenata_performance"], "perfect");
    EXPECT_EQ(parameters["is_perfect"], true);

    const auto saved = SavedStage("sa", stage.Resource);
    // SavedStage returns null when the stage is not found, so this is asserted before the fields
    // are read.
    ASSERT_TRUE(saved.is_object()) << "stage 0 is not in the saved set";
    EXPECT_EQ(saved["is_completed"], true);
    EXPECT_EQ(saved["run_medal"], true);
    EXPECT_EQ(saved["rhythm_medal"], true);
    EXPECT_EQ(saved["tito_medal"], true);
    EXPECT_EQ(SavedStage("sa", _catalog.Stages[1]->Resource)["state"], 0) << "the next stage is saved unlocked";
}

TEST_F(StageResultsTest, AReplayMarksTheNewCharacterWithoutCheckingTheCompletionAgain)
{
    Play(StageType::normal, 0, Mariachi::tito, false, false);
    // The first play has already completed the stage and no medal is won here, so nothing is left
    // to ask for. The catalog keeps Tito's mark while Lupita's is added.
    const Ids checked = Play(StageType::normal, 0, Mariachi::lupita, false, false);
    EXPECT_EQ(checked, Ids{});
    EXPECT_TRUE(_catalog.Stages[0]->TitoMedal && _catalog.Stages[0]->LupitaMedal);
    EXPECT_FALSE(_results->GoToCredits);
}

TEST_F(StageResultsTest, MedalsAreOnlyEverWon)
{
    Play(StageType::normal, 2, Mariachi::pedro, true, false);
    // The second play misses the run medal that the first one won. The rhythm medal, missed both
    // times, has to stay unset.
    Play(StageType::normal, 2, Mariachi::pedro, false, false);
    EXPECT_TRUE(_catalog.Stages[2]->RunMedal);
    EXPECT_FALSE(_catalog.Stages[2]->RhythmMedal);
}

TEST_F(StageResultsTest, ARhythmMedalCompletingTheSetAsksForTheWholeSet)
{
    MakePerfect(StageType::normal, 10);
    // Stage 6 lacks just its rhythm medal, so winning it makes the first ten stages perfect and
    // brings in 07. The run medal is already held but not won in this play, so 04 is absent.
    _catalog.Stages[6]->RhythmMedal = false;
    const Ids checked = Play(StageType::normal, 6, Mariachi::chucho, false, true);
    EXPECT_EQ(checked, (Ids{"05", "06", "07"}));
}

TEST_F(StageResultsTest, SpecialStagesOfEachSet)
{
    struct Case {
        StageType Type;
        int Index;
        Ids Checked;
        bool Credits;
    };
    // All the cases share one catalog, but no stage appears twice, so every play is a first
    // completion. Master stage 5 stands for an ordinary stage that asks for nothing.
    const Case cases[] = {
        {StageType::normal, 4, {"02"}, false},
        {StageType::normal, 9, {"03"}, true},
        {StageType::normal, 10, {"08"}, false},
        {StageType::master, 0, {"24"}, false},
        {StageType::master, 4, {"25"}, false},
        {StageType::master, 9, {"26"}, false},
        {StageType::master, 5, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.Type == StageType::master ? "master " : "normal ") << c.Index);
        EXPECT_EQ(Play(c.Type, c.Index, Mariachi::enrico, false, false), c.Checked);
        EXPECT_EQ(_results->GoToCredits, c.Credits);
    }
    EXPECT_EQ(SavedStage("sb", _catalog.Master[4]->Resource)["is_completed"], true);
}

TEST_F(StageResultsTest, BothMedalsOnTheLastNormalStageAskForItsOwnAchievementOnly)
{
    MakePerfect(StageType::normal, 10);
    // Already completed, the stage does not ask for 08 again, the id its first completion gives in
    // the cases above. Its two medals bring 09, and neither 06 nor 07.
    _catalog.Stages[10]->IsCompleted = true;
    EXPECT_EQ(Play(StageType::normal, 10, Mariachi::juanito, true, true), (Ids{"04", "05", "09"}));
}

TEST_F(StageResultsTest, TheNextStageIsRevealedOnlyWhenHidden)
{
    // Completing index 3 concerns index 4. A locked stage is left as it is, while a hidden one
    // becomes unlocked; the second half checks this in the master set.
    _catalog.Stages[4]->State = ItemState::locked;
    Play(StageType::normal, 3, Mariachi::tito, false, false);
    EXPECT_EQ(_catalog.Stages[4]->State, ItemState::locked);

    _catalog.Master[4]->State = ItemState::hidden;
    Play(StageType::master, 3, Mariachi::tito, false, false);
    EXPECT_EQ(_catalog.Master[4]->State, ItemState::unlocked);
}

TEST_F(StageResultsTest, WithoutAStageScopeNothingIsRecorded)
{
    // Both medals are won, so anything recorded despite the missing scope would show up in the
    // checks below.
    const Ids checked = Play(StageType::normal, 0, Mariachi::tito, true, true, false);
    EXPECT_FALSE(_results->TrackProgress);
    EXPECT_EQ(checked, Ids{});
    EXPECT_FALSE(_catalog.Stages[0]->IsCompleted || _catalog.Stages[0]->TitoMedal);
    EXPECT_TRUE(Events().empty());
    EXPECT_NE(SavedStage("sa", _catalog.Stages[0]->Resource).value("is_completed", false), true);
}

} // namespace
