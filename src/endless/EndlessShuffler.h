#pragma once
// The endless shuffler: keeps the four block libraries once loaded and composes each wave's
// block list (how many blocks, how many of each difficulty, their order, the first and the last
// block), then hands it to the endless controller. One object for the whole process, so the
// libraries survive scene changes and later visits to the endless scene.
//
// Also here: how many coin pickups a wave gets and where (PickupCount, SpawnPickUps), called by
// the endless visuals once the blocks are laid out.
#include "endless/DynablockData.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace Engine {
class GameObject;
}

namespace ZP::Endless {
class EndlessController;
}

namespace ZP::Dynablocks {

class EndlessShufflerParams;

// Pickups a wave gets from `candidates` optional markers at `wave`: never more than the
// markers, never negative, whatever the parameters say.
int PickupCount(int candidates, int wave, const EndlessShufflerParams& params);

// Turns the pickup markers (active, tagged "Respawn") under `waveRoot` into coin pickups copied
// from `pickupTemplate`: markers without a DynablockPickup go, forced ones always get a pickup,
// and PickupCount of the rest are chosen at random. The pickups are put under a "Pickups" object
// of the wave root; every examined marker that got one, or has no DynablockPickup, is switched
// off and destroyed. Returns the number of pickups made.
int SpawnPickUps(Engine::GameObject& waveRoot, int wave, const EndlessShufflerParams& params,
                 Engine::GameObject& pickupTemplate);

} // namespace ZP::Dynablocks

namespace ZP::Endless {

class EndlessShuffler {
public:
    struct ExtraBlocks {
        Dynablocks::DynablockData StartShort;
        Dynablocks::DynablockData StartLong;
        Dynablocks::DynablockData Ending;
    };

    static EndlessShuffler& Instance();

    // Copies the composition parameters and remembers the controller that receives the waves.
    EndlessShuffler& SetParams(const Dynablocks::EndlessShufflerParams& shufflerParams, EndlessController& main);
    // The parameters alone, with no controller to answer (tests, tools).
    EndlessShuffler& SetParams(const Dynablocks::EndlessShufflerParams& shufflerParams);

    // Requests the block list of `wave`; ignored while an earlier request is still waiting.
    void GetStage(int wave);
    void GetAllBlocks();
    void GetBlocks(Dynablocks::DynablockType blockType);
    // A library arrived (the templates in the order the loader delivered them).
    void GetBlocksCallback(Dynablocks::DynablockType blockType, const std::vector<Engine::GameObject*>& blocks);
    // A library could not be loaded at all: the waiting wave is given up and the controller told,
    // so the next request tries the load again.
    void GetBlocksFailed(Dynablocks::DynablockType blockType, std::string_view why);

    void GeneratorStart();
    std::vector<Dynablocks::DynablockData> BuidData();
    std::vector<Dynablocks::DynablockData> ShuffleBlocks(int e, int m, int h, bool shuffle);
    static std::vector<Dynablocks::DynablockData> BlockTypePicker(const std::vector<Dynablocks::DynablockData>& source,
                                                                  int total);
    // One forward pass that separates equal neighbours, leaving the last three positions alone.
    static void SpreadNeighbours(std::vector<Dynablocks::DynablockData>& body);

    // Read-only views (the bot, tests).
    bool InProgress() const { return _inProgress; }
    int CurrentWave() const { return _wave; }
    bool HasLibrary(Dynablocks::DynablockType blockType) const;
    bool HasAllLibraries() const;
    const std::vector<Dynablocks::DynablockData>* Library(Dynablocks::DynablockType blockType) const;
    const std::optional<ExtraBlocks>& Extras() const { return _extraBlocks; }
    // The counts of the last composed body, before picking: easy, medium, hard.
    struct Composition {
        int Easy = 0;
        int Medium = 0;
        int Hard = 0;
    };
    const Composition& LastComposition() const { return _lastComposition; }
    // Waves handed out since the process started (or the last reset).
    int WavesProduced() const { return _wavesProduced; }
    const std::vector<Dynablocks::DynablockData>& LastWave() const { return _lastWave; }
    // Bumped by every reset, so a load that started before one is dropped when it lands.
    uint64_t Generation() const { return _generation; }

    // Forgets the libraries, parameters and any waiting request (tests only: the game keeps them).
    static void ResetForTesting();

private:
    EndlessShuffler() = default;
    void CopyParams(const Dynablocks::EndlessShufflerParams& params);
    const std::vector<Dynablocks::DynablockData>& SourceFor(Dynablocks::DynablockType blockType) const;
    void StoreExtras(const std::vector<Engine::GameObject*>& blocks);
    void CannotBuild(std::string_view why);

    bool _inProgress = false;
    int32_t _wave = 1;
    int32_t _initialBlockCount = 10;
    int32_t _maxBlocks = 30;
    float _additiveMin = 0.2f;
    float _additiveMax = 0.3f;
    float _clampedMin = 2.0f;
    float _clampedMax = 3.0f;
    float _mediumMultiplier = 0.5f;
    float _giftChance = 0.1f;
    float _mediumSwapAt = 0.3f;
    std::optional<std::vector<Dynablocks::DynablockData>> _blocksEasy;
    std::optional<std::vector<Dynablocks::DynablockData>> _blocksMedium;
    std::optional<std::vector<Dynablocks::DynablockData>> _blocksHard;
    std::optional<ExtraBlocks> _extraBlocks;
    Engine::Ref<EndlessController> _main;
    std::array<bool, 4> _loading{}; // by DynablockType: a request is on its way

    Composition _lastComposition;
    int _wavesProduced = 0;
    std::vector<Dynablocks::DynablockData> _lastWave;
    uint64_t _generation = 0;
};

} // namespace ZP::Endless

// The controller and visuals reach the shuffler from the block-record namespace too.
namespace ZP::Dynablocks {
using Endless::EndlessShuffler;
}
