// The settings store's cost per call: a durable write (one SQLite commit that reaches the disk
// before it returns) and a read, on a record the size of an enciphered save.
#include "platform/core/Log.h"
#include "platform/services/SettingsStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

// A store in a fresh folder, removed afterwards.
class ScratchStore {
public:
    ScratchStore()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zp-storebench-XXXXXX").string();
        _dir = mkdtemp(pattern.data());
        _store = std::make_unique<Engine::SqliteSettingsStore>(_dir / "settings.db");
    }
    ~ScratchStore()
    {
        _store.reset();
        std::error_code ignored;
        std::filesystem::remove_all(_dir, ignored);
    }
    Engine::SqliteSettingsStore& Store() { return *_store; }

private:
    std::filesystem::path _dir;
    std::unique_ptr<Engine::SqliteSettingsStore> _store;
};

// Base64 of an enciphered progress record is a few kilobytes.
const std::string RECORD(4096, 'Q');

void StoreWriteDurable(benchmark::State& state)
{
    Engine::Log::SetQuiet(true);
    ScratchStore scratch;
    if (!scratch.Store().IsOpen()) state.SkipWithError("the store did not open");
    // Each value differs from the last: SQLite commits nothing for a row rewritten unchanged.
    std::string record = RECORD;
    uint64_t generation = 0;
    for (auto _ : state) {
        const std::string stamp = std::to_string(++generation);
        record.replace(0, stamp.size(), stamp);
        if (!scratch.Store().SetString("zp_p", record)) state.SkipWithError("a write failed");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(StoreWriteDurable)->Unit(benchmark::kMicrosecond);

void StoreRead(benchmark::State& state)
{
    Engine::Log::SetQuiet(true);
    ScratchStore scratch;
    if (!scratch.Store().SetString("zp_p", RECORD)) state.SkipWithError("the store could not be filled");
    for (auto _ : state) {
        auto value = scratch.Store().GetString("zp_p");
        if (!value) state.SkipWithError("a read failed");
        benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(StoreRead)->Unit(benchmark::kMicrosecond);

} // namespace
