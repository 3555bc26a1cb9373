/*
 * Checks buying and unlocking in the shop against a small catalog built in code and a store that
 * records its commits. The fixture loads the player, wallet and menu records from an empty store.
 * A test then sets coins or achievement states, calls BuyItem, UnlockCharacter or
 * UnlockInstrument, and compares the catalog item, the records in memory and the deciphered JSON
 * in the store. Catalog, records and store describe one state, so a test that starts over must
 * renew all three.
 */
#include "datastorage/Records.h"

#include "SaveTestSupport.h"

#include <nlohmann/json.hpp>

#include <map>

namespace {

using namespace ZP::DataStorage;
using namespace ZP::Gamedata;
using ZP::Achievements::AchievementState;

// The shop's stock: tito owned, enrico and pedro for coins, chucho given away; skins for
// coins, for a share and by progress; instruments of tito and of the locked enrico.
GameData ShopCatalog()
{
    GameData catalog;
    for (Mariachi mariachi : ALL_MARIACHIS) {
        auto item = std::make_shared<DataCharacterItem>();
        item->Mariachi = mariachi;
        // chucho starts unlocked although its unlock type is not coins, so the tests count it as
        // owned from the start and expect the shop to refuse it.
        item->Locked = mariachi != Mariachi::tito && mariachi != Mariachi::chucho;
        item->Cost = 1200;
        item->UnlockType = mariachi == Mariachi::chucho ? UnlockableType::mp : UnlockableType::coins;
        catalog.Characters.push_back(item);
    }
    auto skin = [](const char* id, ItemState state, UnlockableType type, int32_t cost) {
        auto item = std::make_shared<DataSkinItem>();
        item->Name = item->Resource = id;
        item->State = state;
        item->UnlockType = type;
        item->Cost = cost;
        return item;
    };
    // The order matters: the tests reach "vintage" as Catalog.Skins[1] and as entry 1 of the saved
    // skins.
    catalog.Skins = {skin("base", ItemState::unlocked, UnlockableType::coins, 0),
                     skin("vintage", ItemState::locked, UnlockableType::coins, 600),
                     skin("fb", ItemState::locked, UnlockableType::share, 0),
                     skin("gold", ItemState::hidden, UnlockableType::progress, 0)};
    auto instrument = [](const char* id, Mariachi usedBy, bool locked, int32_t cost) {
        auto item = std::make_shared<DataInstrumentItem>();
        item->Name = item->Resource = id;
        item->UsedBy = usedBy;
        item->Locked = locked;
        item->Cost = cost;
        return item;
    };
    catalog.Instruments = {instrument("guitar_base", Mariachi::tito, false, 0),
                           instrument("guitar_azul", Mariachi::tito, true, 700),
                           instrument("guitarron_nogal", Mariachi::enrico, true, 700)};
    // UnlockAchievement can only mark ids listed here. The tests expect "12" for a skin, "13" for
    // an instrument and the others for characters.
    for (const char* id : {"12", "13", "14", "15", "16", "17", "28"}) {
        auto item = std::make_shared<DataAchievementItem>();
        item->AchievementId = item->Title = id;
        catalog.Achievements.push_back(item);
    }
    return catalog;
}

class Shop : public ZP::Testing::SaveStoreTest {
protected:
    GameData Catalog = ShopCatalog();
    DataStorage Data;

    // FreshStore calls the virtual SetUp and so lands here: in this fixture it also loads the
    // records again from the new store.
    void SetUp() override
    {
        // The base goes first because it installs the store that the loads below work on.
        SaveStoreTest::SetUp();
        LoadPlayerConfiguration(Data, Catalog);
        LoadWalletConfiguration(Data);
        LoadMenuRecords(Data, Catalog);
        // Forgets whatever the loads wrote, so a test counts only the commits of its own purchase.
        Recorder().Commits.clear();
    }

    void SetCoins(int32_t coins)
    {
        // The coins go through the normal save, so wallet and store agree before the purchase. The
        // commit this makes is dropped for the same reason as in SetUp.
        Data.wallet.data.coins = coins;
        SaveWalletConfiguration(Data);
        Recorder().Commits.clear();
    }

    // A missing or unreadable value comes back from StoredText as a plain marker text, which is
    // not JSON, so the parse throws and the test fails there.
    static nlohmann::json StoredData(const char* key) { return nlohmann::json::parse(StoredText(key))["data"]; }
    static int32_t StoredCoins() { return StoredData(KEY_WALLET)["coins"].get<int32_t>(); }

    // Changes the catalog entry only and saves nothing; an id that is not in the catalog leaves
    // everything as it was.
    void UnlockAchievement(const char* id)
    {
        for (const auto& entry : Catalog.Achievements)
            if (entry->AchievementId == id) entry->State = AchievementState::unlocked;
    }

