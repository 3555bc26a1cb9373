// The wave limbo on its real templates, driven by a stand-in wave controller through real
// frames: the first, normal and last transitions with their callbacks and timings, the save
// panel of a restart, an exit that nothing overrides, the next panel's coin figure, the banking
// display, and the panels drawn at three screen shapes (left in the temporary folder).
#include "support/OffscreenVideo.h"
#include "support/SceneTest.h"

#include "language/LanguageManager.h"
#include "platform/render/Capture.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Widgets.h"
#include "ui/ingame/IWaveGame.h"
#include "ui/ingame/WaveLimbo.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

using namespace Engine;
using ZP::LimboTransitionType;
using ZP::Gameplay::LimboEndlessController;
using ZP::Gameplay::LimboSerenataController;
using ZP::Gameplay::WaveLimbo;

namespace {

// Records the limbo's callbacks with the game time they came at.
class LimboTestGame : public Behaviour, public ZP::Gameplay::IWaveGame {
    // Handed to the limbo as an IWaveGame in StartUp. The two limbo callbacks log what they
    // receive and RestartPending answers from a flag the test sets; the rest are inert stubs.
    ZP_COMPONENT(LimboTestGame, Behaviour)
public:
    // Calls keeps these in order of arrival, so a test can check the order by index as well as the
    // kind and time.
    struct Call {
        bool Covered; // else the end of the animation
        LimboTransitionType Transition;
        float At;
    };
    // Set it before Start, because the tests read which panel is up straight after Animate, before
    // a frame has run.
    bool Restart = false;
    std::vector<Call> Calls;

    bool RestartPending() const override { return Restart; }
    // Stamped with the same clock that Start reads, so Since can subtract one from the other.
    void LimboScreenCovered(LimboTransitionType t) override { Calls.push_back({true, t, Time::Time()}); }
    void LimboAnimationCallback(LimboTransitionType t) override { Calls.push_back({false, t, Time::Time()}); }
    // These tests run without a sound source. This stub and those below record nothing, so a call
    // to one of them leaves no trace in Calls.
    Audio::AudioSource* EffectsSource() override { return nullptr; }
    void CheckAssetsReady() override {}
    int CurrentWave() const override { return 1; }
    int WaveCoins() const override { return 0; }
    bool WavePlaying() const override { return false; }
    void PauseGame() override {}
    void ResumeGame() override {}
    void RestartWaves() override {}
    void ExitGamePre() override {}
    void ShowShareScreen() override {}
};

class WaveLimboTest : public ZP::Testing::SceneTest {
protected:
    // Returns void because ASSERT_TRUE needs that. It waits for the dictionary and the fonts,
    // since the tests compare English texts and draw them.
    static void LoadEnglish()
    {
        ZP::Language::LanguageManager& language = ZP::Language::Manager();
        if (language.LoadedLanguageAddress() != "LANG_EN") language.SetLanguage("LANG_EN", false);
        ASSERT_TRUE(RunUntil([&] { return language.LoadedLanguageAddress() == "LANG_EN" && language.FontsLoaded(); }));
    }

    // The limbo as the controllers start it: covering, the next panel up.
    template <class Limbo = LimboSerenataController>
    Limbo& Build(const char* path = "UI/SerenataLimbo", int wallet = 500)
    {
        LoadEnglish();
        _game = GameObject::Create("Game")->AddComponent<LimboTestGame>();
        GameObject* object = Resources::Instantiate(path);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and Build
        // has to return a reference.
        EXPECT_NE(object, nullptr);
        auto* limbo = object ? object->GetComponent<Limbo>() : nullptr;
        EXPECT_NE(limbo, nullptr);
        Frames(1);
        limbo->StartUp(*_game);
        // The default wallet of 500 is the figure the banking test starts its total from, 500 to
        // 1,100.
        limbo->InitialCoinsValue(wallet);
        // Wave 1, no coins yet, +5 for perfect and +2 for good, shown without counting. The label
        // test reads these same figures back.
        limbo->UpdateLabels(1, 0, 5, 2, false);
        _limbo = limbo;
        return *limbo;
    }

