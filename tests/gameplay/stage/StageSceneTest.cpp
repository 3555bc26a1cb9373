// The stage scene end to end, headless: a flat test level with two notes, a progress point and
// a finish, played through the real frame loop and pressed through injected pointer clicks.
#include "support/SceneTest.h"

#include "core/Boot.h"
#include "core/GameData.h"
#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "gameplay/player/PlayerCore.h"
#include "gameplay/rhythm/RhythmPhase.h"
#include "gameplay/stage/ContinueRewind.h"
#include "gameplay/stage/RunPhase.h"
#include "gameplay/stage/StageController.h"
#include "gameplay/stage/StageResults.h"
#include "gameplay/stage/StageResultsPanel.h"
#include "language/LanguageManager.h"
#include "platform/assets/RemoteAssets.h"
#include "platform/core/MainThread.h"
#include "platform/core/Paths.h"
#include "platform/input/Input.h"
#include "platform/input/SystemLanguage.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/Widgets.h"
#include "ui/ingame/ContinueButton.h"
#include "ui/ingame/LimboController.h"
#include "ui/ingame/StageUI.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>

using namespace Engine;
using namespace ZP::Stage;
using ZP::NoteType;

namespace {

// Tests enter the stage as the menu would, run frames until some state is reached, then press
// buttons or kill the runner and look at the HUD, the wallet and the active scene. The helpers are
// static and look up the current objects on each call. A StageController reference from before
// ResetWorld belongs to the old world, so the looping tests fetch a new one for every case.
class StageScene : public ZP::Testing::SceneTest {
protected:
    // What the menu does before it loads the stage.
    static ZP::GameMaster& EnterStage(const std::string& resource, int walletCoins = 0)
    {
        auto stage = std::make_shared<ZP::Gamedata::DataStageItem>();
        stage->Title = "0";
        stage->Resource = resource;
        ZP::GameMaster& master = ZP::GameUtilities::GetGameMaster();
        // The game master fetches its language when it is made; the boot scene covers that wait.
        const ZP::Language::LanguageManager& language = ZP::Language::Manager();
        // The wait ends after 600 frames at the latest, and needs both the language and its fonts,
        // since the limbo's texts are among the first things the tests read.
        for (int frame = 0; frame < 600 && (language.LoadedLanguageAddress().empty() || !language.FontsLoaded()); ++frame)
            Frames(1);
        master.SetActiveStage(stage).SetActiveMariachi(ZP::Gamedata::Mariachi::tito);
        // ModifyPlayerCoins takes a difference, so subtracting the current balance sets the wallet
        // exactly: asking for 80 with 30 already there adds 50.
        master.ModifyPlayerCoins(walletCoins - master.PlayerCoins(), false);
        SceneManager::LoadScene(ZP::SCENE_STAGE);
        return master;
    }

    // The scene must already be up, because the result is dereferenced. Callers therefore run two
    // frames after EnterStage.
    static StageController& Stage()
    {
        GameObject* controller = GameObject::FindWithTag("GameController");
        EXPECT_NE(controller, nullptr);
        return *controller->GetComponent<StageController>();
    }

    // The stage's HUD, limbo and rhythm phase as the classes they are (the stage sees interfaces).
    static StageUI& HudOf(StageController& stage) { return *stage.GetComponent<StageUI>(); }
    // The cast gives null if the limbo is some other class, which is why several tests assert on
    // it before reading its texts.
    static LimboController* LimboOf(StageController& stage) { return dynamic_cast<LimboController*>(stage.Limbo()); }
    static RhythmPhase& RhythmOf(StageController& stage) { return *stage.GetComponent<RhythmPhase>(); }

    // Frames until `done` holds, at most `limit` seconds; returns the seconds it took.
    template <class F>
    static float RunUntil(F done, float limit = 20.0f)
    {
        float elapsed = 0.0f;
        // The condition is checked before the first frame, so one that already holds returns 0.
        // Reaching the limit is not a failure by itself, so callers check the state afterwards.
        // Time is counted in frame steps, not on the wall clock.
        while (!done() && elapsed < limit) {
            Frames(1);
            elapsed += ZP::Testing::FRAME;
        }
        return elapsed;
    }

