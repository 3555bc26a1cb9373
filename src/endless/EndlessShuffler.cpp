// The shuffler, in the order a wave is made:
//   Libraries: requesting, storing, failing
//   Composition: how many blocks of each difficulty
//   Picking and ordering: sources, picks, shuffle, spreading, start and ending
//   Pickups
#include "endless/EndlessShuffler.h"

#include "core/StageLayers.h"
#include "creator/DynablockInfo.h"
#include "endless/DynablocksLoader.h"
#include "endless/EndlessController.h"
#include "endless/EndlessShufflerParams.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <random>

namespace ZP::Endless {

using Dynablocks::DynablockData;
using Dynablocks::DynablockType;

namespace {

constexpr const char* START_SHORT_NAME = "start_small";
constexpr const char* START_LONG_NAME = "start_large";

// Hands out the owning pointer itself, not the shuffler, so that Instance can fill it on first use
// and ResetForTesting can replace it.
std::unique_ptr<EndlessShuffler>& InstanceSlot()
{
    static std::unique_ptr<EndlessShuffler> instance;
    return instance;
}

DynablockData DataOf(Engine::GameObject& block, DynablockType type)
{
    // The object's name becomes the block's id, which StoreExtras compares with the start names.
    // Start and End keep their defaults when the block has no DynablockInfo.
    DynablockData data;
    data.BlockId = block.Name();
    data.BlockType = type;
    data.BlockObject.Reset(&block);
    if (const auto* info = block.GetComponent<Dynablocks::DynablockInfo>()) {
        data.Start = info->StartPosition;
        data.End = info->EndPosition;
    }
    return data;
}

// Gives SourceFor something that outlives the call to refer to when no library has a block.
const std::vector<DynablockData>& NoBlocks()
{
    static const std::vector<DynablockData> none;
    return none;
}

} // namespace

EndlessShuffler& EndlessShuffler::Instance()
{
    auto& instance = InstanceSlot();
    if (!instance) instance.reset(new EndlessShuffler());
    return *instance;
}

void EndlessShuffler::ResetForTesting()
{
    auto& instance = InstanceSlot();
    // Read before the reset destroys the old shuffler: generation 3 is followed by 4, and a
    // missing instance by 1. References obtained from Instance before this call are dangling after
    // it.
    const uint64_t generation = instance ? instance->_generation + 1 : 1;
    instance.reset(new EndlessShuffler());
    instance->_generation = generation;
}

void EndlessShuffler::CopyParams(const Dynablocks::EndlessShufflerParams& params)
{
    _initialBlockCount = params.baseBlocks;
    _maxBlocks = params.maxBlocks;
    _additiveMin = params.additiveMin;
    _additiveMax = params.additiveMax;
    _clampedMin = params.clampedMin;
    _clampedMax = params.clampedMax;
    _mediumMultiplier = params.mediumMultiplier;
    _giftChance = params.giftChance;
    _mediumSwapAt = params.mediumSwapAt;
}

EndlessShuffler& EndlessShuffler::SetParams(const Dynablocks::EndlessShufflerParams& shufflerParams,
                                            EndlessController& main)
{
    CopyParams(shufflerParams);
    _main.Reset(&main);
    return *this;
}

EndlessShuffler& EndlessShuffler::SetParams(const Dynablocks::EndlessShufflerParams& shufflerParams)
{
    // The controller from an earlier call of the other overload stays in place.
    CopyParams(shufflerParams);
    return *this;
}

// Libraries ------------------------------------------------------------------------------------

bool EndlessShuffler::HasLibrary(DynablockType blockType) const
{
    // A library counts as present once delivered, even if it came empty; BuidData and SourceFor
    // deal with empty ones.
    switch (blockType) {
    case DynablockType::easy: return _blocksEasy.has_value();
    case DynablockType::medium: return _blocksMedium.has_value();
    case DynablockType::hard: return _blocksHard.has_value();
    case DynablockType::extra: return _extraBlocks.has_value();
    }
    return false;
}

bool EndlessShuffler::HasAllLibraries() const
{
    return std::all_of(Dynablocks::ALL_DYNABLOCK_TYPES.begin(), Dynablocks::ALL_DYNABLOCK_TYPES.end(),
                       [this](DynablockType type) { return HasLibrary(type); });
}

const std::vector<DynablockData>* EndlessShuffler::Library(DynablockType blockType) const
{
    switch (blockType) {
    case DynablockType::easy: return _blocksEasy ? &*_blocksEasy : nullptr;
    case DynablockType::medium: return _blocksMedium ? &*_blocksMedium : nullptr;
    case DynablockType::hard: return _blocksHard ? &*_blocksHard : nullptr;
    // The extras are kept as named entries and not as a list, so there is no vector to point to.
    case DynablockType::extra: return nullptr;
    }
    return nullptr;
}

void EndlessShuffler::GetStage(int wave)
{
    // A request made while another wave waits for its libraries is dropped, not queued, and the
    // waiting wave keeps its number.
    if (_inProgress) return;
    _inProgress = true;
    _wave = wave < 2 ? 1 : wave;
    // With the libraries at hand the wave is built inside this call; otherwise the callback that
    // delivers the last missing one builds it.
    if (HasAllLibraries()) GeneratorStart();
    else GetAllBlocks();
}

void EndlessShuffler::GetAllBlocks()
{
    for (DynablockType type : Dynablocks::ALL_DYNABLOCK_TYPES)
        if (!HasLibrary(type)) GetBlocks(type);
}

void EndlessShuffler::GetBlocks(DynablockType blockType)
{
    auto& loading = _loading[static_cast<size_t>(blockType)];
    // A library already on its way is not asked for twice (a request that failed for another
    // library may leave this one still loading when the next wave asks).
    if (loading) return;
    // Set before the request, so that an answer arriving within the call still leaves the flag
    // cleared.
    loading = true;
    Dynablocks::DynablocksLoader::RequestBlocks(blockType);
}

void EndlessShuffler::GetBlocksCallback(DynablockType blockType, const std::vector<Engine::GameObject*>& blocks)
{
    // Cleared on delivery as on failure, since a flag left set would make GetBlocks skip this type
    // from then on.
    _loading[static_cast<size_t>(blockType)] = false;
    if (blockType == DynablockType::extra) {
        StoreExtras(blocks);
    } else {
        std::vector<DynablockData> library;
        library.reserve(blocks.size());
        for (Engine::GameObject* block : blocks)
            if (block) library.push_back(DataOf(*block, blockType));
        switch (blockType) {
        case DynablockType::easy: _blocksEasy = std::move(library); break;
        case DynablockType::medium: _blocksMedium = std::move(library); break;
        default: _blocksHard = std::move(library); break;
        }
    }
    // Libraries may arrive in whatever order; the one that completes the set starts the build.
    // With no wave waiting, as after a failure of another library, the blocks are just stored for
    // the next request.
    if (_inProgress && HasAllLibraries()) GeneratorStart();
}

void EndlessShuffler::StoreExtras(const std::vector<Engine::GameObject*>& blocks)
{
    ExtraBlocks extras;
    for (Engine::GameObject* block : blocks) {
        if (!block) continue;
        DynablockData data = DataOf(*block, DynablockType::extra);
        if (data.BlockId == START_SHORT_NAME) extras.StartShort = std::move(data);
        else if (data.BlockId == START_LONG_NAME) extras.StartLong = std::move(data);
        else extras.Ending = std::move(data); // with several endings the last delivered wins
    }
    // Entries no template filled still say where they belong.
    extras.StartShort.BlockType = extras.StartLong.BlockType = extras.Ending.BlockType = DynablockType::extra;
    // Stored even if a start or the ending is absent, so the extras count as loaded. The gap shows
    // up in GeneratorStart as an entry without an object.
    _extraBlocks = std::move(extras);
}

void EndlessShuffler::GetBlocksFailed(DynablockType blockType, std::string_view why)
{
    _loading[static_cast<size_t>(blockType)] = false;
    const std::string reason = fmt::format("the \"{}\" blocks could not be loaded ({})", Dynablocks::DynablockLabel(blockType), why);
    // When two libraries fail for the same wave, the first failure gives the wave up and the
    // second finds nothing in progress, so it is only logged and the controller hears of one
    // failure.
    if (!_inProgress) {
        Engine::Log::Error("EndlessShuffler: {}", reason);
        return;
    }
    // The wave that waited for it is given up, so the next request starts afresh.
    _inProgress = false;
    CannotBuild(reason);
}

void EndlessShuffler::CannotBuild(std::string_view why)
{
    if (EndlessController* main = _main.Get()) main->WaveCannotBeBuilt(why);
    else Engine::Log::Error("EndlessShuffler: wave {} cannot be built: {}", _wave, why);
}

void EndlessShuffler::GeneratorStart()
{
    // Cleared before the controller is called, whether with a wave or with a failure, so that a
    // GetStage made from inside that call is accepted.
    _inProgress = false;
    std::vector<DynablockData> blocks = BuidData();
    // ShuffleBlocks adds a start and an ending to whatever it is given, so an empty result can
    // only mean that BuidData found no stock.
    if (blocks.empty()) {
        CannotBuild("the block libraries hold no blocks");
        return;
    }
    // Each entry must still have its template object, or the whole wave is refused before it is
    // recorded or handed to the visuals. Extras stand only at the two ends, so an extra without an
    // object at index 0 is the start and one further on is the ending.
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (blocks[i].BlockObject) continue;
        if (blocks[i].BlockType != DynablockType::extra)
            CannotBuild(fmt::format("the template of block \"{}\" is gone", blocks[i].BlockId));
        else if (i > 0)
            CannotBuild("the \"extra\" blocks have no ending");
        else
            CannotBuild(fmt::format("the \"extra\" blocks have no \"{}\"", _wave < 2 ? START_SHORT_NAME : START_LONG_NAME));
        return;
    }
    _lastWave = blocks;
    ++_wavesProduced;
    if (EndlessController* main = _main.Get()) main->VisualsBuildWave(blocks);
}

