// The menu's stage list on the real frame loop: the section built from its templates in a
// canvas under a menu controller, which loads the records from the test's store; presses go
// through the engine's buttons, and a start is seen on the game master.
#include "support/OffscreenVideo.h"
#include "support/SceneTest.h"

#include "core/GameData.h"
#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "core/StageLayers.h"
#include "language/LanguageManager.h"
#include "language/TextItem.h"
#include "mainmenu/MenuController.h"
#include "mainmenu/play/MenuSectionPlay.h"
#include "mainmenu/play/StageComplexButton.h"
#include "mainmenu/play/StageSerenataButton.h"
#include "mainmenu/play/StarsOverlay.h"
#include "mainmenu/widgets/ButtonController.h"
#include "mainmenu/widgets/MenuItemController.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Screen.h"
#include "platform/render/Capture.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/Widgets.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using namespace ZP;
using namespace ZP::Mainmenu;

namespace {

constexpr float ENTRY_HEIGHT = 230.0f;
// The distance from the top of one entry to the top of the next. The expected positions and
// content heights below are built from it, so a change of the gap carries through, while a change
// of the template's height must be made in ENTRY_HEIGHT.
constexpr float STEP = ENTRY_HEIGHT + STAGE_LIST_GAP;

// Builds the play section alone under a bare menu controller instead of loading the menu scene.
// The usual order is to set the live catalog and the game master first and then call OpenMenu,
// because the entries are created from that state. After RestartGame, OpenMenu has to be called
// again.
template <class Base>
class StageListFixture : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        UseContentCatalog();
    }

    // Replaces the live catalog with the content's and drops any progress set on its entries. The
    // assertion needs a function that returns void, and it leaves only this helper.
    static void UseContentCatalog()
    {
        auto catalog = Gamedata::GameData::LoadFile(Engine::Paths::ContentDir() / "data" / "catalog.json");
        ASSERT_TRUE(catalog);
        Gamedata::GameData::Set(std::move(*catalog));
    }
    static Gamedata::StageList& Stages() { return Gamedata::GameData::Get().Stages; }

    // The menu as it opens back from a game: the list built and come in, ready for presses.
    MenuSectionPlay& OpenMenu()
    {
        Engine::GameObject* root = Engine::GameObject::Create("Main Menu");
        // Tagged before the controller is added, so code that finds the menu by this tag can
        // already do so when the controller comes to life.
        root->SetTag(Stage::TAG_GAME_CONTROLLER);
        _menu = root->AddComponent<MenuController>();
        Engine::GameObject* canvasObject = Engine::GameObject::Create("Canvas", &root->GetTransform());
        auto* canvasRect = canvasObject->AddComponent<Engine::UI::RectTransform>();
        canvasRect->AnchorMin = {0, 0};
        canvasRect->AnchorMax = {1, 1};
        canvasObject->AddComponent<Engine::UI::Canvas>();
        auto* scaler = canvasObject->AddComponent<Engine::UI::CanvasScaler>();
        // The layout is made for 1920 by 1080 and scaled to the real screen, with width and height
        // weighing equally. The rendering test depends on this to fit its three screen shapes.
        scaler->UiScaleMode = Engine::UI::ScaleMode::ScaleWithScreenSize;
        scaler->ReferenceResolution = {1920, 1080};
        scaler->MatchWidthOrHeight = 0.5f;
        canvasObject->AddComponent<Engine::UI::GraphicRaycaster>();
        Engine::GameObject* panel = Engine::Resources::Instantiate(SECTION_PLAY_TEMPLATE, &canvasObject->GetTransform());
        // An ASSERT cannot be used here, because it returns without a value and this function
        // returns a reference.
        EXPECT_NE(panel, nullptr);
        panel->SetActive(true);
        _section = panel->GetComponent<MenuSectionPlay>();
        // The frame lets the new components start before the section is handed its menu. The steps
        // after it keep their order: StartUp, then the state, then GoIn, and 0.8 seconds for the
        // section to come in. Pressed earlier, its entries would not yet take input.
        this->Frames(1);
        _section->StartUp(*_menu);
        _menu->CurrentState = MenuState::play;
        _section->GoIn();
        this->RunSeconds(0.8);
        EXPECT_TRUE(_section->AcceptsInput());
        return *_section;
    }

    // Everything but the store and the catalog goes, as when the game is started again.
    void RestartGame()
    {
        // From here on _menu, _section and any button fetched earlier are stale until OpenMenu is
        // called again. The catalog is put back to the content's state, so whatever a test then
        // finds changed in it was read back from the store.
        Engine::Resources::UnloadAll();
        Engine::Runtime::Get().Reset();
        UseContentCatalog();
    }

    // Finds an entry by its object's name and gives null when the list has none, as for a hidden
    // stage. The names count from zero while the stage ids count from one, so stage_button_10 is
    // the entry of stage_11.
    StageButton* Entry(const std::string& name) const
    {
        for (StageButton* button : _section->Buttons())
            if (button->GetGameObject().Name() == name) return button;
        return nullptr;
    }
    static float Y(const StageButton& button) { return button.GetComponent<Engine::UI::RectTransform>()->AnchoredPosition.y; }
    // Runs no frame and does not ask whether the button is interactable, so several presses can
    // fall within one frame. The test of quick presses depends on that; other tests run their
    // frames themselves.
    static void Press(ButtonBase* button)
    {
        ASSERT_NE(button, nullptr);
        ASSERT_NE(button->Btn(), nullptr);
        button->Btn()->Press();
    }

    static nlohmann::json SavedStage(const std::string& id)
    {
        const auto fields = GameUtilities::LoadStoreValue("zp_sa", true);
        if (fields.empty()) return {};
        // The false turns off exceptions, so damaged text gives a discarded value that fails the
        // object check and ends in an empty result. Calling value() on that null result throws, so
        // a stage missing from the store fails the test instead of passing on a default.
        const auto document = nlohmann::json::parse(fields.front(), nullptr, false);
        if (!document.is_object() || !document.contains("data")) return {};
        for (const auto& stage : document["data"]["stages"])
            if (stage.value("id", "") == id) return stage;
        return {};
    }

    GameMaster& Master() const { return GameUtilities::GetGameMaster(); }

    MenuController* _menu = nullptr;
    MenuSectionPlay* _section = nullptr;
};

