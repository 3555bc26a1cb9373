// Sections, in order:
//   State numbers
//   Reading records
//   Writing records
//   JSON
//   Progress and wallet
//   Menu records
//   Savers
//   Unlocks and purchases
#include "datastorage/Records.h"

#include "datastorage/StoreValues.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <functional>
#include <limits>

namespace ZP::DataStorage {
namespace {

using Json = nlohmann::ordered_json;
using Gamedata::ItemState;
using ZP::Achievements::AchievementState;

// These keys name the older store's records. The loaders turn to them only when no current record
// can be read, and queue their removal together with the record that replaces them.
constexpr const char* LEGACY_PROGRESS = "zpp";
constexpr const char* LEGACY_WALLET = "zpw";
constexpr const char* LEGACY_CHARACTERS = "zpc";
constexpr const char* LEGACY_SKINS = "zps";
constexpr const char* LEGACY_INSTRUMENTS = "zpi";
constexpr const char* LEGACY_ACHIEVEMENTS = "zpa";
constexpr const char* LEGACY_STAGES_PREFIX = "zp";
// The underscore sets a current stage key apart from a legacy one: for a set named "x", "zpx" is
// the legacy record and "zp_x" the current one.
constexpr const char* STAGES_PREFIX = "zp_";
// Found in the validity slot, element 1, of a legacy record that could not be read; ValidLegacy
// then ignores the whole record.
constexpr const char* FAILED = "failed";

// Legacy record lengths: key, validity, then the fields.
constexpr size_t LEGACY_PROGRESS_LENGTH = 14;
// Two fields follow the two leading elements: coins, then rhythm coins.
constexpr size_t LEGACY_WALLET_LENGTH = 4;
// Four lock flags, matched to the catalog's characters by position.
constexpr size_t LEGACY_CHARACTERS_LENGTH = 6;
// 2 + 10 skins * 2 fields = 22. It must agree with LEGACY_SKIN_ORDER, because the skin loader
// indexes the fields by that list's length and a longer list would read past the record's end.
constexpr size_t LEGACY_SKINS_LENGTH = 22;
// Twenty-four lock flags, matched to the catalog's instruments by position.
constexpr size_t LEGACY_INSTRUMENTS_LENGTH = 26;
// 2 + 27 * 3 = 83: each achievement takes an id, a state and a date.
constexpr size_t LEGACY_ACHIEVEMENTS_LENGTH = 83;
// State, completed, new, the run and rhythm medals, then the tito, enrico, pedro and juanito
// marks.
constexpr size_t LEGACY_STAGE_FIELDS = 9;
constexpr size_t LEGACY_FIRST_FIELD = 2;
// Given to an achievement whose legacy date field is empty.
constexpr const char* LEGACY_EMPTY_DATE = "00-00-0000";

// The legacy skin record lists these skins, two fields each, in this order.
constexpr std::array<const char*, 10> LEGACY_SKIN_ORDER = {"base",  "vintage", "fb",      "fancy", "poncho",
                                                           "mecha", "pride",   "enfuego", "gold",  "calaverita"};
// The legacy progress record configured only these characters, in this order.
constexpr std::array<const char*, 4> LEGACY_CONFIGURED_CHARACTERS = {"tito", "enrico", "juanito", "pedro"};

// QueueCharacters writes this character as unlocked and LoadCharacterConfiguration opens it after
// reading, so a saved lock on it does not last.
constexpr const char* ALWAYS_AVAILABLE_CHARACTER = "chucho";
// CheckSavedLooks falls back to this id, so it should stay a character that has a row in
// DEFAULT_CONFIGS.
constexpr const char* DEFAULT_CHARACTER = "tito";

// Each character's starting outfit, in the order the progress record lists them.
struct DefaultConfig {
    const char* Character;
    const char* Skin;
    const char* Instrument;
};
// These rows also seed the progress dictionary. A saved outfit for a character without a row is
// dropped, because the loader only updates entries it finds.
constexpr std::array<DefaultConfig, 6> DEFAULT_CONFIGS = {{{"tito", "base", "guitar_base"},
                                                           {"enrico", "base", "guitarron_base"},
                                                           {"juanito", "base", "trumpet_base"},
                                                           {"pedro", "base", "violin_base"},
                                                           {"lupita", "base", "harp_base"},
                                                           {"chucho", "base", "vihuela_base"}}};

// State numbers

int32_t ItemStateNumber(ItemState state)
{
    // A state other than hidden or locked is saved as 0, which reads back as unlocked.
    switch (state) {
    case ItemState::hidden: return 2;
    case ItemState::locked: return 1;
    default: return 0;
    }
}

ItemState ItemStateFromSaved(int32_t number)
{
    // A number outside the three written ones, say 7 or -1, opens the item instead of hiding it;
    // the legacy reader below does the opposite.
    if (number == 2) return ItemState::hidden;
    if (number == 1) return ItemState::locked;
    return ItemState::unlocked;
}

ItemState ItemStateFromLegacy(const std::string& field)
{
    // An unknown or empty field falls to hidden here, so "2" and a damaged "x" give the same
    // state.
    if (field == "0") return ItemState::unlocked;
    if (field == "1") return ItemState::locked;
    return ItemState::hidden;
}

// Saved achievement states count the other way round from the in-memory ones.
int32_t AchievementStateNumber(AchievementState state)
{
    switch (state) {
    case AchievementState::hidden: return 2;
    case AchievementState::revealed: return 1;
    default: return 0;
    }
}

AchievementState AchievementStateFromSaved(int32_t number)
{
    if (number == 2) return AchievementState::hidden;
    if (number == 1) return AchievementState::revealed;
    return AchievementState::unlocked;
}

AchievementState AchievementStateFromLegacy(const std::string& field)
{
    // Unlike legacy item states, unknown text counts as unlocked here, just as an unknown saved
    // number does.
    if (field == "2") return AchievementState::hidden;
    if (field == "1") return AchievementState::revealed;
    return AchievementState::unlocked;
}

// Only the exact text "1" is true; "true", "01" and an empty field read as false.
bool LegacyFlag(const std::string& field) { return field == "1"; }

// Reading records

// Reads the members of one JSON object into a record, keeping the record's default for a
// member that is missing or has the wrong type (the latter is logged).
class MemberReader {
public:
    // The object is held by reference, so it must outlive the reader. The text in `where` serves
    // only to name the record in log messages.
    MemberReader(const Json& object, std::string where) : _object(object), _where(std::move(where)) {}

    void Read(const char* name, bool& value)
    {
        if (const Json* member = Find(name)) {
            if (member->is_boolean())
                value = member->get<bool>();
            else
                WrongType(name, "a boolean");
        }
    }

    void Read(const char* name, int32_t& value)
    {
        const Json* member = Find(name);
        if (!member) return;
        // The JSON parser stores a non-negative integer as unsigned and a negative one as signed,
        // so each kind needs its own range check before the cast. 2147483647 is taken and
        // 2147483648 refused; 12.0 is a floating-point number and is refused too.
        if (member->is_number_unsigned() && member->get<uint64_t>() <= uint64_t{INT32_MAX})
            value = static_cast<int32_t>(member->get<uint64_t>());
        else if (member->is_number_integer() && !member->is_number_unsigned() && member->get<int64_t>() >= INT32_MIN &&
                 member->get<int64_t>() <= INT32_MAX)
            value = static_cast<int32_t>(member->get<int64_t>());
        else
            WrongType(name, "a 32-bit integer");
    }

    void Read(const char* name, std::string& value)
    {
        if (const Json* member = Find(name)) {
            if (member->is_string())
                value = member->get<std::string>();
            else
                WrongType(name, "a string");
        }
    }