// Composition ----------------------------------------------------------------------------------

std::vector<DynablockData> EndlessShuffler::BuidData()
{
    const size_t stock = (_blocksEasy ? _blocksEasy->size() : 0) + (_blocksMedium ? _blocksMedium->size() : 0) +
                         (_blocksHard ? _blocksHard->size() : 0);
    // Extras are not counted: a start and an ending alone do not make a wave.
    if (stock == 0) {
        _lastComposition = {};
        return {};
    }
    // The wave's length is the initial count plus a random growth proportional to the wave number.
    // With an initial count of 6, a draw of 0.5 and wave 10, growth is 5 and the body 11 blocks.
    // The order of the random draws matters, because a seeded run repeats only while they stay in
    // sequence.
    const float w = static_cast<float>(_wave);
    const int32_t growth = Engine::Mathf::FloorToInt(Engine::Random::Range(_additiveMin, _additiveMax) * w);
    const int32_t body = Engine::Mathf::Clamp(_initialBlockCount + growth, 0, std::max(_maxBlocks, 0));
    const float nonEasyFactor = Engine::Random::Range(_clampedMin, _clampedMax);
    // Taken from the growth before the length limit, so difficulty keeps rising after the length
    // has stopped. With a limit of 30, growth 40 and a factor of 0.8, 32 is clamped to 30 and no
    // easy block remains.
    const int32_t nonEasy = Engine::Mathf::Clamp(Engine::Mathf::RoundToInt(nonEasyFactor * static_cast<float>(growth)), 0, body);

    int32_t easy = body - nonEasy;
    int32_t medium = nonEasy;
    int32_t hard = 0;
    // Hard blocks appear only once the non-easy ones are more than half the body. The share of
    // medium shrinks when the wave number passes the body length: for body 20, wave 40, 16
    // non-easy and a multiplier of 0.5, the share is 0.5, giving 4 medium and 12 hard.
    if (nonEasy > body - nonEasy) {
        const float share = Engine::Mathf::Clamp(static_cast<float>(body) / w, 0.0f, 1.0f);
        medium = Engine::Mathf::RoundToInt(share * static_cast<float>(nonEasy) * _mediumMultiplier);
        hard = medium < 1 ? 0 : nonEasy - medium;
    }
    bool gift = false;
    // A body without easy blocks may get one as a gift, in exchange for a medium block if those
    // exceed the swap fraction, else for a hard one. With 6 medium and 4 hard and a fraction of
    // 0.5, the result is 1, 5 and 4. The test for a non-empty body also guards the division below.
    if (easy == 0 && body > 0) {
        if (Engine::Random::Value() <= _giftChance) {
            gift = true;
            if (static_cast<float>(medium) / static_cast<float>(body) > _mediumSwapAt) --medium;
            else --hard;
            easy = 1;
        }
    }
    // In the first four waves one easy block is exchanged for a medium one, so 5 easy and 0 medium
    // become 4 and 1. A gift is exempt, or it would be turned back at once.
    if (!gift && _wave <= 4 && easy > 0) {
        --easy;
        ++medium;
    }
    // Far waves (past about 900 with the defaults) and odd parameters would go below zero.
    easy = std::max(easy, 0);
    medium = std::max(medium, 0);
    hard = std::max(hard, 0);
    // These are the counts asked for. The blocks picked can differ in difficulty when SourceFor
    // has to fall back on another library.
    _lastComposition = {easy, medium, hard};
    return ShuffleBlocks(easy, medium, hard, true);
}

