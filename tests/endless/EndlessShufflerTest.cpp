/*
 * Checks how an endless wave is put together, from block libraries to the finished list, and how
 * pickups are shared out over its markers. Most tests hand block templates to the shuffler through
 * GetBlocksCallback, ask for a wave with GetStage and read LastWave. The loading tests publish
 * block files to a scratch folder and let the loader make that callback. The shuffler is a single
 * shared instance and its draws come from the global random state, so the fixture resets the one
 * and seeds the other before each test.
 */
#include "support/EngineTest.h"

#include "core/Boot.h"
#include "creator/DynablockInfo.h"
#include "endless/DynablockData.h"
#include "endless/EndlessShuffler.h"
#include "endless/EndlessShufflerParams.h"
#include "platform/assets/AssetTestSupport.h"
#include "platform/assets/Manifest.h"
#include "platform/assets/RemoteAssets.h"
#include "platform/core/MainThread.h"
#include "platform/core/Paths.h"
#include "platform/core/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using ZP::Dynablocks::DynablockData;
using ZP::Dynablocks::DynablockType;
using ZP::Dynablocks::EndlessShufflerParams;
using ZP::Endless::EndlessShuffler;

namespace {

// A block template as the loader leaves it: inactive, named, with its entry and exit points.
Engine::GameObject* BlockTemplate(const std::string& id)
{
    auto* block = Engine::GameObject::Create(id);
    // Templates are kept inactive; the loading test below expects the same of blocks that come
    // from files.
    block->SetActive(false);
    auto* info = block->AddComponent<ZP::Dynablocks::DynablockInfo>();
    info->StartPosition = {0, 0, 0};
    info->EndPosition = {6, 0, 0};
    return block;
}

// Names run from prefix_00 upwards. A count of 0 gives an empty list, which still counts as a
// loaded library once it is handed over.
std::vector<Engine::GameObject*> Templates(const std::string& prefix, int count)
{
    std::vector<Engine::GameObject*> blocks;
    for (int i = 0; i < count; ++i) blocks.push_back(BlockTemplate(fmt::format("{}_{:02}", prefix, i)));
    return blocks;
}

struct BodyCounts {
    int Easy = 0, Medium = 0, Hard = 0;
    // The defaulted comparison supplies both the ordering std::set needs and the equality
    // EXPECT_EQ needs.
    auto operator<=>(const BodyCounts&) const = default;
};

// Counts the blocks between the start and the ending: in a wave of 12 these are indices 1 to 10.
BodyCounts CountBody(const std::vector<DynablockData>& wave)
{
    BodyCounts counts;
    // Written as i + 1 < size because size - 1 would wrap round for an empty wave; this way the
    // counts simply stay zero.
    for (size_t i = 1; i + 1 < wave.size(); ++i) {
        switch (wave[i].BlockType) {
        case DynablockType::easy: ++counts.Easy; break;
        case DynablockType::medium: ++counts.Medium; break;
        case DynablockType::hard: ++counts.Hard; break;
        case DynablockType::extra: ADD_FAILURE() << "an extra block inside the body"; break;
        }
    }
    return counts;
}

std::vector<std::string> Ids(const std::vector<DynablockData>& blocks)
{
    std::vector<std::string> ids;
    for (const DynablockData& block : blocks) ids.push_back(block.BlockId);
    return ids;
}

class ShufflerTest : public ZP::Testing::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The instance outlives a test, so libraries and parameters of an earlier one would
        // otherwise still be there.
        EndlessShuffler::ResetForTesting();
        Engine::Random::InitState(1);
    }
    void TearDown() override
    {
        // The shuffler lets go of its blocks before the base class takes the engine down.
        EndlessShuffler::ResetForTesting();
        EngineTest::TearDown();
    }

    static EndlessShuffler& Shuffler() { return EndlessShuffler::Instance(); }

    // Eight blocks in each difficulty (an empty count leaves that library empty but loaded)
    // and the three extra blocks.
    static void Libraries(int easy = 8, int medium = 8, int hard = 8)
    {
        // With no request waiting these calls only store the libraries. All four, the extras
        // included, must be in before a wave can be made.
        Shuffler().GetBlocksCallback(DynablockType::easy, Templates("easy", easy));
        Shuffler().GetBlocksCallback(DynablockType::medium, Templates("medium", medium));
        Shuffler().GetBlocksCallback(DynablockType::hard, Templates("hard", hard));
        Shuffler().GetBlocksCallback(DynablockType::extra, {BlockTemplate("start_small"), BlockTemplate("start_large"),
                                                            BlockTemplate("ending_plaza")});
    }

    // Composes the wave as GetStage does once the libraries are in.
    static std::vector<DynablockData> Compose(int wave)
    {
        // Call Libraries first: without them the request stays open and the expectation below
        // fails.
        Shuffler().GetStage(wave);
        EXPECT_FALSE(Shuffler().InProgress());
        // Returned by value, so a later Compose cannot change a wave a test still holds.
        return Shuffler().LastWave();
    }
};

} // namespace

