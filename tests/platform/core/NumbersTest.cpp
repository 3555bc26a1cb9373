/*
 * Pins down the edge cases of float-to-integer rounding and of the shared random generator: ties,
 * range ends, empty ranges and reseeding.
 */
#include "platform/core/Mathf.h"
#include "platform/core/Random.h"

#include <gtest/gtest.h>

using namespace Engine;

TEST(Rounding, TiesGoToTheEvenNeighbourAndCeilingRoundsUp)
{
    const std::pair<float, int32_t> rounded[] = {{2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {0.5f, 0}, {1.4999f, 1}, {2.51f, 3}};
    for (auto [value, expected] : rounded) EXPECT_EQ(Mathf::RoundToInt(value), expected) << value;
    EXPECT_EQ(Mathf::CeilToInt(1.0001f), 2);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
    EXPECT_EQ(Mathf::CeilToInt(0.0f), 0);
}

TEST(GlobalRandom, FloatRangesIncludeBothEndsIntegerRangesExcludeTheTop)
{
    Random::InitState(7);
    bool sawTop = false;
    // With 20000 draws from three values, missing 2 by chance is practically impossible, so a
    // false sawTop means the range stops short.
    for (int i = 0; i < 20000; ++i) {
        const int32_t n = Random::Range(0, 3);
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 3);
        sawTop |= n == 2;
        const float f = Random::Range(1.0f, 2.0f);
        ASSERT_GE(f, 1.0f);
        ASSERT_LE(f, 2.0f);
    }
    EXPECT_TRUE(sawTop);
    // Equal bounds give that bound back, even for integers, where the top is otherwise excluded.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(1.5f, 1.5f), 1.5f);

    // The same seed gives the same sequence.
    Random::InitState(42);
    const float first = Random::Range(0.0f, 1.0f);
    Random::InitState(42);
    EXPECT_EQ(Random::Range(0.0f, 1.0f), first);
}
