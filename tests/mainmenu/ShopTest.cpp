// The shop (the style section of the menu) through the real menu scene and frame loop: the
// menu is loaded back from a game, driven into the style state and pressed through its
// buttons. Purchases are read back from the store, analytics from the sink file.
#include "support/OffscreenVideo.h"
#include "support/SceneTest.h"

#include "achievements/AchievementManager.h"
#include "core/Boot.h"
#include "core/GameData.h"
#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "datastorage/Records.h"
#include "mainmenu/MenuController.h"
#include "mainmenu/MenuInterfaceController.h"
#include "mainmenu/sections/MenuSectionMain.h"
#include "mainmenu/style/CharacterInfoController.h"
#include "mainmenu/style/InstrumentButton.h"
#include "mainmenu/style/MariachiButton.h"
#include "mainmenu/style/MenuSectionStyle.h"
#include "mainmenu/style/SkinButton.h"
#include "mainmenu/visuals/CharacterManager.h"
#include "mainmenu/visuals/MenuVisualsController.h"
#include "mainmenu/widgets/ButtonController.h"
#include "mainmenu/widgets/MenuItemController.h"
#include "mainmenu/widgets/StrongButtonController.h"
#include "language/TextItem.h"
#include "platform/core/LocalClock.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Capture.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/Widgets.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

using namespace ZP;
using namespace ZP::Mainmenu;

namespace {

// Catalog positions of the items the tests buy.
constexpr int VINTAGE = 1;  // a skin for 600 coins
constexpr int SHARE_SKIN = 2; // "fb", unlocked by sharing a result card
constexpr int GALA_SKIN = 3; // a skin for 1,200 coins
constexpr int PRIDE_SKIN = 6; // given away, new
constexpr int GOLD_SKIN = 8; // unlocked by finishing the master stages
constexpr int ENRICO = 1;   // a mariachi for 1,200 coins

// Helpers shared by the headless tests and the rendering ones, so the base is a template
// parameter. It must supply SetUp, TearDown, Frames and RunUntil. Calls to them are written Base::
// because a name from a dependent base class is not found by plain lookup inside a template. Tests
// call EnterShop first, since the other helpers dereference the menu and the style section it
// brings up.
template <class Base>
class ShopFixture : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        // The catalog's entries carry the live progress: every test starts from the content's.
        auto catalog = Gamedata::GameData::LoadFile(Engine::Paths::ContentDir() / "data" / "catalog.json");
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on entries
        // another one has changed, and the optional is never dereferenced empty.
        ASSERT_TRUE(catalog);
        Gamedata::GameData::Set(std::move(*catalog));
    }
    void TearDown() override
    {
        // The sink is set through a static call and would otherwise stay in force for the tests
        // that follow in this process.
        Engine::Analytics::ResetForTesting();
        Base::TearDown();
        // Loaded again after the base has torn down, so suites that run later in the same process
        // do not meet skins or mariachis unlocked here. With no assertion, a failed load simply
        // leaves the current catalog in place.
        if (auto catalog = Gamedata::GameData::LoadFile(Engine::Paths::ContentDir() / "data" / "catalog.json"))
            Gamedata::GameData::Set(std::move(*catalog));
    }

    static GameMaster& Master() { return GameUtilities::GetGameMaster(); }
    // Looked up by tag on each call instead of being kept, because loading the scene creates a new
    // controller. It gives null while no tagged object exists, which the wait in EnterShop relies
    // on.
    static MenuController* Menu()
    {
        Engine::GameObject* object = Engine::GameObject::FindWithTag("GameController");
        return object ? object->GetComponent<MenuController>() : nullptr;
    }
    static MenuSectionStyle* Style() { return MenuSectionStyle::Instance(); }
    // Turns a time into whole frames. Adding 0.5 before the cast rounds to the nearest count,
    // because a quotient such as 23.9999 from float division would otherwise be cut to 23 and the
    // wait would end a frame early.
    static void Seconds(float seconds) { Base::Frames(static_cast<uint64_t>(seconds / Testing::FRAME + 0.5f)); }

    // The menu as it opens back from a game, then the style section come in and ready.
    static MenuSectionStyle* EnterShop(int32_t coins)
    {
        // The intro flag and the coins are set before the scene loads, so the menu and the shop
        // are built with them already in place. The balances the tests expect equal the amount
        // passed here, which holds because the wallet starts at zero. An amount of 0 makes no
        // wallet change.
        Master().ShowIntro = false;
        if (coins) Master().ModifyPlayerCoins(coins, true);
        Engine::SceneManager::LoadScene(SCENE_MENU);
        // The checks run from the outside in and stop at the first that fails, so neither the
        // section nor its IsReady is touched before the menu has a current section.
        const auto ready = [] {
            MenuController* menu = Menu();
            return menu && Master().SceneReady && menu->Interface()->CurrentSection() &&
                   menu->Interface()->CurrentSection()->IsReady;
        };
        // A wait that runs out gives nullptr, which the tests turn into a fatal failure with
        // ASSERT_NE before they touch the section.
        if (!Base::RunUntil(ready)) return nullptr;
        Menu()->ChangeState(MenuState::style);
        if (!Base::RunUntil([] { return Style() && Style()->IsReady; })) return nullptr;
        return Style();
    }
    // Needs EnterShop to have succeeded. The page change is followed by two waits, one until the
    // section reports itself ready and one of 0.4 seconds for the page to settle, so that the next
    // Press finds its button interactable.
    static void GoToPage(MenuSubState page)
    {
        Menu()->ChangeSubState(page);
        Base::RunUntil([] { return Style()->IsReady; });
        Seconds(0.4f);
    }
    // Goes through the button's own press, as a player would, and refuses one that is not
    // interactable, so a test cannot act through a blocked control. The assertions leave this
    // helper only, and the calling test goes on. The frame at the end lets the press take effect
    // before the caller looks.
    static void Press(ButtonBase* button)
    {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->Btn()->IsInteractable()) << button->GetGameObject().Name() << " takes no press";
        button->Btn()->Press();
        Base::Frames(1);
    }
    // Selects an item (unless it is already), opens its unlock panel and presses buy, waiting
    // for each to settle.
    static void Buy(StyleButton& item)
    {
        if (!item.IsSelected) {
            Press(item.Controller.Get());
            Seconds(0.4f);
        }
        Press(item.ToggleButton());
        Seconds(0.5f);
        Press(item.UnlockButton());
        Seconds(0.5f);
    }
};

