// The serenata scene end to end, headless: waves played, won and failed through the real frame
// loop and the lane keys, banking, the limbo between waves, and the races around the exit.
#include "support/WaveSceneTest.h"

#include "core/Boot.h"
#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "gameplay/rhythm/NoteController.h"
#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Widgets.h"
#include "serenata/SerenataController.h"
#include "serenata/SerenataRhythm.h"
#include "serenata/SerenataUI.h"
#include "ui/ingame/WaveLimbo.h"

#include <string>
#include <vector>

using namespace Engine;
using namespace ZP::Serenata;
using ZP::NoteStatus;
using ZP::NoteType;

namespace {

class SerenataScene : public ZP::Testing::WaveSceneTest {
protected:
    static ZP::GameMaster& EnterSerenata(int walletCoins = 0)
    {
        return EnterMode(ZP::GameUtilities::SERENATA_RESOURCE, ZP::SCENE_SERENATA, walletCoins);
    }

    static SerenataController& Main() { return Controller<SerenataController>(); }

    // The first wave is scrolling.
    static SerenataController& UntilScrolling()
    {
        EnterSerenata();
        SerenataController& main = Main();
        const float took = RunUntil([&] { return main.IsPlaying && main.Rhythm->ScrollNotes; });
        EXPECT_LT(took, 30.0f) << "the first wave never scrolled";
        return main;
    }

    static void Tap(Input::Key key)
    {
        Input::Inject::KeyDown(key);
        Frames(1);
        Input::Inject::KeyUp(key);
        Frames(1);
    }

};

} // namespace

TEST_F(SerenataScene, OpensBehindTheLimboAndScrollsTheFirstWave)
{
    ZP::GameMaster& master = EnterSerenata();
    SerenataController& main = Main();
    ASSERT_NE(main.Limbo(), nullptr);
    EXPECT_TRUE(main.Limbo()->Covering());
    RunUntil([&] { return master.SceneReady; });
    ASSERT_TRUE(master.SceneReady);
    // 2 s hold, the slide, 2 s before the wave, 0.5 s before scrolling.
    RunUntil([&] { return main.IsPlaying; });
    EXPECT_EQ(main.Wave, 1);
    EXPECT_FALSE(main.Rhythm->ScrollNotes);
    EXPECT_EQ(main.Rhythm->WaveNotes >= 20 && main.Rhythm->WaveNotes <= 21, true);
    EXPECT_NEAR(main.Rhythm->NoteOffset(), 1.71f, 1e-4f);
    const float waited = RunUntil([&] { return main.Rhythm->ScrollNotes; });
    EXPECT_NEAR(waited, SerenataRhythm::SCROLL_DELAY, 0.05f);
}

// A press on a lane with no note ends the run; wave 1 without coins earns nothing, and the
// exit banks nothing but still offers wave 1 and 0 coins to the high scores.
TEST_F(SerenataScene, AMistakeOnWaveOneEndsTheRunAndTheExitBanksNothing)
{
    SerenataController& main = UntilScrolling();
    ZP::GameMaster& master = ZP::GameUtilities::GetGameMaster();
    main.Rhythm->ClearNotes();
    Tap(Input::Key::D);
    EXPECT_FALSE(main.IsPlaying);
    EXPECT_TRUE(main.Restart);
    ASSERT_TRUE(main.Results.has_value());
    EXPECT_EQ(main.Results->Wave, 1);
    EXPECT_TRUE(_unlocked.empty());
    EXPECT_TRUE(EventSent("NeverendingSerenata"));
    main.ExitSerenataPre();
    RunUntil([] { return InMenu(); }, 10.0f);
    EXPECT_TRUE(InMenu());
    EXPECT_EQ(master.PlayerCoins(), 0);
    EXPECT_EQ(master.SerenataHighWave(), 1);
    EXPECT_EQ(master.SerenataHighScore(), 0);
}

TEST_F(SerenataScene, AWaveSixRunWithItsCoinsEarnsItsAchievementsAndBanksThemDoubled)
{
    SerenataController& main = UntilScrolling();
    ZP::GameMaster& master = ZP::GameUtilities::GetGameMaster();
    master.ModifyPlayerCoins(100, false);
    main.Wave = 6;
    main.SerenataCoins = 5200;
    main.Rhythm->ClearNotes();
    Tap(Input::Key::J);
    EXPECT_EQ(_unlocked, (std::vector<std::string>{"18", "19", "29"}));
    EXPECT_EQ(main.Wave, 1) << "the run is reset at once";
    main.ExitSerenataPre();
    RunSeconds(0.7);
    EXPECT_EQ(master.PlayerCoins(), 100) << "banked 0.8 s after the exit";
    RunSeconds(0.2);
    EXPECT_EQ(master.PlayerCoins(), 100 + 10400);
    EXPECT_EQ(main.SerenataCoins, 0);
    EXPECT_EQ(master.SerenataHighWave(), 6);
    EXPECT_EQ(master.SerenataHighScore(), 5200);
}

