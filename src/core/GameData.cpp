/*
 * Turns the catalog's JSON text into shared item objects and holds the one catalog the process
 * uses. Get loads the file on first use through LoadFile and Parse; Parse hands each list to
 * ListReader, which checks an entry's id first and then fills the item through its Reflect method.
 * The enum tables at the top supply the names used for the enums, and also the ids of the
 * characters. Errors are logged and narrowed to the smallest part possible: a field, an entry, a
 * list, and only then the whole document.
 */
#include "core/GameData.h"

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/scene/EnumNames.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

namespace ZP::Gamedata {
namespace {

using Engine::Json;
using Engine::Log::Error;

using Engine::MakeEnumNames;

// One table per enum serves both directions, EnumFromName and EnumName, so the two cannot drift
// apart. An enumerator added in the header needs its row here too. These spellings are what the
// catalog holds, so changing one breaks documents that use it.
constexpr auto MARIACHI_NAMES = MakeEnumNames<Mariachi>({{Mariachi::tito, "tito"},
                                                        {Mariachi::enrico, "enrico"},
                                                        {Mariachi::pedro, "pedro"},
                                                        {Mariachi::juanito, "juanito"},
                                                        {Mariachi::lupita, "lupita"},
                                                        {Mariachi::chucho, "chucho"}});
constexpr auto UNLOCKABLE_NAMES = MakeEnumNames<UnlockableType>({{UnlockableType::coins, "coins"},
                                                                {UnlockableType::share, "share"},
                                                                {UnlockableType::mp, "mp"},
                                                                {UnlockableType::progress, "progress"}});
constexpr auto ITEM_STATE_NAMES = MakeEnumNames<ItemState>(
    {{ItemState::unlocked, "unlocked"}, {ItemState::locked, "locked"}, {ItemState::hidden, "hidden"}});
constexpr auto ACHIEVEMENT_STATE_NAMES = MakeEnumNames<Achievements::AchievementState>(
    {{Achievements::AchievementState::hidden, "hidden"},
     {Achievements::AchievementState::revealed, "revealed"},
     {Achievements::AchievementState::unlocked, "unlocked"}});
constexpr auto UNLOCK_TYPE_NAMES = MakeEnumNames<Achievements::UnlockType>(
    {{Achievements::UnlockType::global, "global"},
     {Achievements::UnlockType::gameplay, "gameplay"},
     {Achievements::UnlockType::regularStages, "regularStages"},
     {Achievements::UnlockType::masterStages, "masterStages"},
     {Achievements::UnlockType::serenata, "serenata"},
     {Achievements::UnlockType::menu, "menu"}});

// Used only to report stray keys at the end of Parse. A list added to Parse but not here would be
// read and still be logged as unknown.
const char* const TOP_LEVEL_KEYS[] = {"BundleVersion", "Stages", "Master", "Characters", "Skins", "Instruments",
                                      "Achievements"};

// Reads one list of entries. Each entry must be an object carrying its id; entries without
// one, or repeating an earlier one, are skipped so that the save dictionaries stay one-to-one.
class ListReader {
public:
    explicit ListReader(std::string origin) : _origin(std::move(origin)) {}

