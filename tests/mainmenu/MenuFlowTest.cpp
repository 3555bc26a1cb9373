// The menu's state machine through the real scene and frame loop: entering fresh or back from
// a stage, the splash and the section changes with their timings, the back key's gating, the
// exits, and a Go pressed while a fade still runs.
#include "support/SceneTest.h"

#include "core/Boot.h"
#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "language/LanguageManager.h"
#include "mainmenu/MenuController.h"
#include "mainmenu/MenuFocus.h"
#include "mainmenu/MenuInterfaceController.h"
#include "mainmenu/MenuSection.h"
#include "mainmenu/sections/MenuSectionMain.h"
#include "mainmenu/widgets/ButtonController.h"
#include "mainmenu/widgets/StrongButtonController.h"
#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Selectables.h"

using namespace ZP;
using namespace ZP::Mainmenu;

namespace {

class MenuFlow : public Testing::SceneTest {
protected:
    static MenuController* Menu()
    {
        Engine::GameObject* object = Engine::GameObject::FindWithTag("GameController");
        return object ? object->GetComponent<MenuController>() : nullptr;
    }
    static MenuInterfaceController* Ui() { return Menu() ? Menu()->Interface() : nullptr; }

    // Runs the menu until it is ready and, from a fresh start, past the intro to the splash.
    Engine::Ref<MenuController> Enter(bool showIntro)
    {
        GameUtilities::GetGameMaster().ShowIntro = showIntro;
        Engine::SceneManager::LoadScene(SCENE_MENU);
        EXPECT_TRUE(RunUntil([] { return Menu() && GameUtilities::GetGameMaster().SceneReady; }, 600));
        if (showIntro) EXPECT_TRUE(RunUntil([] { return Menu()->CurrentState == MenuState::main; }, 1200));
        EXPECT_TRUE(RunUntil([] { return Ui()->CurrentSection() && Ui()->CurrentSection()->IsReady; }, 600));
        return Menu();
    }
    static bool RunUntil(const std::function<bool()>& done, int frames)
    {
        for (int i = 0; i < frames && !done(); ++i) Frames(1);
        return done();
    }
    static void PressBack()
    {
        Engine::Input::Inject::KeyDown(Engine::Input::Key::Escape);
        Frames(1);
        Engine::Input::Inject::KeyUp(Engine::Input::Key::Escape);
        Frames(1);
    }
    static void Press(MenuState section)
    {
        StrongButtonController* button = Ui()->MainPanel()->Button(section);
        ASSERT_NE(button, nullptr);
        button->Btn()->Press();
    }
    static void Seconds(float seconds) { Frames(static_cast<int>(seconds / Testing::FRAME + 0.5f)); }
};

} // namespace

TEST_F(MenuFlow, AFreshStartShowsTheSplashAndTheBackKeyThereQuitsWithoutAQuestion)
{
    auto menu = Enter(true);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->CurrentSubState, MenuSubState::splash);
    PressBack();
    EXPECT_TRUE(menu->GoingOut());
    EXPECT_TRUE(GameUtilities::GetGameMaster().TransitionCanvas);
}

TEST_F(MenuFlow, SectionsChangeWithTheirTimingsAndTheBackKeyWaitsForTheNewOne)
{
    auto menu = Enter(true);
    ASSERT_TRUE(menu);
    Ui()->MainPanel()->BigButton()->Press();
    Frames(1);
    EXPECT_EQ(menu->CurrentSubState, MenuSubState::menu);
    // Pressed within the ready delay, the buttons do nothing.
    Press(MenuState::info);
    EXPECT_EQ(menu->CurrentState, MenuState::main);
    ASSERT_TRUE(RunUntil([] { return Ui()->MainPanel()->IsReady; }, 120));
    Seconds(0.6f);
    Press(MenuState::info);
    Frames(1);
    EXPECT_EQ(menu->CurrentState, MenuState::info);
    MenuSection* info = Ui()->CurrentSection();
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(info->IsReady);
    // The back key between the two sections acts on neither.
    PressBack();
    EXPECT_EQ(menu->CurrentState, MenuState::info);
    Seconds(0.9f);
    EXPECT_FALSE(info->IsReady);
    Seconds(0.2f + 0.64f);
    EXPECT_TRUE(info->IsReady);
    PressBack();
    EXPECT_EQ(menu->CurrentState, MenuState::main);
    EXPECT_EQ(menu->CurrentSubState, MenuSubState::menu);
}