    // The scene is up and the runner has been handed to the player.
    static StageController& UntilRunning(const std::string& resource = "test_flat", int walletCoins = 0)
    {
        EnterStage(resource, walletCoins);
        Frames(2);
        RunUntil([] { return Stage().Run->PhaseHasBegun() && !Stage().GetPlayerCore()->IsLocked(); });
        return Stage();
    }

    // Corners 0 and 2 lie diagonally opposite, so their mean is the centre of the button. A
    // missing button records a failure and gives the origin.
    static glm::vec2 ScreenCenter(const std::string& buttonName)
    {
        GameObject* object = GameObject::Find(buttonName);
        EXPECT_NE(object, nullptr) << buttonName;
        if (!object) return {};
        glm::vec3 corners[4];
        object->GetComponent<UI::RectTransform>()->GetWorldCorners(corners);
        return glm::vec2((corners[0] + corners[2]) * 0.5f);
    }

    // Press and release fall in separate frames so that the interface sees both. A click thus uses
    // up two frames, which counts in the tests that measure time closely.
    static void Click(const std::string& buttonName)
    {
        const glm::vec2 at = ScreenCenter(buttonName);
        Input::Inject::MouseMove(at);
        Input::Inject::MouseDown(at);
        Frames(1);
        Input::Inject::MouseUp(at);
        Frames(1);
    }

    static std::string Texts(const std::string& path)
    {
        Transform* found = ZP::GameUtilities::GetGameMaster().GetTransform().Find(path);
        GameObject* object = found ? &found->GetGameObject() : nullptr;
        if (!object) {
            const auto slash = path.find('/');
            GameObject* root = GameObject::Find(path.substr(0, slash));
            Transform* child = root ? root->GetTransform().Find(path.substr(slash + 1)) : nullptr;
            object = child ? &child->GetGameObject() : nullptr;
        }
        auto* text = object ? object->GetComponent<UI::Text>() : nullptr;
        return text ? text->GetText() : std::string("<none>");
    }

    static float RunnerX() { return Stage().GetPlayerTransform()->Position().x; }

    // Death is reported straight to the player core, so it does not depend on the level having a
    // hazard. The extra frame lets the stage react before the caller looks.
    static void Kill()
    {
        Stage().GetPlayerCore()->PlayerDied(ZP::DeathType::Trigger);
        Frames(1);
    }
};

} // namespace

TEST_F(StageScene, TheLimboSpeaksTheDevicesLanguageAndTheChoiceIsKept)
{
    // The destructor lifts the language override on every way out, including a failed assertion.
    // The object has to exist before EnterStage, where the game master may be made and fetch its
    // language.
    struct DeviceLanguage {
        DeviceLanguage() { Engine::SetSystemLanguageForTesting(Engine::SystemLanguage::Spanish); }
        ~DeviceLanguage() { Engine::SetSystemLanguageForTesting(std::nullopt); }
    } spanish;
    EnterStage("test_flat");
    Frames(2);
    LimboController* limbo = LimboOf(Stage());
    ASSERT_NE(limbo, nullptr);
    EXPECT_EQ(limbo->AttemptsText(), "Primer intento");
    EXPECT_EQ(limbo->TitleText(), "Amanecer en Tlaquepaque");
    // The language taken from the device is also written to the settings.
    EXPECT_EQ(Store().GetString("zp_language"), "LANG_ES");
}

TEST_F(StageScene, OpensWithTheLimboAndStartsTheFirstAttempt)
{
    ZP::GameMaster& master = EnterStage("test_flat");
    Frames(2);
    StageController& stage = Stage();
    LimboController* limbo = LimboOf(stage);
    ASSERT_NE(limbo, nullptr);
    EXPECT_TRUE(limbo->Covering());
    EXPECT_EQ(limbo->AttemptsText(), "First attempt");
    EXPECT_EQ(limbo->TitleText(), "Sunrise in Tlaquepaque");
    EXPECT_EQ(stage.TotalPickUps, 2);

    // Timing starts when the scene reports ready, so loading does not count towards the intervals
    // measured next.
    RunUntil([&] { return master.SceneReady; });
    ASSERT_TRUE(master.SceneReady);
    // 2 s hold, 0.5 s slide, 1.25 s countdown.
    RunSeconds(2.4);
    // The three parts add up to 3.75 s. At 2.4 s the run must not have begun, and 1.5 s later, at
    // 3.9 s, it must have.
    EXPECT_FALSE(stage.Run->PhaseHasBegun());
    RunSeconds(1.5);
    EXPECT_TRUE(stage.Run->PhaseHasBegun());
    // The limbo is switched off altogether once the run has begun, not merely moved out of view.
    EXPECT_FALSE(limbo->GetGameObject().ActiveSelf());
    EXPECT_EQ(stage.Run->Attempts(), 1);
    const float x = RunnerX();
    RunSeconds(1.0);
    EXPECT_GT(RunnerX(), x + 3.0f) << "the runner runs";
}