// Picking and ordering -------------------------------------------------------------------------

const std::vector<DynablockData>& EndlessShuffler::SourceFor(DynablockType blockType) const
{
    // Libraries in order of preference, with the first non-empty one used: easy falls back to
    // medium, then hard; medium to hard, then easy; hard to medium, then easy. Blocks taken from a
    // substitute keep the type of the library they came from.
    const std::optional<std::vector<DynablockData>>* order[3] = {};
    switch (blockType) {
    case DynablockType::easy: order[0] = &_blocksEasy, order[1] = &_blocksMedium, order[2] = &_blocksHard; break;
    case DynablockType::medium: order[0] = &_blocksMedium, order[1] = &_blocksHard, order[2] = &_blocksEasy; break;
    default: order[0] = &_blocksHard, order[1] = &_blocksMedium, order[2] = &_blocksEasy; break;
    }
    for (const auto* library : order)
        if (*library && !(*library)->empty()) return **library;
    return NoBlocks();
}

std::vector<DynablockData> EndlessShuffler::BlockTypePicker(const std::vector<DynablockData>& source, int total)
{
    std::vector<DynablockData> picks;
    if (source.empty() || total <= 0) return picks;
    picks.reserve(static_cast<size_t>(total));
    const int32_t count = static_cast<int32_t>(std::min<size_t>(source.size(), std::numeric_limits<int32_t>::max()));
    // Each pick is independent, so a block can come up several times and a small library can fill
    // a long wave. The index relies on the integer Range leaving out its upper bound.
    for (int i = 0; i < total; ++i) picks.push_back(source[static_cast<size_t>(Engine::Random::Range(0, count))]);
    return picks;
}