// Worked for wave 4: r × 4 lies between 0.8 and 1.2, so growth is 0 or 1. With 0, the ten base
// blocks are all easy and one turns medium, giving 9 and 1. With 1, there are eleven blocks with 2
// or 3 non-easy ones, and the extra turn makes that 8 and 3 or 7 and 4. Wave 5 always grows by 1
// but skips the turn, giving 9 and 2 or 8 and 3.
TEST_F(ShufflerTest, EarlyWavesHaveTheirStartTheirEndingAndOneEasyBlockTurnedMedium)
{
    struct Case {
        int wave;
        const char* start;
        std::set<BodyCounts> allowed; // every outcome the draws can give
    };
    // Growth is floor(r × wave) with r in [0.2, 0.3]; non-easy blocks round(r' × growth) with
    // r' in [2, 3]; waves up to 4 turn one more easy block medium, wave 5 no longer does.
    const Case cases[] = {
        {1, "start_small", {{9, 1, 0}}},
        {2, "start_large", {{9, 1, 0}}},
        {3, "start_large", {{9, 1, 0}}},
        {4, "start_large", {{9, 1, 0}, {8, 3, 0}, {7, 4, 0}}},
        {5, "start_large", {{9, 2, 0}, {8, 3, 0}}},
    };
    Libraries();
    EndlessShufflerParams defaults;
    Shuffler().SetParams(defaults);
    for (const Case& c : cases) {
        for (uint64_t seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(fmt::format("wave {} seed {}", c.wave, seed));
            // Seeding for each wave makes a failure repeatable from the wave and seed in the
            // trace.
            Engine::Random::InitState(seed);
            const auto wave = Compose(c.wave);
            ASSERT_GE(wave.size(), 2u);
            EXPECT_EQ(wave.front().BlockId, c.start);
            EXPECT_EQ(wave.back().BlockId, "ending_plaza");
            const BodyCounts counts = CountBody(wave);
            EXPECT_TRUE(c.allowed.contains(counts)) << counts.Easy << " easy, " << counts.Medium << " medium, " << counts.Hard
                                                    << " hard";
            EXPECT_EQ(wave.size(), static_cast<size_t>(counts.Easy + counts.Medium + counts.Hard + 2));
        }
    }
    Engine::Random::InitState(3);
    // Ten body blocks plus the start and the ending.
    EXPECT_EQ(Compose(1).size(), 12u);
}

TEST_F(ShufflerTest, AnAllNonEasyBodyGetsTheGiftFromMediumOrHard)
{
    // No base blocks and growth of exactly one block per wave: at wave 10 the body is 10 blocks,
    // all non-easy, split 5 medium and 5 hard.
    struct Case {
        float giftChance;
        float mediumSwapAt;
        BodyCounts expected;
    };
    const Case cases[] = {
        {0.0f, 0.3f, {0, 5, 5}},
        {1.0f, 0.3f, {1, 4, 5}}, // medium is half the body, above 30 %: medium gives one
        {1.0f, 0.6f, {1, 5, 4}}, // below the swap share: hard gives one
    };
    Libraries();
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("gift chance {} swap at {}", c.giftChance, c.mediumSwapAt));
        EndlessShufflerParams params;
        params.baseBlocks = 0;
        // Equal bounds take the chance out of both draws: growth is floor(1.0 × 10) = 10 and the
        // non-easy count is round(1.0 × 10) = 10, the whole body.
        params.additiveMin = params.additiveMax = 1.0f;
        params.clampedMin = params.clampedMax = 1.0f;
        params.giftChance = c.giftChance;
        // Medium holds 5 of 10 blocks, a share of 0.5. That is above 0.3, so medium gives the
        // block, but below 0.6, so hard does.
        params.mediumSwapAt = c.mediumSwapAt;
        Shuffler().SetParams(params);
        EXPECT_EQ(CountBody(Compose(10)), c.expected);
    }

    // With the default chance about one such wave in ten gets its gift.
    EndlessShufflerParams params;
    // The gift chance and the swap share keep their defaults here; only the body is fixed.
    params.baseBlocks = 0;
    params.additiveMin = params.additiveMax = 1.0f;
    params.clampedMin = params.clampedMax = 1.0f;
    Shuffler().SetParams(params);
    int gifts = 0;
    // This body has no easy block of its own and gets at most one as a gift, so the sum of the
    // easy counts is the number of gifts.
    for (int i = 0; i < 1000; ++i) gifts += CountBody(Compose(10)).Easy;
    // At a chance of one in ten about 100 gifts are expected, with a standard deviation of about
    // 9.5, so the bounds lie some four deviations away. The seed set in SetUp gives the same draws
    // on each run.
    EXPECT_GT(gifts, 60);
    EXPECT_LT(gifts, 140);
}

