// The wave HUD on its real template, driven by a stand-in wave controller through real frames:
// pause only while a wave plays, the results' texts, layout and one-press lock, the retry, and
// the wide-screen margins.
#include "support/GameTest.h"

#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/scene/Prefab.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/Widgets.h"
#include "ui/ingame/IWaveGame.h"
#include "ui/ingame/StageUIButton.h"
#include "ui/ingame/WaveHud.h"

using namespace Engine;
using ZP::Gameplay::StageUIButton;
using ZP::Gameplay::WaveHud;

namespace {

// Counts what the HUD asks of its controller.
class FakeWaveGame : public Behaviour, public ZP::Gameplay::IWaveGame {
    ZP_COMPONENT(FakeWaveGame, Behaviour)
public:
    int Wave = 1;
    int Coins = 0;
    // The tests switch this by hand; the HUD reads it through WavePlaying to decide whether a
    // pause is allowed.
    bool Playing = false;
    int ReadyChecks = 0, Pauses = 0, Resumes = 0, Restarts = 0, Exits = 0, Shares = 0;

    bool RestartPending() const override { return false; }
    void LimboScreenCovered(ZP::LimboTransitionType) override {}
    void LimboAnimationCallback(ZP::LimboTransitionType) override {}
    // The HUD gets no audio source from this controller, so everything in these tests has to run
    // without one.
    Audio::AudioSource* EffectsSource() override { return nullptr; }
    void CheckAssetsReady() override { ++ReadyChecks; }
    int CurrentWave() const override { return Wave; }
    int WaveCoins() const override { return Coins; }
    bool WavePlaying() const override { return Playing; }
    void PauseGame() override { ++Pauses; }
    void ResumeGame() override { ++Resumes; }
    void RestartWaves() override { ++Restarts; }
    void ExitGamePre() override { ++Exits; }
    void ShowShareScreen() override { ++Shares; }
};

class WaveHudTest : public ZP::Testing::GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // Injected input is shared state. Resetting it before and after each test keeps a held key
        // or button from leaking into the next one.
        Input::Reset();
    }
    void TearDown() override
    {
        Input::Reset();
        // Several tests change the screen size, which is global, so it goes back to 1280x720 for
        // whatever runs next.
        Screen::SetSize(1280, 720);
        GameTest::TearDown();
    }

    // The HUD started up for the stand-in, the scene ready.
    void Build()
    {
        GameObject* game = GameObject::Create("Game");
        _game = game->AddComponent<FakeWaveGame>();
        _hud = game->AddComponent<WaveHud>();
        // Both components live through one frame before StartUp connects them. SceneReady is set
        // only after that, and the second frame lets the HUD run with it.
        Frames(1);
        _hud->StartUp(*_game);
        ZP::GameUtilities::GetGameMaster().SceneReady = true;
        Frames(1);
    }

    // Fails the wave and waits until every results button has risen into place.
    void OpenResults(int wave, int coins)
    {
        _game->Wave = wave;
        _game->Coins = coins;
        // FirstWave opens the results row for presses and FailedWave then brings the results up.
        // The wait adds up to 3.35 seconds; a shorter one could have Click aim at a button that is
        // still moving.
        _hud->FirstWave();
        _hud->FailedWave();
        RunSeconds(2.0 + 0.6 + 0.55 + 0.2);
    }

    static glm::vec2 Centre(const UI::RectTransform& rect)
    {
        // Corners 0 and 2 are diagonal opposites, so their average is the middle: (100, 50) and
        // (300, 150) give (200, 100).
        glm::vec3 corners[4];
        rect.GetWorldCorners(corners);
        return glm::vec2((corners[0] + corners[2]) * 0.5f);
    }
    static void Click(StageUIButton& button)
    {
        // Sends a real pointer press through the input system instead of calling the button, so
        // the HUD's locks are tested too. Press and release get a frame each, so that both are
        // seen as separate events.
        const glm::vec2 at = Centre(*button.Rect());
        Input::Inject::MouseDown(at);
        Frames(1);
        Input::Inject::MouseUp(at);
        Frames(1);
    }
    static void BackKey()
    {
        Input::Inject::KeyDown(Input::Key::Escape);
        Frames(1);
        Input::Inject::KeyUp(Input::Key::Escape);
        Frames(1);
    }

    FakeWaveGame* _game = nullptr;
    WaveHud* _hud = nullptr;
};

} // namespace

// The last test's JSON names the component by this string, so the two must stay the same.
ZP_DEFINE_COMPONENT(FakeWaveGame, "WaveHudTestGame")

TEST_F(WaveHudTest, StartsReadyWithTheWaveCounterAndTheResultsRolledUp)
{
    Build();
    EXPECT_TRUE(_hud->Ready);
    EXPECT_EQ(_game->ReadyChecks, 1);
    EXPECT_EQ(_hud->WaveCounterText(), "#1");
    EXPECT_FALSE(_hud->ResultsShown());
    EXPECT_FALSE(_hud->AllowBackButton);
    ASSERT_NE(_hud->PauseButton(), nullptr);
    // StartUp alone leaves the pause button unusable; tests that need it call EnablePauseButton
    // themselves.
    EXPECT_FALSE(_hud->PauseButton()->IsInteractable());
    _game->Wave = 12;
    _hud->UpdateLabels();
    EXPECT_EQ(_hud->WaveCounterText(), "#12");
}

