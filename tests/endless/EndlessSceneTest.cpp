// The endless scene end to end, headless: the real blocks, shuffler, builder and runner through
// the frame loop; a death's achievements and banking, and the races around a wave's end.
#include "support/SceneTest.h"

#include "achievements/AchievementManager.h"
#include "core/Boot.h"
#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "datastorage/Records.h"
#include "endless/EndlessController.h"
#include "endless/EndlessPlayer.h"
#include "endless/EndlessShuffler.h"
#include "endless/EndlessUI.h"
#include "endless/EndlessVisuals.h"
#include "language/LanguageManager.h"
#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/Analytics.h"

#include <string>
#include <vector>

using namespace Engine;
using namespace ZP::Endless;

namespace {

class EndlessScene : public ZP::Testing::SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        // The libraries outlive scenes, not a reset world.
        EndlessShuffler::ResetForTesting();
        Analytics::SetForwarder([this](std::string_view line) { _events.emplace_back(line); });
        ZP::Achievements::AchievementManager::SetUnlockObserver(
            [this](const std::string& id) { _unlocked.push_back(id); });
    }
    void TearDown() override
    {
        ZP::Achievements::AchievementManager::SetUnlockObserver({});
        Analytics::SetForwarder({});
        SceneTest::TearDown();
        EndlessShuffler::ResetForTesting();
    }

    // What the menu's endless entry does; then the first wave running.
    static EndlessController& UntilRunning(int walletCoins = 0)
    {
        ZP::GameMaster& master = ZP::GameUtilities::GetGameMaster();
        const ZP::Language::LanguageManager& language = ZP::Language::Manager();
        for (int frame = 0; frame < 600 && (language.LoadedLanguageAddress().empty() || !language.FontsLoaded()); ++frame)
            Frames(1);
        ZP::DataStorage::LoadMenuRecords(ZP::DataStorage::Of(master), ZP::Gamedata::GameData::Get());
        master.SetStageResource(std::string(ZP::GameUtilities::ENDLESS_RESOURCE), false);
        master.SetActiveMariachi(ZP::Gamedata::Mariachi::tito);
        master.ModifyPlayerCoins(walletCoins - master.PlayerCoins(), false);
        SceneManager::LoadScene(ZP::SCENE_ENDLESS);
        Frames(2);
        EndlessController& main = Main();
        const float took = RunUntil([&] { return main.IsPlaying; }, 40.0f);
        EXPECT_LT(took, 40.0f) << "the first wave never started";
        return main;
    }

    static EndlessController& Main()
    {
        GameObject* controller = GameObject::FindWithTag("GameController");
        auto* main = controller ? controller->GetComponent<EndlessController>() : nullptr;
        EXPECT_NE(main, nullptr);
        return *main;
    }

    template <class F>
    static float RunUntil(F done, float limit = 30.0f)
    {
        float elapsed = 0.0f;
        while (!done() && elapsed < limit) {
            Frames(1);
            elapsed += ZP::Testing::FRAME;
        }
        return elapsed;
    }

    static bool InMenu() { return SceneManager::GetActiveScene().BuildIndex == ZP::SCENE_MENU; }

    bool EventSent(std::string_view name) const
    {
        for (const std::string& line : _events)
            if (line.find("\"event\":\"" + std::string(name) + "\"") != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> _events;
    std::vector<std::string> _unlocked;
};

} // namespace

TEST_F(EndlessScene, TheFirstWaveIsBuiltFromTheShippedBlocksAndStartsOnItsStartPoint)
{
    EndlessController& main = UntilRunning();
    ASSERT_NE(main.Visuals.Get(), nullptr);
    EXPECT_EQ(main.Wave, 1);
    ASSERT_EQ(main.WaveBlockIds().size(), 12u);
    EXPECT_EQ(main.WaveBlockIds().front(), "start_small");
    EXPECT_EQ(main.WaveBlockIds().back(), "ending");
    EXPECT_TRUE(main.Visuals->StartPoint);
    EXPECT_TRUE(main.Visuals->FinishPoint);
    EXPECT_NE(main.Visuals->Gate(), nullptr);
    EXPECT_GT(main.Visuals->FinishPoint->Position().x, main.Visuals->StartPoint->Position().x + 100.0f);
}

// A death at wave 7 with 1,200 coins sends "18" and "31"; the retry banks twice the coins and
// offers wave 7 and 1,200 coins to the high scores.
TEST_F(EndlessScene, ADeathEarnsItsAchievementsAndTheRetryBanksTheCoinsDoubled)
{
    EndlessController& main = UntilRunning(50);
    ZP::GameMaster& master = ZP::GameUtilities::GetGameMaster();
    main.Wave = 7;
    main.EndlessCoins = 1200;
    main.GetPlayerCore()->PlayerDied(ZP::DeathType::Trigger);
    EXPECT_FALSE(main.IsPlaying);
    EXPECT_EQ(_unlocked, (std::vector<std::string>{"18", "31"}));
    EXPECT_TRUE(EventSent("EndlessAdventure"));
    main.GetPlayerCore()->PlayerDied(ZP::DeathType::Trigger);
    EXPECT_EQ(_unlocked.size(), 2u) << "a second death changes nothing";
    main.RestartWaves();
    RunSeconds(0.7);
    EXPECT_EQ(master.PlayerCoins(), 50);
    RunSeconds(0.2);
    EXPECT_EQ(master.PlayerCoins(), 50 + 2400);
    EXPECT_EQ(master.EndlessHighWave(), 7);
    EXPECT_EQ(master.EndlessHighScore(), 1200);
    RunUntil([&] { return main.IsPlaying; }, 40.0f);
    EXPECT_TRUE(main.IsPlaying) << "the retry leads to a new wave 1";
    EXPECT_EQ(main.Wave, 1);
}

// Between the gate and the next wave nothing pauses, and an exit in the gate's one-second hold
// is final: no limbo or wave follows it, and the finished wave is the one recorded.
TEST_F(EndlessScene, AfterTheGateThePauseWaitsAndAnExitIsFinal)
{
    EndlessController& main = UntilRunning();
    ZP::GameMaster& master = ZP::GameUtilities::GetGameMaster();
    main.ProgressPointReached(glm::vec3(0.0f), true);
    EXPECT_FALSE(main.IsPlaying);
    EXPECT_EQ(main.Wave, 2);
    Input::Inject::KeyDown(Input::Key::Escape);
    Frames(1);
    Input::Inject::KeyUp(Input::Key::Escape);
    Frames(1);
    EXPECT_FALSE(main.UI->IsPaused) << "no pause between waves";
    RunSeconds(0.5);
    main.ExitGamePre();
    RunSeconds(1.0);
    EXPECT_FALSE(main.Busy()) << "no next wave is built over the exit";
    RunUntil([] { return InMenu(); }, 10.0f);
    EXPECT_TRUE(InMenu());
    EXPECT_EQ(master.EndlessHighWave(), 2);
}