TEST_F(ShufflerTest, AnEmptyLibraryBorrowsFromTheNextInItsFallbackOrder)
{
    struct Case {
        const char* name;
        int easy, medium, hard;
        // A borrowed block keeps the type of the library it came from. Without hard blocks, the
        // three hard picks therefore show up as medium: 3 + 3 = 6.
        BodyCounts expected; // by the library each pick really came from
    };
    // Three picks of each difficulty, in concatenation order.
    const Case cases[] = {
        {"all present", 8, 8, 8, {3, 3, 3}},
        {"no hard: from medium", 8, 8, 0, {3, 6, 0}},
        {"no hard, no medium: from easy", 8, 0, 0, {9, 0, 0}},
        {"no medium: from hard", 8, 0, 8, {3, 0, 6}},
        {"no easy: from medium", 0, 8, 8, {0, 6, 3}},
        {"only hard", 0, 0, 8, {0, 0, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndlessShuffler::ResetForTesting();
        Libraries(c.easy, c.medium, c.hard);
        // Calls the picking step directly, without the wave arithmetic. When only one library has
        // blocks, nine picks come from eight blocks, so repeats must be allowed.
        EXPECT_EQ(CountBody(Shuffler().ShuffleBlocks(3, 3, 3, false)), c.expected);
    }

    // With no block in any difficulty the wave is empty, and reported instead of handed out.
    EndlessShuffler::ResetForTesting();
    // The libraries are loaded but empty, which is not the same as not loaded: the request fails
    // at once instead of waiting for blocks.
    Libraries(0, 0, 0);
    EXPECT_TRUE(Shuffler().BuidData().empty());
    Engine::Log::Capture log;
    Shuffler().GetStage(1);
    // A failed wave has to close its request, since a request left open makes the shuffler ignore
    // the next one.
    EXPECT_FALSE(Shuffler().InProgress());
    EXPECT_EQ(Shuffler().WavesProduced(), 0);
    EXPECT_TRUE(log.Contains("ZP-Error: EndlessShuffler: wave 1 cannot be built: the block libraries hold no blocks"));
}

TEST_F(ShufflerTest, FarWavesNeverGoBelowZeroBlocks)
{
    // Past about wave 900 the medium share rounds to zero and the all-non-easy body drops its
    // blocks; the gift then took one from a hard count that was already zero.
    Libraries();
    // Without the gift only the start and the ending are left, so the wave has two blocks; with
    // it, three.
    struct Case {
        float giftChance;
        BodyCounts expected;
    };
    for (const Case c : {Case{0.0f, {0, 0, 0}}, Case{1.0f, {1, 0, 0}}}) {
        SCOPED_TRACE(c.giftChance);
        EndlessShufflerParams params;
        params.giftChance = c.giftChance;
        Shuffler().SetParams(params);
        for (uint64_t seed = 1; seed <= 20; ++seed) {
            Engine::Random::InitState(seed);
            const auto wave = Compose(1000);
            EXPECT_EQ(CountBody(wave), c.expected);
            const auto& composed = Shuffler().LastComposition();
            // The reported composition has to match the blocks really placed. Tying the fields
            // compares the two without needing a common type.
            EXPECT_EQ(std::tie(composed.Easy, composed.Medium, composed.Hard),
                      std::tie(c.expected.Easy, c.expected.Medium, c.expected.Hard));
            ASSERT_GE(wave.size(), 2u);
            EXPECT_EQ(wave.front().BlockId, "start_large");
            EXPECT_EQ(wave.back().BlockId, "ending_plaza");
        }
    }
    // Between, the body stays within its bounds on every draw.
    EndlessShufflerParams defaults;
    Shuffler().SetParams(defaults);
    // The values stand on both sides of the point near 900, and the last is close to the largest
    // 32-bit int, 2,147,483,647, where an overflow in the growth would show as a negative or
    // oversized body.
    for (int wave : {12, 80, 400, 899, 901, 5000, 2000000000}) {
        SCOPED_TRACE(wave);
        const auto blocks = Compose(wave);
        const BodyCounts counts = CountBody(blocks);
        EXPECT_GE(std::min({counts.Easy, counts.Medium, counts.Hard}), 0);
        // The limit includes the start and the ending, so the body itself holds at most 30 blocks.
        EXPECT_LE(blocks.size(), 32u);
    }
}

// When a block equals its right neighbour, that neighbour changes places with the block after it.
// In a a b c d d d the pair at index 0 swaps indices 1 and 2, giving a b a c d d d. With seven
// blocks only pairs starting at 0 to 3 are looked at, so the d's from index 4 on stay. Lists of
// three or fewer have no such pair, which covers the empty one.
TEST_F(ShufflerTest, TheSpreadingPassSeparatesEqualNeighboursOnceExceptAmongTheLastThree)
{
    struct Case {
        std::vector<std::string> body;
        std::vector<std::string> spread;
    };
    const Case cases[] = {
        {{"a", "a", "b", "c", "d", "d", "d"}, {"a", "b", "a", "c", "d", "d", "d"}},
        {{"a", "b", "c", "c", "d", "e"}, {"a", "b", "c", "d", "c", "e"}},
        // Equal pairs starting in the last three positions stay.
        {{"a", "b", "c", "d", "d"}, {"a", "b", "c", "d", "d"}},
        {{"a", "b", "c", "d", "d", "e"}, {"a", "b", "c", "d", "d", "e"}},
        {{"a", "a", "a"}, {"a", "a", "a"}},
        // One pass only: the swap can bring another equal block alongside.
        {{"a", "a", "a", "a", "b"}, {"a", "a", "a", "a", "b"}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        std::vector<DynablockData> body;
        // The pass compares id and type, so the blocks need no object and no entry or exit point.
        for (const std::string& id : c.body) body.push_back({id, DynablockType::easy, {}, {}, {}});
        EndlessShuffler::SpreadNeighbours(body);
        EXPECT_EQ(Ids(body), c.spread) << fmt::format("{}", fmt::join(c.body, " "));
    }
    // The same id from different libraries is not a repeat.
    std::vector<DynablockData> mixed = {{"x", DynablockType::easy, {}, {}, {}},
                                        {"x", DynablockType::hard, {}, {}, {}},
                                        {"y", DynablockType::easy, {}, {}, {}},
                                        {"z", DynablockType::easy, {}, {}, {}}};
    EndlessShuffler::SpreadNeighbours(mixed);
    // Had the two x blocks been taken for equal, the easy y would have moved to index 1.
    EXPECT_EQ(mixed[1].BlockType, DynablockType::hard);
}

TEST_F(ShufflerTest, TheSameSeedGivesTheSameBlockOrder)
{
    Libraries();
    EndlessShufflerParams defaults;
    Shuffler().SetParams(defaults);
    // The seed is set immediately before the wave, so the order depends on nothing drawn earlier
    // in the test.
    auto waveWithSeed = [](uint64_t seed) {
        Engine::Random::InitState(seed);
        return Ids(Compose(20));
    };
    const auto first = waveWithSeed(7);
    EXPECT_EQ(waveWithSeed(7), first);
    EXPECT_NE(waveWithSeed(8), first);
    EXPECT_GE(first.size(), 14u);
}

TEST_F(ShufflerTest, ASecondRequestWhileWaitingIsIgnoredAndTheFirstAnsweredOnce)
{
    EndlessShufflerParams defaults;
    Shuffler().SetParams(defaults);
    // No library is in yet, so the request stays open until the callbacks below have delivered all
    // four.
    Shuffler().GetStage(3);
    EXPECT_TRUE(Shuffler().InProgress());
    Shuffler().GetStage(7);
    // The second request is dropped, not queued: once wave 3 is made, nothing is in progress and
    // only one wave has been produced.
    EXPECT_EQ(Shuffler().CurrentWave(), 3);

    // The libraries arrive one by one; the wave is made when the last is in.
    Shuffler().GetBlocksCallback(DynablockType::easy, Templates("easy", 4));
    Shuffler().GetBlocksCallback(DynablockType::medium, Templates("medium", 4));
    Shuffler().GetBlocksCallback(DynablockType::hard, Templates("hard", 4));
    EXPECT_EQ(Shuffler().WavesProduced(), 0);
    Shuffler().GetBlocksCallback(DynablockType::extra, {BlockTemplate("start_small"), BlockTemplate("start_large"),
                                                        BlockTemplate("ending_plaza")});
    EXPECT_EQ(Shuffler().WavesProduced(), 1);
    EXPECT_FALSE(Shuffler().InProgress());
    EXPECT_EQ(Shuffler().LastWave().front().BlockId, "start_large");

    // A library arriving with no request waiting is only stored.
    Shuffler().GetBlocksCallback(DynablockType::easy, Templates("easy", 2));
    EXPECT_EQ(Shuffler().WavesProduced(), 1);
    // The new library replaces the old one, leaving 2 blocks and not 4 + 2.
    EXPECT_EQ(Shuffler().Library(DynablockType::easy)->size(), 2u);
}

TEST_F(ShufflerTest, AMissingExtraBlockIsReportedNotHandedOut)
{
    struct Case {
        int wave;
        std::vector<std::string> extras;
        const char* logged;
    };
    // Wave 1 needs "start_small" and wave 2 "start_large", so each row leaves out just the block
    // its own wave asks for. The last row has both starts but nothing to end on.
    const Case cases[] = {
        {1, {"start_large", "ending_plaza"}, "the \"extra\" blocks have no \"start_small\""},
        {2, {"start_small", "ending_plaza"}, "the \"extra\" blocks have no \"start_large\""},
        {1, {"start_small", "start_large"}, "the \"extra\" blocks have no ending"},
    };
    EndlessShufflerParams defaults;
    for (const Case& c : cases) {
        EndlessShuffler::ResetForTesting();
        Shuffler().SetParams(defaults);
        // The three difficulties are filled, so the missing extra block is the only thing that can
        // fail the wave.
        Shuffler().GetBlocksCallback(DynablockType::easy, Templates("easy", 3));
        Shuffler().GetBlocksCallback(DynablockType::medium, Templates("medium", 3));
        Shuffler().GetBlocksCallback(DynablockType::hard, Templates("hard", 3));
        std::vector<Engine::GameObject*> extras;
        for (const std::string& id : c.extras) extras.push_back(BlockTemplate(id));
        Shuffler().GetBlocksCallback(DynablockType::extra, extras);
        Engine::Log::Capture log;
        // The extra library counts as loaded even with a block missing, so this call fails
        // straight away and the request is closed again.
        Shuffler().GetStage(c.wave);
        EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
        EXPECT_EQ(Shuffler().WavesProduced(), 0);
        EXPECT_FALSE(Shuffler().InProgress());
    }
}

// Pickups ------------------------------------------------------------------------------------

TEST(PickupCount, FollowsTheWaveFactorAndNeverExceedsTheMarkers)
{
    struct Case {
        const char* name;
        int candidates;
        int wave;
        float minPercent, maxPercent, multiplier;
        int maxCount;
        int expected;
    };
    // The shares 0.625 and 0.875 are exact in binary, so 4 × 0.625 = 2.5 and 4 × 0.875 = 3.5 are
    // true ties; rounding halves upwards would turn the first into 3.
    const Case cases[] = {
        {"wave 1, half the markers", 10, 1, 0.5f, 0.5f, 0.5f, 100, 3},   // round(0.6 × 5)
        {"wave 1, 80 % of them", 10, 1, 0.8f, 0.8f, 0.5f, 100, 5},       // round(0.6 × 8)
        {"wave 5: the factor is 1", 10, 5, 0.5f, 0.5f, 0.5f, 100, 5},
        {"ties go to even (2.5)", 4, 5, 0.625f, 0.625f, 0.5f, 100, 2},
        {"ties go to even (3.5)", 4, 5, 0.875f, 0.875f, 0.5f, 100, 4},
        {"fractions above 1 clamp", 10, 1, 1.5f, 2.0f, 3.0f, 100, 10},
        {"the upper bound", 200, 10, 0.8f, 0.8f, 0.5f, 100, 100},
        {"a negative factor gives none", 10, 1, 0.5f, 0.8f, -5.0f, 100, 0},
        {"a negative bound gives none", 10, 9, 0.5f, 0.8f, 0.5f, -3, 0},
        {"no markers", 0, 9, 0.5f, 0.8f, 0.5f, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndlessShufflerParams params;
        params.pickupMinPercent = c.minPercent;
        params.pickupMaxPercent = c.maxPercent;
        params.pickupPercentMultiplier = c.multiplier;
        params.pickupMaxCount = c.maxCount;
        EXPECT_EQ(ZP::Dynablocks::PickupCount(c.candidates, c.wave, params), c.expected);
    }

    // Ten optional markers at wave 1 with the defaults: round(0.6 × s), s from 5 to 8.
    EndlessShufflerParams defaults;
    std::set<int> seen;
    // The four possible values of s give 3, 3.6, 4.2 and 4.8, which round to 3, 4, 4 and 5. The
    // set must match exactly, so every count has to turn up and no other may.
    for (uint64_t seed = 1; seed <= 400; ++seed) {
        Engine::Random::InitState(seed);
        seen.insert(ZP::Dynablocks::PickupCount(10, 1, defaults));
    }
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5}));
}

namespace {

using SpawnPickUpsTest = ZP::Testing::EngineTest;

// `kind` follows the enum in the test below: 0 leaves the marker without a pickup component, 1
// adds one that is optional, 2 one that is forced.
Engine::GameObject* Marker(Engine::Transform& parent, glm::vec3 position, int kind)
{
    auto* marker = Engine::GameObject::Create("Marker", &parent);
    marker->SetTag("Respawn");
    // Set after parenting, and as a world position: the tests compare it directly with where the
    // pickups end up.
    marker->GetTransform().SetPosition(position);
    if (kind > 0) marker->AddComponent<ZP::Dynablocks::DynablockPickup>()->SetForcedSpawn(kind == 2);
    return marker;
}

} // namespace

TEST_F(SpawnPickUpsTest, ForcedMarkersAlwaysGetOneAndTheRestAsTheCountSays)
{
    enum { BARE = 0, OPTIONAL = 1, FORCED = 2 };
    Engine::Random::InitState(5);
    auto* wave = Engine::GameObject::Create("Wave_1");
    auto* block = Engine::GameObject::Create("easy_01", &wave->GetTransform());
    // The block is moved before it gets its markers, since moving it later would carry them along.
    // Its offset also makes a mix-up of local and world positions visible.
    block->GetTransform().SetPosition({30, 2, 0});
    std::vector<Engine::GameObject*> optional;
    for (int i = 0; i < 10; ++i) optional.push_back(Marker(block->GetTransform(), {31.0f + i, 3, 0}, OPTIONAL));
    auto* forced = Marker(block->GetTransform(), {50, 4, 0}, FORCED);
    auto* bare = Marker(block->GetTransform(), {51, 4, 0}, BARE);
    auto* off = Marker(block->GetTransform(), {52, 4, 0}, FORCED);
    off->SetActive(false);

    auto* coin = Engine::GameObject::Create("Coin");
    // The coin has the same tag as the markers, so taking pickups for markers would upset the
    // counts below.
    coin->SetTag("Respawn");
    EndlessShufflerParams params;
    // Fixes the share: 10 optional markers × 0.8 = 8, and 0.6 × 8 = 4.8 rounds to 5. The forced
    // marker comes on top and uses up none of these.
    params.pickupMinPercent = params.pickupMaxPercent = 0.8f;
    const int made = ZP::Dynablocks::SpawnPickUps(*wave, 1, params, *coin);

    EXPECT_EQ(made, 1 + 5); // the forced one, and round(0.6 × 8)
    // The block is child 0, so the holder for the pickups comes after it.
    Engine::GameObject* pickups = wave->ChildObject(1);
    ASSERT_NE(pickups, nullptr);
    EXPECT_EQ(pickups->Name(), "Pickups");
    EXPECT_EQ(pickups->GetTransform().Position(), glm::vec3(0.0f));
    ASSERT_EQ(pickups->ChildObjectCount(), made);
    // Each marker has its own whole-number x, so x alone tells which marker a pickup came from,
    // and exact float comparison works.
    std::set<float> pickupXs;
    for (int i = 0; i < pickups->ChildObjectCount(); ++i) {
        const glm::vec3 at = pickups->ChildObject(i)->GetTransform().Position();
        pickupXs.insert(at.x);
    }
    EXPECT_TRUE(pickupXs.contains(50.0f));
    // Each chosen marker gave its place to a pickup and is gone; the others stay for the builder.
    int chosen = 0;
    // No frame has run since the spawn, so markers due for destruction can still be read here.
    for (Engine::GameObject* marker : optional) {
        const float x = marker->GetTransform().Position().x;
        if (pickupXs.contains(x)) {
            ++chosen;
            EXPECT_FALSE(marker->ActiveSelf());
            EXPECT_TRUE(marker->IsDestroying());
        } else {
            EXPECT_TRUE(marker->ActiveSelf());
        }
    }
    EXPECT_EQ(chosen, 5);
    EXPECT_TRUE(forced->IsDestroying());
    // A marker without a pickup component is removed as well, but no pickup takes its place.
    EXPECT_TRUE(bare->IsDestroying());
    EXPECT_FALSE(bare->ActiveSelf());
    EXPECT_FALSE(off->IsDestroying()) << "an inactive marker is not examined";
    EXPECT_FALSE(pickupXs.contains(51.0f));
    EXPECT_FALSE(pickupXs.contains(52.0f));
}

// Loading ------------------------------------------------------------------------------------

namespace {

// Builds the JSON of a small valid block whose exit point is (8, 1, 0), the value the loading test
// looks for. The doubled braces are fmt's escape for single ones.
std::string BlockJson(const std::string& name)
{
    return fmt::format(R"({{"name": "{}",
  "components": [{{"type": "DynablockInfo", "StartPosition": [0, 0, 0], "EndPosition": [8, 1, 0]}}],
  "children": [{{"name": "Ground", "tag": "CreatorBlock", "position": [0, 0, 0], "scale": [8, 1, 1],
                 "components": [{{"type": "BoxCollider", "size": [1, 1, 1]}}]}}]}})",
                       name);
}