    // Takes the values as they are stored, still enciphered. Comparing two such maps also shows a
    // key that was added or removed.
    std::map<std::string, std::optional<std::string>> StoredValues()
    {
        std::map<std::string, std::optional<std::string>> values;
        for (const std::string& key : Store().Keys()) values[key] = Store().GetString(key);
        return values;
    }
};

// Whether the item is owned, in memory and in its saved record; an unknown item is not.
struct Ownership {
    bool InMemory;
    bool Saved;
};

// `stored` must be the "data" part of the record that belongs to `type`, as RecordKey names it.
Ownership Owned(const GameData& catalog, const nlohmann::json& stored, ShopItem type, const std::string& id)
{
    auto savedEntry = [&](const char* list) {
        for (const auto& entry : stored[list])
            if (entry["id"] == id) return entry;
        // For an entry missing from the record, a skin then reads as not owned, since null is not
        // 0, while the get<bool>() of a character or instrument throws.
        return nlohmann::json{};
    };
    switch (type) {
    case ShopItem::character:
        for (const auto& c : catalog.Characters)
            if (id == EnumName(c->Mariachi)) return {!c->Locked, !savedEntry("characters")["is_locked"].get<bool>()};
        break;
    case ShopItem::skin:
        for (const auto& s : catalog.Skins)
            if (s->Resource == id) return {s->State == ItemState::unlocked, savedEntry("skins")["state"] == 0};
        break;
    case ShopItem::instrument:
        for (const auto& i : catalog.Instruments)
            if (i->Resource == id) return {!i->Locked, !savedEntry("instruments")["is_locked"].get<bool>()};
        break;
    }
    return {false, false}; // not in the catalog
}

const char* RecordKey(ShopItem type)
{
    switch (type) {
    case ShopItem::character: return KEY_CHARACTERS;
    case ShopItem::skin: return KEY_SKINS;
    default: return KEY_INSTRUMENTS;
    }
}

TEST_F(Shop, PurchaseTakesTheCatalogCostAndWritesItemAndWalletInOneCommit)
{
    struct Case {
        const char* Name;
        ShopItem Type;
        const char* Id;
        int32_t Coins;
        // nullopt means nothing was bought. An empty list is different: the item was bought and
        // there is no achievement left to check.
        std::optional<std::vector<std::string>> Result;
        int32_t CoinsAfter;
    };
    using Ids = std::vector<std::string>;
    const Case cases[] = {
        {"skin for coins", ShopItem::skin, "vintage", 1000, Ids{"12"}, 400},
        {"coins equal to the cost", ShopItem::skin, "vintage", 600, Ids{"12"}, 0},
        {"one coin short", ShopItem::skin, "vintage", 599, std::nullopt, 599},
        {"share skin is never sold", ShopItem::skin, "fb", 5000, std::nullopt, 5000},
        {"hidden progress skin is not on sale", ShopItem::skin, "gold", 5000, std::nullopt, 5000},
        {"owned skin is not sold again", ShopItem::skin, "base", 5000, std::nullopt, 5000},
        {"character for coins", ShopItem::character, "enrico", 1200, Ids{"14"}, 0},
        {"character given away is not sold", ShopItem::character, "chucho", 5000, std::nullopt, 5000},
        {"unknown character", ShopItem::character, "mariachi_loco", 5000, std::nullopt, 5000},
        {"instrument of an owned mariachi", ShopItem::instrument, "guitar_azul", 700, Ids{"13"}, 0},
        {"instrument of a locked mariachi", ShopItem::instrument, "guitarron_nogal", 5000, std::nullopt, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Catalog and records are replaced before FreshStore, which loads into them. Without this,
        // "vintage" bought in the first row would already be owned in the second.
        Catalog = ShopCatalog();
        Data = DataStorage{};
        FreshStore(); // loads the records again
        SetCoins(c.Coins);
        const auto skinsBefore = Data.skins.data.skins.size();

        const auto result = BuyItem(Data, Catalog, c.Type, c.Id);

        EXPECT_EQ(result, c.Result);
        EXPECT_EQ(Data.wallet.data.coins, c.CoinsAfter);
        EXPECT_EQ(StoredCoins(), c.CoinsAfter);
        const Ownership owned = Owned(Catalog, StoredData(RecordKey(c.Type)), c.Type, c.Id);
        // These two are owned before the call, so a refused purchase must leave them owned rather
        // than make them so.
        const bool ownedBefore = c.Id == std::string("base") || c.Id == std::string("chucho");
        EXPECT_EQ(owned.InMemory, result.has_value() || ownedBefore);
        EXPECT_EQ(owned.Saved, owned.InMemory);
        if (result) {
            // One commit with both keys means the item cannot be saved without its payment, nor
            // the payment without the item.
            ASSERT_EQ(Recorder().Commits.size(), 1u);
            const auto& commit = Recorder().Commits[0];
            ASSERT_EQ(commit.size(), 2u);
            EXPECT_EQ(commit[0].Key, RecordKey(c.Type));
            EXPECT_EQ(commit[1].Key, KEY_WALLET);
        } else {
            EXPECT_TRUE(Recorder().Commits.empty());
            EXPECT_EQ(Data.skins.data.skins.size(), skinsBefore);
        }
    }
}

TEST_F(Shop, BoughtSkinIsNoLongerNewAndAnUnlockedAchievementIsNotAskedAgain)
{
    SetCoins(5000);
    UnlockAchievement("12");
    UnlockAchievement("14");
    const auto vintage = Catalog.Skins[1];
    ASSERT_TRUE(vintage->IsNew);
    // The list must be present but empty. With "12" still locked the same purchase would name it,
    // as the table above shows.
    EXPECT_EQ(BuyItem(Data, Catalog, ShopItem::skin, "vintage"), std::vector<std::string>{});
    EXPECT_FALSE(vintage->IsNew);
    EXPECT_EQ(StoredData(KEY_SKINS)["skins"][1]["is_new"], false);
    EXPECT_EQ(BuyItem(Data, Catalog, ShopItem::character, "enrico"), std::vector<std::string>{});
    EXPECT_EQ(Data.wallet.data.coins, 5000 - 600 - 1200);
}

TEST_F(Shop, CommitTheStoreRefusesChangesNothingInMemoryOrInTheStore)
{
    SetCoins(5000);
    // The state is taken after SetCoins, so the later comparison includes the wallet with its 5000
    // coins.
    const auto storedBefore = StoredValues();
    const std::string skinsBefore = ToJson(Data.skins);
    const std::string charactersBefore = ToJson(Data.characters);
    const std::string instrumentsBefore = ToJson(Data.instruments);
    Recorder().RefuseWrites = true;
    Engine::Log::Capture log;

    // The 5000 coins cover each price (600, 1200 and 700) and tito is owned, so only the refusing
    // store can stop these purchases. Reads still work while writes are refused.
    for (auto [type, id] : {std::pair{ShopItem::skin, "vintage"}, std::pair{ShopItem::character, "enrico"},
                            std::pair{ShopItem::instrument, "guitar_azul"}}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(BuyItem(Data, Catalog, type, id), std::nullopt);
        EXPECT_FALSE(Owned(Catalog, StoredData(RecordKey(type)), type, id).InMemory);
    }
    EXPECT_TRUE(Catalog.Skins[1]->IsNew);
    EXPECT_EQ(Data.wallet.data.coins, 5000);
    EXPECT_EQ(ToJson(Data.skins), skinsBefore);
    EXPECT_EQ(ToJson(Data.characters), charactersBefore);
    EXPECT_EQ(ToJson(Data.instruments), instrumentsBefore);
    EXPECT_EQ(StoredValues(), storedBefore);
    EXPECT_TRUE(log.Contains("ZP-Error: Purchase of skin \"vintage\" could not be saved; nothing bought"));

    // The same store, writable again, takes the purchase.
    Recorder().RefuseWrites = false;
    // 5000 - 600 leaves 4400, which also shows that the failed attempts took nothing.
    EXPECT_TRUE(BuyItem(Data, Catalog, ShopItem::skin, "vintage").has_value());
    EXPECT_EQ(StoredCoins(), 4400);
}

// The steps build on each other: each call leaves one character fewer locked, and "17" appears
// only with the last, so reordering them changes the expected lists.
TEST_F(Shop, UnlocksSaveTheItemAndNameTheAchievementsToCheck)
{
    using Ids = std::vector<std::string>;
    EXPECT_EQ(UnlockCharacter(Data, Catalog, "enrico"), Ids{"14"});
    EXPECT_FALSE(StoredData(KEY_CHARACTERS)["characters"][1]["is_locked"].get<bool>());
    // tito is unlocked from the start, so there is nothing to name.
    EXPECT_EQ(UnlockCharacter(Data, Catalog, "tito"), Ids{});
    EXPECT_EQ(UnlockCharacter(Data, Catalog, "juanito"), Ids{"15"});
    UnlockAchievement("16");
    EXPECT_EQ(UnlockCharacter(Data, Catalog, "pedro"), Ids{}) << "its own achievement is already unlocked";
    // The last locked character brings "17" after its own.
    EXPECT_EQ(UnlockCharacter(Data, Catalog, "lupita"), (Ids{"28", "17"}));

    EXPECT_EQ(UnlockInstrument(Data, Catalog, "guitar_azul"), Ids{"13"});
    EXPECT_FALSE(StoredData(KEY_INSTRUMENTS)["instruments"][1]["is_locked"].get<bool>());
    UnlockAchievement("13");
    EXPECT_EQ(UnlockInstrument(Data, Catalog, "guitarron_nogal"), Ids{});

    // From here on a commit could only come from the unknown ids, which must be logged and write
    // nothing.
    Recorder().Commits.clear();
    Engine::Log::Capture log;
    EXPECT_EQ(UnlockCharacter(Data, Catalog, "nadie"), Ids{});
    EXPECT_EQ(UnlockInstrument(Data, Catalog, "kazoo"), Ids{});
    EXPECT_TRUE(Recorder().Commits.empty());
    EXPECT_TRUE(log.Contains("ZP-Error: UnlockCharacter: \"nadie\" is no catalog character"));
    EXPECT_TRUE(log.Contains("ZP-Error: UnlockInstrument: \"kazoo\" is no catalog instrument"));
}

} // namespace