using StageListTest = StageListFixture<Testing::SceneTest>;

// The stage at index 10 is always playable, so a fresh profile shows it next to the first one.
TEST_F(StageListTest, AFreshProfileListsTheModesTheFirstStageAndTheAlwaysPlayableOne)
{
    MenuSectionPlay& section = OpenMenu();

    std::vector<std::string> names;
    for (StageButton* button : section.Buttons()) names.push_back(button->GetGameObject().Name());
    EXPECT_EQ(names, (std::vector<std::string>{"stage_button_endless", "stage_button_serenata", "stage_button_0",
                                               "stage_button_10"}));
    // Hidden stages take no place: each entry is one step below the one before.
    const float expected[] = {-48.0f, -48.0f - STEP, -48.0f - 2 * STEP, -48.0f - 3 * STEP};
    for (size_t i = 0; i < names.size(); ++i) EXPECT_FLOAT_EQ(Y(*section.Buttons()[i]), expected[i]) << names[i];
    // Four entries make three steps plus the height of the last one, with 48 of padding at the top
    // and at the bottom.
    EXPECT_FLOAT_EQ(section.ScrollContainer()->SizeDelta.y, 48.0f + 3 * STEP + ENTRY_HEIGHT + 48.0f);

    for (StageButton* button : section.Buttons()) {
        SCOPED_TRACE(button->GetGameObject().Name());
        EXPECT_TRUE(button->Controller()->HasExclamationMark());
        EXPECT_FALSE(button->IsSelected);
        EXPECT_EQ(button->ActionButton()->GetTransform().LocalScale(), glm::vec3(0.0f));
        EXPECT_FALSE(button->ActionButton()->IsUsable());
    }
    // The four entries all carry a mark, yet the section counts 2, because the marks of the two
    // modes are not part of its number.
    EXPECT_EQ(section.ExclamationMarks(), 2);
    EXPECT_FALSE(Entry("stage_button_10")->IsLocked);
    EXPECT_EQ(Stages()[10]->State, Gamedata::ItemState::unlocked);
    // The default of -1 differs from the stored 0, so a record without a state would not pass as
    // unlocked.
    EXPECT_EQ(SavedStage("stage_11").value("state", -1), 0) << "the unlock is saved";
    EXPECT_EQ(static_cast<StageComplexButton*>(Entry("stage_button_0"))->SerenataButton(), nullptr);
    // The last mode played on a fresh profile is the endless one, at the top.
    EXPECT_FLOAT_EQ(section.MemoryPosY(), -48.0f - ENTRY_HEIGHT / 2);
    EXPECT_FLOAT_EQ(section.ScrollContainer()->AnchoredPosition.y, 0.0f);
}

