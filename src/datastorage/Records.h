#pragma once
// Loading and saving the eight progress records: the loaders copy stored values (current JSON
// records, else legacy comma-separated ones, which are then deleted) into the live catalog
// entries and write fresh records where none were stored; the savers rebuild each record from
// the catalog entries and write it whole. The game master and the menu controller call these.
#include "core/GameData.h"
#include "datastorage/DataStorage.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZP {
class GameMaster;
}

namespace ZP::DataStorage {

// The game master's save model, as the records below read and write it.
DataStorage& Of(const GameMaster& master);

inline constexpr const char* KEY_PROGRESS = "zp_p";
inline constexpr const char* KEY_WALLET = "zp_w";
inline constexpr const char* KEY_CHARACTERS = "zp_c";
inline constexpr const char* KEY_SKINS = "zp_s";
inline constexpr const char* KEY_INSTRUMENTS = "zp_i";
inline constexpr const char* KEY_ACHIEVEMENTS = "zp_a";
inline constexpr const char* STAGES_NORMAL = "sa";
inline constexpr const char* STAGES_MASTER = "sb";
// Unreadable stored values are kept under their key followed by this, never overwritten blindly.
inline constexpr const char* CORRUPT_SUFFIX = ".corrupt";

// Loaded when the game master is created, in this order. A saved current character, skin or
// instrument that `catalog` does not offer falls back to tito, "base" or the character's base
// instrument (logged); a negative saved wallet reads as 0 (logged). Neither rewrites the record.
void LoadPlayerConfiguration(DataStorage& data, const Gamedata::GameData& catalog = Gamedata::GameData::Get());
void LoadWalletConfiguration(DataStorage& data);

// The six records the menu loads once per run. Each returns at once when already loaded.
void SetStageValues(DataStorage& data, const Gamedata::StageList& stageSet, std::string_view key);
// False as soon as a stage of the normal set other than its last is not completed.
bool CheckBaseStagesCompleted(const Gamedata::StageList& normalSet);
void LoadCharacterConfiguration(DataStorage& data, const Gamedata::GameData& catalog);
void LoadSkinsConfiguration(DataStorage& data, const Gamedata::GameData& catalog, bool baseStagesCompleted);
void LoadInstrumentsConfiguration(DataStorage& data, const Gamedata::GameData& catalog);
void LoadAchievementProgress(DataStorage& data, const Gamedata::GameData& catalog);
// All six in the menu's order: stages "sa", "sb", the completion check, characters, skins,
// instruments, achievements. Returns BaseStagesCompleted.
bool LoadMenuRecords(DataStorage& data, const Gamedata::GameData& catalog);

void SavePlayerConfiguration(DataStorage& data);
void SaveWalletConfiguration(DataStorage& data);
void SaveCharactersData(DataStorage& data);
void SaveSkins(DataStorage& data);
void SaveInstrumentsData(DataStorage& data);
void SaveStagesData(DataStorage& data, std::string_view key);
void SaveAchievementsConfiguration(DataStorage& data);

// Shop unlocks (MenuController.UnlockCharacter / UnlockInstrument): the item's Locked cleared
// and its record saved. They return the achievement ids the caller checks, in order, leaving
// out those already unlocked: a character's own ("14" enrico, "15" juanito, "16" pedro,
// "28" lupita), then "17" once no catalog character is locked; "13" for an instrument. An id
// the catalog does not hold is logged and changes nothing.
std::vector<std::string> UnlockCharacter(DataStorage& data, const Gamedata::GameData& catalog, const std::string& resource);
std::vector<std::string> UnlockInstrument(DataStorage& data, const Gamedata::GameData& catalog, const std::string& resource);

enum class ShopItem { character, skin, instrument };

// Buys an item at its catalog cost: the item unlocked (a skin also loses IsNew) and the wallet
// lowered, both records written in one store commit so that neither can land without the
// other. Empty, with nothing changed in memory or in the store, when the item is unknown,
// already owned, not sold for coins (a share, mp or progress item; a skin must be locked, not
// hidden), an instrument whose mariachi is still locked, when the wallet is short of the cost,
// or when the store refuses the commit. Otherwise the achievement ids to check: "12" for a
// skin, else as UnlockInstrument / UnlockCharacter. The caller shows the new balance; it must
// not take the cost from the wallet again.
std::optional<std::vector<std::string>> BuyItem(DataStorage& data, const Gamedata::GameData& catalog, ShopItem type,
                                                const std::string& itemId);

// The record JSON exactly as stored (before encipherment): {"key":...,"data":{...}}.
std::string ToJson(const Progress& record);
std::string ToJson(const Wallet& record);
std::string ToJson(const Characters& record);
std::string ToJson(const Skins& record);
std::string ToJson(const Instruments& record);
std::string ToJson(const Stages& record);
std::string ToJson(const Achievements& record);

} // namespace ZP::DataStorage