TEST_F(StageScene, RetryStartsOverWhileContinueKeepsTheAttemptAndItsNotes)
{
    // One row describes a way back from death: what to press, the coins on entry, then the attempt
    // count, continue flag, notes, position and hold time expected afterwards.
    struct Case {
        const char* button;
        const char* confirm; // the continue unfolds first, then go buys it
        int wallet;
        int attempts;
        bool usedContinues;
        int notesShown;
        float respawnX;
        float hold;
    };
    // Retry goes to attempt 2 at x = 0 with no notes. Continue stays in attempt 1 at the progress
    // point, x = 15, with both notes, and has a shorter hold.
    const Case cases[] = {
        {"RetryButton", nullptr, 0, 2, false, 0, 0.0f, 2.0f},
        {"ContinueButton", "FloatingGo", 80, 1, true, 2, 15.0f, 1.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Both cases run inside one test body, so the world is rebuilt by hand and the scenes are
        // registered again before the next stage is entered.
        ResetWorld();
        ZP::RegisterScenes();
        StageController& stage = UntilRunning("test_flat", c.wallet);
        // At x = 17 the runner is past the progress point at 15 and has taken both notes; the next
        // two assertions confirm it.
        RunUntil([] { return RunnerX() > 17.0f; });
        ASSERT_TRUE(stage.Run->HasProgressPoint());
        ASSERT_EQ(stage.CurrentPickUps, 2);
        Kill();
        ASSERT_TRUE(HudOf(stage).RetryPanelShown());
        RunSeconds(1.1); // the panel takes presses after 1 s
        // The balance is read before the press because a continue is paid for as soon as it is
        // confirmed.
        const int walletBefore = stage.Master->PlayerCoins();
        Click(c.button);
        if (c.confirm) {
            RunSeconds(0.4); // the floating buttons grow in
            Click(c.confirm);
        }
        // Retry: the other buttons hide, the limbo covers, the attempt is set up behind it.
        // Continue: paid at once, the flash covers and the runner reappears at the point.
        RunUntil([&] { return stage.Run->Attempts() == c.attempts && stage.Run->UsedContinues() == c.usedContinues &&
                              stage.GetPlayerCore()->IsLocked() && !stage.GetPlayerCore()->IsDead(); },
                 3.0f);
        EXPECT_EQ(stage.Run->Attempts(), c.attempts);
        EXPECT_EQ(stage.Run->UsedContinues(), c.usedContinues);
        EXPECT_EQ(HudOf(stage).ShownNotes(), c.notesShown);
        EXPECT_EQ(stage.CurrentPickUps, c.notesShown);
        // The runner is still locked at this moment, so it stands exactly on the respawn point and
        // a tight tolerance works.
        EXPECT_NEAR(RunnerX(), c.respawnX, 0.01f);
        int activeNotes = 0;
        for (GameObject* note : GameObject::FindGameObjectsWithTag("Respawn")) activeNotes += note->ActiveInHierarchy();
        // With two notes in the level, a retry leaves 2 - 0 = 2 active and a continue 2 - 2 = 0.
        EXPECT_EQ(activeNotes, 2 - c.notesShown) << "a retry brings every note back, a continue keeps them taken";
        if (c.usedContinues) {
            // A continue costs 50 coins, so the wallet of 80 drops to 30.
            EXPECT_EQ(stage.Master->PlayerCoins(), walletBefore - 50);
        }
        // The hold before the runner is handed back.
        const float held = RunUntil([&] { return !stage.GetPlayerCore()->IsLocked(); }, 4.0f);
        // The measurement starts once the respawn is set up and the runner is alive but locked, so
        // it covers just the hold and not the transition before it.
        EXPECT_NEAR(held, c.hold, 0.05f);
        const float x = RunnerX();
        RunSeconds(0.5);
        EXPECT_GT(RunnerX(), x + 1.5f);
    }
}

TEST_F(StageScene, ContinueIsRefusedWithoutCoinsAndItsTogglePreviewsTheGhost)
{
    // The wallet is one coin short of the price of 50.
    StageController& stage = UntilRunning("test_flat", 49);
    RunUntil([] { return RunnerX() > 17.0f; });
    Kill();
    RunSeconds(1.1);
    ContinueRewind* rewind = stage.Rewind.Get();
    ASSERT_NE(rewind, nullptr);
    ASSERT_NE(rewind->Ghost(), nullptr) << "the ghost was made from the character";
    // The starting position is kept before the toggle is pressed, as the reference for how far the
    // ghost has flown.
    const glm::vec3 start = rewind->GhostPosition();

    // Unfold the continue for 0.4 s: the ghost flies 40 % of the way back, then returns as it folds.
    Click("ContinueToggle");
    RunSeconds(0.4);
    EXPECT_TRUE(rewind->IsRewinding());
    EXPECT_TRUE(rewind->Ghost()->ActiveSelf());
    // The timer covers the 0.4 s and also the frames that Click runs itself, hence 0.43.
    EXPECT_NEAR(rewind->RewindTimer(), 0.43f, 0.03f);
    // The ghost must have covered more than 30 % of the way back to x = 15. From a start at 17 the
    // limit is 17 - 0.3 * 2 = 16.4, while 40 % of the way would be 16.2.
    EXPECT_LT(rewind->GhostPosition().x, start.x - 0.3f * (start.x - 15.0f));
    Click("ContinueToggle");
    // Folding runs the timer back down, and 0.45 s is a little longer than the 0.43 s it had
    // gathered.
    RunSeconds(0.45);
    EXPECT_FLOAT_EQ(rewind->RewindTimer(), 0.0f);
    // The ghost is hidden shortly after the timer reaches 0, so two more frames pass before the
    // check.
    Frames(2);
    EXPECT_FALSE(rewind->Ghost()->ActiveSelf());

    Click("ContinueButton");
    RunSeconds(0.4);
    Click("FloatingGo");
    // A granted continue would have been paid and under way by now, so unchanged coins and a
    // visible panel show the refusal.
    RunSeconds(1.0);
    EXPECT_EQ(stage.Master->PlayerCoins(), 49) << "49 coins do not buy a continue";
    EXPECT_FALSE(stage.Run->UsedContinues());
    EXPECT_TRUE(HudOf(stage).RetryPanelShown());
}

TEST_F(StageScene, BankingDoublesTheStageCoinsBehindTheLimbo)
{
    // With 37 stage coins the wallet goes from 100 to 174. The second case checks that the
    // transition also works with nothing to bank.
    for (int stageCoins : {37, 0}) {
        SCOPED_TRACE(stageCoins);
        ResetWorld();
        ZP::RegisterScenes();
        StageController& stage = UntilRunning("test_flat", 100);
        Kill();
        RunSeconds(1.1);
        stage.StageCoins = stageCoins;
        // The transition is started directly rather than through a button, so the times below
        // count from this call.
        stage.LimboAnimationStart(ZP::LimboTransitionType::normal);
        LimboController& limbo = *LimboOf(stage);
        RunSeconds(0.41);
        EXPECT_EQ(stage.Master->PlayerCoins(), 100) << "not banked before 0.425 s";
        // The total is now 0.44 s, just past the banking moment at 0.425 s.
        RunSeconds(0.03);
        EXPECT_EQ(stage.Master->PlayerCoins(), 100 + 2 * stageCoins);
        EXPECT_EQ(stage.StageCoins, 0);
        EXPECT_FALSE(limbo.Covering()) << "still sliding in";
        RunSeconds(0.8); // 1.24 s
        EXPECT_TRUE(limbo.Covering()) << "covered from 0.5 s to 1.3 s";
        RunSeconds(0.1); // 1.34 s: sliding out
        EXPECT_LT(limbo.PanelX(), 0.0f);
        RunSeconds(0.5);
        EXPECT_FALSE(limbo.GetGameObject().ActiveSelf());
        // The normal transition also starts the next attempt behind the cover.
        EXPECT_EQ(stage.Run->Attempts(), 2);
    }
}

TEST_F(StageScene, LimboShowsTheAttemptAboutToStartAndTheAttemptsWhenLeaving)
{
    StageController& stage = UntilRunning();
    LimboController& limbo = *LimboOf(stage);
    for (int retry = 0; retry < 2; ++retry) {
        Kill();
        RunSeconds(1.1);
        Click("RetryButton");
        RunSeconds(0.5);
        // The limbo names the coming attempt: the first pass, with retry at 0, expects "Attempt 2"
        // while the run still has attempt 1 behind it.
        EXPECT_EQ(limbo.AttemptsText(), "Attempt " + std::to_string(retry + 2));
        // The runner has to be handed back before it is killed again, or the next death would fall
        // into the running transition.
        RunUntil([&] { return !stage.GetPlayerCore()->IsLocked(); }, 5.0f);
    }
    ASSERT_EQ(stage.Run->Attempts(), 3);
    Kill();
    RunSeconds(1.1);
    Click("ExitButton");
    RunSeconds(0.5);
    EXPECT_TRUE(stage.ExitingStage);
    // No new attempt follows when leaving, so the text keeps the current count of 3 instead of
    // moving on to 4.
    EXPECT_EQ(limbo.AttemptsText(), "Attempt 3");
    RunSeconds(3.0);
    EXPECT_EQ(SceneManager::GetActiveScene().BuildIndex, ZP::SCENE_MENU);
}

TEST_F(StageScene, LeavingAfterTheFirstAttemptSaysFirstAttempt)
{
    StageController& stage = UntilRunning();
    Kill();
    RunSeconds(1.1);
    Click("ExitButton");
    RunSeconds(0.5);
    // A count of 1 has its own wording, here as on the opening limbo.
    EXPECT_EQ(LimboOf(stage)->AttemptsText(), "First attempt");
}

TEST_F(StageScene, AFlawlessRunEarnsThePrizeTheMedalAndHandsOverToThePlaza)
{
    StageController& stage = UntilRunning("test_flat", 10);
    RunUntil([&] { return stage.FinishLineReached; });
    ASSERT_TRUE(stage.FinishLineReached);
    EXPECT_EQ(stage.Results->RunPerformance, "2-2");
    EXPECT_TRUE(stage.Results->FinalHasRunMedalState);
    // The coins are noted at the finish, so the prize can be checked as a difference whatever was
    // picked up on the way.
    const int coins = stage.StageCoins;
    // The checks fall at 0.45, 0.55, 1.10 and 1.20 s after the finish, on either side of the
    // banner at 0.5 s and the prize at 1.15 s.
    RunSeconds(0.45);
    EXPECT_FALSE(HudOf(stage).FlawlessShown());
    RunSeconds(0.1);
    EXPECT_TRUE(HudOf(stage).FlawlessShown()) << "banner at +0.5 s";
    RunSeconds(0.55);
    EXPECT_EQ(stage.StageCoins, coins) << "prize not before +1.15 s";
    RunSeconds(0.1);
    EXPECT_EQ(stage.StageCoins, coins + 250);

    // The runner stops on the plaza's standing point, 6 past the finish; the level goes.
    RunUntil([&] { return stage.Run->PhaseCompleted(); });
    ASSERT_TRUE(stage.Run->PhaseCompleted());
    // The finish stands at x = 30, and 30 + 6 gives 36.
    EXPECT_NEAR(RunnerX(), 36.0f, 0.01f);
    Frames(1);
    EXPECT_EQ(stage.StageVisuals(), nullptr);
    // The rhythm part plays out before the results.
    RunUntil([&] { return HudOf(stage).ResultsShown(); }, 20.0f);
    ASSERT_TRUE(HudOf(stage).ResultsShown());
    EXPECT_TRUE(stage.Results->Processed());
    // Nothing presses the lanes in this test, so the serenade fails and adds no bonus to the
    // coins.
    EXPECT_EQ(stage.Results->SerenatePerformance, "failed");

    // The amount is worked out before the key press because banking empties StageCoins. Coins are
    // doubled on the way out: 250 of them would bank as 500 and turn the wallet of 10 into 510.
    const int banked = 2 * stage.StageCoins;
    RunSeconds(0.6);
    Input::Inject::KeyDown(Input::Key::Return);
    Frames(1);
    Input::Inject::KeyUp(Input::Key::Return);
    // Half a second is past the 0.425 s at which the limbo banks the coins.
    RunSeconds(0.5);
    EXPECT_EQ(stage.Master->PlayerCoins(), 10 + banked);
    RunSeconds(3.0);
    EXPECT_EQ(SceneManager::GetActiveScene().BuildIndex, ZP::SCENE_MENU);
}

TEST_F(StageScene, ARunWithARetryIsNotFlawless)
{
    StageController& stage = UntilRunning();
    Kill();
    RunSeconds(1.1);
    Input::Inject::KeyDown(Input::Key::Return); // Enter retries on the death panel
    Frames(1);
    Input::Inject::KeyUp(Input::Key::Return);
    RunUntil([&] { return stage.FinishLineReached; });
    ASSERT_EQ(stage.Run->Attempts(), 2);
    // The banner of a flawless run appears 0.5 s after the finish, so 1.5 s is ample time for a
    // wrong one to show.
    RunSeconds(1.5);
    EXPECT_FALSE(HudOf(stage).FlawlessShown());
}

TEST_F(StageScene, EscapePausesAndResumesWithoutRestartingTheMusic)
{
    StageController& stage = UntilRunning();
    Input::Inject::KeyDown(Input::Key::Escape);
    Frames(1);
    Input::Inject::KeyUp(Input::Key::Escape);
    Frames(1);
    EXPECT_TRUE(stage.UI->IsPaused);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_TRUE(GameObject::Find("PausePanel") != nullptr);
    const float x = RunnerX();
    // Frames go on running during the pause, but with a time scale of 0 the game does not advance.
    RunSeconds(0.5);
    EXPECT_FLOAT_EQ(RunnerX(), x) << "nothing moves while paused";
    // The resume button has to react although the time scale is 0, so the interface cannot depend
    // on scaled time here.
    Click("ResumeButton");
    EXPECT_FALSE(stage.UI->IsPaused);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    RunSeconds(0.5);
    EXPECT_GT(RunnerX(), x + 1.5f);
}

TEST_F(StageScene, PausingTheRhythmPartLetsGoOfEveryLane)
{
    StageController& stage = UntilRunning();
    // The whole run has to be played before notes scroll, so this wait gets a longer limit than
    // the default 20 s.
    RunUntil([&] { return RhythmOf(stage).ScrollNotes; }, 30.0f);
    ASSERT_TRUE(RhythmOf(stage).ScrollNotes);
    const Input::Key keys[] = {Input::Key::D, Input::Key::F, Input::Key::J, Input::Key::K};
    for (Input::Key key : keys) Input::Inject::KeyDown(key);
    Frames(2);
    // All four lanes must be held before the pause, otherwise finding them released afterwards
    // would prove nothing.
    for (NoteType lane : {NoteType::a, NoteType::b, NoteType::c, NoteType::d}) ASSERT_TRUE(RhythmOf(stage).LaneHeld(lane));
    // The four keys stay down through the pause, so the lanes can have been released only by
    // pausing, not by a key coming up.
    Input::Inject::KeyDown(Input::Key::Escape);
    Frames(1);
    Input::Inject::KeyUp(Input::Key::Escape);
    Frames(1);
    ASSERT_TRUE(stage.UI->IsPaused);
    for (NoteType lane : {NoteType::a, NoteType::b, NoteType::c, NoteType::d})
        EXPECT_FALSE(RhythmOf(stage).LaneHeld(lane)) << "a held note must not stay pressed through a pause";
    // The keys are let go at the very end, after the checks that need them held.
    for (Input::Key key : keys) Input::Inject::KeyUp(key);
}

TEST_F(StageScene, ABrokenLevelIsLoggedAndLeavesForTheMenu)
{
    // This level has a start but no finish, so it builds without trouble and then fails the check
    // for required tags.
    Resources::RegisterBuilder("Stages/broken_nofinish", [](GameObject& root) {
        GameObject::Create("Start", &root.GetTransform())->SetTag("Start");
    });
    // An unknown component type makes the build itself fail, which is reported with a different
    // message.
    Resources::RegisterBuilder("Stages/broken_component", [](GameObject& root) {
        Prefab::Build(Json::parse(R"({"name": "Start", "tag": "Start", "components": [{"type": "NoSuchThing"}]})"),
                      "Stages/broken_component.json", &root.GetTransform());
    });
    // The third name has no builder registered above, so the lookup of the resource fails. The
    // builders are registered once, before the loop, and serve every case despite the resets.
    const std::pair<const char*, const char*> cases[] = {
        {"broken_nofinish", "ZP-Error: Stages/broken_nofinish.json: no object tagged \"Finish\""},
        {"broken_component", "ZP-Error: Stages/broken_component.json: the level failed to build"},
        {"no_such_level", "ZP-Error: Stages/no_such_level.json: no such stage resource"},
    };
    for (auto [resource, message] : cases) {
        SCOPED_TRACE(resource);
        ResetWorld();
        ZP::RegisterScenes();
        // Capturing begins before the stage is entered, since the level may be built and rejected
        // during the first frames.
        Log::Capture log;
        EnterStage(resource);
        RunSeconds(2.0);
        EXPECT_TRUE(log.Contains(message));
        EXPECT_EQ(SceneManager::GetActiveScene().BuildIndex, ZP::SCENE_MENU);
    }
}

TEST_F(StageScene, TheDeathPanelTakesOnePressUntilItIsShownAgain)
{
    StageController& stage = UntilRunning();
    Kill();
    RunSeconds(1.1);
    Click("RetryButton");
    // Exit is still on screen while the other buttons hide; its press must not start a second action.
    ASSERT_TRUE(HudOf(stage).RetryPanelLocked());
    Click("ExitButton");
    RunSeconds(1.0);
    // The exit press came while the panel was locked, so the retry alone goes through and the
    // attempt count reaches 2.
    EXPECT_FALSE(stage.ExitingStage);
    RunUntil([&] { return !stage.GetPlayerCore()->IsLocked(); }, 5.0f);
    EXPECT_EQ(stage.Run->Attempts(), 2);
    Kill();
    EXPECT_FALSE(HudOf(stage).RetryPanelLocked()) << "shown again: presses count again";
}

TEST_F(StageScene, ShowingTheDeathPanelAgainFoldsTheContinueAndChecksItAnew)
{
    // A wallet of 80 pays for one continue and leaves 30, too little for the second one tried
    // further down.
    StageController& stage = UntilRunning("test_flat", 80);
    RunUntil([] { return RunnerX() > 17.0f; });
    Kill();
    RunSeconds(1.1);
    ZP::Gameplay::ContinueButton* button = HudOf(stage).RetryContinueButton();
    ASSERT_NE(button, nullptr);
    auto* cost = GameObject::Find("Cost")->GetComponent<UI::Text>();
    // The colour is read while the continue is affordable, as the reference for the comparison
    // after the coins have run low.
    const Color ownColour = cost->GetColor();
    Click("ContinueButton");
    EXPECT_TRUE(button->IsToggled);
    RunSeconds(0.4);
    Click("FloatingGo");
    RunUntil([&] { return !stage.GetPlayerCore()->IsLocked(); }, 4.0f);
    ASSERT_EQ(stage.Master->PlayerCoins(), 30);

    Kill();
    RunSeconds(1.1);
    // The first continue left the button unfolded, so showing the panel again has to fold it.
    EXPECT_FALSE(button->IsToggled);
    // Usable depends on the progress point and not on the wallet: with 30 coins the button can
    // still be unfolded, and the purchase itself is what gets refused.
    EXPECT_TRUE(button->IsUsable()) << "the continue restarted at the checkpoint";
    EXPECT_NE(cost->GetColor(), ownColour) << "30 coins: the cost shows red";
    Click("ContinueButton");
    RunSeconds(0.4);
    Click("FloatingGo");
    RunSeconds(0.5);
    EXPECT_EQ(stage.Master->PlayerCoins(), 30) << "refused";
    EXPECT_FALSE(HudOf(stage).RetryPanelLocked()) << "a refusal leaves retry and exit usable";

    // Retry is pressed right after the refusal, which shows in practice that the panel was not
    // locked by it.
    Click("RetryButton");
    RunUntil([&] { return stage.Run->Attempts() == 2 && !stage.GetPlayerCore()->IsLocked(); }, 5.0f);
    // The runner dies straight after the start, well before x = 15, so the new attempt has no
    // progress point to continue from.
    Kill();
    RunSeconds(1.1);
    EXPECT_FALSE(button->IsToggled);
    EXPECT_FALSE(button->IsUsable()) << "a fresh attempt has no checkpoint yet";
}

TEST_F(StageScene, ResultsGrantTheRhythmBonusForExcellentAndPerfectOnly)
{
    // A null log means that no message about missing bonus coins may appear.
    struct Case {
        ZP::SerenataResult result;
        bool enteredAtRhythm;
        int bonus;
        const char* log;
        const char* notes;
    };
    // The last row is a perfect serenade entered directly at the rhythm part: it gives no bonus,
    // logs nothing about it, and shows dashes for the notes because no run was played.
    const Case cases[] = {
        {ZP::SerenataResult::perfect, false, 150, nullptr, "2 / 2"},
        {ZP::SerenataResult::excellent, false, 50, nullptr, "2 / 2"},
        {ZP::SerenataResult::good, false, 0, "ZP-Log: No bonus coins for good performance.", "2 / 2"},
        {ZP::SerenataResult::failed, false, 0, "ZP-Log: No bonus coins for failed performance.", "2 / 2"},
        {ZP::SerenataResult::perfect, true, 0, nullptr, "--/--"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.result));
        ResetWorld();
        ZP::RegisterScenes();
        StageController& stage = UntilRunning();
        // The state a finished run would leave is set by hand, so the results can be called
        // without playing the level through.
        stage.Master->JumpToSerenata = c.enteredAtRhythm;
        stage.FinishLineReached = true;
        stage.StageCoins = 100;
        Log::Capture log;
        stage.UI->CallResults(StageResultsPanel(2, 2, c.result, 5, 4, 3, 2, true, false, "100"));
        // The bonus is added to the stage coins at once, while the label still reads 100 until its
        // animation has counted up.
        EXPECT_EQ(stage.StageCoins, 100 + c.bonus);
        if (c.log) {
            EXPECT_TRUE(log.Contains(c.log));
            // The prefix must appear once, not be added a second time by the logging call.
            EXPECT_FALSE(log.Contains("ZP-Log: ZP-Log:"));
        } else {
            EXPECT_FALSE(log.Contains("No bonus coins"));
        }
        auto text = [](const char* path) {
            return GameObject::Find("ResultsPanel")->GetTransform().Find(path)->GetComponent<UI::Text>()->GetText();
        };
        EXPECT_EQ(text("Notes/Value"), c.notes);
        EXPECT_EQ(text("Counts/Perfect/Value"), ": 5");
        EXPECT_EQ(text("Counts/Miss/Value"), ": 2");
        EXPECT_EQ(text("Coins/Value"), "100");
        RunSeconds(6.0); // the bonus pops in at 3.1 s and is counted from 4.3 s
        // With a bonus the label ends on the formatted total, such as 250 for perfect and 150 for
        // excellent; without one it stays at 100.
        EXPECT_EQ(text("Coins/Value"), c.bonus ? Engine::UI::FormatN0(static_cast<int64_t>(100 + c.bonus)) : "100");
    }
}

