#pragma once
// The content catalog: every stage, character, skin, instrument and achievement, authored in
// content/data/catalog.json and loaded once for the whole process. The entries' mutable fields
// are the live progress: the save records are snapshots of them, and every scene reads and
// changes progress through these same objects.
#include "core/Enums.h"
#include "platform/scene/Reflect.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZP::Gamedata {

enum class Mariachi : int32_t { tito = 0, enrico = 1, pedro = 2, juanito = 3, lupita = 4, chucho = 5 };
enum class UnlockableType : int32_t { coins = 0, share = 1, mp = 2, progress = 3 };
enum class ItemState : int32_t { unlocked = 0, locked = 1, hidden = 2 };

bool EnumFromName(std::string_view name, Mariachi& value);
const char* EnumName(Mariachi value);
bool EnumFromName(std::string_view name, UnlockableType& value);
const char* EnumName(UnlockableType value);
bool EnumFromName(std::string_view name, ItemState& value);
const char* EnumName(ItemState value);

inline constexpr Mariachi ALL_MARIACHIS[] = {Mariachi::tito,    Mariachi::enrico, Mariachi::pedro,
                                             Mariachi::juanito, Mariachi::lupita, Mariachi::chucho};

} // namespace ZP::Gamedata

namespace ZP::Achievements {

enum class AchievementState : int32_t { hidden = 0, revealed = 1, unlocked = 2 };
enum class UnlockType : int32_t { global = 0, gameplay = 1, regularStages = 2, masterStages = 3, serenata = 4, menu = 5 };

bool EnumFromName(std::string_view name, AchievementState& value);
const char* EnumName(AchievementState value);
bool EnumFromName(std::string_view name, UnlockType& value);
const char* EnumName(UnlockType value);

} // namespace ZP::Achievements

namespace ZP::Gamedata {

// Pictures are resource names until the renderer loads them.
using Sprite = std::string;

struct DataStageItem {
    std::string Title;
    std::string Resource;
    ItemState State = ItemState::locked;
    bool IsCompleted = false;
    bool IsNew = true;
    bool RunMedal = false;
    bool RhythmMedal = false;
    bool TitoMedal = false;
    bool LupitaMedal = false;
    bool EnricoMedal = false;
    bool PedroMedal = false;
    bool JuanitoMedal = false;
    bool ChuchoMedal = false;
    Sprite Image;
    Sprite LockedImage;

    void Reflect(Engine::Reflector& r);
};

struct DataCharacterItem {
    Gamedata::Mariachi Mariachi = Mariachi::tito;
    bool Locked = true;
    int32_t Cost = 1;
    UnlockableType UnlockType = UnlockableType::coins;
    std::string AltText;
    std::string NameTextId;
    std::string DescTextId;
    int32_t OrderIndex = 0;

    void Reflect(Engine::Reflector& r);
};

struct DataSkinItem {
    std::string Name;
    std::string Resource;
    ItemState State = ItemState::locked;
    bool IsNew = true;
    std::string Description;
    int32_t Cost = 0;
    UnlockableType UnlockType = UnlockableType::coins;
    std::string AltText;
    int32_t OrderIndex = 0;

    void Reflect(Engine::Reflector& r);
};

struct DataInstrumentItem {
    std::string Name;
    std::string Resource;
    bool Locked = true;
    std::string Description;
    int32_t Cost = 0;
    Mariachi UsedBy = Mariachi::tito;
    int32_t OrderIndex = 0;

    void Reflect(Engine::Reflector& r);
};

struct DataAchievementItem {
    std::string AchievementId;
    std::string Title;
    std::string Description;
    Achievements::AchievementState State = Achievements::AchievementState::hidden;
    int32_t Xp = 0;
    std::string Date;
    Sprite Image;
    Sprite LockedImage;
    Achievements::UnlockType UnlockBy = Achievements::UnlockType::global;

    void Reflect(Engine::Reflector& r);
};

using StageList = std::vector<std::shared_ptr<DataStageItem>>;
using SkinList = std::vector<std::shared_ptr<DataSkinItem>>;

// Which stage of which set the menu started.
struct StageScope {
    int32_t Index = 0;
    StageType Type = StageType::normal;
    StageList StageSet;

    StageScope(StageList stageSet, StageType type, int32_t index)
        : Index(index), Type(type), StageSet(std::move(stageSet))
    {
    }
};

// The locked skin that sharing a result card unlocks.
struct SkinScope {
    int32_t Index = 0;
    SkinList SkinSet;

    SkinScope(SkinList skinSet, int32_t index) : Index(index), SkinSet(std::move(skinSet)) {}
};

// The catalog itself. Entries are shared so that the save model's dictionaries, the game
// master and scopes all point at the same live objects.
struct GameData {
    std::string BundleVersion = "0";
    StageList Stages;
    StageList Master;
    std::vector<std::shared_ptr<DataCharacterItem>> Characters;
    SkinList Skins;
    std::vector<std::shared_ptr<DataInstrumentItem>> Instruments;
    std::vector<std::shared_ptr<DataAchievementItem>> Achievements;

    // The process-wide catalog, read from Paths::ContentDir()/data/catalog.json on first use.
    // A catalog that cannot be read is logged and leaves the lists empty.
    static GameData& Get();
    // Replaces the process-wide catalog (tests).
    static void Set(GameData catalog);

    // Reads a catalog document; bad entries are logged (naming `origin` and the field) and
    // skipped, unreadable documents give nullopt.
    static std::optional<GameData> Parse(std::string_view json, std::string_view origin);
    static std::optional<GameData> LoadFile(const std::filesystem::path& file);
};

} // namespace ZP::Gamedata