TEST_F(StageListTest, AnEmptyCatalogLeavesTheModesAlone)
{
    Gamedata::GameData::Set(Gamedata::GameData{});
    // Started before the menu is built, because the message is logged while the list is being
    // filled.
    Engine::Log::Capture log;
    MenuSectionPlay& section = OpenMenu();
    ASSERT_EQ(section.Buttons().size(), 2u);
    EXPECT_TRUE(log.Contains("no normal stages"));
}

TEST_F(StageListTest, TheAutomaticScrollCentresTheLastPlayedEntryWithinTheContent)
{
    const float view = 1080.0f;
    // The scroll rule works with the view less its margin, so the limits below are written in
    // terms of this height and not of the full 1080.
    const float v = view - STAGE_LIST_SCROLL_MARGIN;
    struct Case {
        const char* Name;
        float MemoryPosY, ContentHeight;
        std::optional<float> Offset;
    };
    // The offset puts the entry in the middle of the view and is then held within the content. At
    // -1500 it is 1500 - v / 2. At -163 the same sum would fall below 0 and gives 0, and at -2900
    // it would pass the end and gives 3000 - v. Content no taller than the view gives no offset at
    // all.
    const Case cases[] = {
        {"content shorter than the view", -500, 600, std::nullopt},
        {"content exactly the view", -500, v, std::nullopt},
        {"entry near the top", -163, 3000, 0.0f},
        {"entry in the middle", -1500, 3000, 1500 - v / 2},
        {"entry near the end", -2900, 3000, 3000 - v},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(MenuSectionPlay::AutoScrollOffset(c.MemoryPosY, c.ContentHeight, view), c.Offset);
    }

    // The same rule on a built list (every normal stage unlocked, none completed), per last game.
    struct Visit {
        const char* LastPlayed;
        float ContentY;
    };
    // Thirteen entries, the two modes and eleven stages, make twelve steps and one entry height
    // between the paddings.
    const float content = 48 + 12 * STEP + ENTRY_HEIGHT + 48;
    // stage_06 is the sixth stage and comes after the two modes, so seven steps lie above it and
    // its middle is at 48 + 7 * STEP + ENTRY_HEIGHT / 2. stage_11 is the last entry, so its offset
    // is held at the end of the content.
    for (const Visit& visit : {Visit{"serenata", 0.0f}, Visit{"stage_06", 48 + 7 * STEP + ENTRY_HEIGHT / 2 - v / 2},
                               Visit{"stage_11", content - v}}) {
        SCOPED_TRACE(visit.LastPlayed);
        RestartGame();
        for (auto& stage : Stages()) stage->State = Gamedata::ItemState::unlocked;
        Master().SetStageResource(visit.LastPlayed, true);
        MenuSectionPlay& section = OpenMenu();
        // Checked first and fatally, because the expected offsets are derived from this height and
        // would mean nothing with another one.
        ASSERT_FLOAT_EQ(section.ScrollContainer()->SizeDelta.y, content);
        EXPECT_FLOAT_EQ(section.ScrollContainer()->AnchoredPosition.y, visit.ContentY);
    }
}