// Hits less than a second apart keep the wave going; a second after the last one, with no
// note left, the wave is won and the next one follows behind the limbo.
TEST_F(SerenataScene, TheCompletionTimerRestartsWithEveryHit)
{
    SerenataController& main = UntilScrolling();
    SerenataRhythm& rhythm = *main.Rhythm;
    rhythm.ClearNotes();
    Frames(1);
    for (int hit = 0; hit < 4; ++hit) {
        rhythm.ApplyNoteInput(NoteStatus::good, NoteType::a, false);
        RunSeconds(0.8);
        EXPECT_TRUE(main.IsPlaying) << "hit " << hit;
    }
    RunSeconds(0.3);
    EXPECT_FALSE(main.IsPlaying) << "won a second after the last hit";
    EXPECT_FALSE(main.Restart);
    ASSERT_TRUE(main.Results.has_value());
    EXPECT_EQ(main.Results->Wave, 1);
    RunUntil([&] { return main.IsPlaying; });
    EXPECT_EQ(main.Wave, 2);
    EXPECT_NEAR(rhythm.NoteOffset(), 1.61f, 1e-4f);
    EXPECT_GE(rhythm.LiveNotes(), 1) << "the last wave's notes are gone and the new ones made";
}

TEST_F(SerenataScene, TheRacesAroundTheEndOfAWaveAreSettledForTheExit)
{
    struct Case {
        const char* name;
        // Before the exit, on a scrolling wave with no notes left.
        void (*before)(SerenataController&);
        float wait;
    };
    const Case cases[] = {
        // The completion check would fire over the exit and start the next wave.
        {"an exit just after the last hit",
         [](SerenataController& main) { main.Rhythm->ApplyNoteInput(NoteStatus::perfect, NoteType::b, false); }, 0.0f},
        // The pending scroll start would turn the notes back on, and their misses fail the run.
        {"an exit before scrolling starts", [](SerenataController& main) { main.Rhythm->StartScrolling(); }, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetWorld();
        _events.clear();
        SerenataController& main = UntilScrolling();
        main.Rhythm->ClearNotes();
        main.Rhythm->StopScroll();
        c.before(main);
        RunSeconds(c.wait);
        main.ExitSerenataPre();
        // An award after the wave ended pays nothing.
        main.Rhythm->AddRhythmCoins(ZP::SerenataNoteType::perfect);
        EXPECT_EQ(main.SerenataCoins, 0);
        RunSeconds(1.5);
        EXPECT_FALSE(main.Rhythm->ScrollNotes);
        EXPECT_FALSE(main.IsPlaying);
        EXPECT_EQ(main.Wave, 1);
        EXPECT_FALSE(EventSent("NeverendingSerenata")) << "a quit run is not a failed one";
        RunUntil([] { return InMenu(); }, 10.0f);
        EXPECT_TRUE(InMenu());
    }
}

// Notes follow the wave, not the music: they fall without a track and stop with the wave.
TEST_F(SerenataScene, NotesFallWhileTheWavePlaysWhateverTheMusicDoes)
{
    SerenataController& main = UntilScrolling();
    RunSeconds(1.5);
    bool moving = false;
    for (Transform* child : main.Rhythm->NoteSpawner()->GetTransform().Children())
        if (auto* note = child->GetGameObject().GetComponent<ZP::Rhythm::NoteController>())
            moving = moving || note->IsMoving;
    EXPECT_TRUE(moving);
    main.Rhythm->ClearNotes();
    Tap(Input::Key::F);
    EXPECT_FALSE(main.MusicPlaying()) << "the music stops with the wave";
}

// The high-score wave is the last won one when the player leaves in the middle of the next.
TEST_F(SerenataScene, LeavingDuringAWaveRecordsTheLastWaveWon)
{
    SerenataController& main = UntilScrolling();
    ZP::GameMaster& master = ZP::GameUtilities::GetGameMaster();
    main.Wave = 3;
    main.Rhythm->ClearNotes();
    main.Rhythm->ApplyNoteInput(NoteStatus::good, NoteType::c, false);
    RunUntil([&] { return main.Wave == 4 && main.IsPlaying; });
    ASSERT_EQ(main.Wave, 4);
    main.ExitSerenataPre();
    RunSeconds(1.0);
    EXPECT_EQ(master.SerenataHighWave(), 3);
}

// A track that lands once the wave is over stays silent over the results.
TEST_F(SerenataScene, ALateTrackDoesNotPlayOverTheResults)
{
    SerenataController& main = UntilScrolling();
    main.Rhythm->ClearNotes();
    Tap(Input::Key::K);
    ASSERT_FALSE(main.IsPlaying);
    main.LoadTrackComplete();
    EXPECT_FALSE(main.MusicPlaying());
}

// The results' share opens the card over a blocker; closing it after a share that unlocked the
// skin sends its achievement and gives the results' buttons back.
TEST_F(SerenataScene, TheShareCardOpensOverTheResultsAndItsDismissalSendsTheShareAchievement)
{
    SerenataController& main = UntilScrolling();
    main.Rhythm->ClearNotes();
    Tap(Input::Key::D);
    RunSeconds(3.5);
    main.ShowShareScreen();
    RunSeconds(1.0);
    GameObject* card = nullptr;
    for (Transform* child : main.GetTransform().Children())
        if (child->GetGameObject().Name().find("Share") != std::string::npos) card = &child->GetGameObject();
    ASSERT_NE(card, nullptr) << "the share card is made under the controller";
    EXPECT_TRUE(card->ActiveSelf());
    main.ShareScreenDismissed(true);
    RunSeconds(1.0);
    EXPECT_EQ(_unlocked, std::vector<std::string>{"10"});
    EXPECT_FALSE(main.UI->ResultsButtonsLocked());
}
