// The serenata HUD with its real templates and the real rhythm bound to its panel, through real
// frames: the lanes take presses only once faded in, the button effects survive a hide, the
// results carry the run's counts, and a pause lets go of every lane; and real frames of it at
// three screen shapes. The controller is there for its state only (disabled: its scene
// start-up does not run).
#include "support/GameTest.h"
#include "support/OffscreenVideo.h"
#include "support/SceneTest.h"

#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "gameplay/rhythm/RhythmButtonFx.h"
#include "language/LanguageManager.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Capture.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Time.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Widgets.h"
#include "serenata/SerenataController.h"
#include "serenata/SerenataRhythm.h"
#include "serenata/SerenataUI.h"
#include "ui/ingame/StageUIButton.h"

#include <algorithm>
#include <filesystem>
#include <string>

using namespace Engine;
using ZP::NoteType;
using ZP::Serenata::SerenataController;
using ZP::Serenata::SerenataRhythm;
using ZP::Serenata::SerenataUI;

namespace {

constexpr NoteType LANES[] = {NoteType::a, NoteType::b, NoteType::c, NoteType::d};

class SerenataUITest : public ZP::Testing::GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        Input::Reset();
        Screen::SetSize(1920, 1080);
        GameObject* root = Prefab::Build(Json::parse(R"({"name": "Serenata", "components": [
            {"type": "SerenataUI"}, {"type": "SerenataRhythm"}, {"type": "SerenataController", "enabled": false}]})"),
                                         "serenata hud test");
        ASSERT_NE(root, nullptr);
        _main = root->GetComponent<SerenataController>();
        _ui = root->GetComponent<SerenataUI>();
        _rhythm = root->GetComponent<SerenataRhythm>();
        Frames(1);
        ASSERT_TRUE(_rhythm->LanesReady());
        _ui->StartUp(*_main);
        ZP::GameUtilities::GetGameMaster().SceneReady = true;
        _rhythm->ScrollNotes = true;
    }
    void TearDown() override
    {
        Input::Reset();
        Time::SetTimeScale(1.0f);
        Screen::SetSize(1280, 720);
        GameTest::TearDown();
    }

    static glm::vec2 Centre(const UI::RectTransform& rect)
    {
        glm::vec3 corners[4];
        rect.GetWorldCorners(corners);
        return glm::vec2((corners[0] + corners[2]) * 0.5f);
    }

    // A finger on lane a's button, wherever it is; true when the lane took it.
    bool TouchLaneA()
    {
        const glm::vec2 at = Centre(*_rhythm->LaneButton(NoteType::a));
        Input::Inject::TouchDown(7, at);
        Frames(1);
        const bool held = _rhythm->LaneHeld(NoteType::a);
        Input::Inject::TouchUp(7, at);
        Frames(1);
        return held;
    }

    ZP::Rhythm::RhythmButtonFx& Fx(NoteType lane) const
    {
        return *_rhythm->LaneButton(lane)->GetComponent<ZP::Rhythm::RhythmButtonFx>();
    }

    SerenataController* _main = nullptr;
    SerenataUI* _ui = nullptr;
    SerenataRhythm* _rhythm = nullptr;
};

} // namespace

TEST_F(SerenataUITest, TheLanesTakePressesOnlyOnceTheyHaveFadedIn)
{
    ASSERT_NE(_ui->RhythmPanel(), nullptr);
    EXPECT_EQ(_ui->RhythmPanel()->Name(), "RhythmPanel");
    EXPECT_FALSE(_ui->RhythmPanelInteractive());

    _ui->ShowRhythmPanel(true);
    // Button a brought over its lane at once, so only the panel can refuse the finger.
    UI::RectTransform* buttonA = _rhythm->LaneButton(NoteType::a);
    Tween::Cancel(*buttonA);
    buttonA->AnchoredPosition.y = 300.0f;
    RunSeconds(0.2);
    EXPECT_FALSE(_ui->RhythmPanelInteractive());
    EXPECT_FALSE(TouchLaneA());

    RunSeconds(0.2);
    EXPECT_TRUE(_ui->RhythmPanelInteractive());
    EXPECT_TRUE(TouchLaneA());

    RunSeconds(1.0);
    EXPECT_FLOAT_EQ(_rhythm->LaneButton(NoteType::b)->AnchoredPosition.y, 220.0f);
    EXPECT_FLOAT_EQ(_rhythm->LaneButton(NoteType::d)->AnchoredPosition.y, 300.0f);
    _ui->ShowRhythmPanel(false);
    EXPECT_FALSE(_ui->RhythmPanelInteractive());
    EXPECT_FALSE(TouchLaneA());
}

// Hiding the panel switches the buttons' effects off; the next wave's buttons flash again.
TEST_F(SerenataUITest, ButtonEffectsComeBackWhenThePanelShowsAgain)
{
    _ui->ShowRhythmPanel(true);
    RunSeconds(1.0);
    _ui->ShowRhythmPanel(false);
    RunSeconds(1.0);
    for (NoteType lane : LANES) EXPECT_FALSE(Fx(lane).Enabled());

    _ui->ShowRhythmPanel(true);
    RunSeconds(1.0);
    for (NoteType lane : LANES) {
        SCOPED_TRACE(static_cast<int>(lane));
        EXPECT_TRUE(Fx(lane).Enabled());
        _rhythm->PressLane(lane, 3);
        Frames(1);
        EXPECT_TRUE(Fx(lane).Animating());
        _rhythm->ReleaseLane(lane, 3);
    }
    auto* front = _rhythm->LaneButton(NoteType::c)->GetTransform().Find("FrontFx");
    ASSERT_NE(front, nullptr);
    EXPECT_TRUE(front->GetGameObject().ActiveInHierarchy());
}

