#pragma once
// The save model as the game master reaches it: the progress and wallet values it exposes and
// changes, and the records it loads and saves. The store folder implements it around its
// DataStorage and installs the factory from a static initialiser, so core never includes the
// store (ServiceFactory).
#include <cstdint>
#include <string>
#include <string_view>

namespace ZP {

class ISaveData {
public:
    virtual ~ISaveData() = default;

    // Progress
    virtual std::string& LastPlayed() = 0;
    virtual std::string& CurrentCharacter() = 0;
    virtual bool& ViewCreditsFlag() = 0;
    // The chosen skin and instrument of a character; null when the id has no entry.
    virtual std::string* CharacterSkin(const std::string& id) = 0;
    virtual std::string* CharacterInstrument(const std::string& id) = 0;

    // Wallet
    virtual int32_t& Coins() = 0;
    virtual int32_t& RunWaves() = 0;
    virtual int32_t& RunCoins() = 0;
    virtual int32_t& RhythmWaves() = 0;
    virtual int32_t& RhythmCoins() = 0;

    virtual void LoadPlayerConfiguration() = 0;
    virtual void LoadWalletConfiguration() = 0;
    virtual void SavePlayerConfiguration() = 0;
    virtual void SaveWalletConfiguration() = 0;
    virtual void SaveSkins() = 0;
    virtual void SaveAchievementsConfiguration() = 0;
    virtual void SaveStagesData(std::string_view key) = 0;
};

} // namespace ZP