    // A list of objects; entries that are not objects are logged and skipped.
    template <class Entry, class ReadEntry>
    void ReadList(const char* name, std::vector<Entry>& list, ReadEntry readEntry)
    {
        // Entries are appended without clearing the list, and equal ids are not merged; the
        // readers below pass the list of a freshly built record.
        const Json* member = Find(name);
        if (!member) return;
        if (!member->is_array()) {
            WrongType(name, "a list");
            return;
        }
        for (size_t i = 0; i < member->size(); ++i) {
            const std::string where = fmt::format("{} {}[{}]", _where, name, i);
            if (!(*member)[i].is_object()) {
                Engine::Log::Error("Record {}: not an object; skipped", where);
                continue;
            }
            MemberReader entryReader((*member)[i], where);
            // Starts from the entry's defaults, so an object that lacks some members still joins
            // the list.
            Entry entry;
            readEntry(entryReader, entry);
            list.push_back(std::move(entry));
        }
    }

private:
    // Points into the object instead of copying the member. Null stands for a missing member,
    // which the Read methods pass over without logging.
    const Json* Find(const char* name) const
    {
        auto found = _object.find(name);
        return found == _object.end() ? nullptr : &*found;
    }

    void WrongType(const char* name, const char* expected) const
    {
        Engine::Log::Error("Record {}: member \"{}\" is not {}; default kept", _where, name, expected);
    }