using StyleShop = ShopFixture<Testing::SceneTest>;

// What the store holds now, read back as the next start of the game would.
struct Saved {
    Gamedata::GameData Catalog = *Gamedata::GameData::LoadFile(Engine::Paths::ContentDir() / "data" / "catalog.json");
    DataStorage::DataStorage Data;

    Saved()
    {
        // Two of the loads also take the catalog, because states such as unlocked or new live in
        // its entries. The wallet goes into Data alone.
        DataStorage::LoadPlayerConfiguration(Data, Catalog);
        DataStorage::LoadWalletConfiguration(Data);
        DataStorage::LoadMenuRecords(Data, Catalog);
    }
};

// Reads one JSON document per line and skips blank ones. A missing file gives an empty list, while
// a malformed line makes parse throw, which gtest reports as a failure of the test.
std::vector<nlohmann::json> AnalyticsEvents(const std::filesystem::path& file)
{
    std::vector<nlohmann::json> events;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) events.push_back(nlohmann::json::parse(line));
    return events;
}

// Looks at the direct children of the canvas holder only, and at components on the child itself,
// so a notice nested deeper would not be counted.
int Notices(const MenuSectionStyle& style)
{
    int count = 0;
    for (Engine::Transform* child : style.MainCanvasHolder()->Children())
        if (child->GetGameObject().GetComponent<NotEnoughCoinsController>()) ++count;
    return count;
}

} // namespace

