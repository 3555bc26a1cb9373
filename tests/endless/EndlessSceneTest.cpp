// The endless scene end to end, headless: the real blocks, shuffler, builder and runner through
// the frame loop; a death's achievements and banking, and the races around a wave's end.
#include "support/WaveSceneTest.h"

#include "core/Boot.h"
#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "endless/EndlessController.h"
#include "endless/EndlessPlayer.h"
#include "endless/EndlessShuffler.h"
#include "endless/EndlessUI.h"
#include "endless/EndlessVisuals.h"
#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"

#include <string>
#include <vector>

using namespace Engine;
using namespace ZP::Endless;

namespace {

class EndlessScene : public ZP::Testing::WaveSceneTest {
protected:
    void SetUp() override
    {
        WaveSceneTest::SetUp();
        // The libraries outlive scenes, not a reset world.
        EndlessShuffler::ResetForTesting();
    }
    void TearDown() override
    {
        WaveSceneTest::TearDown();
        EndlessShuffler::ResetForTesting();
    }

    // The endless entry pressed, then the first wave running.
    static EndlessController& UntilRunning(int walletCoins = 0)
    {
        EnterMode(ZP::GameUtilities::ENDLESS_RESOURCE, ZP::SCENE_ENDLESS, walletCoins);
        EndlessController& main = Controller<EndlessController>();
        const float took = RunUntil([&] { return main.IsPlaying; }, 40.0f);
        EXPECT_LT(took, 40.0f) << "the first wave never started";
        return main;
    }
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
