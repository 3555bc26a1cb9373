// The cost of one progress record on a real store: a save enciphers the record and commits it
// durably to SQLite; a load reads it back, deciphers and parses it into the catalog. The
// cipher alone (dominated by the 1000-round key derivation) is measured beside them.
#include "core/GlobalVariables.h"
#include "datastorage/Encryption.h"
#include "datastorage/Records.h"
#include "platform/core/Log.h"
#include "platform/services/SettingsStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

using namespace ZP::DataStorage;
using namespace ZP::Gamedata;

// A catalog of the game's size: 21 normal and 11 master stages, the six characters, ten
// skins, 24 instruments and 27 achievements.
GameData FullSizeCatalog()
{
    GameData catalog;
    auto stages = [](const char* prefix, int count) {
        StageList list;
        for (int i = 0; i < count; ++i) {
            auto stage = std::make_shared<DataStageItem>();
            stage->Resource = prefix + std::to_string(i);
            stage->State = i < 5 ? ItemState::unlocked : ItemState::locked;
            stage->IsCompleted = i < 4;
            list.push_back(stage);
        }
        return list;
    };
    catalog.Stages = stages("stage_", 21);
    catalog.Master = stages("master_", 11);
    for (Mariachi mariachi : ALL_MARIACHIS) {
        catalog.Characters.push_back(std::make_shared<DataCharacterItem>());
        catalog.Characters.back()->Mariachi = mariachi;
    }
    for (int i = 0; i < 10; ++i) {
        catalog.Skins.push_back(std::make_shared<DataSkinItem>());
        catalog.Skins.back()->Resource = "skin_" + std::to_string(i);
    }
    for (int i = 0; i < 24; ++i) {
        catalog.Instruments.push_back(std::make_shared<DataInstrumentItem>());
        catalog.Instruments.back()->Resource = "instrument_" + std::to_string(i);
    }
    for (int i = 0; i < 27; ++i) {
        catalog.Achievements.push_back(std::make_shared<DataAchievementItem>());
        catalog.Achievements.back()->AchievementId = std::to_string(10 + i);
    }
    return catalog;
}

// A SQLite store in a fresh temporary folder for the length of one benchmark, with every
// record already written once.
class BenchStore {
public:
    BenchStore()
    {
        Engine::Log::SetQuiet(true);
        std::string pattern = (std::filesystem::temp_directory_path() / "zp-bench-XXXXXX").string();
        _dir = mkdtemp(pattern.data());
        Engine::SetSettings(Engine::OpenSettingsStore(_dir / "settings.db"));
        LoadPlayerConfiguration(Data);
        LoadWalletConfiguration(Data);
        LoadMenuRecords(Data, Catalog);
    }
    ~BenchStore()
    {
        Engine::SetSettings(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(_dir, ignored);
    }

    GameData Catalog = FullSizeCatalog();
    DataStorage Data;

private:
    std::filesystem::path _dir;
};

void SaveWallet(benchmark::State& state)
{
    BenchStore store;
    for (auto _ : state) {
        ++store.Data.wallet.data.coins;
        SaveWalletConfiguration(store.Data);
    }
}
BENCHMARK(SaveWallet)->Unit(benchmark::kMicrosecond);

void SaveNormalStages(benchmark::State& state)
{
    BenchStore store;
    for (auto _ : state) SaveStagesData(store.Data, STAGES_NORMAL);
}
BENCHMARK(SaveNormalStages)->Unit(benchmark::kMicrosecond);

void LoadWallet(benchmark::State& state)
{
    BenchStore store;
    for (auto _ : state) {
        LoadWalletConfiguration(store.Data);
        benchmark::DoNotOptimize(store.Data.wallet.data.coins);
    }
}
BENCHMARK(LoadWallet)->Unit(benchmark::kMicrosecond);

void LoadNormalStages(benchmark::State& state)
{
    BenchStore store;
    for (auto _ : state) {
        store.Data.stages_base = Stages{}; // loaded once per run otherwise
        SetStageValues(store.Data, store.Catalog.Stages, STAGES_NORMAL);
    }
}
BENCHMARK(LoadNormalStages)->Unit(benchmark::kMicrosecond);

// The cipher alone, on the normal stage record's text.
void CipherOnly(benchmark::State& state)
{
    BenchStore store;
    SaveStagesData(store.Data, STAGES_NORMAL);
    const std::string json = ToJson(store.Data.stages_base);
    const std::string& passPhrase = ZP::GlobalVariables::CRYPTO_KEY;
    const std::string stored = *ZP::Security::Encryption::Encrypt(json, passPhrase);
    const bool encrypt = state.range(0) == 0;
    for (auto _ : state) {
        if (encrypt)
            benchmark::DoNotOptimize(ZP::Security::Encryption::Encrypt(json, passPhrase));
        else
            benchmark::DoNotOptimize(ZP::Security::Encryption::Decrypt(stored, passPhrase));
    }
    state.SetLabel(std::string(encrypt ? "encrypt " : "decrypt ") + std::to_string(json.size()) + " bytes");
}
BENCHMARK(CipherOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