// ---- Buying ------------------------------------------------------------------------------

TEST_F(StyleShop, CoinsEqualToTheCostBuyASkinInOneSavedStepAndItIsAnnounced)
{
    Testing::ScratchDir folder("zp-shop-analytics");
    // Set before the shop opens, so the purchase further down is sure to be written to this file.
    Engine::Analytics::SetSinkFile(folder / "analytics.jsonl");
    MenuSectionStyle* style = EnterShop(600);
    ASSERT_NE(style, nullptr);
    GoToPage(MenuSubState::skin);
    SkinButton* vintage = style->SkinButtonAt(VINTAGE);
    ASSERT_NE(vintage, nullptr);
    ASSERT_TRUE(vintage->IsLocked);
    Buy(*vintage);

    EXPECT_FALSE(vintage->IsLocked);
    EXPECT_EQ(vintage->UnlockButton(), nullptr);
    EXPECT_EQ(Master().PlayerCoins(), 0);
    // The wallet was lowered once, by the purchase itself: the count ends on the saved value.
    Seconds(1.2f);
    // The label runs behind the wallet, which already reads 0 above. If the coins were taken a
    // second time, or the count aimed at another value, the label would not end on 0.
    EXPECT_EQ(style->CoinsBalanceText()->GetText(), "0");
    const Saved saved;
    EXPECT_EQ(saved.Data.wallet.data.coins, 0);
    EXPECT_EQ(saved.Catalog.Skins[VINTAGE]->State, Gamedata::ItemState::unlocked);
    EXPECT_FALSE(saved.Catalog.Skins[VINTAGE]->IsNew);
    // Bought while wearing it on an owned mariachi: it is tito's to keep.
    EXPECT_EQ(style->LastValidSkin(0), "vintage");
    EXPECT_FALSE(style->PreviewMode());

    // The list holds the ids the manager was asked to check, so this shows that the purchase
    // triggered the check, not that the achievement was granted.
    const auto& asked = Menu()->AchievementManager()->Checked();
    EXPECT_NE(std::find(asked.begin(), asked.end(), SKIN_ACHIEVEMENT_ID), asked.end());
    // Other events may share the file, so the loop picks out the unlock by name. Without the flag,
    // a missing event would let the loop pass with nothing compared.
    bool announced = false;
    for (const auto& event : AnalyticsEvents(folder / "analytics.jsonl"))
        if (event["event"] == "UnlockSkin") {
            announced = true;
            EXPECT_EQ(event["parameters"]["name"], Gamedata::GameData::Get().Skins[VINTAGE]->Name);
        }
    EXPECT_TRUE(announced);
}

TEST_F(StyleShop, TooFewCoinsRefuseThePurchaseWithANoticeOfTheMissingCoinsAndChangeNothing)
{
    // One coin below the price of 600, the closest balance that must still be refused. Together
    // with the purchase at exactly 600 it pins the comparison to "at least the cost".
    MenuSectionStyle* style = EnterShop(599);
    ASSERT_NE(style, nullptr);
    GoToPage(MenuSubState::skin);
    SkinButton* vintage = style->SkinButtonAt(VINTAGE);
    Buy(*vintage);
    EXPECT_TRUE(vintage->IsLocked);
    EXPECT_EQ(Master().PlayerCoins(), 599);
    EXPECT_EQ(Gamedata::GameData::Get().Skins[VINTAGE]->State, Gamedata::ItemState::locked);
    ASSERT_EQ(Notices(*style), 1);
    // The notice names the one coin missing.
    bool named = false;
    // The notice's wording sits in a text somewhere below the notice object, so the texts under
    // each child are searched. Inactive ones are ignored, because the player would not see them.
    // 600 - 599 leaves 1 coin to name.
    for (Engine::Transform* child : style->MainCanvasHolder()->Children())
        for (auto* text : child->GetGameObject().GetComponentsInChildren<Engine::UI::Text>())
            if (text->GetGameObject().ActiveInHierarchy() && text->GetText().find("1 more") != std::string::npos) named = true;
    EXPECT_TRUE(named);
    // A second refusal shows a second notice beside the first.
    Press(vintage->UnlockButton());
    EXPECT_EQ(Notices(*style), 2);
    // Long enough for both notices to remove themselves. The store is read after that, so a late
    // write would be noticed as well.
    Seconds(2.5f);
    EXPECT_EQ(Notices(*style), 0);
    const Saved saved;
    EXPECT_EQ(saved.Data.wallet.data.coins, 599);
    EXPECT_EQ(saved.Catalog.Skins[VINTAGE]->State, Gamedata::ItemState::locked);
}