TEST_F(MenuFlow, BackFromAStageTheStageListComesInWithTheBackButton)
{
    auto menu = Enter(false);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->CurrentState, MenuState::play);
    ASSERT_NE(Ui()->CurrentSection(), nullptr);
    EXPECT_EQ(Ui()->CurrentSection(), Ui()->PlayPanel());
    Seconds(0.6f);
    EXPECT_GT(Ui()->BackButton()->Canv()->Alpha, 0.99f);
}

TEST_F(MenuFlow, AGoPressedDuringAFadeIsRefusedAndTheNextOneStarts)
{
    auto menu = Enter(false);
    ASSERT_TRUE(menu);
    GameMaster& master = GameUtilities::GetGameMaster();
    // A fade that is still running (the one back from a stage lasts a second).
    master.LoadScene(SCENE_MENU, 1.0f, 1.0f, Engine::Color::White(), false);
    menu->GoToStage(StageType::normal, 0);
    EXPECT_FALSE(menu->GoingOut());
    // The fade brings in a new menu: its Go starts the stage.
    ASSERT_TRUE(RunUntil([&master] { return !master.TransitionCanvas && master.SceneReady; }, 900));
    Engine::Ref<MenuController> again(Menu());
    ASSERT_TRUE(again);
    again->GoToStage(StageType::normal, 0);
    EXPECT_TRUE(again->GoingOut());
    EXPECT_EQ(master.StageResource(), "stage_01");
    ASSERT_TRUE(master.CurrentStageScope);
    // A second exit while going out is ignored.
    again->QuitApp();
    ASSERT_TRUE(RunUntil([] { return Engine::SceneManager::GetActiveScene().BuildIndex == SCENE_STAGE; }, 600));
}

namespace {

// The same walk with the keyboard or with a controller: each step is one key.
class MenuByKeys : public MenuFlow, public ::testing::WithParamInterface<bool> {
protected:
    static void Tap(bool pad, Engine::Input::Key key, Engine::Input::GamepadButton button)
    {
        if (pad) Engine::Input::Inject::GamepadButtonDown(button);
        else Engine::Input::Inject::KeyDown(key);
        Frames(1);
        if (pad) Engine::Input::Inject::GamepadButtonUp(button);
        else Engine::Input::Inject::KeyUp(key);
        Frames(1);
    }
};

} // namespace