    // What the controller does before every transition.
    void Start(LimboTransitionType transition)
    {
        // A finished first or normal transition leaves the object inactive, so it has to be woken
        // before Animate can play the next one.
        _limbo->GetGameObject().SetActive(true);
        _limbo->Animate(transition);
        // Animate runs no frames, so this is the moment the transition began. A later Animate made
        // directly on the limbo leaves this mark alone.
        _startedAt = Time::Time();
    }
    // Seconds from the last Start to a callback.
    float Since(const LimboTestGame::Call& call) const { return call.At - _startedAt; }
    // Runs until `seconds` after the last Start.
    void RunTo(float seconds) { RunSeconds(static_cast<double>(seconds - (Time::Time() - _startedAt))); }

    // Both pointers belong to the current world. After ResetWorld they are stale until Build sets
    // them again.
    LimboTestGame* _game = nullptr;
    WaveLimbo* _limbo = nullptr;
    // The zero point for Since and RunTo. RunTo takes a time from here and not a further duration:
    // RunTo(0.4f) followed by RunTo(0.55f) runs only about 0.15 s more. Tests clear Calls before
    // the Start they measure, so old calls are not timed against the new mark.
    float _startedAt = 0.0f;
};

// Callbacks arrive on frame boundaries, so a time such as 0.5 s can only be met to within a frame
// or so.
constexpr float SLACK = 2.0f * ZP::Testing::FRAME;

TEST_F(WaveLimboTest, FirstUncoversAtOnceAndEndsHalfASecondLater)
{
    WaveLimbo& limbo = Build();
    ASSERT_TRUE(limbo.Covering()) << "the scene opens covered";
    EXPECT_TRUE(limbo.NextShown());
    EXPECT_FALSE(limbo.SaveShown());
    Start(LimboTransitionType::first);
    Frames(1);
    EXPECT_LT(limbo.PanelX(), 0.0f) << "leaving at once, to the left";
    // A little past the expected end at 0.5 s, so that callback is in but nothing much later is
    // waited for.
    RunTo(0.6f);
    ASSERT_EQ(_game->Calls.size(), 1u) << "no covered call: it was covered already";
    EXPECT_FALSE(_game->Calls[0].Covered);
    EXPECT_EQ(_game->Calls[0].Transition, LimboTransitionType::first);
    EXPECT_NEAR(Since(_game->Calls[0]), 0.5f, SLACK);
    EXPECT_FALSE(limbo.GetGameObject().ActiveSelf());
}

TEST_F(WaveLimboTest, NormalCoversAndStaysUntilToldThenLeaves1_3SecondsLater)
{
    WaveLimbo& limbo = Build();
    Start(LimboTransitionType::first);
    RunTo(0.6f);
    // Drops the end call of the first transition, so the indices below count from the normal one.
    _game->Calls.clear();

    Start(LimboTransitionType::normal);
    EXPECT_TRUE(limbo.NextShown());
    EXPECT_FALSE(limbo.SaveShown());
    // Still before the cover at 0.5 s, so the panel must be on its way in, at a positive x.
    RunTo(0.4f);
    EXPECT_GT(limbo.PanelX(), 0.0f) << "coming in from the right";
    RunTo(0.55f);
    ASSERT_EQ(_game->Calls.size(), 1u);
    EXPECT_TRUE(_game->Calls[0].Covered);
    EXPECT_NEAR(Since(_game->Calls[0]), 0.5f, SLACK);
    // Far longer than any timing in this test, to show that no timeout takes the panel away.
    RunTo(6.0f);
    EXPECT_TRUE(limbo.Covering()) << "a normal limbo waits for the controller";
    EXPECT_EQ(_game->Calls.size(), 1u);

    // Called at 6.0 s, this holds the panel for 1.3 s and then takes 0.5 s to leave, so the end is
    // due at 7.8 s. The checks at 7.25 s and 7.85 s bracket the hold and the end.
    limbo.SlideOut(true);
    RunTo(6.0f + 1.25f);
    EXPECT_TRUE(limbo.Covering());
    RunTo(6.0f + 1.3f + 0.55f);
    ASSERT_EQ(_game->Calls.size(), 2u);
    EXPECT_FALSE(_game->Calls[1].Covered);
    EXPECT_EQ(_game->Calls[1].Transition, LimboTransitionType::normal);
    EXPECT_NEAR(Since(_game->Calls[1]), 6.0f + 1.8f, SLACK);
    EXPECT_FALSE(limbo.GetGameObject().ActiveSelf());
}

TEST_F(WaveLimboTest, LastShowsTheSavePanelAndEndsTwoSecondsAfterTheStart)
{
    WaveLimbo& limbo = Build();
    Start(LimboTransitionType::first);
    RunTo(0.6f);
    _game->Calls.clear();

    Start(LimboTransitionType::last);
    EXPECT_TRUE(limbo.SaveShown());
    EXPECT_FALSE(limbo.NextShown());
    // Just short of 2 s only the covered call may have come; at 2.05 s the end must have joined
    // it. The pair pins the end from both sides.
    RunTo(1.95f);
    ASSERT_EQ(_game->Calls.size(), 1u);
    EXPECT_TRUE(_game->Calls[0].Covered);
    RunTo(2.05f);
    ASSERT_EQ(_game->Calls.size(), 2u);
    EXPECT_FALSE(_game->Calls[1].Covered);
    EXPECT_EQ(_game->Calls[1].Transition, LimboTransitionType::last);
    EXPECT_NEAR(Since(_game->Calls[1]), 2.0f, SLACK);
    RunTo(3.0f);
    EXPECT_TRUE(limbo.Covering()) << "the last limbo stays up for the scene change";
}

TEST_F(WaveLimboTest, ARestartCoversWithTheSavePanelAndFirstTakesItAwayAsItIs)
{
    WaveLimbo& limbo = Build();
    Start(LimboTransitionType::first);
    RunTo(0.6f);
    _game->Calls.clear();

    // With a restart pending, a normal transition picks the save panel instead of the next one.
    _game->Restart = true;
    Start(LimboTransitionType::normal);
    EXPECT_TRUE(limbo.SaveShown());
    EXPECT_FALSE(limbo.NextShown());
    RunTo(0.8f);
    _game->Restart = false; // banked
    // Nothing calls SlideOut here, so the limbo is still covering and the first transition below
    // starts from a covered screen.
    RunTo(1.7f);
    ASSERT_TRUE(limbo.Covering());
    Start(LimboTransitionType::first);
    // The restart flag is already false, so a first transition that chose its panel afresh would
    // show the next panel here.
    EXPECT_TRUE(limbo.SaveShown()) << "first changes no panel";
    RunTo(0.55f);
    // The cover of the normal transition and the end of the first one. The normal transition never
    // reports an end, as first took over from it.
    ASSERT_EQ(_game->Calls.size(), 2u);
    EXPECT_EQ(_game->Calls[1].Transition, LimboTransitionType::first);
    EXPECT_FALSE(limbo.GetGameObject().ActiveSelf());

    Start(LimboTransitionType::normal);
    EXPECT_TRUE(limbo.NextShown()) << "the next wave without a restart shows the next panel";
    EXPECT_FALSE(limbo.SaveShown());
}

// A wave completing in the same moment as the exit must not bring the scene back.
TEST_F(WaveLimboTest, OnceTheLastLimboHasStartedNothingOverridesIt)
{
    struct Case {
        const char* Name;
        bool CoveringBefore; // the exit comes while a normal limbo covers
    };
    for (Case c : {Case{"from the scene", false}, Case{"over a normal limbo", true}}) {
        SCOPED_TRACE(c.Name);
        // Each case needs its own world, since Build makes a new game object and a new limbo every
        // time.
        ResetWorld();
        WaveLimbo& limbo = Build();
        Start(LimboTransitionType::first);
        RunTo(0.6f);
        if (c.CoveringBefore) {
            Start(LimboTransitionType::normal);
            RunTo(0.6f);
            ASSERT_TRUE(limbo.Covering());
        }
        _game->Calls.clear();

        Start(LimboTransitionType::last);
        // At 0.2 s the last limbo is still sliding in when the case starts from the scene, which
        // is when another transition could most easily take over.
        RunTo(0.2f);
        // Goes to the limbo directly instead of through Start, so the times below still count from
        // the start of the exit.
        limbo.Animate(LimboTransitionType::normal);
        limbo.SlideOut(false);
        limbo.Animate(LimboTransitionType::first);
        limbo.SlideOut(true);
        EXPECT_EQ(limbo.CurrentTransition(), LimboTransitionType::last);
        EXPECT_TRUE(limbo.SaveShown());
        bool uncovered = false;
        // Looks at every frame up to 3.5 s, past the end call at 2 s, because a single check at
        // the end would miss a panel that left and came back.
        while (Time::Time() - _startedAt < 3.5f) {
            Frames(1);
            // Coming from the scene, the panel needs its first 0.5 s to arrive, so it is not
            // expected to cover before that.
            if (Time::Time() - _startedAt > 0.5f && !limbo.Covering()) uncovered = true;
            // When a normal limbo already covered, the panel has no reason to move and must stay
            // at exactly 0 in each frame checked.
            if (c.CoveringBefore && limbo.PanelX() != 0.0f) uncovered = true;
        }
        EXPECT_FALSE(uncovered);
        // The last limbo reports its cover in both cases, even when the screen was covered before
        // it began.
        ASSERT_EQ(_game->Calls.size(), 2u);
        EXPECT_TRUE(_game->Calls[0].Covered);
        EXPECT_EQ(_game->Calls[1].Transition, LimboTransitionType::last);
        EXPECT_NEAR(Since(_game->Calls[1]), 2.0f, SLACK);
    }
}

TEST_F(WaveLimboTest, TheNextPanelsFigureOnlyCountsUpAndTheLabelsFollowTheWave)
{
    WaveLimbo& limbo = Build();
    EXPECT_EQ(limbo.NextWaveText(), "Wave 1");
    EXPECT_EQ(limbo.NextPerfectText(), "+5");
    EXPECT_EQ(limbo.NextGoodText(), "+2");
    EXPECT_EQ(limbo.NextCoinsText(), "0");

    // With the last argument false the figure is set at once, so it can be read without running a
    // frame.
    limbo.UpdateLabels(2, 1000, 8, 3, false);
    EXPECT_EQ(limbo.NextCoinsText(), "1,000");
    EXPECT_EQ(limbo.NextWaveText(), "Wave 2");
    EXPECT_EQ(limbo.SaveWaveText(), "Wave 2");
    EXPECT_EQ(limbo.NextPerfectText(), "+8");

    // Counting is asked for, but 400 is below the 1,000 on show, so the figure jumps straight
    // down.
    limbo.UpdateLabels(3, 400, 8, 3, true);
    EXPECT_EQ(limbo.NextCoinsText(), "400") << "a smaller figure shows at once";

    limbo.UpdateLabels(4, 12'400, 8, 3, true);
    int previous = 400;
    bool between = false;
    auto shown = [&] {
        std::string text = limbo.NextCoinsText();
        // std::stoi stops at the first character that is no digit, so "12,400" would read as 12
        // with its comma left in.
        std::erase(text, ',');
        return std::stoi(text);
    };
    for (int frame = 0; frame < 40; ++frame) {
        Frames(1);
        const int value = shown();
        EXPECT_GE(value, previous) << "frame " << frame;
        // Both ends are left out: only a value strictly between 400 and 12,400 proves that the
        // figure counted.
        between = between || (value > 400 && value < 12'400);
        previous = value;
    }
    EXPECT_TRUE(between) << "it counts rather than jumps";
    EXPECT_EQ(limbo.NextCoinsText(), "12,400");

    // Cut short, a count goes on from what it showed.
    limbo.UpdateLabels(5, 40'000, 8, 3, true);
    // Long enough to be under way to 40,000. The new target of 50,000 must then carry on from here
    // and not fall back to 12,400.
    RunSeconds(0.25);
    const int midway = shown();
    limbo.UpdateLabels(5, 50'000, 8, 3, true);
    Frames(1);
    EXPECT_GE(shown(), midway);
    RunSeconds(0.6);
    EXPECT_EQ(limbo.NextCoinsText(), "50,000");
}

TEST_F(WaveLimboTest, ShowsNoArrowWithoutCoinsAndBanksWithOne)
{
    WaveLimbo& limbo = Build();
    Transform* arrow = limbo.GetTransform().Find("Main/Content/Save/Coins/Arrow");
    ASSERT_NE(arrow, nullptr);
    EXPECT_FALSE(arrow->GetGameObject().ActiveSelf()) << "0 coins";
    limbo.UpdateLabels(2, 300, 5, 2, false);
    EXPECT_TRUE(arrow->GetGameObject().ActiveSelf());
    // Back to 0 coins, so the arrow that shows up later was brought by AnimateCoins and is not
    // left over from the 300.
    limbo.UpdateLabels(1, 0, 5, 2, false);

    Start(LimboTransitionType::last);
    limbo.SetNewCoinsValue(600);
    EXPECT_EQ(limbo.SaveNewCoinsText(), "600");
    RunSeconds(0.8);
    // The arguments are the coins before and after, then the wallet before and after. Here neither
    // pair changes; the next call moves 600 coins, so the wallet goes from 500 to 1,100.
    limbo.AnimateCoins(0, 0, 500, 500, true);
    Frames(2);
    EXPECT_EQ(limbo.SaveNewCoinsText(), "600") << "nothing to bank, nothing shown";
    limbo.AnimateCoins(600, 0, 500, 1100, true);
    EXPECT_TRUE(arrow->GetGameObject().ActiveSelf()) << "a banking brings its arrow";
    RunSeconds(0.5);
    EXPECT_NE(limbo.GetTransform().Find("Main/Content/Save/Coins/GainedCoins"), nullptr) << "the floating +600";
    // 1.7 s after the banking began, both figures have settled and the floating label is gone from
    // the tree.
    RunSeconds(1.2);
    EXPECT_EQ(limbo.SaveNewCoinsText(), "0");
    EXPECT_EQ(limbo.SaveTotalCoinsText(), "1,100");
    EXPECT_EQ(limbo.GetTransform().Find("Main/Content/Save/Coins/GainedCoins"), nullptr);
}

TEST_F(WaveLimboTest, OnlyTheEndlessLimboPutsItsArrowBackBeforeBanking)
{
    struct Case {
        const char* Path;
        bool Endless;
    };
    for (Case c : {Case{"UI/SerenataLimbo", false}, Case{"UI/EndlessLimbo", true}}) {
        SCOPED_TRACE(c.Path);
        ResetWorld();
        // The two controllers are different types, and the conditional operator needs one, so both
        // are cast to their common base.
        WaveLimbo& limbo = c.Endless ? static_cast<WaveLimbo&>(Build<LimboEndlessController>(c.Path))
                                     : static_cast<WaveLimbo&>(Build<LimboSerenataController>(c.Path));
        EXPECT_EQ(limbo.GetTransform().Find("Main/Content/Next/Perfect") != nullptr, !c.Endless);
        auto* arrow = limbo.GetTransform().Find("Main/Content/Save/Coins/Arrow")->GetComponent<UI::RectTransform>();
        // Read before any banking moves the arrow; every height below is measured from it.
        const glm::vec2 home = arrow->AnchoredPosition;
        Start(LimboTransitionType::normal);
        limbo.AnimateCoins(100, 0, 0, 200, true);
        RunSeconds(1.5);
        ASSERT_NEAR(arrow->AnchoredPosition.y, home.y + 60.0f, 0.01f) << "risen";
        limbo.AnimateCoins(100, 0, 200, 400, true);
        // Read before a frame runs. The endless arrow is already exactly home, while the other
        // still stands 60 units up.
        EXPECT_EQ(arrow->AnchoredPosition.y == home.y, c.Endless);
        // Below half of the 60 unit rise, which an arrow that stayed at the top would fail.
        RunSeconds(0.31);
        EXPECT_LT(arrow->AnchoredPosition.y, home.y + 30.0f) << "both rise from home again";
    }
}

// Both panels at 16:9, 19.5:9 and 4:3: the panel fills the frame and the gold title and coin
// figure sit inside it.
class OffscreenRenderWaveLimbo : public ZP::Testing::OffscreenVideoTest<WaveLimboTest> {};

TEST_F(OffscreenRenderWaveLimbo, BothPanelsFitEveryScreenShape)
{
    struct Screen {
        const char* Name;
        int Width, Height;
    };
    // One height with three widths: 1560 / 720 is 19.5 / 9 and 960 / 720 is 4 / 3, so only the
    // shape changes.
    for (Screen screen : {Screen{"16x9", 1280, 720}, Screen{"19_5x9", 1560, 720}, Screen{"4x3", 960, 720}}) {
        SCOPED_TRACE(screen.Name);
        if (!ZP::Testing::StartOffscreenVideo(screen.Width, screen.Height)) GTEST_SKIP() << ZP::Testing::NO_OFFSCREEN_GL;
        for (const char* panel : {"next", "save", "banking"}) {
            const std::string_view shown = panel;
            ResetWorld();
            WaveLimbo& limbo = Build("UI/SerenataLimbo", 2'345);
            limbo.UpdateLabels(7, 12'345, 40, 20, false);
            // The next panel is captured just as Build leaves it, already covering. The other two
            // need a restart's normal transition and 0.6 s, just past its cover at 0.5 s.
            if (shown != "next") {
                _game->Restart = true;
                Start(LimboTransitionType::normal);
                limbo.SetNewCoinsValue(24'690);
                RunSeconds(0.6);
            }
            // Mid-way: the arrow risen with its x2, the floating "+N" over the wallet.
            if (shown == "banking") {
                limbo.AnimateCoins(24'690, 0, 2'345, 27'035, true);
                RunSeconds(0.62);
            }
            Frames(3);
            ASSERT_TRUE(limbo.Covering());
            const Capture::Image image = Capture::Frame();
            // Written before the pixel checks, so a failing run still leaves its picture. A name
            // reads like zp_wave_limbo_next_16x9.png.
            Capture::WritePng(image, std::filesystem::temp_directory_path() /
                                         ("zp_wave_limbo_" + std::string(shown) + "_" + screen.Name + ".png"));
            // Rows follow each other with three bytes a pixel: at width 1280, pixel (2, 2) starts
            // at byte (2 * 1280 + 2) * 3 = 7686.
            auto pixel = [&](int x, int y) { return &image.Rgb[(static_cast<size_t>(y) * image.Width + x) * 3]; };
            // Every corner is the panel's purple, not the clear colour.
            for (auto [x, y] : {std::pair{2, 2}, std::pair{image.Width - 3, 2}, std::pair{2, image.Height - 3},
                                std::pair{image.Width - 3, image.Height - 3}}) {
                const uint8_t* p = pixel(x, y);
                // Purple means red and blue both above a low green. Black or grey fails, as its
                // channels are equal.
                EXPECT_TRUE(p[2] > p[1] && p[0] > p[1] && p[1] < 60) << "corner " << x << "," << y;
            }
            // Gold text (high red and green, little blue) in the upper middle: the title.
            int gold = 0;
            // At 1280x720 this scans x 320 to 959 and y 90 to 359. The upper limit on blue keeps
            // white text out of the count.
            for (int y = image.Height / 8; y < image.Height / 2; ++y)
                for (int x = image.Width / 4; x < image.Width * 3 / 4; ++x) {
                    const uint8_t* p = pixel(x, y);
                    if (p[0] > 200 && p[1] > 180 && p[2] < 190) ++gold;
                }
            EXPECT_GT(gold, 200);
        }
        // Stopped after each shape, because the next pass starts the video again at another size.
        ZP::Testing::StopOffscreenVideo();
    }
}

} // namespace

// Outside the unnamed namespace, whose names stay visible for the rest of the file.
ZP_DEFINE_COMPONENT(LimboTestGame, "WaveLimboTestGame")