TEST_F(StageListTest, SelectingANewStageClearsItsMarkForGoodWhileTheEndlessMarkComesBack)
{
    MenuSectionPlay& section = OpenMenu();
    StageButton* first = Entry("stage_button_0");
    Press(first->Controller());
    Frames(1);
    EXPECT_TRUE(first->IsSelected);
    EXPECT_EQ(section.CurrentButton(), first);
    EXPECT_FALSE(first->Controller()->HasExclamationMark());
    EXPECT_FALSE(Stages()[0]->IsNew);
    // The default is true, so a record that lacks the field fails here instead of looking like a
    // stage already seen.
    EXPECT_EQ(SavedStage("stage_01").value("is_new", true), false);
    EXPECT_EQ(section.ExclamationMarks(), 1);
    // The action button grows in over several frames and has to reach full size, not merely begin
    // to show.
    RunSeconds(0.4);
    EXPECT_TRUE(first->ActionButton()->IsUsable());
    EXPECT_FLOAT_EQ(first->ActionButton()->GetTransform().LocalScale().x, 1.0f);

    StageButton* endless = Entry("stage_button_endless");
    Press(endless->Controller());
    RunSeconds(0.6);
    EXPECT_FALSE(first->IsSelected) << "selecting another entry releases the first";
    EXPECT_FALSE(first->ActionButton()->IsUsable());
    EXPECT_FALSE(endless->Controller()->HasExclamationMark());
    EXPECT_EQ(endless->GetGameObject().GetTransform().Find("Item/exclamation_mark"), nullptr) << "the mark is gone";

    // Only the store carries over, so this tells saved marks from those worked out afresh. The
    // endless mark depends on the mode having been played, and selecting it does not count as
    // playing. The first stage's mark was saved as seen, which leaves stage 10 as the one counted.
    RestartGame();
    OpenMenu();
    EXPECT_TRUE(Entry("stage_button_endless")->Controller()->HasExclamationMark()) << "never played: marked again";
    EXPECT_FALSE(Entry("stage_button_0")->Controller()->HasExclamationMark()) << "a stage seen stays seen";
    EXPECT_TRUE(Entry("stage_button_10")->Controller()->HasExclamationMark());
    EXPECT_EQ(_section->ExclamationMarks(), 1);
}

TEST_F(StageListTest, OnlyACompletedStageOffersTheDirectToRhythmButton)
{
    // Set before the menu opens, because the direct button, the medals and the decoration are
    // created while the entries are built. Run, rhythm and pedro together are enough for the
    // perfect decoration here, although five other medals are missing.
    Stages()[0]->IsCompleted = true;
    Stages()[0]->RunMedal = Stages()[0]->RhythmMedal = Stages()[0]->PedroMedal = true;
    Stages()[1]->State = Gamedata::ItemState::unlocked;
    OpenMenu();

    auto* done = static_cast<StageComplexButton*>(Entry("stage_button_0"));
    auto* fresh = static_cast<StageComplexButton*>(Entry("stage_button_1"));
    ASSERT_NE(done->SerenataButton(), nullptr);
    EXPECT_EQ(fresh->SerenataButton(), nullptr);
    EXPECT_NE(done->PerfectDecoration(), nullptr);
    EXPECT_EQ(fresh->PerfectDecoration(), nullptr);
    // Run, rhythm, tito, lupita, enrico, pedro, juanito, chucho.
    const bool earned[8] = {true, true, false, false, false, true, false, false};
    // Each place on the completed stage holds either a medal or an empty socket, never both and
    // never neither, so both arrays are compared against the same flags.
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(done->Medals()[i] != nullptr, earned[i]);
        EXPECT_EQ(done->Sockets()[i] != nullptr, !earned[i]);
        EXPECT_EQ(fresh->Medals()[i], nullptr);
    }

    // The fresh stage is selected first, so that selecting the completed one also has to release
    // it.
    Press(fresh->Controller());
    RunSeconds(0.4);
    Press(done->Controller());
    RunSeconds(0.4);
    EXPECT_FALSE(fresh->IsSelected);
    EXPECT_TRUE(done->SerenataButton()->IsUsable());
    EXPECT_FLOAT_EQ(done->SerenataButton()->GetTransform().LocalScale().x, 1.0f);

    Press(done->SerenataButton());
    Frames(1);
    // The flag is what sets the direct button apart from the ordinary one. The stage itself is the
    // same, with index 0 in the catalog and the id stage_01.
    EXPECT_TRUE(Master().JumpToSerenata);
    ASSERT_TRUE(Master().CurrentStageScope);
    EXPECT_EQ(Master().CurrentStageScope->Index, 0);
    EXPECT_EQ(Master().StageResource(), "stage_01");
    EXPECT_TRUE(Master().TransitionCanvas) << "the stage scene is loading";
}

