/*
 * Holds the player's saved state while the game runs. Where a record has both parts, `data` is the
 * flat form that goes to and from JSON and the dictionary is the working form; the savers refill
 * the list from the dictionary just before writing, so edits made to the list alone are lost. The
 * wallet has no dictionary and is saved straight from `data`. An empty `key` marks a record that
 * has not been loaded, and the savers refuse to write it.
 */
#pragma once
// The in-memory save model: eight records, each a list written to the store plus a dictionary
// from item id to the live catalog entry. Records are plain values; the loaders and savers in
// Records.h move values between them, the catalog and the store.
#include "core/GameData.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ZP::DataStorage {

// A dictionary that remembers insertion order: records are rebuilt from it in catalog order.
template <class V>
class OrderedDictionary {
public:
    // The pointer leads into the item vector, so setting a new key or calling Clear makes it
    // invalid. It is null for an unknown key.
    V* Find(const std::string& key)
    {
        auto found = _index.find(key);
        return found == _index.end() ? nullptr : &_items[found->second].second;
    }
    // The cast is allowed because the other overload changes nothing; the result is const again.
    const V* Find(const std::string& key) const { return const_cast<OrderedDictionary*>(this)->Find(key); }
    bool Contains(const std::string& key) const { return _index.count(key) != 0; }
    // Adds or replaces; a replaced key keeps its place.
    void Set(const std::string& key, V value)
    {
        if (V* existing = Find(key)) {
            *existing = std::move(value);
            return;
        }
        // The size before the append is the position the new item is about to get: 0 for the first
        // key, 1 for the second.
        _index.emplace(key, _items.size());
        _items.emplace_back(key, std::move(value));
    }
    void Clear()
    {
        _items.clear();
        _index.clear();
    }
    size_t Size() const { return _items.size(); }
    // Callers may change the value of a pair but not its key, because the index would still hold
    // the old one.
    auto begin() { return _items.begin(); }
    auto end() { return _items.end(); }
    auto begin() const { return _items.begin(); }
    auto end() const { return _items.end(); }

private:
    std::vector<std::pair<std::string, V>> _items;
    // Key to position in the item vector. Positions stay right because items are never removed
    // singly, only all together by Clear.
    std::map<std::string, size_t, std::less<>> _index;
};

// Progress ---------------------------------------------------------------------------------

struct CharacterConfig {
    // The writer fills this struct by position, so the field order must match it; swapped strings
    // would still compile.
    std::string id;
    std::string skin;
    std::string instrument;
};

struct CharacterConfigObj {
    std::string skin;
    std::string instrument;
    CharacterConfigObj(std::string skin_, std::string instrument_) : skin(std::move(skin_)), instrument(std::move(instrument_)) {}
};

struct ProgressData {
    // These defaults serve a new player and also stand in for members missing from a stored
    // record.
    bool view_credits_flag = true;
    std::string last_played = "endless";
    std::string current_character = "tito";
    std::vector<CharacterConfig> characters_config;
};

struct Progress {
    std::string key;
    ProgressData data;
    OrderedDictionary<CharacterConfigObj> dic_characters_config;
};

// Wallet -----------------------------------------------------------------------------------

struct WalletData {
    int32_t coins = 0;
    int32_t run_waves = 0;
    int32_t run_coins = 0;
    int32_t rhythm_waves = 0;
    int32_t rhythm_coins = 0;
};

struct Wallet {
    std::string key;
    WalletData data;
};

// Characters -------------------------------------------------------------------------------

struct Character {
    std::string id;
    bool is_locked = false;
};

struct CharacterObj {
    // Shared with the catalog: the lock state is read from this item when the record is saved.
    std::shared_ptr<Gamedata::DataCharacterItem> character_so;
};

struct CharactersData {
    std::vector<Character> characters;
};

struct Characters {
    std::string key;
    CharactersData data;
    OrderedDictionary<CharacterObj> dic_characters;
};

// Skins ------------------------------------------------------------------------------------

struct Skin {
    std::string id;
    // 0 is unlocked, 1 locked and 2 hidden. An entry stored without a state therefore reads as
    // unlocked.
    int32_t state = 0;
    bool is_new = false;
};

struct SkinObj {
    std::shared_ptr<Gamedata::DataSkinItem> skin_so;
};

struct SkinsData {
    std::vector<Skin> skins;
};

struct Skins {
    std::string key;
    SkinsData data;
    OrderedDictionary<SkinObj> dic_skins;
};

// Instruments ------------------------------------------------------------------------------

struct Instrument {
    std::string id;
    bool is_locked = false;
};

struct InstrumentObj {
    std::shared_ptr<Gamedata::DataInstrumentItem> instrument_so;
};

struct InstrumentsData {
    std::vector<Instrument> instruments;
};

struct Instruments {
    std::string key;
    InstrumentsData data;
    OrderedDictionary<InstrumentObj> dic_instruments;
};

// Stages -----------------------------------------------------------------------------------

struct Stage {
    // The writer fills the fields by position, so a new or moved flag must be changed there too;
    // the compiler cannot tell one bool from another.
    std::string id;
    int32_t state = 0;
    bool is_completed = false;
    bool is_new = false;
    bool run_medal = false;
    bool rhythm_medal = false;
    bool tito_medal = false;
    bool lupita_medal = false;
    bool enrico_medal = false;
    bool pedro_medal = false;
    bool juanito_medal = false;
    bool chucho_medal = false;
};

struct StageObj {
    std::shared_ptr<Gamedata::DataStageItem> stage_so;
};

struct StagesData {
    std::vector<Stage> stages;
};

struct Stages {
    std::string key;
    StagesData data;
    OrderedDictionary<StageObj> dic_stages;
};

// Achievements -----------------------------------------------------------------------------

struct Achievement {
    std::string id;
    // 0 is unlocked, 1 revealed and 2 hidden.
    int32_t state = 0;
    std::string date;
};

struct AchievementObj {
    std::shared_ptr<Gamedata::DataAchievementItem> achievement_so;
};

struct AchievementsData {
    std::vector<Achievement> achievements;
};

struct Achievements {
    std::string key;
    AchievementsData data;
    OrderedDictionary<AchievementObj> dic_achievements;
};

// The whole save model, owned by the game master.
struct DataStorage {
    Progress progress;
    Wallet wallet;
    Characters characters;
    Skins skins;
    Instruments instruments;
    // The two stage sets share one type and are told apart by the key each is loaded and saved
    // under.
    Stages stages_base;
    Stages stages_master;
    Achievements achievements;
};

} // namespace ZP::DataStorage