// Key serves as block id and file name; Label decides which library the block is loaded into.
struct BlockFile {
    std::string Key;
    std::string Label;
    std::string Bytes;
};

// The block libraries served from a scratch content folder through the game's loader.
class BlockLibraryLoading : public ShufflerTest {
protected:
    void SetUp() override
    {
        ShufflerTest::SetUp();
        ZP::RegisterAssetDecoders();
        // The cache lies in the scratch folder too, so files cached by another test cannot stand
        // in for the ones published here.
        Engine::Assets::Loader().SetCacheDir(_scratch.Path() / "cache");
        Engine::Assets::Loader().SetLockStep(std::chrono::milliseconds(500));
    }
    void TearDown() override
    {
        // The order matters: the shuffler drops its requests and blocks first, then the loader
        // stops, and the main-thread queue is emptied after that so no late callback reaches a
        // later test. Only then does the loader point at the normal content again.
        EndlessShuffler::ResetForTesting();
        Engine::Assets::Loader().SetLockStep(std::chrono::milliseconds(0));
        Engine::Assets::Loader().Shutdown();
        Engine::MainThread::Drain();
        Engine::Assets::Loader().Configure(Engine::Assets::Source::LocalFolder(Engine::Paths::ContentDir()));
        ShufflerTest::TearDown();
    }

