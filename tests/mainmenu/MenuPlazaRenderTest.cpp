// Real frames of the menu's plaza: the set under a menu controller (without the panels), at
// each lighting variation, from the main, play, style and going-out poses, on a 16:9 and a
// 2.2:1 screen.
// The backdrop must leave no pixel of the camera's clear colour and nothing may draw with the
// missing material. The frames are written to the temporary folder (zp_menu_plaza_*.png) to be
// looked at. The suite's name files it with the other software-GL tests.
#include "support/OffscreenVideo.h"
#include "support/SceneTest.h"

#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "mainmenu/MenuController.h"
#include "mainmenu/visuals/CharacterManager.h"
#include "mainmenu/visuals/MenuVisualsController.h"
#include "platform/core/LocalClock.h"
#include "platform/render/Camera.h"
#include "platform/render/Capture.h"
#include "platform/scene/Prefab.h"

#include <filesystem>
#include <ostream>
#include <string>

using namespace ZP;
using namespace ZP::Mainmenu;

namespace {

// One row of the parameter table at the end. Hour picks the lighting, State the pose the camera
// settles in, and GoingOut sends it on from there. Name ends up in the test's name and in the
// PNG's file name, so it must be unique and keep to letters, digits and underscores.
struct PlazaView {
    const char* Name;
    int Hour;
    int Width;
    int Height;
    MenuState State;
    bool GoingOut = false;
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside PlazaView.
// Failures then show the view's name instead of its raw bytes.
void PrintTo(const PlazaView& view, std::ostream* out) { *out << view.Name; }

class OffscreenRenderMenuPlaza : public Testing::OffscreenVideoTest<Testing::SceneTest>,
                                 public ::testing::WithParamInterface<PlazaView> {
protected:
    // The hour is set for the whole process, so it is cleared here or the next test would still
    // see it.
    void TearDown() override
    {
        Engine::LocalClock::SetOverride(std::nullopt);
        OffscreenVideoTest::TearDown();
    }

    // Image bytes run 0..255 and colour channels 0..1, hence the scaling by 255. A pixel counts
    // only if all three channels are close: for the clear green and a tolerance of 6 that is red
    // and blue up to 6 and green from 249.
    static int CountNear(const Engine::Capture::Image& image, Engine::Color color, int tolerance)
    {
        int count = 0;
        for (size_t i = 0; i + 2 < image.Rgb.size(); i += 3)
            if (std::abs(image.Rgb[i] - color.r * 255) <= tolerance && std::abs(image.Rgb[i + 1] - color.g * 255) <= tolerance &&
                std::abs(image.Rgb[i + 2] - color.b * 255) <= tolerance)
                ++count;
        return count;
    }
};

} // namespace

TEST_P(OffscreenRenderMenuPlaza, ThePlazaFillsTheViewInEveryLight)
{
    const PlazaView& view = GetParam();
    // The skip leaves the test body at once, so a machine without software GL reports a skipped
    // test and not a failed one.
    if (!Testing::StartOffscreenVideo(view.Width, view.Height)) GTEST_SKIP() << Testing::NO_OFFSCREEN_GL;
    Engine::LocalClock::SetOverride(Engine::LocalClock::TimeOfDay{view.Hour, 0});
    GameUtilities::GetGameMaster().ShowIntro = false;
    // The menu object is built from this description instead of loading the menu scene, which
    // keeps the panels out of the picture. The tag is what the look-up below searches for.
    const Engine::Json menu = {
        {"name", "Main Menu"},
        {"tag", "GameController"},
        {"components", {{{"type", "PerformanceController"}}, {{"type", "MenuController"}}, {{"type", "MenuVisualsController"}},
                        {{"type", "AudioSource"}, {"playOnAwake", false}}}},
        {"children", {{{"prefab", "Menu/Set"}, {"name", "Set"}}}}};
    ASSERT_NE(Engine::Prefab::Build(menu, "plaza render"), nullptr);
    Frames(2);
    auto* controller = Engine::GameObject::FindWithTag("GameController")->GetComponent<MenuController>();
    MenuVisualsController* visuals = controller->Visuals();
    ASSERT_NE(visuals, nullptr);
    const Engine::Color clear(0.0f, 1.0f, 0.0f); // a green nothing in the set uses
    visuals->MainCamera()->BackgroundColor = clear;
    // Waiting for the instrument as well keeps an empty-handed mariachi out of the frame, since a
    // load that failed also counts as loaded.
    ASSERT_TRUE(RunUntil([visuals] { return visuals->IsCharacterLoaded() && visuals->Characters()->Instrument(); }));
    // The state is written straight into the field and only the visuals are told, so the camera
    // moves without the controller's own ChangeState.
    controller->CurrentState = view.State;
    visuals->ChangeState();
    RunSeconds(1.3);
    // Going out starts from the settled pose, and the extra 0.1 s puts the capture after the end
    // of the move.
    if (view.GoingOut) {
        visuals->GoToStage();
        RunSeconds(visuals->GoOutTweeningDuration() + 0.1);
    }
    const Engine::Capture::Image image = Engine::Capture::Frame();
    Engine::Capture::WritePng(image, std::filesystem::temp_directory_path() / ("zp_menu_plaza_" + std::string(view.Name) + ".png"));
    // One pixel is enough to fail, as a gap between backdrop pieces may be very thin.
    EXPECT_EQ(CountNear(image, clear, 6), 0) << "the camera's clear colour shows through";
    EXPECT_EQ(CountNear(image, Engine::Color(1, 0, 1), 8), 0) << "something draws with the missing material";
}

INSTANTIATE_TEST_SUITE_P(Views, OffscreenRenderMenuPlaza,
                         ::testing::Values(PlazaView{"dawn", 7, 1280, 720, MenuState::main},
                                           PlazaView{"day", 12, 1280, 720, MenuState::main},
                                           PlazaView{"sunset", 18, 1280, 720, MenuState::main},
                                           PlazaView{"night", 22, 1280, 720, MenuState::main},
                                           PlazaView{"day_style", 12, 1280, 720, MenuState::style},
                                           PlazaView{"day_play", 12, 1280, 720, MenuState::play},
                                           PlazaView{"sunset_going_out", 18, 1280, 720, MenuState::play, true},
                                           PlazaView{"night_wide", 22, 2200, 1000, MenuState::main}),
                         [](const ::testing::TestParamInfo<PlazaView>& info) { return std::string(info.param.Name); });
