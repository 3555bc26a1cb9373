/*
 * Checks the state the game master keeps for the player: characters, coins, high scores and the
 * records they are saved in. The fixture tests get the master from GameUtilities, which creates it
 * on first use and so loads progress and wallet, then change it and read it back through its
 * getters. Creation already writes the wallet record, so tests about saving delete `zp_w` first
 * and take its return as proof of a save. A record meant to be loaded must therefore be in the
 * store before the master is first asked for. The last test needs no master and covers plain
 * helpers for colours and font names.
 */
#include "support/GameTest.h"

#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "core/GlobalVariables.h"
#include "datastorage/Encryption.h"
#include "datastorage/Records.h"

#include <limits>

using namespace Engine;
using ZP::GameUtilities;

using GameMasterState = ZP::Testing::GameTest;

TEST_F(GameMasterState, IsCreatedOnceAndSurvivesSceneLoads)
{
    // The scene builds nothing but its own object, so a master found after the load has survived
    // it and was not made by the scene.
    SceneManager::RegisterScene(1, "One", [] { GameObject::Create("one"); });
    auto& master = GameUtilities::GetGameMaster();
    EXPECT_EQ(&GameUtilities::GetGameMaster(), &master);
    EXPECT_EQ(master.GetGameObject().Name(), "Game Master");
    // Creating it loads progress and wallet, writing them on a first start.
    EXPECT_TRUE(Store().HasKey("zp_p"));
    EXPECT_TRUE(Store().HasKey("zp_w"));
    // Taken before the load, so the later check is about this very master and not one created
    // again by asking for it.
    Ref<ZP::GameMaster> kept(master);
    SceneManager::LoadScene(1);
    Frames(2);
    EXPECT_TRUE(kept);
    ASSERT_NE(master.MasterAudioSource(), nullptr);
    EXPECT_FALSE(master.MasterAudioSource()->Loop);
    SceneManager::ClearRegistrations();
}

TEST_F(GameMasterState, HighScoresRiseIndependentlyAndSaveOnlyWhenOneRose)
{
    auto& master = GameUtilities::GetGameMaster();
    // Bests start at 7 waves and 50 coins. The pair 3 and 40 beats neither; 5 and 100 beats only
    // the coins, so the wave must stay 7 while the score becomes 100.
    ZP::DataStorage::Of(master).wallet.data.run_waves = 7;
    ZP::DataStorage::Of(master).wallet.data.run_coins = 50;
    Store().DeleteKey("zp_w");

    master.SetEndlessHiScore(3, 40);
    EXPECT_FALSE(Store().HasKey("zp_w")) << "nothing rose, nothing saved";
    master.SetEndlessHiScore(5, 100);
    EXPECT_EQ(master.EndlessHighWave(), 7);
    EXPECT_EQ(master.EndlessHighScore(), 100);
    EXPECT_TRUE(Store().HasKey("zp_w"));

    // Serenata has its own pair of bests: its wave becomes 4 although the endless one is 7.
    master.SetSerenataHiScore(4, 0);
    EXPECT_EQ(master.SerenataHighWave(), 4);
    EXPECT_EQ(master.SerenataHighScore(), 0);
}

TEST_F(GameMasterState, CharacterConfigurationsFollowTheCurrentCharacterOrTheGivenId)
{
    auto& master = GameUtilities::GetGameMaster();
    master.SetCharacter("pedro");
    // With `current` the second argument is ignored.
    EXPECT_EQ(master.GetSkinResource(true, "tito"), "base");
    EXPECT_EQ(master.GetInstrumentResource(true, "tito"), "violin_base");
    // With `current` false the id decides, so lupita is changed while pedro stays the current
    // character.
    master.SetSkin("mecha", false, "lupita");
    EXPECT_EQ(master.GetSkinResource(false, "lupita"), "mecha");

    // An id that matches no character is logged by getter and setter alike; the getter then
    // returns an empty string.
    Log::Capture log;
    EXPECT_EQ(master.GetSkinResource(false, "mariachi"), "");
    master.SetInstrument("harp_gold", false, "nobody");
    EXPECT_TRUE(log.Contains("GetSkinResource unexpected value: mariachi"));
    EXPECT_TRUE(log.Contains("SetInstrument unexpected value: nobody"));
}