TEST_F(StageListTest, TwoQuickPressesStartOneSceneLoad)
{
    Stages()[0]->IsCompleted = true;
    MenuSectionPlay& section = OpenMenu();
    auto* stage = static_cast<StageComplexButton*>(Entry("stage_button_0"));
    Press(stage->Controller());
    RunSeconds(0.4);

    // The four calls fall within one frame, before the scene load can take the menu away, so the
    // section itself has to ignore the last three. The second and the fourth ask for the serenata,
    // and the flag would be true below if either got through.
    Press(stage->ActionButton());
    Press(stage->SerenataButton());
    Press(stage->Controller());
    stage->JumpToSerenta();
    Frames(1);
    EXPECT_FALSE(section.AcceptsInput());
    EXPECT_FALSE(Master().JumpToSerenata) << "a later press started the stage again";
    ASSERT_TRUE(Master().CurrentStageScope);
    EXPECT_EQ(Master().CurrentStageScope->Type, StageType::normal);
    EXPECT_EQ(Master().CurrentStageScope->Index, 0);
    EXPECT_TRUE(Master().TransitionCanvas);
}

TEST_F(StageListTest, TheEndlessModeShowsItsScoresLockedAndStartsNothingWhileTheSerenataPlays)
{
    Language::LanguageManager& language = Language::Manager();
    language.SetLanguage("LANG_EN", false);
    // The texts compared below are English, so the language has to be loaded before the list is
    // built with them.
    ASSERT_TRUE(RunUntil([&] { return language.LoadedLanguageAddress() == "LANG_EN"; }));
    // The numbers are long enough to need grouping, so 1234 must read 1,234 and 56789 must read
    // 56,789. Having a score also counts as having played the mode, which is why its mark is
    // missing below.
    Master().SetEndlessHiScore(1234, 56789);
    MenuSectionPlay& section = OpenMenu();

    auto* endless = static_cast<StageSerenataButton*>(Entry("stage_button_endless"));
    auto* serenata = static_cast<StageSerenataButton*>(Entry("stage_button_serenata"));
    EXPECT_TRUE(endless->IsLocked);
    // A locked entry uses its unlock button as the action button, so the code that shows and hides
    // the action works the same way for both kinds.
    EXPECT_EQ(endless->ActionButton(), endless->UnlockButton());
    EXPECT_FALSE(endless->GoButton()->GetGameObject().ActiveSelf());
    ASSERT_NE(endless->ComingSoon(), nullptr);
    EXPECT_TRUE(endless->ComingSoon()->ActiveSelf());
    EXPECT_FALSE(serenata->IsLocked);
    ASSERT_NE(serenata->ComingSoon(), nullptr);
    EXPECT_FALSE(serenata->ComingSoon()->ActiveSelf());
    EXPECT_FALSE(endless->Controller()->HasExclamationMark()) << "the endless mode has been played";
    EXPECT_TRUE(serenata->Controller()->HasExclamationMark());
    const auto* wave = endless->HiWave()->GetComponent<Engine::UI::Text>();
    const auto* score = endless->HiScore()->GetComponent<Engine::UI::Text>();
    EXPECT_EQ(wave->GetText(), "Best wave: <color=#633D3D>1,234</color>");
    EXPECT_EQ(score->GetText(), "Best score: <color=#875C34>56,789</color>");
    const auto* notice = endless->ComingSoon()->GetComponentInChildren<Engine::UI::Text>();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->GetText(), "Coming soon");

    Press(endless->Controller());
    RunSeconds(0.4);
    EXPECT_TRUE(endless->Stars()->IsRunning());
    // With the locked entry selected this call must start nothing. The same call is made again
    // below with the serenata selected and does start a scene, so the difference lies in the entry
    // alone.
    section.GoToStage(false);
    Press(endless->UnlockButton());
    Frames(1);
    EXPECT_FALSE(endless->IsSelected) << "a locked entry is only released";
    EXPECT_FALSE(endless->Stars()->IsRunning());
    EXPECT_TRUE(section.AcceptsInput());
    EXPECT_FALSE(Master().TransitionCanvas);
    EXPECT_EQ(Master().StageResource(), "endless");

    Press(serenata->Controller());
    RunSeconds(0.4);
    section.GoToStage(false);
    Frames(1);
    EXPECT_TRUE(Master().TransitionCanvas) << "the serenata entry starts its scene";
    EXPECT_EQ(Master().StageResource(), "serenata");
}

