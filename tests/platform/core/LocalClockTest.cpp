// The local time of day and its override (tests, `--clock HH:MM`).
#include "platform/core/LocalClock.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

// SetOverride is static and its value outlasts the test that set it, so TearDown clears it even
// when an assertion ended the test early.
class LocalClockOverride : public ::testing::Test {
protected:
    void TearDown() override { LocalClock::SetOverride(std::nullopt); }
};

} // namespace

TEST(LocalClock, ParsesTwentyFourHourTimesAndRefusesTheRest)
{
    struct Case {
        const char* Text;
        std::optional<LocalClock::TimeOfDay> Expected;
    };
    // The hour may have one digit (6:30) but the minute needs two (12:5 is refused). 24:00 and
    // 12:60 lie one step past the largest hour and minute.
    const Case cases[] = {{"06:00", LocalClock::TimeOfDay{6, 0}}, {"6:30", LocalClock::TimeOfDay{6, 30}},
                          {"23:59", LocalClock::TimeOfDay{23, 59}}, {"00:00", LocalClock::TimeOfDay{0, 0}},
                          {"24:00", std::nullopt}, {"12:60", std::nullopt}, {"12:5", std::nullopt},
                          {"-1:00", std::nullopt}, {"12", std::nullopt}, {"ab:cd", std::nullopt},
                          {"", std::nullopt}, {"123:00", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(LocalClock::Parse(c.Text), c.Expected) << c.Text;
}

TEST_F(LocalClockOverride, AnOverrideIsTheTimeUntilCleared)
{
    LocalClock::SetOverride(LocalClock::TimeOfDay{20, 59});
    EXPECT_EQ(LocalClock::Now(), (LocalClock::TimeOfDay{20, 59}));
    LocalClock::SetOverride(std::nullopt);
    EXPECT_FALSE(LocalClock::Override());
    // With no override the value comes from the real clock, so only its range can be checked.
    const LocalClock::TimeOfDay now = LocalClock::Now();
    EXPECT_GE(now.Hour, 0);
    EXPECT_LT(now.Hour, 24);
}

TEST_F(LocalClockOverride, ATimeOutsideTheDayIsLoggedAndClearsTheOverride)
{
    // A valid override goes in first; otherwise an empty result below would not show that the bad
    // time cleared anything.
    LocalClock::SetOverride(LocalClock::TimeOfDay{7, 0});
    Log::Capture log;
    LocalClock::SetOverride(LocalClock::TimeOfDay{25, 0});
    EXPECT_FALSE(LocalClock::Override());
    EXPECT_TRUE(log.Contains("is not a time of day"));
}