// Skins unlocked by sharing or by progress are never sold, whatever the save says of them.
class StyleShopNotForCoins : public StyleShop, public ::testing::WithParamInterface<int> {};

TEST_P(StyleShopNotForCoins, ASkinNotSoldForCoinsShowsItsConditionAndHasNoBuyAction)
{
    const int index = GetParam();
    // Forced to locked before the shop is opened, so the buttons are built from that state
    // whatever the catalog gives.
    Gamedata::GameData::Get().Skins[static_cast<size_t>(index)]->State = Gamedata::ItemState::locked;
    // Far above any price used in these tests, so a refusal cannot be put down to missing coins.
    MenuSectionStyle* style = EnterShop(100000);
    ASSERT_NE(style, nullptr);
    GoToPage(MenuSubState::skin);
    SkinButton* skin = style->SkinButtonAt(index);
    ASSERT_NE(skin, nullptr);
    EXPECT_FALSE(skin->IsForSale());
    EXPECT_EQ(skin->UnlockButton(), nullptr);
    constexpr const char* BUY_PATH = "Item/content/panel_clip/unlock_panel/unlock_action";
    EXPECT_EQ(skin->GetGameObject().GetTransform().Find(BUY_PATH), nullptr);
    // The same path must be found on a skin that is for sale. Otherwise a renamed node in the
    // template would make the null check above pass without proving anything.
    EXPECT_NE(style->SkinButtonAt(VINTAGE)->GetGameObject().GetTransform().Find(BUY_PATH), nullptr);
    // It can still be previewed and its panel opened, which names the condition.
    Press(skin->Controller.Get());
    Seconds(0.4f);
    EXPECT_TRUE(style->PreviewMode());
    Press(skin->ToggleButton());
    Seconds(0.5f);
    const auto* condition = skin->TogglePanelDescription()->GetComponent<Language::TextItem>();
    ASSERT_NE(condition, nullptr);
    EXPECT_EQ(condition->ID(), "skins_" + Gamedata::GameData::Get().Skins[static_cast<size_t>(index)]->AltText);
    // Nor does the store sell it when asked directly.
    EXPECT_FALSE(style->BuyItem(ItemType::skin, 0, skin->GetId()));
    EXPECT_EQ(Master().PlayerCoins(), 100000);
    EXPECT_EQ(Gamedata::GameData::Get().Skins[static_cast<size_t>(index)]->State, Gamedata::ItemState::locked);
}

// The names become part of the test names, where gtest requires them to be unique. Any value other
// than SHARE_SKIN is called "progress", so a third kind needs a name of its own.
INSTANTIATE_TEST_SUITE_P(Kinds, StyleShopNotForCoins, ::testing::Values(SHARE_SKIN, GOLD_SKIN),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == SHARE_SKIN ? "share" : "progress";
                         });