// The list drawn for real at three screen shapes, for a player half-way through: completed and
// perfect stages, a new one, the master set, a stage selected. The frames are left in the
// temporary folder to look at.
class OffscreenRenderStageList : public StageListFixture<Testing::OffscreenVideoTest<Testing::SceneTest>> {};

TEST_F(OffscreenRenderStageList, TheListFitsAndReadsOnWideNarrowAndSquarishScreens)
{
    struct Shape {
        int Width, Height;
    };
    for (const Shape shape : {Shape{1280, 720}, Shape{2400, 1080}, Shape{1024, 768}}) {
        const std::string size = std::to_string(shape.Width) + "x" + std::to_string(shape.Height);
        SCOPED_TRACE(size);
        // Each shape gets a fresh game before the video starts at its size, so no layout from the
        // previous shape is left over.
        RestartGame();
        if (!Testing::StartOffscreenVideo(shape.Width, shape.Height)) GTEST_SKIP() << Testing::NO_OFFSCREEN_GL;
        Language::LanguageManager& language = Language::Manager();
        language.SetLanguage("LANG_EN", false);
        // The fonts are awaited too, because here the text is really drawn and a picture taken
        // earlier could lack its letters.
        ASSERT_TRUE(RunUntil([&] { return language.LoadedLanguageAddress() == "LANG_EN" && language.FontsLoaded(); }));
        // Gives a mix of entries. Stages 0 to 9 are completed and stage 10 is new. The rhythm
        // medal is missing at 1, 4 and 7 and the pedro medal from 4 on, so 0, 2 and 3 hold run,
        // rhythm and pedro together.
        for (size_t i = 0; i < Stages().size(); ++i) {
            Gamedata::DataStageItem& stage = *Stages()[i];
            stage.State = Gamedata::ItemState::unlocked;
            stage.IsCompleted = i < 10;
            stage.IsNew = i >= 10;
            stage.RunMedal = i < 10;
            stage.RhythmMedal = i < 10 && i % 3 != 1;
            stage.TitoMedal = stage.LupitaMedal = i < 10;
            stage.PedroMedal = i < 4;
        }
        Gamedata::GameData::Get().Master[0]->State = Gamedata::ItemState::unlocked;
        Gamedata::GameData::Get().Master[1]->State = Gamedata::ItemState::locked;
        // The last game was the tenth stage, so the automatic scroll opens the list near its end,
        // close to stage_button_8, which is selected for the picture.
        Master().SetStageResource("stage_10", true);

        Engine::GameObject* backdrop = Engine::GameObject::Create("Backdrop");
        auto* backdropRect = backdrop->AddComponent<Engine::UI::RectTransform>();
        backdropRect->AnchorMin = {0, 0};
        backdropRect->AnchorMax = {1, 1};
        // The negative order keeps the plain blue behind the menu's canvas, standing in for the
        // scene that is not loaded here.
        backdrop->AddComponent<Engine::UI::Canvas>()->SortingOrder = -1;
        backdrop->AddComponent<Engine::UI::Image>()->SetColor(Engine::Color{0.09f, 0.36f, 0.85f, 1});

        MenuSectionPlay& section = OpenMenu();
        StageButton* selected = Entry("stage_button_8");
        ASSERT_NE(selected, nullptr);
        Press(selected->Controller());
        RunSeconds(0.6);
        const Engine::Capture::Image frame = Engine::Capture::Frame();
        Engine::Capture::WritePng(frame, std::filesystem::temp_directory_path() / ("zp_stage_list_" + size + ".png"));

        // Corner 0 serves as the lower bound and corner 2 as the upper one, in screen pixels. The
        // list must lie inside the screen and still be taller than three quarters of it, which is
        // 540 of 720.
        glm::vec3 corners[4];
        section.Scroll()->GetComponent<Engine::UI::RectTransform>()->GetWorldCorners(corners);
        EXPECT_GE(corners[0].x, 0.0f);
        EXPECT_GE(corners[0].y, 0.0f);
        EXPECT_LE(corners[2].x, static_cast<float>(shape.Width));
        EXPECT_LE(corners[2].y, static_cast<float>(shape.Height));
        EXPECT_GT(corners[2].y - corners[0].y, 0.75f * static_cast<float>(shape.Height)) << "the list spans most of the height";
        EXPECT_NE(Entry("stage_button_0")->GetComponent<StageComplexButton>()->Title()->GetText(), "");
        // The extra pictures are taken at one size only, since they are about what the list shows
        // at its top and end and not about the screen's shape.
        if (shape.Width == 1280) {
            // The top of the list with the endless entry selected, and its end with the master set.
            Engine::UI::RectTransform* content = section.ScrollContainer();
            content->AnchoredPosition.y = 0;
            Press(Entry("stage_button_endless")->Controller());
            RunSeconds(0.6);
            Engine::Capture::WritePng(Engine::Capture::Frame(),
                                      std::filesystem::temp_directory_path() / ("zp_stage_list_top_" + size + ".png"));
            // The language is changed while the list is open, so this also exercises texts that
            // are already on display. The two frames after loading let them be laid out again
            // before the picture.
            language.SetLanguage("LANG_ES", false);
            ASSERT_TRUE(RunUntil([&] { return language.LoadedLanguageAddress() == "LANG_ES" && language.FontsLoaded(); }));
            Frames(2);
            Engine::Capture::WritePng(Engine::Capture::Frame(),
                                      std::filesystem::temp_directory_path() / ("zp_stage_list_top_es_" + size + ".png"));
            // Far beyond any real content height, so the exact end need not be worked out here.
            // The frames that follow give the scroll view time to bring the content back to its
            // end.
            content->AnchoredPosition.y = 1e6f;
            RunSeconds(0.6);
            Engine::Capture::WritePng(Engine::Capture::Frame(),
                                      std::filesystem::temp_directory_path() / ("zp_stage_list_end_" + size + ".png"));
        }
        // Ends the video at this size, so the next pass can start it with its own width and
        // height.
        Testing::StopOffscreenVideo();
    }
}

