// Real frames of the whole menu, walked through as a player would go: the splash, the main
// buttons, the stage list, the achievements, the credits page and how to play, at 16:9, at
// 2400x1080 and at 4:3. On every page the section shown is the one asked for and fully in,
// and nothing draws the missing picture's checkerboard. The frames are left in the temporary
// folder (zp_menu_<page>_<size>.png) to be looked at.
#include "support/OffscreenVideo.h"
#include "support/SceneTest.h"

#include "core/Boot.h"
#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "mainmenu/MenuController.h"
#include "mainmenu/MenuInterfaceController.h"
#include "mainmenu/MenuSection.h"
#include "platform/core/LocalClock.h"
#include "platform/render/Capture.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Widgets.h"

#include <filesystem>
#include <string>

using namespace ZP;
using namespace ZP::Mainmenu;

namespace {

struct Screen {
    int Width, Height;
};

struct Page {
    const char* Name;
    MenuState State;
    MenuSubState SubState;
};

constexpr Page PAGES[] = {
    {"splash", MenuState::main, MenuSubState::splash},   {"main", MenuState::main, MenuSubState::menu},
    {"play", MenuState::play, MenuSubState::menu},       {"achievements", MenuState::achievements, MenuSubState::menu},
    {"credits", MenuState::info, MenuSubState::credits}, {"how_to_play", MenuState::info, MenuSubState::howToPlay},
};

class OffscreenRenderMenuScreens : public Testing::OffscreenVideoTest<Testing::SceneTest>,
                                   public ::testing::WithParamInterface<Screen> {
protected:
    void TearDown() override
    {
        Engine::LocalClock::SetOverride(std::nullopt);
        OffscreenVideoTest::TearDown();
    }
    static MenuController* Menu()
    {
        Engine::GameObject* object = Engine::GameObject::FindWithTag("GameController");
        return object ? object->GetComponent<MenuController>() : nullptr;
    }
    // The checkerboard of a missing picture is magenta and black.
    static int MagentaPixels(const Engine::Capture::Image& image)
    {
        int count = 0;
        for (size_t i = 0; i + 2 < image.Rgb.size(); i += 3)
            if (image.Rgb[i] > 240 && image.Rgb[i + 1] < 15 && image.Rgb[i + 2] > 240) ++count;
        return count;
    }
    static void GoTo(MenuController& menu, const Page& page)
    {
        if (page.State != menu.CurrentState) {
            if (page.State != MenuState::main && menu.CurrentState != MenuState::main) menu.ChangeState(MenuState::main);
            RunSeconds(2.0);
            menu.ChangeState(page.State);
        }
        menu.ChangeSubState(page.SubState);
        RunSeconds(2.2);
    }
};

} // namespace

TEST_P(OffscreenRenderMenuScreens, EveryPageComesInWhole)
{
    const Screen screen = GetParam();
    if (!Testing::StartOffscreenVideo(screen.Width, screen.Height)) GTEST_SKIP() << Testing::NO_OFFSCREEN_GL;
    Engine::LocalClock::SetOverride(Engine::LocalClock::TimeOfDay{12, 0});
    GameUtilities::GetGameMaster().ShowIntro = true;
    Engine::SceneManager::LoadScene(SCENE_MENU);
    ASSERT_TRUE(RunUntil([] { return Menu() && Menu()->CurrentState == MenuState::main; }));
    RunSeconds(2.5);
    MenuController& menu = *Menu();
    for (const Page& page : PAGES) {
        SCOPED_TRACE(page.Name);
        GoTo(menu, page);
        ASSERT_EQ(menu.CurrentState, page.State);
        MenuSection* section = menu.Interface()->CurrentSection();
        ASSERT_NE(section, nullptr);
        EXPECT_TRUE(section->IsReady);
        EXPECT_FLOAT_EQ(section->Canvas()->Alpha, 1.0f);
        const Engine::Capture::Image image = Engine::Capture::Frame();
        const std::string size = std::to_string(screen.Width) + "x" + std::to_string(screen.Height);
        Engine::Capture::WritePng(image, std::filesystem::temp_directory_path() /
                                             ("zp_menu_" + std::string(page.Name) + "_" + size + ".png"));
        EXPECT_LT(MagentaPixels(image), 20) << "a missing picture shows";
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, OffscreenRenderMenuScreens,
                         ::testing::Values(Screen{1280, 720}, Screen{2400, 1080}, Screen{1024, 768}),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                             return std::to_string(info.param.Width) + "x" + std::to_string(info.param.Height);
                         });
