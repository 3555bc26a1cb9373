/*
 * Pins the exact strings that FormatN0 and FormatDecimals return, including ties, sign handling
 * and dropped zeros.
 */
#include "platform/ui/NumberFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

TEST(NumberFormat, ThousandsAreSeparatedByCommasWhateverTheMachine)
{
    struct Case {
        int64_t Value;
        const char* Text;
    };
    // The smallest int64_t has no positive counterpart, so a formatter that simply negated it
    // would overflow.
    const Case cases[] = {
        {0, "0"},           {7, "7"},
        {999, "999"},       {1000, "1,000"},
        {-1500, "-1,500"},  {1234567, "1,234,567"},
        {100000, "100,000"}, {std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const Case& c : cases) EXPECT_EQ(Engine::UI::FormatN0(c.Value), c.Text) << c.Value;
}

TEST(NumberFormat, FractionsRoundHalfAwayFromZeroAndShortFormsDropTrailingZeros)
{
    EXPECT_EQ(Engine::UI::FormatN0(2.5), "3");
    EXPECT_EQ(Engine::UI::FormatN0(-2.5), "-3");
    EXPECT_EQ(Engine::UI::FormatN0(1234.4), "1,234");
    // Rounds to zero, and the minus sign must go with it.
    EXPECT_EQ(Engine::UI::FormatN0(-0.4), "0");

    EXPECT_EQ(Engine::UI::FormatDecimals(1.2, 1), "1.2");
    EXPECT_EQ(Engine::UI::FormatDecimals(3.0, 1), "3");
    // 1.25 is exact in binary, so this is a true tie; 12.05 is not.
    EXPECT_EQ(Engine::UI::FormatDecimals(1.25, 1), "1.3");
    EXPECT_EQ(Engine::UI::FormatDecimals(-0.04, 1), "0");
    EXPECT_EQ(Engine::UI::FormatDecimals(12.05, 2), "12.05");
}

} // namespace