TEST_F(StyleShop, BuyingAMariachiUnlocksItsInstrumentsForSale)
{
    // 1,200 coins pay for enrico and the other 700 for the instrument, so the wallet goes 1900,
    // 700, 0 and a charge that is wrong or repeated shows at once.
    MenuSectionStyle* style = EnterShop(1200 + 700);
    ASSERT_NE(style, nullptr);
    Press(style->MariachiButtonAt(ENRICO)->Controller.Get());
    Seconds(0.8f);
    // While enrico is locked his instruments are previewed, never bought.
    GoToPage(MenuSubState::instrument);
    std::vector<InstrumentButton*> instruments = style->InstrumentButtons(ENRICO);
    ASSERT_GE(instruments.size(), 2u);
    InstrumentButton* walnut = instruments[1];
    EXPECT_TRUE(walnut->HasCondition());
    // 1,900 coins would cover the instrument's 700, so this refusal comes from the condition on
    // the locked mariachi and not from the balance.
    Buy(*walnut);
    EXPECT_TRUE(walnut->IsLocked);
    EXPECT_EQ(Master().PlayerCoins(), 1900);
    EXPECT_EQ(Notices(*style), 1);

    GoToPage(MenuSubState::mariachi);
    // A mariachi's unlock panel belongs to the info controller and not to his button, so Buy
    // cannot be used and its steps are repeated here by hand.
    CharacterInfoController* info = style->MariachiInfo();
    Press(info->ToggleButton());
    Seconds(0.6f);
    Press(info->UnlockButton());
    Seconds(0.5f);
    EXPECT_FALSE(Gamedata::GameData::Get().Characters[ENRICO]->Locked);
    EXPECT_EQ(style->LastValidCharacter(), "enrico");
    EXPECT_EQ(Master().PlayerCoins(), 700);
    for (InstrumentButton* instrument : style->InstrumentButtons(ENRICO)) EXPECT_FALSE(instrument->HasCondition());
    const auto& asked = Menu()->AchievementManager()->Checked();
    EXPECT_NE(std::find(asked.begin(), asked.end(), "14"), asked.end());

    GoToPage(MenuSubState::instrument);
    Buy(*walnut);
    EXPECT_FALSE(walnut->IsLocked);
    EXPECT_EQ(Master().PlayerCoins(), 0);
    const Saved saved;
    EXPECT_FALSE(saved.Catalog.Characters[ENRICO]->Locked);
    // InstrumentIndex is the place in the whole catalog. The 1 used to pick walnut above counts
    // within enrico's own list, so the two must not be exchanged.
    EXPECT_FALSE(saved.Catalog.Instruments[static_cast<size_t>(walnut->InstrumentIndex)]->Locked);
    EXPECT_EQ(saved.Data.wallet.data.coins, 0);
}

// ---- Previews ----------------------------------------------------------------------------

TEST_F(StyleShop, LeavingTheSectionRevertsPreviewsAndKeepsOwnedChoices)
{
    MenuSectionStyle* style = EnterShop(0);
    ASSERT_NE(style, nullptr);
    // An owned skin chosen for tito stays; a locked mariachi in a locked skin is a preview.
    GoToPage(MenuSubState::skin);
    Press(style->SkinButtonAt(PRIDE_SKIN)->Controller.Get());
    Seconds(0.4f);
    EXPECT_FALSE(style->PreviewMode());
    GoToPage(MenuSubState::mariachi);
    Press(style->MariachiButtonAt(ENRICO)->Controller.Get());
    GoToPage(MenuSubState::skin);
    Press(style->SkinButtonAt(VINTAGE)->Controller.Get());
    Seconds(0.4f);
    // A preview really changes the selection held by the game master, so leaving the section has
    // to undo it and not merely hide it.
    EXPECT_EQ(Master().PlayerCharacterResource(), "enrico");
    EXPECT_EQ(Master().GetSkinResource(false, "enrico"), "vintage");
    EXPECT_TRUE(style->PreviewMode());
    EXPECT_TRUE(style->PreviewHeadsUp()->ActiveSelf());

    Menu()->ChangeState(MenuState::main);
    Seconds(1.0f);
    // The character and the skin are reverted separately. Tito returns with the pride skin he was
    // given while it was owned, and enrico loses the locked vintage skin and goes back to base.
    EXPECT_EQ(Master().PlayerCharacterResource(), "tito");
    EXPECT_EQ(Master().GetSkinResource(false, "tito"), "pride");
    EXPECT_EQ(Master().GetSkinResource(false, "enrico"), "base");
    EXPECT_FALSE(style->PreviewMode());
    EXPECT_FALSE(style->PreviewHeadsUp()->ActiveSelf());
    // The preview goes back to the owned look, and the save holds it.
    ASSERT_TRUE(RunUntil([] { return Menu()->Visuals()->IsCharacterLoaded(); }));
    EXPECT_EQ(Menu()->Visuals()->Characters()->Look(), "tito_pride");
    const Saved saved;
    EXPECT_EQ(saved.Data.progress.data.current_character, "tito");
    // Coming back, exactly the owned choices are selected.
    Menu()->ChangeState(MenuState::style);
    ASSERT_TRUE(RunUntil([] { return Style()->IsReady; }));
    EXPECT_TRUE(style->MariachiButtonAt(0)->IsSelected);
    EXPECT_FALSE(style->MariachiButtonAt(ENRICO)->IsSelected);
    EXPECT_TRUE(style->SkinButtonAt(PRIDE_SKIN)->IsSelected);
    EXPECT_FALSE(style->SkinButtonAt(VINTAGE)->IsSelected);
}

