/*
 * Backs the game master's save interface with the in-memory records. The accessors hand out
 * references or pointers straight into those records, so a write through them shows at once in
 * memory but reaches the store only when the matching save method runs. Loading and saving are
 * forwarded to the free functions of the same names, and a static initializer registers the type
 * with the service factory.
 */
#include "core/GameMaster.h"
#include "core/ISaveData.h"
#include "core/ServiceFactory.h"
#include "datastorage/DataStorage.h"
#include "datastorage/Records.h"

namespace ZP::DataStorage {

namespace {

// The save model the game master owns: the records, with the loaders and savers of Records.h.
class StoredSaveData final : public ISaveData {
public:
    DataStorage Records;

    std::string& LastPlayed() override { return Records.progress.data.last_played; }
    std::string& CurrentCharacter() override { return Records.progress.data.current_character; }
    bool& ViewCreditsFlag() override { return Records.progress.data.view_credits_flag; }
    // Null when the id has no entry in the character configuration, so test the result before use;
    // no entry is created.
    std::string* CharacterSkin(const std::string& id) override
    {
        auto* config = Records.progress.dic_characters_config.Find(id);
        return config ? &config->skin : nullptr;
    }
    std::string* CharacterInstrument(const std::string& id) override
    {
        auto* config = Records.progress.dic_characters_config.Find(id);
        return config ? &config->instrument : nullptr;
    }

    int32_t& Coins() override { return Records.wallet.data.coins; }
    int32_t& RunWaves() override { return Records.wallet.data.run_waves; }
    int32_t& RunCoins() override { return Records.wallet.data.run_coins; }
    int32_t& RhythmWaves() override { return Records.wallet.data.rhythm_waves; }
    int32_t& RhythmCoins() override { return Records.wallet.data.rhythm_coins; }

    void LoadPlayerConfiguration() override
    {
        // The qualified name is required: unqualified, it would find this member, which takes no
        // arguments and hides the free function.
        ZP::DataStorage::LoadPlayerConfiguration(Records, Gamedata::GameData::Get());
    }
    void LoadWalletConfiguration() override { ZP::DataStorage::LoadWalletConfiguration(Records); }
    void SavePlayerConfiguration() override { ZP::DataStorage::SavePlayerConfiguration(Records); }
    void SaveWalletConfiguration() override { ZP::DataStorage::SaveWalletConfiguration(Records); }
    void SaveSkins() override { ZP::DataStorage::SaveSkins(Records); }
    void SaveAchievementsConfiguration() override { ZP::DataStorage::SaveAchievementsConfiguration(Records); }
    void SaveStagesData(std::string_view key) override { ZP::DataStorage::SaveStagesData(Records, key); }
};

// Initializing this constant runs the lambda, which installs the factory without any explicit
// call.
const bool FACTORY_SET = [] {
    ServiceFactory<ISaveData>::Install([] { return std::make_unique<StoredSaveData>(); });
    return true;
}();

} // namespace

// The cast is unchecked, so the master's save data must be a StoredSaveData. Even a const master
// yields records that can be changed.
DataStorage& Of(const GameMaster& master) { return static_cast<StoredSaveData&>(master.Data()).Records; }

} // namespace ZP::DataStorage