void EndlessShuffler::SpreadNeighbours(std::vector<DynablockData>& body)
{
    const int n = static_cast<int>(body.size());
    // One pass that thins out repeats without promising to remove them all: A A B C becomes A B A
    // C, while A A A B C becomes A A B A C. The bound keeps the last block in place and leaves
    // bodies of fewer than four untouched.
    for (int i = 0; i < n - 3; ++i) {
        const DynablockData& a = body[static_cast<size_t>(i)];
        const DynablockData& b = body[static_cast<size_t>(i + 1)];
        if (a.BlockType == b.BlockType && a.BlockId == b.BlockId)
            std::swap(body[static_cast<size_t>(i + 1)], body[static_cast<size_t>(i + 2)]);
    }
}

std::vector<DynablockData> EndlessShuffler::ShuffleBlocks(int e, int m, int h, bool shuffle)
{
    // The picks are drawn easy, then medium, then hard, as a braced list is evaluated left to
    // right; a different order would change what a seeded run gets.
    std::vector<DynablockData> body = BlockTypePicker(SourceFor(DynablockType::easy), e);
    for (auto& picks : {BlockTypePicker(SourceFor(DynablockType::medium), m),
                        BlockTypePicker(SourceFor(DynablockType::hard), h)})
        body.insert(body.end(), picks.begin(), picks.end());

    if (shuffle) {
        // The order's own generator is seeded from the engine's, not the clock, so a seeded run
        // repeats its block order too.
        std::mt19937 order(static_cast<uint32_t>(Engine::Random::Range(0, std::numeric_limits<int32_t>::max())));
        // Every block gets a random key and the blocks are sorted by it. The stable sort keeps
        // equal keys in pick order, so the same seed gives the same sequence.
        std::vector<std::pair<uint32_t, DynablockData>> keyed;
        keyed.reserve(body.size());
        for (auto& block : body) keyed.emplace_back(order() >> 1, std::move(block));
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < body.size(); ++i) body[i] = std::move(keyed[i].second);
    }
    // Runs on the final order, and before the start and ending are added, so those two cannot be
    // moved from the ends.
    SpreadNeighbours(body);

    DynablockData start, ending;
    if (_extraBlocks) {
        // Copied, not moved, because the stored extras serve later waves as well. Wave 1 opens
        // with the short start, the others with the long one.
        start = _wave < 2 ? _extraBlocks->StartShort : _extraBlocks->StartLong;
        ending = _extraBlocks->Ending;
    }
    // Marked as extras even when nothing was stored, because GeneratorStart picks its failure
    // message by this type.
    start.BlockType = ending.BlockType = DynablockType::extra;
    std::vector<DynablockData> wave;
    wave.reserve(body.size() + 2);
    wave.push_back(std::move(start));
    for (auto& block : body) wave.push_back(std::move(block));
    wave.push_back(std::move(ending));
    return wave;
}

} // namespace ZP::Endless