    const Json& _object;
    std::string _where;
};

// The "data" object of the current record under `key`. Empty when the key is missing or its
// value is unreadable (not deciphered, or not a record): such a value is queued to be kept.
std::optional<Json> ReadCurrentRecord(const std::string& key, StoreBatch& batch)
{
    // No text means a missing or undeciphered value; the empty result sends the caller on to the
    // legacy record.
    const auto text = ReadCurrentValue(key, batch);
    if (!text) return std::nullopt;
    // With exceptions switched off, broken JSON yields a discarded value. That is no object, so it
    // falls through to the keep step below like a document of the wrong shape.
    Json document = Json::parse(*text, nullptr, false);
    if (document.is_object()) {
        auto data = document.find("data");
        // Only "data" is handed back; the envelope's own "key" is not compared with the key that
        // was asked for.
        if (data != document.end() && data->is_object()) return std::move(*data);
    }
    // The settings are read again because the copy to keep is the value in its stored form, not
    // the text parsed above.
    if (const auto stored = Engine::Settings().GetString(key))
        KeepUnreadableValue(key, *stored, "is not a record", batch);
    return std::nullopt;
}

ProgressData ReadProgressData(const Json& object)
{
    // Like the readers after it, this one fills a default-built record, so a damaged member costs
    // only itself and not the whole record.
    ProgressData data;
    MemberReader reader(object, KEY_PROGRESS);
    reader.Read("view_credits_flag", data.view_credits_flag);
    reader.Read("last_played", data.last_played);
    reader.Read("current_character", data.current_character);
    reader.ReadList("characters_config", data.characters_config, [](MemberReader& entry, CharacterConfig& config) {
        entry.Read("id", config.id);
        entry.Read("skin", config.skin);
        entry.Read("instrument", config.instrument);
    });
    return data;
}

WalletData ReadWalletData(const Json& object)
{
    WalletData data;
    MemberReader reader(object, KEY_WALLET);
    reader.Read("coins", data.coins);
    reader.Read("run_waves", data.run_waves);
    reader.Read("run_coins", data.run_coins);
    reader.Read("rhythm_waves", data.rhythm_waves);
    reader.Read("rhythm_coins", data.rhythm_coins);
    return data;
}

CharactersData ReadCharactersData(const Json& object)
{
    CharactersData data;
    MemberReader(object, KEY_CHARACTERS).ReadList("characters", data.characters, [](MemberReader& entry, Character& c) {
        entry.Read("id", c.id);
        entry.Read("is_locked", c.is_locked);
    });
    return data;
}

SkinsData ReadSkinsData(const Json& object)
{
    SkinsData data;
    MemberReader(object, KEY_SKINS).ReadList("skins", data.skins, [](MemberReader& entry, Skin& skin) {
        entry.Read("id", skin.id);
        entry.Read("state", skin.state);
        entry.Read("is_new", skin.is_new);
    });
    return data;
}

InstrumentsData ReadInstrumentsData(const Json& object)
{
    InstrumentsData data;
    MemberReader(object, KEY_INSTRUMENTS)
        .ReadList("instruments", data.instruments, [](MemberReader& entry, Instrument& instrument) {
            entry.Read("id", instrument.id);
            entry.Read("is_locked", instrument.is_locked);
        });
    return data;
}

StagesData ReadStagesData(const Json& object, const std::string& key)
{
    StagesData data;
    // The store key is passed in because both stage sets share this reader and the log has to tell
    // them apart.
    MemberReader(object, key).ReadList("stages", data.stages, [](MemberReader& entry, Stage& stage) {
        entry.Read("id", stage.id);
        entry.Read("state", stage.state);
        entry.Read("is_completed", stage.is_completed);
        entry.Read("is_new", stage.is_new);
        entry.Read("run_medal", stage.run_medal);
        entry.Read("rhythm_medal", stage.rhythm_medal);
        entry.Read("tito_medal", stage.tito_medal);
        entry.Read("lupita_medal", stage.lupita_medal);
        entry.Read("enrico_medal", stage.enrico_medal);
        entry.Read("pedro_medal", stage.pedro_medal);
        entry.Read("juanito_medal", stage.juanito_medal);
        entry.Read("chucho_medal", stage.chucho_medal);
    });
    return data;
}

AchievementsData ReadAchievementsData(const Json& object)
{
    AchievementsData data;
    MemberReader(object, KEY_ACHIEVEMENTS)
        .ReadList("achievements", data.achievements, [](MemberReader& entry, Achievement& achievement) {
            entry.Read("id", achievement.id);
            entry.Read("state", achievement.state);
            entry.Read("date", achievement.date);
        });
    return data;
}

// The fields of a legacy record (from element 0) when it was read and has the expected
// length; else empty, and the record is ignored.
std::optional<std::vector<std::string>> ValidLegacy(std::vector<std::string> parsed, size_t length)
{
    // The size test comes first because parsed[1] does not exist in a shorter list. The exact
    // length is then the only check on the layout: a record with one field too many or too few is
    // dropped whole, since the loaders index its fields without further bounds checks.
    if (parsed.size() < 2 || parsed[1] == FAILED || parsed.size() != length) return std::nullopt;
    return parsed;
}

std::optional<int32_t> ParseDecimal(const std::string& text)
{
    int32_t value = 0;
    const char* end = text.data() + text.size();
    // from_chars takes a leading minus but no plus sign or blank, and reports an overflow as an
    // error. For "12x" it gives 12 but stops before the end, so the last test below refuses it.
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
    return value;
}

void ReadLegacyCoins(const std::string& field, const char* member, int32_t& value)
{
    if (auto number = ParseDecimal(field))
        value = *number;
    else
        Engine::Log::Error("Legacy record {}: {} is not a decimal integer; 0 kept", LEGACY_WALLET, member);
}

// Writing records

std::string Dump(const Json& document)
{
    // Replacement keeps a bad byte in an id from aborting the save.
    return document.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Wraps a record as an object with "key" and "data", the shape ReadCurrentRecord looks for. The
// ordered JSON type keeps the members in the order they are set here.
std::string Envelope(const std::string& key, Json data)
{
    Json document = Json::object();
    document["key"] = key;
    document["data"] = std::move(data);
    return Dump(document);
}

// Writes the record together with what its load queued (kept copies, legacy deletions), so
// none of those lands without the record that replaces them.
void WriteRecord(const std::string& key, const std::string& json, StoreBatch batch)
{
    // If the value cannot be queued, the batch is dropped with it: the queued legacy deletions do
    // not happen, and the old record is still there for the next load.
    if (QueueStoreValue(key, json, batch)) CommitBatch(batch);
}

// A record is saved only once it has been loaded: an empty record written over a stored one
// would lose the player's progress.
bool IsLoaded(const std::string& recordKey, const char* what)
{
    // The loaders set the key, so an empty one means that no loader has run for this record.
    if (!recordKey.empty()) return true;
    Engine::Log::Error("Record {} saved before it was loaded; not written", what);
    return false;
}

Stages& StagesRecord(DataStorage& data, std::string_view key)
{
    // A name other than the master one gives the base set, so callers check the key with
    // IsStageSetKey first.
    return key == STAGES_MASTER ? data.stages_master : data.stages_base;
}

// Only the two stage sets have records; anything else would write a set under a stray key.
bool IsStageSetKey(std::string_view key)
{
    if (key == STAGES_NORMAL || key == STAGES_MASTER) return true;
    Engine::Log::Error("Unknown stage set \"{}\"; expected \"{}\" or \"{}\"", key, STAGES_NORMAL, STAGES_MASTER);
    return false;
}

std::string StagesKey(std::string_view key) { return STAGES_PREFIX + std::string(key); }

void WriteProgress(DataStorage& data, StoreBatch batch)
{
    Progress& record = data.progress;
    if (!IsLoaded(record.key, KEY_PROGRESS)) return;
    // The outfits live in the dictionary while the game runs; the list is their saved form and is
    // rebuilt on each write. The other progress members are kept in record.data itself and go out
    // as they stand.
    record.data.characters_config.clear();
    for (const auto& [id, config] : record.dic_characters_config)
        record.data.characters_config.push_back({id, config.skin, config.instrument});
    record.key = KEY_PROGRESS;
    WriteRecord(KEY_PROGRESS, ToJson(record), std::move(batch));
}

// The Queue* savers rebuild a record and add it to `batch` without committing, so a purchase
// can commit an item record and the wallet together. False when nothing was queued.
bool QueueWallet(DataStorage& data, StoreBatch& batch)
{
    // The wallet has no dictionary to rebuild from: its numbers are changed in record.data
    // directly.
    Wallet& record = data.wallet;
    if (!IsLoaded(record.key, KEY_WALLET)) return false;
    record.key = KEY_WALLET;
    return QueueStoreValue(KEY_WALLET, ToJson(record), batch);
}

bool QueueCharacters(DataStorage& data, StoreBatch& batch)
{
    Characters& record = data.characters;
    if (!IsLoaded(record.key, KEY_CHARACTERS)) return false;
    // The list is rebuilt from the catalog items the dictionary points to, so it carries their
    // present lock state and not the one last read. Entries without an item are left out.
    record.data.characters.clear();
    for (auto& [id, entry] : record.dic_characters) {
        if (!entry.character_so) continue;
        // Corrects the item itself and not just the saved flag, so memory and store agree.
        if (id == ALWAYS_AVAILABLE_CHARACTER) entry.character_so->Locked = false;
        record.data.characters.push_back({id, entry.character_so->Locked});
    }
    return QueueStoreValue(KEY_CHARACTERS, ToJson(record), batch);
}

bool QueueSkins(DataStorage& data, StoreBatch& batch)
{
    Skins& record = data.skins;
    if (!IsLoaded(record.key, KEY_SKINS)) return false;
    record.data.skins.clear();
    // The item holds its state as an enum, the record as a number. ItemStateNumber has to stay the
    // inverse of ItemStateFromSaved, or a skin would change state from one load to the next.
    for (const auto& [id, entry] : record.dic_skins)
        if (entry.skin_so) record.data.skins.push_back({id, ItemStateNumber(entry.skin_so->State), entry.skin_so->IsNew});
    return QueueStoreValue(KEY_SKINS, ToJson(record), batch);
}

bool QueueInstruments(DataStorage& data, StoreBatch& batch)
{
    Instruments& record = data.instruments;
    if (!IsLoaded(record.key, KEY_INSTRUMENTS)) return false;
    record.data.instruments.clear();
    for (const auto& [id, entry] : record.dic_instruments)
        if (entry.instrument_so) record.data.instruments.push_back({id, entry.instrument_so->Locked});
    return QueueStoreValue(KEY_INSTRUMENTS, ToJson(record), batch);
}

// Commits the record together with what its load queued, as WriteRecord does.
void WriteQueued(bool (*queue)(DataStorage&, StoreBatch&), DataStorage& data, StoreBatch batch)
{
    // The queue function returns false for a record that was not loaded or could not be queued.
    // Committing the batch then would land the load's deletions without the record meant to
    // replace them.
    if (queue(data, batch)) CommitBatch(batch);
}

void WriteWallet(DataStorage& data, StoreBatch batch) { WriteQueued(QueueWallet, data, std::move(batch)); }
void WriteCharacters(DataStorage& data, StoreBatch batch) { WriteQueued(QueueCharacters, data, std::move(batch)); }
void WriteSkins(DataStorage& data, StoreBatch batch) { WriteQueued(QueueSkins, data, std::move(batch)); }
void WriteInstruments(DataStorage& data, StoreBatch batch) { WriteQueued(QueueInstruments, data, std::move(batch)); }

// A stage that is not open cannot have been finished, and character marks only count on a
// finished stage; the catalog entry itself is corrected before it is written.
void NormaliseStage(Gamedata::DataStageItem& stage)
{
    // A stage that is not open loses its completion and counts as new; an open, unfinished one
    // keeps the IsNew it had. For example, a hidden stage with IsCompleted and a tito mark comes
    // out as not completed, new and without the mark.
    if (stage.State != ItemState::unlocked) {
        stage.IsCompleted = false;
        stage.IsNew = true;
    } else if (stage.IsCompleted) {
        stage.IsNew = false;
    }
    // Runs after the completion is corrected above, so a closed stage loses its character marks as
    // well. The run and rhythm medals are left alone.
    if (!stage.IsCompleted) {
        stage.TitoMedal = stage.LupitaMedal = stage.EnricoMedal = false;
        stage.PedroMedal = stage.JuanitoMedal = stage.ChuchoMedal = false;
    }
}

void WriteStages(DataStorage& data, std::string_view key, StoreBatch batch)
{
    // Comes before StagesRecord, which would hand out the base set for an unknown key.
    if (!IsStageSetKey(key)) return;
    Stages& record = StagesRecord(data, key);
    const std::string storeKey = StagesKey(key);
    if (!IsLoaded(record.key, storeKey.c_str())) return;
    record.data.stages.clear();
    for (const auto& [id, entry] : record.dic_stages) {
        if (!entry.stage_so) continue;
        Gamedata::DataStageItem& stage = *entry.stage_so;
        // The catalog item is corrected first and copied afterwards, so the record and the item
        // hold the same flags.
        NormaliseStage(stage);
        // The values go to Stage's members by position, so their order must follow the struct's
        // declaration. Most of them are flags, and a swapped pair would still compile.
        record.data.stages.push_back({id, ItemStateNumber(stage.State), stage.IsCompleted, stage.IsNew, stage.RunMedal,
                                      stage.RhythmMedal, stage.TitoMedal, stage.LupitaMedal, stage.EnricoMedal,
                                      stage.PedroMedal, stage.JuanitoMedal, stage.ChuchoMedal});
    }
    record.key = storeKey;
    WriteRecord(storeKey, ToJson(record), std::move(batch));
}

void WriteAchievements(DataStorage& data, StoreBatch batch)
{
    Achievements& record = data.achievements;
    if (!IsLoaded(record.key, KEY_ACHIEVEMENTS)) return;
    record.data.achievements.clear();
    for (const auto& [id, entry] : record.dic_achievements)
        if (entry.achievement_so)
            record.data.achievements.push_back(
                {id, AchievementStateNumber(entry.achievement_so->State), entry.achievement_so->Date});
    WriteRecord(KEY_ACHIEVEMENTS, ToJson(record), std::move(batch));
}

} // namespace

// JSON

std::string ToJson(const Progress& record)
{
    // ToJson writes record.data and does not look at the dictionary, so WriteProgress rebuilds the
    // list before calling it. The same split holds for the other records that have a dictionary.
    Json configs = Json::array();
    for (const CharacterConfig& config : record.data.characters_config)
        configs.push_back(Json{{"id", config.id}, {"skin", config.skin}, {"instrument", config.instrument}});
    Json data = Json::object();
    data["view_credits_flag"] = record.data.view_credits_flag;
    data["last_played"] = record.data.last_played;
    data["current_character"] = record.data.current_character;
    data["characters_config"] = std::move(configs);
    return Envelope(record.key, std::move(data));
}

std::string ToJson(const Wallet& record)
{
    // The member names here and in the other ToJson functions must match those the readers ask
    // for. A name changed on one side alone would read as missing, and the default would replace
    // the saved value without a log entry.
    Json data = Json::object();
    data["coins"] = record.data.coins;
    data["run_waves"] = record.data.run_waves;
    data["run_coins"] = record.data.run_coins;
    data["rhythm_waves"] = record.data.rhythm_waves;
    data["rhythm_coins"] = record.data.rhythm_coins;
    return Envelope(record.key, std::move(data));
}

std::string ToJson(const Characters& record)
{
    Json list = Json::array();
    for (const Character& character : record.data.characters)
        list.push_back(Json{{"id", character.id}, {"is_locked", character.is_locked}});
    // A string and a value in inner braces make this an object with one member, not an array.
    return Envelope(record.key, Json{{"characters", std::move(list)}});
}

std::string ToJson(const Skins& record)
{
    Json list = Json::array();
    for (const Skin& skin : record.data.skins)
        list.push_back(Json{{"id", skin.id}, {"state", skin.state}, {"is_new", skin.is_new}});
    return Envelope(record.key, Json{{"skins", std::move(list)}});
}

std::string ToJson(const Instruments& record)
{
    Json list = Json::array();
    for (const Instrument& instrument : record.data.instruments)
        list.push_back(Json{{"id", instrument.id}, {"is_locked", instrument.is_locked}});
    return Envelope(record.key, Json{{"instruments", std::move(list)}});
}

std::string ToJson(const Stages& record)
{
    Json list = Json::array();
    for (const Stage& stage : record.data.stages) {
        Json entry = Json::object();
        entry["id"] = stage.id;
        entry["state"] = stage.state;
        entry["is_completed"] = stage.is_completed;
        entry["is_new"] = stage.is_new;
        entry["run_medal"] = stage.run_medal;
        entry["rhythm_medal"] = stage.rhythm_medal;
        entry["tito_medal"] = stage.tito_medal;
        entry["lupita_medal"] = stage.lupita_medal;
        entry["enrico_medal"] = stage.enrico_medal;
        entry["pedro_medal"] = stage.pedro_medal;
        entry["juanito_medal"] = stage.juanito_medal;
        entry["chucho_medal"] = stage.chucho_medal;
        list.push_back(std::move(entry));
    }
    return Envelope(record.key, Json{{"stages", std::move(list)}});
}

std::string ToJson(const Achievements& record)
{
    Json list = Json::array();
    for (const Achievement& achievement : record.data.achievements)
        list.push_back(Json{{"id", achievement.id}, {"state", achievement.state}, {"date", achievement.date}});
    return Envelope(record.key, Json{{"achievements", std::move(list)}});
}

// Progress and wallet

namespace {

// A catalog that lists nothing of a kind cannot judge a saved id of that kind: the id stays.
bool IsCatalogCharacter(const Gamedata::GameData& catalog, const std::string& id)
{
    Gamedata::Mariachi mariachi{};
    // The id has to be a known enum name even when the catalog lists no characters; the rule for
    // an empty catalog applies only after that.
    if (!Gamedata::EnumFromName(id, mariachi)) return false;
    return catalog.Characters.empty() ||
           std::any_of(catalog.Characters.begin(), catalog.Characters.end(),
                       [&](const auto& character) { return character && character->Mariachi == mariachi; });
}

bool IsCatalogSkin(const Gamedata::GameData& catalog, const std::string& id)
{
    return catalog.Skins.empty() || std::any_of(catalog.Skins.begin(), catalog.Skins.end(),
                                                [&](const auto& skin) { return skin && skin->Resource == id; });
}

// Only the character's own instruments count: each model holds its own kind of instrument.
bool IsCatalogInstrumentOf(const Gamedata::GameData& catalog, const std::string& id, std::string_view character)
{
    return catalog.Instruments.empty() ||
           std::any_of(catalog.Instruments.begin(), catalog.Instruments.end(), [&](const auto& instrument) {
               // Both the id and the user must match, so an instrument that exists but belongs to
               // another character does not pass.
               return instrument && instrument->Resource == id && character == Gamedata::EnumName(instrument->UsedBy);
           });
}

// A saved id the catalog does not offer (a damaged save, an item since removed) would leave the
// menu and the runner without a look to show, so it falls back to the starting one.
void CheckSavedLooks(Progress& record, const Gamedata::GameData& catalog)
{
    std::string& current = record.data.current_character;
    if (!IsCatalogCharacter(catalog, current)) {
        Engine::Log::Error("Record {}: current character \"{}\" is no catalog character; \"{}\" chosen", KEY_PROGRESS,
                           current, DEFAULT_CHARACTER);
        current = DEFAULT_CHARACTER;
    }
    for (const DefaultConfig& base : DEFAULT_CONFIGS) {
        CharacterConfigObj* config = record.dic_characters_config.Find(base.Character);
        if (!config) continue;
        // The starting skin is accepted without asking the catalog. Otherwise a catalog without it
        // would log an error and set the same value again at every load.
        if (config->skin != base.Skin && !IsCatalogSkin(catalog, config->skin)) {
            Engine::Log::Error("Record {}: skin \"{}\" of {} is no catalog skin; \"{}\" chosen", KEY_PROGRESS,
                               config->skin, base.Character, base.Skin);
            config->skin = base.Skin;
        }
        // The character's id goes along with the instrument's: enrico saved with an instrument
        // that only tito uses goes back to "guitarron_base".
        if (config->instrument != base.Instrument && !IsCatalogInstrumentOf(catalog, config->instrument, base.Character)) {
            Engine::Log::Error("Record {}: instrument \"{}\" of {} is none of its catalog instruments; \"{}\" chosen",
                               KEY_PROGRESS, config->instrument, base.Character, base.Instrument);
            config->instrument = base.Instrument;
        }
    }
}

// A wallet below zero can only come from a damaged or wrapped save; it reads as empty.
void CheckSavedCoins(WalletData& wallet, const char* key)
{
    // Only the coins are checked; the run and rhythm counters are taken as saved.
    if (wallet.coins >= 0) return;
    Engine::Log::Error("Record {}: coins {} below zero; read as 0", key, wallet.coins);
    wallet.coins = 0;
}

} // namespace

void LoadPlayerConfiguration(DataStorage& data, const Gamedata::GameData& catalog)
{
    Progress& record = data.progress;
    // Unlike the menu records' loaders, this one starts over on each call and drops what memory
    // held. The starting outfits go in before the store is read, so a character the saved record
    // does not mention still has a look.
    record = Progress{};
    record.key = KEY_PROGRESS;
    for (const DefaultConfig& config : DEFAULT_CONFIGS)
        record.dic_characters_config.Set(config.Character, CharacterConfigObj(config.Skin, config.Instrument));

    StoreBatch batch;
    if (const auto stored = ReadCurrentRecord(KEY_PROGRESS, batch)) {
        ProgressData saved = ReadProgressData(*stored);
        record.data.view_credits_flag = saved.view_credits_flag;
        record.data.last_played = saved.last_played;
        record.data.current_character = saved.current_character;
        for (const CharacterConfig& config : saved.characters_config) {
            // An id without a starting outfit is ignored, so the saved list can change outfits but
            // not add characters.
            if (CharacterConfigObj* entry = record.dic_characters_config.Find(config.id)) {
                entry->skin = config.skin;
                entry->instrument = config.instrument;
            }
        }
        CheckSavedLooks(record, catalog);
        // A readable current record is not written back: a look reset just above changes memory
        // only, until the next save.
        return;
    }

    if (auto legacy = ValidLegacy(ReadLegacyValue(LEGACY_PROGRESS, batch), LEGACY_PROGRESS_LENGTH)) {
        // Fields used: 3 is the credits flag, 4 the last play, 5 the current character, and from 6
        // on come a skin and an instrument per listed character. For i = 1, enrico, those are 8
        // and 9; i = 3 ends at 13, the last of the 14 elements.
        const std::vector<std::string>& fields = *legacy;
        record.data.view_credits_flag = LegacyFlag(fields[3]);
        record.data.last_played = fields[4];
        record.data.current_character = fields[5];
        for (size_t i = 0; i < LEGACY_CONFIGURED_CHARACTERS.size(); ++i) {
            // Find needs no null check here because the four names also have rows in
            // DEFAULT_CONFIGS, which filled the dictionary above. A name added to the legacy list
            // alone would make `entry` null.
            CharacterConfigObj* entry = record.dic_characters_config.Find(LEGACY_CONFIGURED_CHARACTERS[i]);
            entry->skin = fields[6 + 2 * i];
            entry->instrument = fields[7 + 2 * i];
        }
        CheckSavedLooks(record, catalog);
    }
    // Queued even when the legacy record was absent or ignored. The removal is committed only
    // along with the new record.
    QueueRemoveOldValue(LEGACY_PROGRESS, batch);
    WriteProgress(data, std::move(batch));
}

void LoadWalletConfiguration(DataStorage& data)
{
    Wallet& record = data.wallet;
    record = Wallet{};
    // The key marks the record as loaded, so it has to be set before WriteWallet below, which
    // refuses a record without one.
    record.key = KEY_WALLET;

    StoreBatch batch;
    if (const auto stored = ReadCurrentRecord(KEY_WALLET, batch)) {
        record.data = ReadWalletData(*stored);
        CheckSavedCoins(record.data, KEY_WALLET);
        return;
    }

    if (auto legacy = ValidLegacy(ReadLegacyValue(LEGACY_WALLET, batch), LEGACY_WALLET_LENGTH)) {
        // The legacy wallet had these two numbers only; the other counters keep their defaults. A
        // coins field of "-5" parses, and CheckSavedCoins then turns it into 0.
        ReadLegacyCoins((*legacy)[2], "coins", record.data.coins);
        ReadLegacyCoins((*legacy)[3], "rhythm_coins", record.data.rhythm_coins);
        CheckSavedCoins(record.data, LEGACY_WALLET);
    }
    QueueRemoveOldValue(LEGACY_WALLET, batch);
    WriteWallet(data, std::move(batch));
}

// Menu records

bool CheckBaseStagesCompleted(const Gamedata::StageList& normalSet)
{
    // The set's last stage never counts.
    for (size_t i = 0; i + 1 < normalSet.size(); ++i)
        if (normalSet[i] && !normalSet[i]->IsCompleted) return false;
    // An empty set or a single stage also gets here and counts as completed. Writing the loop's
    // bound as i + 1 keeps a size of 0 from wrapping round.
    return true;
}

void SetStageValues(DataStorage& data, const Gamedata::StageList& stageSet, std::string_view key)
{
    if (!IsStageSetKey(key)) return;
    Stages& record = StagesRecord(data, key);
    // A set that is already loaded is left alone, so a second call does not replace progress in
    // memory with the stored values.
    if (!record.key.empty()) return;
    OrderedDictionary<StageObj> dictionary;
    // The dictionary holds the same shared items as the catalog, so a value applied through one
    // shows in the other. The catalog is const here, but the items it points to are changed. Null
    // slots are left out.
    for (const auto& stage : stageSet)
        if (stage) dictionary.Set(stage->Resource, StageObj{stage});

    const std::string storeKey = StagesKey(key);
    StoreBatch batch;
    const auto stored = ReadCurrentRecord(storeKey, batch);
    if (stored) {
        for (const Stage& saved : ReadStagesData(*stored, storeKey).stages) {
            // Matched by id and not by position, so stages added to, removed from or moved within
            // the catalog do not disturb the others. A stage the record does not mention keeps its
            // catalog values.
            const StageObj* entry = dictionary.Find(saved.id);
            if (!entry) continue;
            Gamedata::DataStageItem& stage = *entry->stage_so;
            stage.State = ItemStateFromSaved(saved.state);
            stage.IsCompleted = saved.is_completed;
            stage.IsNew = saved.is_new;
            stage.RunMedal = saved.run_medal;
            stage.RhythmMedal = saved.rhythm_medal;
            stage.TitoMedal = saved.tito_medal;
            stage.LupitaMedal = saved.lupita_medal;
            stage.EnricoMedal = saved.enrico_medal;
            stage.PedroMedal = saved.pedro_medal;
            stage.JuanitoMedal = saved.juanito_medal;
            stage.ChuchoMedal = saved.chucho_medal;
        }
    } else {
        const std::string legacyKey = LEGACY_STAGES_PREFIX + std::string(key);
        // The legacy record carries no ids, so only its length ties it to this set: 12 stages make
        // 9 * 12 + 2 = 110 elements. If the set has grown since, the lengths differ and the record
        // is ignored.
        const size_t length = LEGACY_STAGE_FIELDS * stageSet.size() + LEGACY_FIRST_FIELD;
        auto legacy = ValidLegacy(ReadLegacyValue(legacyKey, batch), length);
        if (legacy && length > LEGACY_FIRST_FIELD) {
            for (size_t i = 0; i < stageSet.size(); ++i) {
                if (!stageSet[i]) continue;
                // i counts null slots too, so each remaining stage still finds its own nine
                // fields; those of i = 2 start at element 20.
                const std::string* field = legacy->data() + LEGACY_FIRST_FIELD + LEGACY_STAGE_FIELDS * i;
                Gamedata::DataStageItem& stage = *stageSet[i];
                // The legacy record had no lupita or chucho marks; theirs stay as they are.
                stage.State = ItemStateFromLegacy(field[0]);
                stage.IsCompleted = LegacyFlag(field[1]);
                stage.IsNew = LegacyFlag(field[2]);
                stage.RunMedal = LegacyFlag(field[3]);
                stage.RhythmMedal = LegacyFlag(field[4]);
                stage.TitoMedal = LegacyFlag(field[5]);
                stage.EnricoMedal = LegacyFlag(field[6]);
                stage.PedroMedal = LegacyFlag(field[7]);
                stage.JuanitoMedal = LegacyFlag(field[8]);
            }
        }
        QueueRemoveOldValue(legacyKey, batch);
    }

    // WriteStages needs both the key and the dictionary in place: without the key it refuses, and
    // without the dictionary it would write an empty list.
    record.key = storeKey;
    record.dic_stages = std::move(dictionary);
    record.data.stages.clear();
    // Only a legacy or first-time load is written; a record that was read from the store is not
    // sent back.
    if (!stored) WriteStages(data, key, std::move(batch));
}

void LoadCharacterConfiguration(DataStorage& data, const Gamedata::GameData& catalog)
{
    Characters& record = data.characters;
    if (!record.key.empty()) return;
    record.key = KEY_CHARACTERS;
    record.dic_characters.Clear();
    for (size_t i = 0; i < catalog.Characters.size(); ++i) {
        const auto& character = catalog.Characters[i];
        if (!character) continue;
        // The index is the catalog slot, so it has gaps where the catalog has null entries.
        character->OrderIndex = static_cast<int32_t>(i);
        if (const char* name = Gamedata::EnumName(character->Mariachi); name && *name)
            record.dic_characters.Set(name, CharacterObj{character});
    }

    StoreBatch batch;
    // Set when memory no longer matches the store: after a legacy or first-time load, or when a
    // saved lock had to be opened.
    bool write = false;
    if (const auto stored = ReadCurrentRecord(KEY_CHARACTERS, batch)) {
        // Applied by position: the list was written in catalog order.
        const CharactersData saved = ReadCharactersData(*stored);
        for (size_t i = 0; i < saved.characters.size() && i < catalog.Characters.size(); ++i)
            if (catalog.Characters[i]) catalog.Characters[i]->Locked = saved.characters[i].is_locked;
    } else {
        if (auto legacy = ValidLegacy(ReadLegacyValue(LEGACY_CHARACTERS, batch), LEGACY_CHARACTERS_LENGTH)) {
            // Elements 2 to 5 hold one flag for each of the first four catalog slots; characters
            // after them keep their catalog value.
            for (size_t i = 0; i < LEGACY_CHARACTERS_LENGTH - LEGACY_FIRST_FIELD && i < catalog.Characters.size(); ++i)
                if (catalog.Characters[i]) catalog.Characters[i]->Locked = LegacyFlag((*legacy)[LEGACY_FIRST_FIELD + i]);
        }
        QueueRemoveOldValue(LEGACY_CHARACTERS, batch);
        write = true;
    }

    // Runs after both kinds of load, since either may have locked this character. The write flag
    // then brings the store into line.
    if (CharacterObj* chucho = record.dic_characters.Find(ALWAYS_AVAILABLE_CHARACTER);
        chucho && chucho->character_so && chucho->character_so->Locked) {
        chucho->character_so->Locked = false;
        write = true;
    }
    if (write) WriteCharacters(data, std::move(batch));
}

void LoadSkinsConfiguration(DataStorage& data, const Gamedata::GameData& catalog, bool baseStagesCompleted)
{
    using Gamedata::UnlockableType;
    Skins& record = data.skins;
    if (!record.key.empty()) return;
    record.key = KEY_SKINS;
    record.dic_skins.Clear();
    for (size_t i = 0; i < catalog.Skins.size(); ++i) {
        const auto& skin = catalog.Skins[i];
        if (!skin) continue;
        skin->OrderIndex = static_cast<int32_t>(i);
        record.dic_skins.Set(skin->Resource, SkinObj{skin});
    }
    // A hidden skin that progress unlocks opens once the normal stages are done.
    auto unlockedByProgress = [&](const Gamedata::DataSkinItem& skin) {
        return baseStagesCompleted && skin.UnlockType == UnlockableType::progress;
    };

    StoreBatch batch;
    bool write = false;
    if (const auto stored = ReadCurrentRecord(KEY_SKINS, batch)) {
        for (const Skin& saved : ReadSkinsData(*stored).skins) {
            const SkinObj* entry = record.dic_skins.Find(saved.id);
            if (!entry) continue;
            Gamedata::DataSkinItem& skin = *entry->skin_so;
            // Only a hidden skin is opened here; one saved as locked stays locked whatever the
            // stages say. The new state is written back, so the next load finds 0 instead of 2.
            if (saved.state == 2 && unlockedByProgress(skin)) {
                skin.State = ItemState::unlocked;
                write = true;
            } else {
                skin.State = ItemStateFromSaved(saved.state);
            }
            skin.IsNew = saved.is_new;
        }
    } else {
        if (auto legacy = ValidLegacy(ReadLegacyValue(LEGACY_SKINS, batch), LEGACY_SKINS_LENGTH)) {
            for (size_t i = 0; i < LEGACY_SKIN_ORDER.size(); ++i) {
                const SkinObj* entry = record.dic_skins.Find(LEGACY_SKIN_ORDER[i]);
                if (!entry) continue;
                Gamedata::DataSkinItem& skin = *entry->skin_so;
                // Skin i has its state at 2 + 2 * i and its new flag one further on: for "poncho",
                // i = 4, these are elements 10 and 11.
                const std::string& state = (*legacy)[LEGACY_FIRST_FIELD + 2 * i];
                // Text other than "0" or "1" counts as hidden, the one case in which finished
                // stages can open the skin.
                if (state == "0" || state == "1")
                    skin.State = ItemStateFromLegacy(state);
                else
                    skin.State = unlockedByProgress(skin) ? ItemState::unlocked : ItemState::hidden;
                skin.IsNew = LegacyFlag((*legacy)[LEGACY_FIRST_FIELD + 2 * i + 1]);
            }
        }
        QueueRemoveOldValue(LEGACY_SKINS, batch);
        write = true;
    }

    // Skins given away are always available, whatever was saved (also after an empty list).
    for (auto& [id, entry] : record.dic_skins) {
        if (entry.skin_so && entry.skin_so->UnlockType == UnlockableType::mp &&
            entry.skin_so->State != ItemState::unlocked) {
            entry.skin_so->State = ItemState::unlocked;
            write = true;
        }
    }
    // A stored record that needed no skin opened causes no write at all.
    if (write) WriteSkins(data, std::move(batch));
}

void LoadInstrumentsConfiguration(DataStorage& data, const Gamedata::GameData& catalog)
{
    Instruments& record = data.instruments;
    if (!record.key.empty()) return;
    record.key = KEY_INSTRUMENTS;
    record.dic_instruments.Clear();
    for (size_t i = 0; i < catalog.Instruments.size(); ++i) {
        const auto& instrument = catalog.Instruments[i];
        if (!instrument) continue;
        instrument->OrderIndex = static_cast<int32_t>(i);
        record.dic_instruments.Set(instrument->Resource, InstrumentObj{instrument});
    }

    StoreBatch batch;
    if (const auto stored = ReadCurrentRecord(KEY_INSTRUMENTS, batch)) {
        for (const Instrument& saved : ReadInstrumentsData(*stored).instruments)
            if (const InstrumentObj* entry = record.dic_instruments.Find(saved.id))
                entry->instrument_so->Locked = saved.is_locked;
        // Loading changes nothing beyond the saved flags, so a readable record needs no write
        // back.
        return;
    }
    if (auto legacy = ValidLegacy(ReadLegacyValue(LEGACY_INSTRUMENTS, batch), LEGACY_INSTRUMENTS_LENGTH)) {
        // Both limits matter: the record has 24 flags, and a shorter catalog ends the loop early.
        // Flag i is at element 2 + i, and instruments from slot 24 on keep their catalog value.
        for (size_t i = 0; i < LEGACY_INSTRUMENTS_LENGTH - LEGACY_FIRST_FIELD && i < catalog.Instruments.size(); ++i)
            if (catalog.Instruments[i]) catalog.Instruments[i]->Locked = LegacyFlag((*legacy)[LEGACY_FIRST_FIELD + i]);
    }
    QueueRemoveOldValue(LEGACY_INSTRUMENTS, batch);
    WriteInstruments(data, std::move(batch));
}

void LoadAchievementProgress(DataStorage& data, const Gamedata::GameData& catalog)
{
    Achievements& record = data.achievements;
    if (!record.key.empty()) return;
    record.key = KEY_ACHIEVEMENTS;
    record.dic_achievements.Clear();
    for (const auto& achievement : catalog.Achievements)
        if (achievement) record.dic_achievements.Set(achievement->AchievementId, AchievementObj{achievement});

    StoreBatch batch;
    if (const auto stored = ReadCurrentRecord(KEY_ACHIEVEMENTS, batch)) {
        for (const Achievement& saved : ReadAchievementsData(*stored).achievements) {
            // An id the catalog no longer has is passed over. It also disappears from the store at
            // the next save, because the saver writes dictionary entries only.
            if (const AchievementObj* entry = record.dic_achievements.Find(saved.id)) {
                entry->achievement_so->State = AchievementStateFromSaved(saved.state);
                entry->achievement_so->Date = saved.date;
            }
        }
        return;
    }
    if (auto legacy = ValidLegacy(ReadLegacyValue(LEGACY_ACHIEVEMENTS, batch), LEGACY_ACHIEVEMENTS_LENGTH)) {
        // Walks the triples of id, state and date from element 2 on. The last one starts at 80,
        // where 80 + 2 = 82 is the final index. As each triple carries its id, the record's order
        // need not match the catalog's.
        for (size_t field = LEGACY_FIRST_FIELD; field + 2 < LEGACY_ACHIEVEMENTS_LENGTH; field += 3) {
            const AchievementObj* entry = record.dic_achievements.Find((*legacy)[field]);
            if (!entry) continue;
            entry->achievement_so->State = AchievementStateFromLegacy((*legacy)[field + 1]);
            const std::string& date = (*legacy)[field + 2];
            entry->achievement_so->Date = date.empty() ? LEGACY_EMPTY_DATE : date;
        }
    }
    QueueRemoveOldValue(LEGACY_ACHIEVEMENTS, batch);
    WriteAchievements(data, std::move(batch));
}

bool LoadMenuRecords(DataStorage& data, const Gamedata::GameData& catalog)
{
    // The order matters. Loading the stages fills IsCompleted in the catalog,
    // CheckBaseStagesCompleted reads it there, and the skins need the answer to open those that
    // progress unlocks. Checked earlier, the flags would still be the catalog's own values.
    SetStageValues(data, catalog.Stages, STAGES_NORMAL);
    SetStageValues(data, catalog.Master, STAGES_MASTER);
    const bool baseStagesCompleted = CheckBaseStagesCompleted(catalog.Stages);
    LoadCharacterConfiguration(data, catalog);
    LoadSkinsConfiguration(data, catalog, baseStagesCompleted);
    LoadInstrumentsConfiguration(data, catalog);
    LoadAchievementProgress(data, catalog);
    return baseStagesCompleted;
}

// Savers

void SavePlayerConfiguration(DataStorage& data) { WriteProgress(data, {}); }
// These savers pass an empty batch: with no load behind them there are no legacy deletions or kept
// copies to commit along with the record.
void SaveWalletConfiguration(DataStorage& data) { WriteWallet(data, {}); }
void SaveCharactersData(DataStorage& data) { WriteCharacters(data, {}); }
void SaveSkins(DataStorage& data) { WriteSkins(data, {}); }
void SaveInstrumentsData(DataStorage& data) { WriteInstruments(data, {}); }
void SaveStagesData(DataStorage& data, std::string_view key) { WriteStages(data, key, {}); }
void SaveAchievementsConfiguration(DataStorage& data) { WriteAchievements(data, {}); }

// Unlocks and purchases

namespace {

using Gamedata::UnlockableType;

struct CharacterAchievement {
    const char* Character;
    const char* Id;
};
// tito and chucho have no row, so unlocking either brings no achievement of its own, though it can
// still complete the full set.
constexpr std::array<CharacterAchievement, 4> CHARACTER_ACHIEVEMENTS = {
    {{"enrico", "14"}, {"juanito", "15"}, {"pedro", "16"}, {"lupita", "28"}}};
constexpr const char* ALL_CHARACTERS_ACHIEVEMENT = "17";
constexpr const char* INSTRUMENT_ACHIEVEMENT = "13";
constexpr const char* SKIN_ACHIEVEMENT = "12";

// The shared pointer lets an Offer's SetOwned hold on to the item after the lookup has returned.
std::shared_ptr<Gamedata::DataCharacterItem> FindCharacter(const Gamedata::GameData& catalog, std::string_view id)
{
    for (const auto& character : catalog.Characters)
        if (character && id == Gamedata::EnumName(character->Mariachi)) return character;
    return nullptr;
}

std::shared_ptr<Gamedata::DataSkinItem> FindSkin(const Gamedata::GameData& catalog, std::string_view id)
{
    for (const auto& skin : catalog.Skins)
        if (skin && skin->Resource == id) return skin;
    return nullptr;
}

std::shared_ptr<Gamedata::DataInstrumentItem> FindInstrument(const Gamedata::GameData& catalog, std::string_view id)
{
    for (const auto& instrument : catalog.Instruments)
        if (instrument && instrument->Resource == id) return instrument;
    return nullptr;
}

// Ids the catalog lacks are passed on: the achievement manager ignores them itself.
void AddUnlessUnlocked(std::vector<std::string>& ids, const Gamedata::GameData& catalog, const char* id)
{
    const bool unlocked = std::any_of(catalog.Achievements.begin(), catalog.Achievements.end(), [&](const auto& entry) {
        return entry && entry->AchievementId == id && entry->State == AchievementState::unlocked;
    });
    if (!unlocked) ids.emplace_back(id);
}

std::vector<std::string> CharacterAchievements(const Gamedata::GameData& catalog, std::string_view character)
{
    std::vector<std::string> ids;
    for (const CharacterAchievement& rule : CHARACTER_ACHIEVEMENTS)
        if (character == rule.Character) AddUnlessUnlocked(ids, catalog, rule.Id);
    // Reads the locks as they are now, so this has to be called after the unlock. If enrico was
    // the last one locked, the result is "14" and "17"; with juanito still locked it is "14"
    // alone. Achievements already unlocked are left out either way.
    const bool noneLocked = std::none_of(catalog.Characters.begin(), catalog.Characters.end(),
                                         [](const auto& entry) { return entry && entry->Locked; });
    if (noneLocked) AddUnlessUnlocked(ids, catalog, ALL_CHARACTERS_ACHIEVEMENT);
    return ids;
}

std::vector<std::string> InstrumentAchievements(const Gamedata::GameData& catalog)
{
    std::vector<std::string> ids;
    AddUnlessUnlocked(ids, catalog, INSTRUMENT_ACHIEVEMENT);
    return ids;
}

const char* ShopItemName(ShopItem type)
{
    switch (type) {
    case ShopItem::character: return "character";
    case ShopItem::skin: return "skin";
    default: return "instrument";
    }
}

// A locked item sold for coins, with the record it is saved in and the one change a purchase
// makes to it (reversible, for a refused commit).
struct Offer {
    int32_t Cost = 0;
    // The saver for the item's kind. It only queues, so the wallet can join the same commit.
    bool (*QueueRecord)(DataStorage&, StoreBatch&) = nullptr;
    // Called with true to make the purchase and with false to undo it; it captures the item and
    // what the way back needs.
    std::function<void(bool owned)> SetOwned;
};

std::optional<Offer> NotForSale(ShopItem type, const std::string& id, std::string_view reason)
{
    Engine::Log::Error("Purchase of {} \"{}\" refused: it {}", ShopItemName(type), id, reason);
    return std::nullopt;
}

std::optional<Offer> FindOffer(const Gamedata::GameData& catalog, ShopItem type, const std::string& id)
{
    const auto soldFor = [](UnlockableType unlock) { return fmt::format("is unlocked by {}, not sold", Gamedata::EnumName(unlock)); };
    // Nothing is changed during the lookup: the offer carries the change as a function, and
    // BuyItem decides whether to run it.
    std::optional<Offer> offer;
    switch (type) {
    case ShopItem::character: {
        auto character = FindCharacter(catalog, id);
        if (!character) return NotForSale(type, id, "is not in the catalog");
        if (!character->Locked) return NotForSale(type, id, "is already owned");
        // The unlock type decides and not the price: a character earned in another way is refused
        // even if its Cost is set.
        if (character->UnlockType != UnlockableType::coins) return NotForSale(type, id, soldFor(character->UnlockType));
        // Undoing sets Locked back to true, which restores the old state because only a locked
        // character gets this far.
        offer = Offer{character->Cost, QueueCharacters, [character](bool owned) { character->Locked = !owned; }};
        break;
    }
    case ShopItem::skin: {
        auto skin = FindSkin(catalog, id);
        if (!skin) return NotForSale(type, id, "is not in the catalog");
        // Owned skins are not sold again, hidden ones are not on show.
        if (skin->State != ItemState::locked) return NotForSale(type, id, "is not locked");
        if (skin->UnlockType != UnlockableType::coins) return NotForSale(type, id, soldFor(skin->UnlockType));
        // wasNew is copied when the offer is made, before SetOwned clears IsNew, so a refused
        // commit can bring the old mark back.
        offer = Offer{skin->Cost, QueueSkins, [skin, wasNew = skin->IsNew](bool owned) {
                          skin->State = owned ? ItemState::unlocked : ItemState::locked;
                          skin->IsNew = owned ? false : wasNew;
                      }};
        break;
    }
    case ShopItem::instrument: {
        auto instrument = FindInstrument(catalog, id);
        if (!instrument) return NotForSale(type, id, "is not in the catalog");
        if (!instrument->Locked) return NotForSale(type, id, "is already owned");
        // An instrument is refused while the mariachi who uses it is locked. If the catalog has no
        // such character, the sale goes on.
        const auto owner = FindCharacter(catalog, Gamedata::EnumName(instrument->UsedBy));
        if (owner && owner->Locked) return NotForSale(type, id, "belongs to a locked mariachi");
        offer = Offer{instrument->Cost, QueueInstruments, [instrument](bool owned) { instrument->Locked = !owned; }};
        break;
    }
    }
    // A negative cost would pass the coin check and raise the wallet when subtracted: 100 - (-50)
    // gives 150. A cost of 0 is allowed.
    if (offer && offer->Cost < 0) return NotForSale(type, id, fmt::format("has a negative cost ({})", offer->Cost));
    return offer;
}

} // namespace

std::vector<std::string> UnlockCharacter(DataStorage& data, const Gamedata::GameData& catalog, const std::string& resource)
{
    const auto character = FindCharacter(catalog, resource);
    if (!character) {
        Engine::Log::Error("UnlockCharacter: \"{}\" is no catalog character; nothing unlocked", resource);
        return {};
    }
    // The lock is opened before the ids are collected, because CharacterAchievements looks at who
    // is still locked. No coins are taken on this path.
    character->Locked = false;
    SaveCharactersData(data);
    return CharacterAchievements(catalog, resource);
}

std::vector<std::string> UnlockInstrument(DataStorage& data, const Gamedata::GameData& catalog, const std::string& resource)
{
    const auto instrument = FindInstrument(catalog, resource);
    if (!instrument) {
        Engine::Log::Error("UnlockInstrument: \"{}\" is no catalog instrument; nothing unlocked", resource);
        return {};
    }
    // Unlike a purchase, this does not ask whether the instrument's mariachi is unlocked.
    instrument->Locked = false;
    SaveInstrumentsData(data);
    return InstrumentAchievements(catalog);
}

std::optional<std::vector<std::string>> BuyItem(DataStorage& data, const Gamedata::GameData& catalog, ShopItem type,
                                                const std::string& itemId)
{
    std::optional<Offer> offer = FindOffer(catalog, type, itemId);
    // An empty optional tells the caller that nothing was bought; an empty list means the item was
    // bought but brings no new achievement.
    if (!offer) return std::nullopt;
    WalletData& wallet = data.wallet.data;
    // An exact amount is enough: 300 coins buy an item that costs 300. As the cost is at least 0,
    // this check also keeps the subtraction below from taking the wallet under zero.
    if (wallet.coins < offer->Cost) {
        Engine::Log::Info("Purchase of {} \"{}\" refused: {} coins, {} needed", ShopItemName(type), itemId, wallet.coins,
                          offer->Cost);
        return std::nullopt;
    }

    // Everything the two savers rebuild, so a refused commit leaves memory as it found it.
    const WalletData walletBefore = wallet;
    // The item savers clear and refill these lists while queueing, before it is known whether the
    // commit succeeds, so undoing the item alone would not be enough. One purchase touches one of
    // the three; copying them all needs no switch over the type.
    const CharactersData charactersBefore = data.characters.data;
    const SkinsData skinsBefore = data.skins.data;
    const InstrumentsData instrumentsBefore = data.instruments.data;

    // Item and wallet change in memory first because the queue functions build their JSON from
    // memory; queueing earlier would save the old state.
    offer->SetOwned(true);
    wallet.coins -= offer->Cost;
    // One commit: the item can never land without its price, nor the price without the item.
    StoreBatch batch;
    // Evaluation stops at the first failure, so CommitBatch runs only with both records in the
    // batch. If the wallet is refused, for instance because it was not loaded, the item record
    // already queued is dropped with the batch and nothing is stored.
    if (!offer->QueueRecord(data, batch) || !QueueWallet(data, batch) || !CommitBatch(batch)) {
        offer->SetOwned(false);
        // With 500 coins and a cost of 300 the wallet stood at 200 by now; the copy brings back
        // the 500.
        wallet = walletBefore;
        data.characters.data = charactersBefore;
        data.skins.data = skinsBefore;
        data.instruments.data = instrumentsBefore;
        Engine::Log::Error("Purchase of {} \"{}\" could not be saved; nothing bought", ShopItemName(type), itemId);
        return std::nullopt;
    }

    // The ids are worked out after the commit, when the item is already owned, so the last locked
    // character bought counts towards the achievement for having them all.
    switch (type) {
    case ShopItem::character: return CharacterAchievements(catalog, itemId);
    case ShopItem::instrument: return InstrumentAchievements(catalog);
    default: {
        std::vector<std::string> ids;
        AddUnlessUnlocked(ids, catalog, SKIN_ACHIEVEMENT);
        return ids;
    }
    }
}

} // namespace ZP::DataStorage
