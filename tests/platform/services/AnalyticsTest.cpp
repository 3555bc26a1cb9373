/*
 * Checks that analytics events end up as one JSON object per line in a sink file, with a fixed
 * clock so that whole lines can be compared. The sink, clock, forwarder and service state are
 * global, so the fixture resets them before and after each of its tests. Starting the services is
 * asynchronous: the completion is queued for the main thread and runs when the test drains that
 * queue. Bad events and an unwritable sink are expected to leave a log line and not to throw.
 */
#include "platform/services/Analytics.h"

#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace std::chrono;
using Json = nlohmann::ordered_json;

// 2024-05-01T12:00:00.123Z
const system_clock::time_point FIXED_TIME = sys_days{2024y / May / 1} + 12h + 123ms;

class AnalyticsSink : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Nothing in the fixture creates the "data" folder, so writing the first event has to.
        _file = _dir / "data" / "analytics.jsonl";
        // Leftover work from an earlier test runs before the reset, so it can't change the fresh
        // state. The sink and clock come after the reset, so it can't undo them.
        Engine::MainThread::Drain();
        Engine::Analytics::ResetForTesting();
        Engine::Analytics::SetSinkFile(_file);
        Engine::Analytics::SetClockForTesting([] { return FIXED_TIME; });
    }
    void TearDown() override
    {
        Engine::Analytics::ResetForTesting();
        Engine::MainThread::Drain();
    }

    std::vector<std::string> Lines() const
    {
        // If the file was never created the stream fails to open and the result is an empty list,
        // not an error.
        std::ifstream in(_file);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // Starts the services and returns what their completion reported.
    static std::optional<std::string> Start(std::string environment)
    {
        // The outer optional tells whether the completion ran at all, the inner one whether it
        // carried an error. Both are needed, since success is reported as nullopt.
        std::optional<std::optional<std::string>> reported;
        // The callback holds a reference to the local above, so it has to run before this function
        // returns; the Drain below sees to that.
        Engine::Services::InitializeAsync(std::move(environment), [&](std::optional<std::string> error) { reported = error; });
        EXPECT_FALSE(reported) << "completion ran inside the start call";
        Engine::MainThread::Drain();
        EXPECT_TRUE(reported);
        // A completion that did not run comes back as an error text, so a caller that expects
        // nullopt fails too.
        return reported.value_or("no completion");
    }

    ZP::Testing::ScratchDir _dir{"zp-analytics"};
    std::filesystem::path _file;
};

TEST_F(AnalyticsSink, EventsAreJsonLinesWithTimeEnvironmentNameAndOrderedParameters)
{
    // Sent before the start, so its environment is empty; null parameters are written as {}.
    Engine::Analytics::CustomEvent("EarlyEvent", nullptr);
    EXPECT_EQ(Start("production"), std::nullopt);
    EXPECT_TRUE(Engine::Services::IsInitialized());
    EXPECT_EQ(Engine::Services::Environment(), "production");

    std::vector<std::string> forwarded;
    // Installed after EarlyEvent, so it sees the lines from the second on, which is why the last
    // check skips the first expected line.
    Engine::Analytics::SetForwarder([&](std::string_view line) { forwarded.emplace_back(line); });
    Engine::Analytics::CustomEvent("StageCompleted", Json{{"title", "Guadalajara"},
                                                          {"type", "normal"},
                                                          {"run_performance", "A"},
                                                          {"serenata_performance", "B"},
                                                          {"is_perfect", true}});
    Engine::Analytics::CustomEvent("EndlessAdventure", Json{{"wave", 3}, {"coins", 120}});
    // Outside text that is not UTF-8 is written, not thrown on.
    Engine::Analytics::CustomEvent("UnlockSkin", Json{{"name", "Charro\xff"}});

    // Parameters keep the order in which they were given, because this Json type is ordered. The
    // last line is an ordinary literal, as a raw string would not turn \xEF\xBF\xBD into bytes:
    // they are U+FFFD, put in place of the invalid 0xFF.
    const std::vector<std::string> expected = {
        R"({"time":"2024-05-01T12:00:00.123Z","environment":"","event":"EarlyEvent","parameters":{}})",
        R"({"time":"2024-05-01T12:00:00.123Z","environment":"production","event":"StageCompleted","parameters":{"title":"Guadalajara","type":"normal","run_performance":"A","serenata_performance":"B","is_perfect":true}})",
        R"({"time":"2024-05-01T12:00:00.123Z","environment":"production","event":"EndlessAdventure","parameters":{"wave":3,"coins":120}})",
        "{\"time\":\"2024-05-01T12:00:00.123Z\",\"environment\":\"production\",\"event\":\"UnlockSkin\",\"parameters\":{\"name\":\"Charro\xEF\xBF\xBD\"}}",
    };
    EXPECT_EQ(Lines(), expected);
    EXPECT_EQ(forwarded, std::vector<std::string>(expected.begin() + 1, expected.end()));
}

