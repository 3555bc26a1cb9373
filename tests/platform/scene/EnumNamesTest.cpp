/*
 * Checks a constexpr table that ties enum values to names, first by calling it directly and then
 * through Reflector. The direct tests go both ways: from text to value with Find, Parse and
 * ParseOr, and from value to text with Name. The last test puts the same enum in a small struct
 * and runs one Reflect method in read mode and in write mode. The tests share only the constant
 * table, so they can run in any order.
 */
#include "platform/core/Log.h"
#include "platform/scene/EnumNames.h"
#include "platform/scene/Reflect.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace Engine;

namespace {

// Gaps, a negative value and an alias, so a table that indexed by value would show.
enum class Weather : int { Stormy = -2, Sunny = 0, Rainy = 3 };
// The rows are deliberately not in numeric order, and Rainy has two. When a value is written the
// earlier row wins, so moving "Wet" above "Rainy" would change what is saved.
constexpr auto WEATHER = MakeEnumNames<Weather>(
    {{Weather::Sunny, "Sunny"}, {Weather::Rainy, "Rainy"}, {Weather::Stormy, "Stormy"}, {Weather::Rainy, "Wet"}});

// These two sit in the enum's own namespace, so argument-dependent lookup can find them from
// templates in headers included above.
bool EnumFromName(std::string_view name, Weather& value) { return WEATHER.Parse(name, value); }
const char* EnumName(Weather value) { return WEATHER.Name(value); }

// These run while compiling, so Find and Name have to stay usable in constant expressions or the
// build stops here.
static_assert(NamedEnum<Weather>);
static_assert(WEATHER.Find("Stormy") == Weather::Stormy);
static_assert(std::string_view(WEATHER.Name(Weather::Rainy)) == "Rainy");

TEST(EnumNames, NamesReadBackAsTheirValues)
{
    struct Case {
        const char* Name;
        Weather Value;
        const char* WrittenAs;
    };
    const Case cases[] = {
        {"Sunny", Weather::Sunny, "Sunny"},
        {"Rainy", Weather::Rainy, "Rainy"},
        {"Stormy", Weather::Stormy, "Stormy"},
        {"Wet", Weather::Rainy, "Rainy"}, // an alias reads, the first name writes
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WEATHER.Find(c.Name), c.Value) << c.Name;
        Weather parsed = Weather::Sunny;
        EXPECT_TRUE(WEATHER.Parse(c.Name, parsed)) << c.Name;
        EXPECT_EQ(parsed, c.Value) << c.Name;
        EXPECT_EQ(WEATHER.ParseOr(c.Name, Weather::Stormy), c.Value) << c.Name;
        EXPECT_STREQ(WEATHER.Name(c.Value), c.WrittenAs) << c.Name;
    }
}

TEST(EnumNames, AnUnknownNameGivesTheFallbackAndLeavesTheValue)
{
    // Near misses: other case, stray spaces, a prefix, a longer word, and digits. "3" is Rainy's
    // number, but as text it is not a name.
    for (const char* name : {"", "sunny", "SUNNY", "Sunny ", " Sunny", "Sun", "SunnyDay", "0", "3"}) {
        EXPECT_EQ(WEATHER.Find(name), std::nullopt) << '"' << name << '"';
        // Starts as Rainy while the fallback is Stormy, so a failed Parse that wrote either the
        // fallback or the zero value Sunny would show.
        Weather value = Weather::Rainy;
        EXPECT_FALSE(WEATHER.Parse(name, value)) << '"' << name << '"';
        EXPECT_EQ(value, Weather::Rainy) << '"' << name << '"';
        EXPECT_EQ(WEATHER.ParseOr(name, Weather::Stormy), Weather::Stormy) << '"' << name << '"';
    }
}

TEST(EnumNames, AValueTheTableDoesNotListHasTheFallbackName)
{
    // -1, 1 and 2 fall in the gaps between listed values, 4 and 99 lie past the largest. The cast
    // is well defined because the enum has int as its fixed underlying type.
    for (int number : {-1, 1, 2, 4, 99}) {
        const auto value = static_cast<Weather>(number);
        EXPECT_STREQ(WEATHER.Name(value), "") << number;
        EXPECT_STREQ(WEATHER.Name(value, "Cloudy"), "Cloudy") << number;
    }
    EXPECT_STREQ(WEATHER.Name(Weather::Sunny, "Cloudy"), "Sunny") << "the fallback is only for unlisted values";
}

TEST(EnumNames, IteratesInTheOrderListed)
{
    std::vector<std::string> names;
    std::vector<Weather> values;
    // The alias is an entry of its own, so Rainy comes up twice and the size is 4 for three
    // distinct values.
    for (auto [value, name] : WEATHER) {
        values.push_back(value);
        names.emplace_back(name);
    }
    EXPECT_EQ(WEATHER.size(), 4u);
    EXPECT_EQ(names, (std::vector<std::string>{"Sunny", "Rainy", "Stormy", "Wet"}));
    EXPECT_EQ(values, (std::vector<Weather>{Weather::Sunny, Weather::Rainy, Weather::Stormy, Weather::Rainy}));
}

struct Forecast {
    Weather Today = Weather::Sunny;
    void Reflect(Reflector& r) { r.Field("today", Today); }
};

// Reflect reads and writes a named enum through the table: names, numbers the table lists,
// and a log line for anything else, which keeps the default.
TEST(EnumNames, ReflectedFieldsGoThroughTheTable)
{
    struct Case {
        Json Value;
        Weather Expected;
        const char* Logged; // empty: nothing logged
    };
    const Case cases[] = {
        {"Stormy", Weather::Stormy, ""},
        {"Wet", Weather::Rainy, ""},
        {3, Weather::Rainy, ""},
        {-2, Weather::Stormy, ""},
        {"Foggy", Weather::Sunny, "field 'today': unknown name \"Foggy\""},
        {1, Weather::Sunny, "field 'today': no such value 1"},
        {true, Weather::Sunny, "field 'today': expected a name or an integer"},
    };
    for (const Case& c : cases) {
        Json node = {{"today", c.Value}};
        Forecast forecast;
        // A new capture and a new reader for each case, so a message or an error count from an
        // earlier row can't satisfy a later one.
        Log::Capture log;
        Reflector reader(Reflector::Mode::Read, node, nullptr, "forecast.json");
        forecast.Reflect(reader);
        EXPECT_EQ(forecast.Today, c.Expected) << c.Value.dump();
        if (*c.Logged) {
            EXPECT_EQ(reader.ErrorCount(), 1) << c.Value.dump();
            EXPECT_TRUE(log.Contains(c.Logged)) << c.Value.dump();
        } else {
            EXPECT_EQ(reader.ErrorCount(), 0) << c.Value.dump();
            EXPECT_TRUE(log.Lines().empty()) << c.Value.dump();
        }
    }

    // Writing starts from an empty Json and uses the first name, so a Rainy that was read from
    // "Wet" or 3 would also be saved as "Rainy".
    Json written;
    Forecast rainy{Weather::Rainy};
    Reflector writer(Reflector::Mode::Write, written, nullptr, "forecast");
    rainy.Reflect(writer);
    EXPECT_EQ(written, (Json{{"today", "Rainy"}}));
}

} // namespace