    // Writes the blocks and their manifest; `damaged` files are overwritten afterwards, so their
    // hash no longer matches and the loader refuses them.
    void Publish(const std::vector<BlockFile>& files, const std::set<std::string>& damaged = {})
    {
        // Each call gets a new folder, content1, content2 and so on, so files of an earlier
        // publication cannot be found in a later one.
        const auto folder = _scratch.Path() / fmt::format("content{}", ++_published);
        std::vector<Engine::Assets::ManifestEntrySource> entries;
        for (const BlockFile& file : files) {
            const std::string name = "blocks/" + file.Key + ".json";
            ZP::Testing::WriteFile(folder / name, file.Bytes);
            entries.push_back({file.Key, "block", {file.Label}, name});
        }
        // Written after the block files, because the manifest records their hashes. A failing
        // assertion here leaves only Publish; the calling test goes on.
        ASSERT_TRUE(Engine::Assets::WriteManifest(folder, entries));
        // The added space keeps the JSON valid, so the hash is the only thing that can refuse the
        // file.
        for (const BlockFile& file : files)
            if (damaged.contains(file.Key)) ZP::Testing::WriteFile(folder / ("blocks/" + file.Key + ".json"), file.Bytes + " ");
        Engine::Assets::Loader().Configure(Engine::Assets::Source::LocalFolder(folder));
    }