TEST(StageListStars, TheFramesPingPongInOppositeDirections)
{
    // This test has no fixture to clean up around it, so it resets the runtime itself, here and
    // again at the end.
    Engine::Runtime::Get().Reset();
    Engine::GameObject* object = Engine::GameObject::Create("Stars");
    // Kept inactive while it is put together, so the overlay first becomes active with its parts
    // and frames already set.
    object->SetActive(false);
    auto* group = object->AddComponent<Engine::UI::CanvasGroup>();
    auto* left = object->AddComponent<Engine::UI::Image>();
    auto* stars = object->AddComponent<StarsOverlay>();
    // There is no right image, and the overlay must still step its right index without one.
    stars->SetParts(group, left, nullptr, {"a", "b", "c"});
    object->SetActive(true);
    EXPECT_EQ(group->Alpha, 0.0f);
    std::vector<std::pair<int, int>> seen;
    for (int i = 0; i < 6; ++i) {
        seen.emplace_back(stars->LeftIndex(), stars->RightIndex());
        stars->Step();
    }
    // The left index starts on the last frame and the right on the first, so each pair adds up to
    // 2. Both turn round at the ends without showing the end frame twice, which gives a cycle of
    // four steps.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{2, 0}, {1, 1}, {0, 2}, {1, 1}, {2, 0}, {1, 1}}));
    // The loop steps once more after noting the sixth pair, {1, 1}, so the left index has moved on
    // to 0 and shows the first frame.
    EXPECT_EQ(left->Sprite, "a");
    Engine::Runtime::Get().Reset();
}

} // namespace