TEST_F(StyleShop, ASavedSkinThatMatchesNoItemFallsBackToTheBaseSkin)
{
    // A hidden skin has no item in the list.
    Master().SetSkin("gold", false, "tito");
    // Capturing has to begin before the shop opens, because the mismatch is logged while the
    // section comes up.
    Engine::Log::Capture log;
    MenuSectionStyle* style = EnterShop(0);
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(Master().GetSkinResource(false, "tito"), BASE_SKIN_RESOURCE);
    EXPECT_TRUE(style->SkinButtonAt(0)->IsSelected);
    EXPECT_TRUE(log.Contains("matches no item"));
    EXPECT_FALSE(style->PreviewMode());
}

TEST_F(StyleShop, ANewSkinIsFlaggedUntilAPressSelectsIt)
{
    MenuSectionStyle* style = EnterShop(0);
    ASSERT_NE(style, nullptr);
    // The catalog gives "pride" away, new.
    ASSERT_EQ(style->ExclamationMarks(), 1);
    EXPECT_TRUE(style->SideButton(MenuSubState::skin)->HasExclamationMark());
    EXPECT_TRUE(Menu()->Interface()->MainPanel()->Button(MenuState::style)->HasExclamationMark());
    GoToPage(MenuSubState::skin);
    Press(style->SkinButtonAt(PRIDE_SKIN)->Controller.Get());
    Seconds(0.6f);
    EXPECT_EQ(style->ExclamationMarks(), 0);
    EXPECT_FALSE(style->SkinButtonAt(PRIDE_SKIN)->Controller->HasExclamationMark());
    EXPECT_FALSE(style->SideButton(MenuSubState::skin)->HasExclamationMark());
    EXPECT_FALSE(Menu()->Interface()->MainPanel()->Button(MenuState::style)->HasExclamationMark());
    EXPECT_FALSE(Saved().Catalog.Skins[PRIDE_SKIN]->IsNew);
}

TEST_F(StyleShop, TheDogIsPettedOnlyWhileSelectedAndLeavingEndsThePetting)
{
    MenuSectionStyle* style = EnterShop(0);
    ASSERT_NE(style, nullptr);
    MenuVisualsController* visuals = Menu()->Visuals();
    EXPECT_FALSE(visuals->ChuchoSelected());
    Press(style->MariachiButtonAt(CHUCHO_INDEX)->Controller.Get());
    EXPECT_TRUE(visuals->ChuchoSelected());
    Engine::ParticleSystem* hearts = visuals->Set()._petParticles.Get();
    ASSERT_NE(hearts, nullptr);
    visuals->PetChucho();
    EXPECT_TRUE(hearts->IsEmitting());
    Seconds(MenuVisualsController::PET_SECONDS + 0.2f);
    EXPECT_FALSE(hearts->IsEmitting());
    // Petted anew and left after a single frame, well inside PET_SECONDS, so the hearts can only
    // have stopped because the section was left and not because their time ran out.
    visuals->PetChucho();
    Menu()->ChangeState(MenuState::main);
    Frames(1);
    EXPECT_FALSE(hearts->IsEmitting());
}