// Pickups ----------------------------------------------------------------------------------------

namespace ZP::Dynablocks {

namespace {

void CollectMarkers(Engine::GameObject& object, std::vector<Engine::GameObject*>& markers)
{
    // An inactive or dying object hides its whole branch, so markers beneath it are not collected,
    // even if they are active themselves.
    if (!object.ActiveInHierarchy() || object.IsDestroying()) return;
    if (object.CompareTag(Stage::TAG_NOTE)) markers.push_back(&object);
    for (int i = 0; i < object.ChildObjectCount(); ++i) CollectMarkers(*object.ChildObject(i), markers);
}

// Switched off at once so the wave's later searches for active markers do not see it.
void Retire(Engine::GameObject& marker)
{
    marker.SetActive(false);
    Engine::Destroy(marker);
}

} // namespace

int PickupCount(int candidates, int wave, const EndlessShufflerParams& params)
{
    // Worked example: 20 candidates at a share of 0.5 offer 10; a multiplier of 0.4 plus 0.02 per
    // wave gives 0.6 at wave 10, so 6 remain, and a maximum of 5 cuts them to 5.
    if (candidates <= 0) return 0;
    // Fractions above 1 would ask for more pickups than there are markers.
    const float share = Engine::Random::Range(Engine::Mathf::Clamp01(params.pickupMinPercent),
                                              Engine::Mathf::Clamp01(params.pickupMaxPercent));
    const int32_t offered = Engine::Mathf::RoundToInt(share * static_cast<float>(candidates));
    const float factor = Engine::Mathf::Clamp01(params.pickupPercentMultiplier +
                                                params.pickupIncreasePerWave * static_cast<float>(wave));
    const int32_t count = Engine::Mathf::RoundToInt(factor * static_cast<float>(offered));
    // A negative maximum counts as 0, and the result does not exceed the candidates, which
    // SpawnPickUps needs in order to draw each marker once.
    return std::min(Engine::Mathf::Clamp(count, 0, std::max(params.pickupMaxCount, 0)), candidates);
}

int SpawnPickUps(Engine::GameObject& waveRoot, int wave, const EndlessShufflerParams& params,
                 Engine::GameObject& pickupTemplate)
{
    std::vector<Engine::GameObject*> markers;
    // Gathered before the pickups are created under the same root, so that a new pickup cannot be
    // taken for a marker.
    CollectMarkers(waveRoot, markers);

    Engine::GameObject* pickups = Engine::GameObject::Create("Pickups", &waveRoot.GetTransform());
    pickups->GetTransform().SetPosition(glm::vec3(0.0f));
    pickups->GetTransform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    int made = 0;
    auto spawnAt = [&](Engine::GameObject& marker) {
        // Read before the marker is retired. The marker goes even if no pickup could be made, but
        // only successful ones are counted.
        const glm::vec3 position = marker.GetTransform().Position();
        if (Engine::Instantiate(pickupTemplate, position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), &pickups->GetTransform())) ++made;
        Retire(marker);
    };

    std::vector<Engine::GameObject*> candidates;
    for (Engine::GameObject* marker : markers) {
        // Markers without the component are removed and yield nothing. Forced ones spawn right
        // away, outside the count and its maximum; the rest go into the draw.
        const auto* pickup = marker->GetComponent<DynablockPickup>();
        if (!pickup) Retire(*marker);
        else if (pickup->IsForcedSpawn()) spawnAt(*marker);
        else candidates.push_back(marker);
    }
    const int count = PickupCount(static_cast<int>(candidates.size()), wave, params);
    for (int i = 0; i < count; ++i) {
        const int32_t chosen = Engine::Random::Range(0, static_cast<int32_t>(candidates.size()));
        spawnAt(*candidates[static_cast<size_t>(chosen)]);
        // Removing the chosen marker makes this a draw without repeats, so no marker spawns two
        // pickups.
        candidates.erase(candidates.begin() + chosen);
    }
    return made;
}

} // namespace ZP::Dynablocks