    // Twelve files: three for each difficulty and then the three extras. The easy ones come first,
    // so index 1 is "easy_01", which a test below relies on.
    static std::vector<BlockFile> AllLabels()
    {
        std::vector<BlockFile> files;
        for (const char* label : {"easy", "medium", "hard"})
            for (int i = 0; i < 3; ++i) {
                const std::string key = fmt::format("{}_{:02}", label, i);
                files.push_back({key, label, BlockJson(key)});
            }
        for (const char* key : {"start_small", "start_large", "ending_plaza"}) files.push_back({key, "extra", BlockJson(key)});
        return files;
    }

    static bool FramesUntil(const std::function<bool()>& done, int maxFrames = 240)
    {
        // The condition is tested before each frame, so one already met costs no frame, and the
        // number of frames is bounded so a load that never ends fails the test instead of hanging
        // it.
        for (int i = 0; i < maxFrames && !done(); ++i) Frames(1);
        return done();
    }

    ZP::Testing::ScratchDir _scratch{"zp-blocks"};
    int _published = 0;
};

} // namespace

TEST_F(BlockLibraryLoading, TheFourLabelsLoadIntoLibrariesAndAnswerTheWaitingWave)
{
    Publish(AllLabels());
    EndlessShufflerParams defaults;
    Shuffler().SetParams(defaults);
    Shuffler().GetStage(1);
    // The request is made before any library exists, so the wave can only come from the loader's
    // callbacks during these frames.
    ASSERT_TRUE(FramesUntil([] { return Shuffler().WavesProduced() == 1; }));
    const auto& wave = Shuffler().LastWave();
    // Wave 1 takes nine easy blocks and one medium from libraries of three, so blocks repeat
    // within it.
    ASSERT_EQ(wave.size(), 12u);
    EXPECT_EQ(wave.front().BlockId, "start_small");
    EXPECT_EQ(wave.back().BlockId, "ending_plaza");
    EXPECT_EQ(wave[1].End, glm::vec3(8, 1, 0)) << "the exit point comes from the template's DynablockInfo";
    ASSERT_NE(wave[1].BlockObject.Get(), nullptr);
    EXPECT_FALSE(wave[1].BlockObject->ActiveInHierarchy()) << "templates are kept inactive";
    // The library lists its blocks in name order.
    EXPECT_EQ(Ids(*Shuffler().Library(DynablockType::medium)), (std::vector<std::string>{"medium_00", "medium_01", "medium_02"}));
}