    // Returns the usable entries in document order. A missing or mistyped list gives an empty
    // vector instead of failing the catalog, so the other lists still load.
    template <class Item, class IdOf>
    std::vector<std::shared_ptr<Item>> Read(const Json& root, const char* list, const char* idField, IdOf idOf) const
    {
        std::vector<std::shared_ptr<Item>> items;
        const auto found = root.find(list);
        if (found == root.end()) {
            Error("{}: no '{}' list; it stays empty", _origin, list);
            return items;
        }
        if (!found->is_array()) {
            Error("{}: '{}' must be a list; it stays empty", _origin, list);
            return items;
        }
        // The set lives for one call, so ids must be unique within a list but not across lists:
        // the same Resource may stand in both Stages and Master.
        std::set<std::string, std::less<>> seen;
        for (size_t i = 0; i < found->size(); ++i) {
            // The index is the position in the document, counting skipped entries, so a message
            // about Skins[3] points at the fourth entry in the file even if the item ends up
            // earlier in the result.
            const std::string where = fmt::format("{}: {}[{}]", _origin, list, i);
            if (auto item = ReadEntry<Item>((*found)[i], where, idField, idOf, seen)) items.push_back(std::move(item));
        }
        return items;
    }

private:
    template <class Item, class IdOf>
    static std::shared_ptr<Item> ReadEntry(const Json& entry, const std::string& where, const char* idField, IdOf idOf,
                                           std::set<std::string, std::less<>>& seen)
    {
        if (!entry.is_object()) {
            Error("{}: an entry must be a JSON object; skipped", where);
            return nullptr;
        }
        const std::optional<std::string> id = ReadId<Item>(entry, where, idField, idOf);
        if (!id) return nullptr;
        // The first entry with an id wins. The id is claimed before the other fields are read, so
        // a later duplicate is dropped even if the first one had trouble in those fields.
        if (!seen.insert(*id).second) {
            Error("{}: field '{}': \"{}\" repeats an earlier entry; skipped", where, idField, *id);
            return nullptr;
        }
        auto item = std::make_shared<Item>();
        // The reflector works on its own copy, which leaves the const entry whole for the key
        // check below. Its error count is not consulted here, unlike in ReadId: once the id is
        // good, a bad value in another field does not drop the entry.
        Json fields = entry;
        Engine::Reflector reflector(Engine::Reflector::Mode::Read, fields, nullptr, where);
        item->Reflect(reflector);
        // Visited gives the field names that Reflect asked for, so no second list of allowed keys
        // has to be kept. A misspelt "Csot" is reported here instead of being lost without a word.
        const auto& known = reflector.Visited();
        for (const auto& [key, value] : entry.items())
            if (std::find(known.begin(), known.end(), key) == known.end())
                Error("{}: unknown field '{}'; ignored", where, key);
        return item;
    }

    // The id alone is read first, so that an entry whose id is unusable is skipped before
    // its other fields are looked at.
    template <class Item, class IdOf>
    static std::optional<std::string> ReadId(const Json& entry, const std::string& where, const char* idField,
                                             IdOf idOf)
    {
        const auto found = entry.find(idField);
        if (found == entry.end()) {
            Error("{}: field '{}' is missing; entry skipped", where, idField);
            return std::nullopt;
        }
        // Holds the id field and nothing else, so errors counted by the reflector below can only
        // concern the id, whatever the rest of the entry contains.
        Json idOnly = Json::object();
        idOnly[idField] = *found;
        // A throwaway item: running the real Reflect on it reads the id by the same rules as the
        // full read, whether it is a string or an enum.
        Item probe;
        Engine::Reflector reflector(Engine::Reflector::Mode::Read, idOnly, nullptr, where);
        probe.Reflect(reflector);
        std::string id = idOf(probe);
        // Both tests are needed. An empty string is a well-formed value but no id, while a
        // character's id can't be judged by emptiness: the probe starts as tito, so a value that
        // was not read would still yield the name "tito".
        if (reflector.ErrorCount() > 0 || id.empty()) {
            Error("{}: field '{}' names nothing; entry skipped", where, idField);
            return std::nullopt;
        }
        return id;
    }

    std::string _origin;
};

// The flag is kept apart from the catalog because an empty catalog is also what a failed load
// leaves behind; the lists alone could not tell "not tried yet" from "tried and failed".
struct CatalogHolder {
    GameData Catalog;
    bool Loaded = false;
};

// Never destroyed: entries are shared with objects that may outlive static destruction.
CatalogHolder& Holder()
{
    static auto* holder = new CatalogHolder();
    return *holder;
}

} // namespace

bool EnumFromName(std::string_view name, Mariachi& value) { return MARIACHI_NAMES.Parse(name, value); }
const char* EnumName(Mariachi value) { return MARIACHI_NAMES.Name(value); }
bool EnumFromName(std::string_view name, UnlockableType& value) { return UNLOCKABLE_NAMES.Parse(name, value); }
const char* EnumName(UnlockableType value) { return UNLOCKABLE_NAMES.Name(value); }
bool EnumFromName(std::string_view name, ItemState& value) { return ITEM_STATE_NAMES.Parse(name, value); }
const char* EnumName(ItemState value) { return ITEM_STATE_NAMES.Name(value); }

} // namespace ZP::Gamedata