TEST_F(GameMasterState, CoinsAndCreditsFlagSaveWhenAsked)
{
    auto& master = GameUtilities::GetGameMaster();
    Store().DeleteKey("zp_w");
    // 120 - 20 leaves 100 in memory with nothing stored; the later change by 1 passes true and
    // brings the record back.
    master.ModifyPlayerCoins(120, false);
    master.ModifyPlayerCoins(-20, false);
    EXPECT_EQ(master.PlayerCoins(), 100);
    EXPECT_FALSE(Store().HasKey("zp_w"));
    master.ModifyPlayerCoins(1, true);
    EXPECT_TRUE(Store().HasKey("zp_w"));

    EXPECT_TRUE(master.ViewCreditsButtonNew());
    master.SetViewMenuCredits();
    EXPECT_FALSE(master.ViewCreditsButtonNew());
}

TEST_F(GameMasterState, WalletSaturatesAtItsMaximumAndNeverGoesBelowZero)
{
    constexpr int32_t MAX = std::numeric_limits<int32_t>::max();
    struct Case {
        int32_t Wallet;
        int32_t Change;
        int32_t After;
    };
    // The first sum passes the maximum by 855, while MAX - 5 + 5 lands exactly on it and must not
    // be cut short. The smallest int32_t is there because its negation does not fit the type, so
    // code that flips the sign of a change before comparing would overflow.
    const Case cases[] = {
        {MAX - 1000, 1855, MAX}, // once wrapped to -2,147,482,794
        {MAX, MAX, MAX},
        {MAX - 5, 5, MAX},
        {100, -100, 0},
        {50, -80, 0},
        {5, std::numeric_limits<int32_t>::min(), 0},
        {120, 30, 150},
    };
    auto& master = GameUtilities::GetGameMaster();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Wallet << " + " << c.Change);
        // Set directly, so no case depends on the result of the one before it.
        ZP::DataStorage::Of(master).wallet.data.coins = c.Wallet;
        master.ModifyPlayerCoins(c.Change, true);
        EXPECT_EQ(master.PlayerCoins(), c.After);
        // What was saved is what the next start reads.
        ZP::DataStorage::LoadWalletConfiguration(ZP::DataStorage::Of(master));
        EXPECT_EQ(master.PlayerCoins(), c.After);
    }
}

TEST_F(GameMasterState, SavedCharacterTheCatalogLacksFallsBackToTito)
{
    const auto progress = ZP::Security::Encryption::Encrypt(
        R"({"key":"zp_p","data":{"current_character":"zorro","characters_config":[{"id":"lupita","skin":"astronauta","instrument":"harp_base"}]}})",
        ZP::GlobalVariables::CRYPTO_KEY);
    // Stored before the master exists, because creating it is what reads the record. It is
    // encrypted with the game's key, as the loading code expects.
    Store().SetString("zp_p", progress.value());
    Log::Capture log;
    auto& master = GameUtilities::GetGameMaster();
    EXPECT_EQ(master.PlayerCharacterResource(), "tito");
    // The saved skin for lupita was astronauta, yet base is read back: the fallback is not limited
    // to the current character.
    EXPECT_EQ(master.GetSkinResource(false, "lupita"), "base");
    EXPECT_TRUE(log.Contains("current character \"zorro\" is no catalog character"));
    // Compares the encrypted text itself, so even saving the same progress in another form would
    // show.
    EXPECT_EQ(Store().GetString("zp_p"), progress) << "reading does not rewrite the record";
}

TEST(GameUtilitiesHelpers, ColoursFromHexAndFontTypesFromNames)
{
    const auto red = GameUtilities::GetColorFromHex("E3121B");
    // Each pair of digits is one channel over 255: E3 is 227, 12 is 18 and 1B is 27. Six digits
    // carry no alpha, which is then 1.
    EXPECT_NEAR(red.r, 227 / 255.0f, 1e-6f);
    EXPECT_NEAR(red.g, 18 / 255.0f, 1e-6f);
    EXPECT_NEAR(red.b, 27 / 255.0f, 1e-6f);
    EXPECT_EQ(red.a, 1.0f);
    EXPECT_NEAR(GameUtilities::GetColorFromHex("FF950080").a, 128 / 255.0f, 1e-6f);
    // Seven digits is not the eight-digit form: alpha stays 255.
    EXPECT_EQ(GameUtilities::GetColorFromHex("FF95008").a, 1.0f);

    EXPECT_EQ(GameUtilities::GetFontType("Rowdies-Button"), ZP::FontType::rich_buttons);
    EXPECT_EQ(GameUtilities::GetFontType("Nunito-Bold"), ZP::FontType::native_regular);
    // An unknown name is no error: it gets native_black, as the empty name does.
    EXPECT_EQ(GameUtilities::GetFontType("nunito-bold"), ZP::FontType::native_black) << "names compare exactly";
    EXPECT_EQ(GameUtilities::GetFontType(""), ZP::FontType::native_black);
}