TEST_F(BlockLibraryLoading, ABrokenBlockCostsOnlyItselfAndAMissingLabelCanBeLoadedLater)
{
    auto files = AllLabels();
    // Replaced before publishing, so the manifest hash fits and the file gets as far as the block
    // checks. "easy_02" fails earlier, which covers both ways of losing a single block.
    files[1].Bytes = R"({"name": "easy_01", "components": [{"type": "Script"}]})"; // refused by the block checks
    Publish(files, {"easy_02"});                                                     // refused by its hash
    EndlessShufflerParams defaults;
    Shuffler().SetParams(defaults);
    Engine::Log::Capture log;
    Shuffler().GetStage(1);
    ASSERT_TRUE(FramesUntil([] { return Shuffler().WavesProduced() == 1; }));
    // One easy block is enough for the wave; it simply appears more often.
    EXPECT_EQ(Ids(*Shuffler().Library(DynablockType::easy)), (std::vector<std::string>{"easy_00"}));
    EXPECT_TRUE(log.Contains("ZP-Error: 2 of the \"easy\" blocks could not be loaded; the library keeps the other 1"));

    // A label with nothing under it fails the waiting wave and clears the request, so the next
    // one tries the load again.
    EndlessShuffler::ResetForTesting();
    files = AllLabels();
    files.erase(std::remove_if(files.begin(), files.end(), [](const BlockFile& f) { return f.Label == "hard"; }), files.end());
    Publish(files);
    Shuffler().SetParams(defaults);
    Shuffler().GetStage(1);
    // Waits for the request to close, as no wave will be produced to wait for.
    ASSERT_TRUE(FramesUntil([] { return !Shuffler().InProgress(); }));
    EXPECT_EQ(Shuffler().WavesProduced(), 0);
    EXPECT_FALSE(Shuffler().HasLibrary(DynablockType::hard));
    EXPECT_TRUE(log.Contains("wave 1 cannot be built: the \"hard\" blocks could not be loaded"));

    // There is no reset before this request: the shuffler has to recover by itself from the failed
    // load, and the count of produced waves still stands at 0.
    Publish(AllLabels());
    Shuffler().GetStage(2);
    ASSERT_TRUE(FramesUntil([] { return Shuffler().WavesProduced() == 1; }));
    EXPECT_EQ(Shuffler().LastWave().front().BlockId, "start_large");
    EXPECT_EQ(Shuffler().Library(DynablockType::hard)->size(), 3u);
}