namespace ZP::Achievements {

// Declared in the enum's own namespace so that an unqualified call finds it by argument type. The
// table sits in Gamedata's unnamed namespace, which is reachable from here because it is the same
// source file.
bool EnumFromName(std::string_view name, AchievementState& value)
{
    return Gamedata::ACHIEVEMENT_STATE_NAMES.Parse(name, value);
}
const char* EnumName(AchievementState value) { return Gamedata::ACHIEVEMENT_STATE_NAMES.Name(value); }
bool EnumFromName(std::string_view name, UnlockType& value) { return Gamedata::UNLOCK_TYPE_NAMES.Parse(name, value); }
const char* EnumName(UnlockType value) { return Gamedata::UNLOCK_TYPE_NAMES.Name(value); }

} // namespace ZP::Achievements

namespace ZP::Gamedata {

// Runs twice for an accepted entry: in ReadId over an object with only the id, then in ReadEntry
// over the whole entry. It must therefore not depend on one field having been read before another.
// The strings are the catalog's keys, and a key not named here is reported as unknown.
void DataStageItem::Reflect(Engine::Reflector& r)
{
    r.Field("Title", Title);
    r.Field("Resource", Resource);
    r.Field("State", State);
    r.Field("IsCompleted", IsCompleted);
    r.Field("IsNew", IsNew);
    r.Field("RunMedal", RunMedal);
    r.Field("RhythmMedal", RhythmMedal);
    r.Field("TitoMedal", TitoMedal);
    r.Field("LupitaMedal", LupitaMedal);
    r.Field("EnricoMedal", EnricoMedal);
    r.Field("PedroMedal", PedroMedal);
    r.Field("JuanitoMedal", JuanitoMedal);
    r.Field("ChuchoMedal", ChuchoMedal);
    r.Field("Image", Image);
    r.Field("LockedImage", LockedImage);
}

void DataCharacterItem::Reflect(Engine::Reflector& r)
{
    // This key doubles as the list's id, so it must stay the same as the idField that Parse passes
    // for Characters.
    r.Field("Mariachi", Mariachi);
    r.Field("Locked", Locked);
    r.Field("Cost", Cost);
    r.Field("UnlockType", UnlockType);
    r.Field("AltText", AltText);
    r.Field("NameTextId", NameTextId);
    r.Field("DescTextId", DescTextId);
    r.Field("OrderIndex", OrderIndex);
}

void DataSkinItem::Reflect(Engine::Reflector& r)
{
    r.Field("Name", Name);
    r.Field("Resource", Resource);
    // Skins and stages use the three-valued ItemState, which can also hide an item; characters and
    // instruments carry a plain Locked flag.
    r.Field("State", State);
    r.Field("IsNew", IsNew);
    r.Field("Description", Description);
    r.Field("Cost", Cost);
    r.Field("UnlockType", UnlockType);
    r.Field("AltText", AltText);
    r.Field("OrderIndex", OrderIndex);
}

void DataInstrumentItem::Reflect(Engine::Reflector& r)
{
    r.Field("Name", Name);
    r.Field("Resource", Resource);
    r.Field("Locked", Locked);
    r.Field("Description", Description);
    r.Field("Cost", Cost);
    r.Field("UsedBy", UsedBy);
    r.Field("OrderIndex", OrderIndex);
}

void DataAchievementItem::Reflect(Engine::Reflector& r)
{
    r.Field("AchievementId", AchievementId);
    r.Field("Title", Title);
    r.Field("Description", Description);
    r.Field("State", State);
    r.Field("Xp", Xp);
    r.Field("Date", Date);
    r.Field("Image", Image);
    r.Field("LockedImage", LockedImage);
    r.Field("UnlockBy", UnlockBy);
}

// Gives nullopt only for text that is not JSON or whose root is not an object. A bare "{}"
// succeeds with six empty lists and one message for each, so a caller can't take a returned
// catalog to be a filled one.
std::optional<GameData> GameData::Parse(std::string_view json, std::string_view origin)
{
    Json root;
    try {
        root = Json::parse(json.begin(), json.end());
    } catch (const Json::parse_error& error) {
        Error("{}: not valid JSON: {}", origin, error.what());
        return std::nullopt;
    }
    if (!root.is_object()) {
        Error("{}: a catalog must be a JSON object", origin);
        return std::nullopt;
    }

    GameData catalog;
    {
        // BundleVersion is copied into an object of its own, so this reflector deals with that
        // single field and never with the lists beside it.
        Json version = Json::object();
        if (auto found = root.find("BundleVersion"); found != root.end()) version["BundleVersion"] = *found;
        Engine::Reflector reflector(Engine::Reflector::Mode::Read, version, nullptr, std::string(origin));
        reflector.Field("BundleVersion", catalog.BundleVersion);
    }
    const ListReader reader{std::string(origin)};
    const auto resourceOf = [](const auto& item) { return item.Resource; };
    catalog.Stages = reader.Read<DataStageItem>(root, "Stages", "Resource", resourceOf);
    catalog.Master = reader.Read<DataStageItem>(root, "Master", "Resource", resourceOf);
    // Characters have no Resource; the enum's name serves as id, so a second entry for the same
    // mariachi counts as a duplicate.
    catalog.Characters = reader.Read<DataCharacterItem>(root, "Characters", "Mariachi", [](const auto& item) {
        return std::string(EnumName(item.Mariachi));
    });
    catalog.Skins = reader.Read<DataSkinItem>(root, "Skins", "Resource", resourceOf);
    catalog.Instruments = reader.Read<DataInstrumentItem>(root, "Instruments", "Resource", resourceOf);
    catalog.Achievements = reader.Read<DataAchievementItem>(root, "Achievements", "AchievementId",
                                                            [](const auto& item) { return item.AchievementId; });

    for (const auto& [key, value] : root.items())
        if (std::find(std::begin(TOP_LEVEL_KEYS), std::end(TOP_LEVEL_KEYS), key) == std::end(TOP_LEVEL_KEYS))
            Error("{}: unknown field '{}'; ignored", origin, key);
    return catalog;
}

std::optional<GameData> GameData::LoadFile(const std::filesystem::path& file)
{
    // Binary mode leaves line endings untranslated, so the positions in a parse error match the
    // bytes of the file.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Error("{}: cannot be read", file.string());
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string());
}

GameData& GameData::Get()
{
    CatalogHolder& holder = Holder();
    if (!holder.Loaded) {
        // Set before the load, not after it: a catalog that can't be read is tried and logged
        // once, and later calls return the empty one instead of reading the disk again.
        holder.Loaded = true;
        if (auto catalog = LoadFile(Engine::Paths::ContentDir() / "data" / "catalog.json"))
            holder.Catalog = std::move(*catalog);
        else
            Error("the content catalog is unavailable; no stages, characters or items are offered");
    }
    return holder.Catalog;
}

void GameData::Set(GameData catalog)
{
    CatalogHolder& holder = Holder();
    // Assigns into the same holder object, so references from Get stay valid and show the new
    // lists. Shared pointers taken earlier still point at the old entries, which live on apart
    // from the new catalog. Loaded is set as well, or the next Get would overwrite this one from
    // the file.
    holder.Catalog = std::move(catalog);
    holder.Loaded = true;
}

} // namespace ZP::Gamedata