TEST_F(AnalyticsSink, BadEventsAreLoggedAndDropped)
{
    // One over the limit: 65 characters are refused here, and 64 are accepted at the end of the
    // test.
    const std::string tooLong(65, 'a');
    // The first five rows have a bad name with good parameters, the other three a good name with
    // parameters that are not an object, so each row has a single reason to be refused.
    const std::pair<std::string_view, Json> cases[] = {
        {"", Json::object()},
        {"Stage Completed", Json::object()},
        {"Stage-Completed", Json::object()},
        {"Canción", Json::object()},
        {tooLong, Json::object()},
        {"StageCompleted", Json::array({1, 2})},
        {"StageCompleted", Json("title")},
        {"StageCompleted", Json(5)},
    };
    for (const auto& [name, parameters] : cases) {
        SCOPED_TRACE(std::string(name));
        Engine::Log::Capture log;
        Engine::Analytics::CustomEvent(name, parameters);
        EXPECT_TRUE(log.Contains("ZP-Error: Analytics event"));
    }
    // Refused events don't even create the file, so the single line counted below comes from the
    // valid event alone.
    EXPECT_FALSE(std::filesystem::exists(_file));
    Engine::Analytics::CustomEvent(std::string(64, 'a'), Json::object());
    EXPECT_EQ(Lines().size(), 1u);
}

TEST_F(AnalyticsSink, UnwritableSinkFailsTheStartAndDropsEventsWithOneLogLine)
{
    // A directory at the sink's path can't be opened as a file for writing, which makes the sink
    // fail without touching permissions.
    std::filesystem::create_directories(_dir / "a_folder");
    Engine::Analytics::SetSinkFile(_dir / "a_folder");
    const auto error = Start("production");
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("a_folder"), std::string::npos) << *error;
    EXPECT_FALSE(Engine::Services::IsInitialized());

    // Capture begins after the failed start, so only lines from the three events count. They must
    // add up to one, or a lasting failure would fill the log.
    Engine::Log::Capture log;
    for (int i = 0; i < 3; ++i) Engine::Analytics::CustomEvent("EndlessAdventure", Json{{"wave", i}});
    EXPECT_EQ(std::count_if(log.Lines().begin(), log.Lines().end(),
                            [](const std::string& line) { return line.find("Analytics sink unavailable") != std::string::npos; }),
              1);

    // Once the sink can be written again, events go to it.
    Engine::Analytics::SetSinkFile(_file);
    // The services are still not started here; a working sink is enough for the event to be
    // written.
    Engine::Analytics::CustomEvent("EndlessAdventure", Json{{"wave", 4}});
    EXPECT_EQ(Lines().size(), 1u);
}

TEST(AnalyticsTimestamp, IsUtcIso8601WithMilliseconds)
{
    // One millisecond before the epoch has to round down to the previous second, giving 59.999 in
    // 1969. The leap day case has 999 µs beyond its last millisecond, and they are cut off:
    // rounding up would move the text to 1 March.
    const std::pair<system_clock::time_point, const char*> cases[] = {
        {system_clock::time_point{}, "1970-01-01T00:00:00.000Z"},
        {system_clock::time_point{} - 1ms, "1969-12-31T23:59:59.999Z"},
        {sys_days{2024y / February / 29} + 23h + 59min + 59s + 999ms + 999us, "2024-02-29T23:59:59.999Z"},
        {FIXED_TIME, "2024-05-01T12:00:00.123Z"},
    };
    for (const auto& [time, text] : cases) EXPECT_EQ(Engine::Analytics::FormatTimestamp(time), text);
}

} // namespace