// ---- Screens -----------------------------------------------------------------------------

namespace {

struct Screen {
    int Width, Height;
};

// The video layer wraps the shop fixture, so the shop helpers stay available while frames are
// really drawn. The test checks that the pages can be reached and used; how they look is left to
// whoever opens the pictures.
class OffscreenRenderShop : public Testing::OffscreenVideoTest<ShopFixture<Testing::SceneTest>>,
                            public ::testing::WithParamInterface<Screen> {
protected:
    void TearDown() override
    {
        // The clock override is global, so it is lifted before the base tears down and does not
        // reach other tests.
        Engine::LocalClock::SetOverride(std::nullopt);
        OffscreenVideoTest::TearDown();
    }
    // The name is made of the page and the screen size, so the three sizes do not overwrite each
    // other's pictures, while a later run uses the same names again.
    static void Shoot(const std::string& page, const Screen& screen)
    {
        const std::string size = std::to_string(screen.Width) + "x" + std::to_string(screen.Height);
        Engine::Capture::WritePng(Engine::Capture::Frame(),
                                  std::filesystem::temp_directory_path() / ("zp_shop_" + page + "_" + size + ".png"));
    }
};

} // namespace

TEST_P(OffscreenRenderShop, EveryPageShowsBesideTheMariachi)
{
    const Screen screen = GetParam();
    if (!Testing::StartOffscreenVideo(screen.Width, screen.Height)) GTEST_SKIP() << Testing::NO_OFFSCREEN_GL;
    // Noon is fixed so that the pictures do not depend on the hour at which the test runs.
    Engine::LocalClock::SetOverride(Engine::LocalClock::TimeOfDay{12, 0});
    // Between the two prices on purpose: 900 is short of the gala skin's 1,200 and enough for the
    // vintage skin's 600, which leaves 300.
    MenuSectionStyle* style = EnterShop(900);
    ASSERT_NE(style, nullptr);
    Seconds(1.0f);
    Shoot("mariachis", screen);
    // A locked mariachi previewed, its unlock panel open.
    Press(style->MariachiButtonAt(ENRICO)->Controller.Get());
    Seconds(0.8f);
    Press(style->MariachiInfo()->ToggleButton());
    Seconds(1.0f);
    Shoot("mariachi_locked", screen);
    GoToPage(MenuSubState::skin);
    Press(style->SkinButtonAt(VINTAGE)->Controller.Get());
    Seconds(0.4f);
    Press(style->SkinButtonAt(VINTAGE)->ToggleButton());
    Seconds(1.0f);
    Shoot("skins", screen);
    // A refusal's notice, then a purchase with the balance counting down.
    SkinButton* gala = style->SkinButtonAt(GALA_SKIN);
    Buy(*gala);
    Seconds(0.2f);
    Shoot("refused", screen);
    // With the 0.5 seconds at the end of Buy and the 0.2 before the picture, this makes 2.7
    // seconds since the refusal, enough for the notice to be gone from the next picture.
    Seconds(2.0f);
    Buy(*style->SkinButtonAt(VINTAGE));
    Shoot("bought", screen);
    GoToPage(MenuSubState::instrument);
    Seconds(0.6f);
    Shoot("instruments", screen);
}

// The sizes have the shapes 16:9, 20:9 and 4:3, covering an ordinary, a very wide and a squarish
// screen.
INSTANTIATE_TEST_SUITE_P(Sizes, OffscreenRenderShop,
                         ::testing::Values(Screen{1280, 720}, Screen{2400, 1080}, Screen{1024, 768}),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                             return std::to_string(info.param.Width) + "x" + std::to_string(info.param.Height);
                         });