// Pausing between waves ran the pause over the limbo's slides: every way in refuses then.
TEST_F(WaveHudTest, PausesOnlyWhileAWavePlays)
{
    Build();
    _hud->EnablePauseButton();
    struct Way {
        const char* name;
        void (*pause)(WaveHud&);
    };
    // The lambdas capture nothing, which is what lets them convert to the plain function pointer
    // in Way. The back key ignores its argument because it goes through injected input.
    const Way ways[] = {
        {"pause button", [](WaveHud& hud) { hud.PauseResume(); }},
        {"back key", [](WaveHud&) { BackKey(); }},
        {"focus loss", [](WaveHud& hud) { hud.OnApplicationFocus(false); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        _game->Playing = false;
        way.pause(*_hud);
        EXPECT_FALSE(_hud->IsPaused);
        EXPECT_FALSE(_hud->PausePanelShown());
        EXPECT_EQ(_game->Pauses, 0);

        _game->Playing = true;
        way.pause(*_hud);
        EXPECT_TRUE(_hud->IsPaused);
        EXPECT_TRUE(_hud->PausePanelShown());
        EXPECT_EQ(_game->Pauses, 1);
        // A wave that ended under the pause still lets the player resume.
        _game->Playing = false;
        // PauseResume works as a toggle. Only the pausing half depends on a wave playing; if
        // resuming did too, the player would be stuck under the panel here.
        _hud->PauseResume();
        EXPECT_FALSE(_hud->IsPaused);
        EXPECT_FALSE(_hud->PausePanelShown());
        EXPECT_EQ(_game->Resumes, 1);
        // The same controller serves all three ways, so the counts return to zero for the next
        // round's exact checks.
        _game->Pauses = _game->Resumes = 0;
    }
}

TEST_F(WaveHudTest, ResultsShowTheWaveAndCoinsWithRetryExitAndShareInARow)
{
    // The size is set before the HUD is built, so the layout is made for this width from the
    // start.
    Screen::SetSize(1920, 1080);
    Build();
    _hud->EnablePauseButton();
    OpenResults(14, 12345);
    EXPECT_TRUE(_hud->ResultsShown());
    EXPECT_FALSE(_hud->AllowBackButton);
    EXPECT_EQ(_hud->ResultsWaveText(), "14");
    EXPECT_EQ(_hud->ResultsCoinsText(), "12,345");
    StageUIButton* retry = _hud->ResultsRetry();
    StageUIButton* exit = _hud->ResultsExit();
    StageUIButton* share = _hud->ResultsShare();
    ASSERT_TRUE(retry && exit && share);
    EXPECT_EQ(retry->Type(), ZP::StageUIButtonsType::btnRetry);
    EXPECT_EQ(exit->Type(), ZP::StageUIButtonsType::btnExit);
    EXPECT_EQ(share->Type(), ZP::StageUIButtonsType::btnShare);
    // Left to right, apart, all on screen and pressable.
    const float left = Centre(*retry->Rect()).x, middle = Centre(*exit->Rect()).x, right = Centre(*share->Rect()).x;
    // Compares facing edges, not just centres: retry's centre plus half its width must stay left
    // of exit's centre minus half its width, so the buttons cannot overlap.
    EXPECT_LT(left + retry->Rect()->Size().x * 0.5f, middle - exit->Rect()->Size().x * 0.5f);
    EXPECT_LT(middle + exit->Rect()->Size().x * 0.5f, right - share->Rect()->Size().x * 0.5f);
    EXPECT_GT(left, 0.0f);
    EXPECT_LT(right, static_cast<float>(Screen::Width()));
    for (StageUIButton* button : {retry, exit, share}) EXPECT_TRUE(button->IsUsable());
}

// Share, then exit before the share screen closed: the exit press is ignored, and usable again
// once the share screen is gone.
TEST_F(WaveHudTest, ResultsButtonsTakeOnePressUntilTheShareScreenCloses)
{
    Screen::SetSize(1920, 1080);
    Build();
    OpenResults(3, 40);
    Click(*_hud->ResultsShare());
    EXPECT_EQ(_game->Shares, 1);
    EXPECT_TRUE(_hud->ResultsButtonsLocked());
    // Both clicks land on buttons that are on screen, but the press on share has locked the whole
    // row, so neither reaches the controller.
    Click(*_hud->ResultsExit());
    Click(*_hud->ResultsRetry());
    EXPECT_EQ(_game->Exits, 0);
    EXPECT_EQ(_game->Restarts, 0);

    // Stands for the share screen closing. The buttons get 0.3 seconds to become usable again, and
    // the next press locks the row once more.
    _hud->ReleaseShareButton();
    RunSeconds(0.3);
    EXPECT_FALSE(_hud->ResultsButtonsLocked());
    for (StageUIButton* button : {_hud->ResultsRetry(), _hud->ResultsExit(), _hud->ResultsShare()})
        EXPECT_TRUE(button->IsUsable());
    Click(*_hud->ResultsExit());
    EXPECT_EQ(_game->Exits, 1);
    EXPECT_TRUE(_hud->ResultsButtonsLocked());
}

TEST_F(WaveHudTest, RetryRestartsTheWavesAndTheResultsRollBackUp)
{
    Screen::SetSize(1920, 1080);
    Build();
    auto* coinsBox = _hud->OverlayCanvas()->GetTransform().Find("Top/NewCoins")->GetComponent<UI::RectTransform>();
    // The resting position is noted before the results open, because the box is hidden while they
    // show.
    const glm::vec2 home = coinsBox->AnchoredPosition;
    OpenResults(2, 10);
    EXPECT_FALSE(coinsBox->GetGameObject().ActiveInHierarchy());
    Click(*_hud->ResultsRetry());
    EXPECT_EQ(_game->Restarts, 1);
    // The run's coins come back to their place while the limbo covers the screen.
    RunSeconds(1.5 + 0.5 + 0.1);
    EXPECT_TRUE(coinsBox->GetGameObject().ActiveInHierarchy());
    EXPECT_NEAR(coinsBox->AnchoredPosition.x, home.x, 0.01f);
    EXPECT_NEAR(coinsBox->AnchoredPosition.y, home.y, 0.01f);
    // Rolls the results away but leaves the row locked. Only the FirstWave call below unlocks it,
    // so a late press cannot restart a second time.
    _hud->RestartGamePost();
    EXPECT_FALSE(_hud->ResultsShown());
    // RestartWaves only counts in this controller, so the test puts the wave back to 1 itself.
    _game->Wave = 1;
    _hud->UpdateLabels();
    EXPECT_EQ(_hud->WaveCounterText(), "#1");
    // A press before the next first wave does nothing; after it the row is open again.
    EXPECT_TRUE(_hud->ResultsButtonsLocked());
    _hud->FirstWave();
    EXPECT_FALSE(_hud->ResultsButtonsLocked());
}

TEST_F(WaveHudTest, WideScreensMoveThePauseButtonAndWaveCounterIn)
{
    struct Case {
        int width, height;
        float shift;
    };
    float narrowPause = 0.0f, narrowCounter = 0.0f;
    // The 1920 case must come first: it records the positions that the wider case is measured
    // against. At 2340x1080 both elements sit 75 units further right than there.
    for (const Case& c : {Case{1920, 1080, 0.0f}, Case{2340, 1080, 75.0f}}) {
        SCOPED_TRACE(c.width);
        // Build runs twice in this test; clearing the world first keeps the earlier HUD from
        // staying alive beside the new one.
        ResetWorld();
        Screen::SetSize(c.width, c.height);
        Build();
        auto* pause = _hud->PauseButton()->GetComponent<UI::RectTransform>();
        auto* counter =
            _hud->OverlayCanvas()->GetTransform().Find("Top/WaveCounter")->GetComponent<UI::RectTransform>();
        if (c.shift == 0.0f) {
            narrowPause = pause->AnchoredPosition.x;
            narrowCounter = counter->AnchoredPosition.x;
            continue;
        }
        EXPECT_FLOAT_EQ(pause->AnchoredPosition.x, narrowPause + c.shift);
        EXPECT_FLOAT_EQ(counter->AnchoredPosition.x, narrowCounter + c.shift);
    }
}

TEST_F(WaveHudTest, AMissingTemplateIsLoggedAndTheWavesStillRun)
{
    Log::Capture log;
    // Built from JSON because the template name has to be set on the component before it starts,
    // which Build does not do.
    GameObject* game = Prefab::Build(
        Json::parse(R"({"name": "Game", "components": [{"type": "WaveHudTestGame"},
                        {"type": "WaveHud", "_hudResource": "UI/NoSuchHud"}]})"),
        "wave hud without template");
    ASSERT_NE(game, nullptr);
    _game = game->GetComponent<FakeWaveGame>();
    _hud = game->GetComponent<WaveHud>();
    Frames(1);
    _hud->StartUp(*_game);
    EXPECT_TRUE(log.Contains("UI/NoSuchHud"));
    // The controller is still told that the HUD is ready, exactly once, so a missing template does
    // not hold up the waves.
    EXPECT_TRUE(_hud->Ready);
    EXPECT_EQ(_game->ReadyChecks, 1);
    _game->Playing = true;
    _hud->EnablePauseButton();
    // Two calls pause and resume again, then a wave starts and fails. Each step has to get by
    // without any of the template's objects.
    _hud->PauseResume();
    _hud->PauseResume();
    _hud->FirstWave();
    _hud->FailedWave();
    RunSeconds(3.5);
    EXPECT_TRUE(_hud->ResultsShown());
    // ResultsShown follows the HUD's own state and turns true without a panel, so code that asks
    // for a results button must be ready for null.
    EXPECT_EQ(_hud->ResultsRetry(), nullptr);
}