TEST_P(MenuByKeys, TheFirstStageStartsWithoutAPointer)
{
    using Engine::Input::GamepadButton;
    using Engine::Input::Key;
    const bool pad = GetParam();
    if (pad) Engine::Input::Inject::GamepadAdded(0);
    auto menu = Enter(true);
    ASSERT_TRUE(menu);
    auto* focus = menu->GetComponent<MenuFocus>();
    ASSERT_NE(focus, nullptr);
    Tap(pad, Key::Return, GamepadButton::A);
    EXPECT_EQ(menu->CurrentSubState, MenuSubState::menu);
    ASSERT_TRUE(RunUntil([] { return Ui()->MainPanel()->IsReady; }, 120));
    Seconds(0.8f);
    // The first move shows the focus on the first button, Play; the next one goes right.
    Tap(pad, Key::Right, GamepadButton::DPadRight);
    ASSERT_NE(focus->Focused(), nullptr);
    EXPECT_EQ(focus->Focused(), Ui()->MainPanel()->Button(MenuState::play)->Btn());
    EXPECT_TRUE(Ui()->MainPanel()->Button(MenuState::play)->IsFocused());
    Tap(pad, Key::Right, GamepadButton::DPadRight);
    EXPECT_EQ(focus->Focused(), Ui()->MainPanel()->Button(MenuState::style)->Btn());
    Tap(pad, Key::Left, GamepadButton::DPadLeft);
    Tap(pad, Key::Return, GamepadButton::A);
    EXPECT_EQ(menu->CurrentState, MenuState::play);
    ASSERT_TRUE(RunUntil([] { return Ui()->CurrentSection()->IsReady; }, 240));
    // Down through the list to the first stage: past the two wave modes.
    Engine::GameObject* first = Engine::GameObject::Find("stage_button_0");
    ASSERT_NE(first, nullptr);
    // An entry takes presses on its card, a child of the entry.
    const auto onFirst = [focus, first] {
        return focus->Focused() && focus->Focused()->GetGameObject().GetTransform().Parent() == &first->GetTransform();
    };
    for (int step = 0; step < 6 && !onFirst(); ++step) Tap(pad, Key::Down, GamepadButton::DPadDown);
    ASSERT_TRUE(onFirst());
    Tap(pad, Key::Return, GamepadButton::A);
    Seconds(0.4f);
    Tap(pad, Key::Return, GamepadButton::A);
    EXPECT_TRUE(menu->GoingOut());
    EXPECT_EQ(GameUtilities::GetGameMaster().StageResource(), "stage_01");
}

TEST_P(MenuByKeys, TheLanguageChangesWithoutAPointer)
{
    using Engine::Input::GamepadButton;
    using Engine::Input::Key;
    const bool pad = GetParam();
    if (pad) Engine::Input::Inject::GamepadAdded(0);
    auto menu = Enter(true);
    ASSERT_TRUE(menu);
    auto* focus = menu->GetComponent<MenuFocus>();
    Language::LanguageManager& language = Language::Manager();
    ASSERT_TRUE(RunUntil([&language] { return language.LanguageCatalog && !language.LoadedLanguageAddress().empty(); }, 300));
    const std::string before = language.LoadedLanguageAddress();
    Tap(pad, Key::Return, GamepadButton::A);
    ASSERT_TRUE(RunUntil([] { return Ui()->MainPanel()->IsReady; }, 120));
    Seconds(0.8f);
    // Info is the last of the four main buttons.
    for (int i = 0; i < 4; ++i) Tap(pad, Key::Right, GamepadButton::DPadRight);
    Tap(pad, Key::Return, GamepadButton::A);
    ASSERT_EQ(menu->CurrentState, MenuState::info);
    ASSERT_TRUE(RunUntil([] { return Ui()->CurrentSection()->IsReady; }, 240));
    Seconds(0.6f);
    // Down the side buttons to Language, which opens the selector beside it.
    Engine::GameObject* languageButton = Engine::GameObject::Find("LanguageButton");
    ASSERT_NE(languageButton, nullptr);
    for (int step = 0; step < 5 && !(focus->Focused() && &focus->Focused()->GetGameObject() == languageButton); ++step)
        Tap(pad, Key::Down, GamepadButton::DPadDown);
    ASSERT_TRUE(focus->Focused() && &focus->Focused()->GetGameObject() == languageButton);
    Tap(pad, Key::Return, GamepadButton::A);
    Seconds(0.4f);
    Tap(pad, Key::Right, GamepadButton::DPadRight);
    ASSERT_NE(focus->Focused(), nullptr);
    EXPECT_EQ(focus->Focused()->GetGameObject().Name(), "LanguageSelector");
    Tap(pad, Key::Return, GamepadButton::A);
    EXPECT_TRUE(RunUntil([&language, &before] { return language.LoadedLanguageAddress() != before; }, 300));
}

INSTANTIATE_TEST_SUITE_P(Inputs, MenuByKeys, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "controller" : "keyboard"; });