TEST_F(StageScene, ShareLocksTheResultsButtonsUntilTheShareScreenCloses)
{
    StageController& stage = UntilRunning();
    RunUntil([&] { return stage.Run->PhaseCompleted(); });
    RunUntil([&] { return HudOf(stage).ResultsShown(); }, 20.0f);
    ASSERT_TRUE(HudOf(stage).ResultsShown());
    RunSeconds(1.0);
    EXPECT_EQ(Texts("RetryButton/Label"), "Exit stage");
    Click("ShareButton");
    EXPECT_TRUE(HudOf(stage).ResultsButtonsLocked());
    // The callback is called directly, going around the locked button, to show that the stage
    // itself ignores the action while sharing.
    HudOf(stage).StageButtonsCallback(0, ZP::StageUIButtonsType::btnRetry);
    RunSeconds(0.5);
    EXPECT_FALSE(stage.ExitingStage) << "exit while sharing is ignored";
    // The card closes from its back button once it has shared; the stage then releases the row.
    RunUntil([] { return GameObject::Find("ShareBackButton") != nullptr; }, 5.0f);
    Click("ShareBackButton");
    RunSeconds(1.0);
    EXPECT_FALSE(HudOf(stage).ResultsButtonsLocked());
    // The same button that was ignored during sharing now works, which confirms that the row was
    // released.
    Click("RetryButton");
    EXPECT_TRUE(stage.ExitingStage) << "after the rhythm part, retry leaves the stage";
}