TEST_F(SerenataUITest, FailedWaveHidesTheLanesAndShowsTheRunsCounts)
{
    _ui->ShowRhythmPanel(true);
    RunSeconds(1.0);
    _main->Results.emplace(6, 40, 12, 5200);
    _ui->FirstWave();
    _ui->FailedWave();
    EXPECT_FALSE(_ui->RhythmPanelInteractive());
    RunSeconds(2.0 + 0.6 + 0.6);
    EXPECT_TRUE(_ui->ResultsShown());
    EXPECT_EQ(_ui->ResultsWaveText(), "6");
    EXPECT_EQ(_ui->ResultsCoinsText(), "5,200");
    EXPECT_EQ(_ui->ResultsPerfectText(), ": 40");
    EXPECT_EQ(_ui->ResultsGoodText(), ": 12");
    EXPECT_FLOAT_EQ(_rhythm->LaneButton(NoteType::a)->AnchoredPosition.y, -150.0f);
}

// A held note does not stay pressed through a pause.
TEST_F(SerenataUITest, PausingWhileNotesScrollReleasesEveryLane)
{
    // Pressed before the wave counts, so the presses on empty lanes do not end it.
    _ui->EnablePauseButton();
    for (NoteType lane : LANES) _rhythm->PressLane(lane, 4);
    for (NoteType lane : LANES) ASSERT_TRUE(_rhythm->LaneHeld(lane));
    _main->IsPlaying = true;
    _ui->PauseResume();
    EXPECT_TRUE(_ui->IsPaused);
    for (NoteType lane : LANES) EXPECT_FALSE(_rhythm->LaneHeld(lane));
    _ui->PauseResume();
    EXPECT_FALSE(_ui->IsPaused);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

// Real frames of the HUD over a plain backdrop at 16:9, 19.5:9 and 4:3: a wave with a coin
// gain, the pause panel, and the results. The frames are left in the temporary folder
// (zp_serenata_hud_<moment>_<size>.png) to be looked at; every results button is whole on screen.
namespace {

struct HudScreen {
    int Width, Height;
};

class SerenataHudRender : public ZP::Testing::OffscreenVideoTest<ZP::Testing::SceneTest>,
                          public ::testing::WithParamInterface<HudScreen> {
protected:
    static void Save(const std::string& moment)
    {
        const HudScreen screen = GetParam();
        const std::string size = std::to_string(screen.Width) + "x" + std::to_string(screen.Height);
        Capture::WritePng(Capture::Frame(), std::filesystem::temp_directory_path() /
                                                ("zp_serenata_hud_" + moment + "_" + size + ".png"));
    }
};

} // namespace

TEST_P(SerenataHudRender, WavePauseAndResultsReadOnEveryScreen)
{
    const HudScreen screen = GetParam();
    if (!ZP::Testing::StartOffscreenVideo(screen.Width, screen.Height)) GTEST_SKIP() << ZP::Testing::NO_OFFSCREEN_GL;
    ZP::Language::LanguageManager& language = ZP::Language::Manager();
    language.SetLanguage("LANG_EN", false);
    ASSERT_TRUE(RunUntil([&] { return language.FontsLoaded(); }));
    GameObject* eye = GameObject::Create("Camera");
    auto* camera = eye->AddComponent<Camera>();
    camera->BackgroundColor = Color(0.36f, 0.55f, 0.78f);
    GameObject* root = Prefab::Build(Json::parse(R"({"name": "Serenata", "components": [
        {"type": "SerenataUI"}, {"type": "SerenataRhythm"}, {"type": "SerenataController", "enabled": false}]})"),
                                     "serenata hud render");
    ASSERT_NE(root, nullptr);
    auto* main = root->GetComponent<SerenataController>();
    auto* ui = root->GetComponent<SerenataUI>();
    Frames(1);
    main->Wave = 7;
    main->SerenataCoins = 340;
    ui->StartUp(*main);
    ZP::GameUtilities::GetGameMaster().SceneReady = true;

    main->IsPlaying = true;
    ui->FirstWave();
    ui->ShowRhythmPanel(true);
    ui->HidePlayerCoins();
    ui->EnablePauseButton();
    ui->AnimateRunCoins(0, 340);
    RunSeconds(1.2);
    const glm::vec2 middle(screen.Width * 0.5f, screen.Height * 0.3f);
    ui->CreateGainCoinsText(5, middle, false);
    ui->CreateBottomGainCoins(5);
    RunSeconds(0.15);
    Save("wave");

    ui->PauseResume();
    Frames(2);
    Save("pause");
    ui->PauseResume();

    main->IsPlaying = false;
    main->Results.emplace(7, 96, 14, 340);
    ui->FailedWave();
    RunSeconds(2.0 + 0.6 + 0.55 + 0.4);
    Save("results");
    for (ZP::Gameplay::StageUIButton* button : {ui->ResultsRetry(), ui->ResultsExit(), ui->ResultsShare()}) {
        ASSERT_NE(button, nullptr);
        glm::vec3 corners[4];
        button->Rect()->GetWorldCorners(corners);
        EXPECT_GE(std::min(corners[0].x, corners[2].x), 0.0f);
        EXPECT_LE(std::max(corners[0].x, corners[2].x), static_cast<float>(screen.Width));
        EXPECT_GE(std::min(corners[0].y, corners[2].y), 0.0f);
        EXPECT_LE(std::max(corners[0].y, corners[2].y), static_cast<float>(screen.Height));
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, SerenataHudRender,
                         ::testing::Values(HudScreen{1280, 720}, HudScreen{1560, 720}, HudScreen{960, 720}),
                         [](const ::testing::TestParamInfo<HudScreen>& info) {
                             return std::to_string(info.param.Width) + "x" + std::to_string(info.param.Height);
                         });
