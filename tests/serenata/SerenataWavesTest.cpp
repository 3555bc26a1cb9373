// The serenata's arithmetic: wave sizes and travel times, the random ranges, the generated time
// line, the coin values per wave and the achievements of a failed run.
#include "platform/core/Random.h"
#include "serenata/SerenataController.h"
#include "serenata/SerenataRhythm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace ZP::Serenata;

namespace {

// The rows cover the first waves, where each step adds notes and shortens the travel, and then the
// places where the values settle. Waves 23 and 24 share 0.56 while the notes still grow from 73 to
// 77, and waves 32, 33 and 500 give the same 114 notes.
TEST(SerenataWaves, SizesAndTravelTimesFollowTheTable)
{
    struct Row {
        int Wave, Notes;
        float Duration;
    };
    const Row rows[] = {{1, 20, 1.71f},  {2, 22, 1.61f},  {3, 23, 1.56f},  {5, 27, 1.46f},  {10, 37, 1.21f},
                        {15, 48, 0.96f}, {20, 63, 0.71f}, {22, 69, 0.61f}, {23, 73, 0.56f}, {24, 77, 0.56f},
                        {32, 114, 0.56f}, {33, 114, 0.56f}, {500, 114, 0.56f}};
    for (const Row& row : rows) {
        const WaveSize size = WaveSizeFor(row.Wave);
        EXPECT_EQ(size.Notes, row.Notes) << "wave " << row.Wave;
        EXPECT_NEAR(size.NoteDuration, row.Duration, 1e-4f) << "wave " << row.Wave;
    }
}

// Each bound moves at a wave of its own, so the rows stand around the changes: GapMax falls to
// 0.65 between waves 13 and 14, GapMin to 0.15 by 16, LongMin to 0.35 by 19 and LongMax to 0.6 by
// 22.
TEST(SerenataWaves, RangesNarrowByWave)
{
    struct Row {
        int Wave;
        WaveRanges Ranges;
    };
    const Row rows[] = {{1, {0.2f, 0.8f, 0.4f, 0.8f}},    {13, {0.2f, 0.8f, 0.4f, 0.8f}},
                        {14, {0.2f, 0.65f, 0.4f, 0.8f}},  {16, {0.15f, 0.65f, 0.4f, 0.8f}},
                        {19, {0.15f, 0.65f, 0.35f, 0.8f}}, {22, {0.15f, 0.65f, 0.35f, 0.6f}}};
    for (const Row& row : rows) {
        const WaveRanges r = WaveRangesFor(row.Wave);
        EXPECT_FLOAT_EQ(r.GapMin, row.Ranges.GapMin) << row.Wave;
        EXPECT_FLOAT_EQ(r.GapMax, row.Ranges.GapMax) << row.Wave;
        EXPECT_FLOAT_EQ(r.LongMin, row.Ranges.LongMin) << row.Wave;
        EXPECT_FLOAT_EQ(r.LongMax, row.Ranges.LongMax) << row.Wave;
    }
}

// One time line over the four lanes: whole hundredths, no overlap, gaps and lengths in range,
// and the count reaches the wave's size, at most one over (a last long note).
TEST(SerenataWaves, GeneratedNotesLieOnOneTimeLineInHundredths)
{
    for (int wave : {1, 2, 15, 25, 40}) {
        for (uint64_t seed = 1; seed <= 20; ++seed) {
            // Seeding before each wave ties a line to its seed, so a failure can be repeated from
            // the wave and seed in the gap messages.
            Engine::Random::InitState(seed);
            const ZP::Audio::NoteLanes lanes = GenerateWave(wave);
            struct Span {
                float Start, End;
            };
            std::vector<Span> spans;
            for (const auto& lane : lanes)
                for (const auto& note : lane) {
                    ASSERT_TRUE(note);
                    // The cast gives null for a note that is not held; its span then ends where it
                    // starts, and the length check below passes over it.
                    const auto* held = dynamic_cast<const ZP::Audio::LongNote*>(note.get());
                    spans.push_back({note->Time, held ? held->Release : note->Time});
                }
            // The spans were gathered lane by lane, so they must be put in time order before
            // neighbours can be compared.
            std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.Start < b.Start; });
            const WaveRanges ranges = WaveRangesFor(wave);
            // Starting from zero makes the first note's time count as a gap too.
            float previous = 0.0f;
            for (const Span& span : spans) {
                EXPECT_NEAR(span.Start * 100.0f, std::round(span.Start * 100.0f), 1e-2f);
                const float gap = span.Start - previous;
                // The gap runs from the end of the previous span, so a positive minimum also rules
                // out overlap. The slack covers rounding to hundredths but not a whole hundredth:
                // with a maximum of 0.65, a gap of 0.66 still fails.
                EXPECT_GE(gap, ranges.GapMin - 0.0051f) << "wave " << wave << " seed " << seed;
                EXPECT_LE(gap, ranges.GapMax + 0.0051f) << "wave " << wave << " seed " << seed;
                if (span.End > span.Start) {
                    EXPECT_GE(span.End - span.Start, ranges.LongMin - 0.0051f);
                    EXPECT_LE(span.End - span.Start, ranges.LongMax + 0.0051f);
                }
                previous = span.End;
            }
            const int counted = CountWaveNotes(lanes);
            const int size = WaveSizeFor(wave).Notes;
            // Wave 1, with a size of 20, may count 20 or 21.
            EXPECT_GE(counted, size);
            EXPECT_LE(counted, size + 1);
        }
    }
}

TEST(SerenataWaves, CoinValuesFollowTheTable)
{
    struct Row {
        int Wave, Perfect, Good, Tic;
    };
    // Perfect and Good stay at 15 and 5 from wave 30 on, while Tic goes on from 5 to 10 at wave 60
    // and is 30 at both 200 and 5000.
    const Row rows[] = {{0, 3, 1, 1},   {1, 3, 1, 1},   {3, 3, 1, 1},   {4, 5, 1, 1},    {6, 5, 1, 1},
                        {7, 5, 1, 2},   {8, 5, 2, 2},   {10, 7, 2, 2},  {14, 8, 3, 3},   {20, 11, 3, 4},
                        {30, 15, 5, 5}, {33, 15, 5, 5}, {60, 15, 5, 10}, {200, 15, 5, 30}, {5000, 15, 5, 30}};
    for (const Row& row : rows) {
        const SerenataCoinValues values = CoinValuesForWave(row.Wave);
        EXPECT_EQ(values.Perfect, row.Perfect) << "wave " << row.Wave;
        EXPECT_EQ(values.Good, row.Good) << "wave " << row.Wave;
        EXPECT_EQ(values.Tic, row.Tic) << "wave " << row.Wave;
    }
}

// The lists are compared as vectors, so the order of the ids counts as well as their presence. The
// larger run keeps the three ids of the smaller one and adds five.
TEST(SerenataWaves, AFailedRunEarnsTheAchievementsItsCoinsAndWaveReach)
{
    using Ids = std::vector<std::string_view>;
    EXPECT_EQ(SerenataAchievements(0, 1), Ids{});
    EXPECT_EQ(SerenataAchievements(5200, 6), (Ids{"18", "19", "29"}));
    EXPECT_EQ(SerenataAchievements(999, 4), Ids{});
    EXPECT_EQ(SerenataAchievements(100000, 25), (Ids{"18", "19", "20", "21", "22", "23", "29", "30"}));
}

} // namespace
