// The rule that picks the menu's lighting variation for the hour of the day.
#include "mainmenu/visuals/TimeAmbience.h"

#include <gtest/gtest.h>

#include <vector>

using ZP::Mainmenu::PickVariation;

TEST(MenuLightingByTheHour, EachHourTakesTheLatestStartNotAfterIt)
{
    const std::vector<int32_t> starts = {6, 12, 18, 21};
    struct Case {
        int Hour;
        int Expected;
    };
    // 20:59 is still hour 20; before 06:00 the night that began at 21 goes on.
    const Case cases[] = {{3, 3}, {0, 3}, {5, 3}, {6, 0}, {11, 0}, {12, 1}, {17, 1}, {18, 2}, {20, 2}, {21, 3}, {23, 3}};
    for (const Case& c : cases) EXPECT_EQ(PickVariation(starts, c.Hour), c.Expected) << "hour " << c.Hour;
}

TEST(MenuLightingByTheHour, AStartAtMidnightCountsOnlyAsTheFirstVariation)
{
    // Placed first it covers the early hours until the next start...
    const std::vector<int32_t> first = {0, 6, 12, 18};
    EXPECT_EQ(PickVariation(first, 0), 0);
    EXPECT_EQ(PickVariation(first, 5), 0);
    EXPECT_EQ(PickVariation(first, 6), 1);
    EXPECT_EQ(PickVariation(first, 23), 3);
    // ...placed elsewhere no hour reaches it.
    const std::vector<int32_t> elsewhere = {6, 0, 12, 18};
    for (int hour = 0; hour < 24; ++hour) EXPECT_NE(PickVariation(elsewhere, hour), 1) << "hour " << hour;
    EXPECT_EQ(PickVariation(elsewhere, 3), 0);
}

TEST(MenuLightingByTheHour, EqualStartsGoToTheFirstListedAndNoneGivesNothing)
{
    const std::vector<int32_t> twins = {8, 20, 20};
    EXPECT_EQ(PickVariation(twins, 21), 1);
    EXPECT_EQ(PickVariation(twins, 2), 1);
    EXPECT_EQ(PickVariation(std::vector<int32_t>{}, 12), -1);
    EXPECT_EQ(PickVariation(std::vector<int32_t>{9}, 3), 0);
}
