#include "platform/services/Analytics.h"

#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/Paths.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <mutex>
#include <system_error>

namespace Engine {
namespace {

struct SinkState {
    std::mutex Mutex;
    std::string Environment;
    bool Initialized = false;
    std::filesystem::path ConfiguredFile; // empty: the data folder's default
    std::filesystem::path OpenFile;
    std::ofstream Out;
    bool FailureLogged = false;
    Analytics::Clock Clock;
    Analytics::Forwarder Forwarder;
};

SinkState& State()
{
    static SinkState state;
    return state;
}

std::filesystem::path ResolvedFile(const SinkState& state)
{
    return state.ConfiguredFile.empty() ? Paths::AnalyticsFile() : state.ConfiguredFile;
}

// Opens the sink unless it is already open on the right file. Caller holds the lock.
std::optional<std::string> OpenSinkLocked(SinkState& state)
{
    const std::filesystem::path file = ResolvedFile(state);
    if (state.Out.is_open() && state.OpenFile == file) return std::nullopt;
    state.Out.close();
    state.Out.clear();

    std::error_code error;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
    if (error) return fmt::format("cannot create folder {} ({})", file.parent_path().string(), error.message());
    state.Out.open(file, std::ios::out | std::ios::app | std::ios::binary);
    if (!state.Out) {
        state.Out.clear();
        return fmt::format("cannot open {} ({})", file.string(), std::strerror(errno));
    }
    state.OpenFile = file;
    return std::nullopt;
}

void CloseSinkLocked(SinkState& state)
{
    state.Out.close();
    state.Out.clear();
    state.OpenFile.clear();
}

// Event names are identifiers the game spells out ("StageCompleted"); anything else is a bug
// or outside text, and would make the sink hard to query.
constexpr size_t MAX_EVENT_NAME = 64;

bool IsEventName(std::string_view name)
{
    if (name.empty() || name.size() > MAX_EVENT_NAME) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// Logs a sink failure once until the sink works again, so a full disk does not flood the log.
void LogSinkFailureLocked(SinkState& state, std::string_view reason)
{
    if (!state.FailureLogged) Log::Error("Analytics sink unavailable, events are dropped: {}", reason);
    state.FailureLogged = true;
}

std::chrono::system_clock::time_point NowLocked(const SinkState& state)
{
    return state.Clock ? state.Clock() : std::chrono::system_clock::now();
}

} // namespace

namespace Services {

void InitializeAsync(std::string environment, std::function<void(std::optional<std::string> error)> done)
{
    std::optional<std::string> error;
    {
        auto& state = State();
        std::lock_guard lock(state.Mutex);
        state.Environment = std::move(environment);
        // Reopen so a data folder chosen after an early event takes effect.
        CloseSinkLocked(state);
        error = OpenSinkLocked(state);
        state.Initialized = !error.has_value();
    }
    if (done) MainThread::Post([done = std::move(done), error = std::move(error)] { done(error); });
}

bool IsInitialized()
{
    auto& state = State();
    std::lock_guard lock(state.Mutex);
    return state.Initialized;
}

std::string Environment()
{
    auto& state = State();
    std::lock_guard lock(state.Mutex);
    return state.Environment;
}

} // namespace Services

namespace Analytics {

void CustomEvent(std::string_view name, const nlohmann::ordered_json& parameters)
{
    if (!IsEventName(name)) {
        Log::Error("Analytics event {:?} dropped: the name is not an identifier", name);
        return;
    }
    if (!parameters.is_null() && !parameters.is_object()) {
        Log::Error("Analytics event {:?} dropped: parameters are not an object", name);
        return;
    }

    auto& state = State();
    std::string line;
    Forwarder forwarder;
    {
        std::lock_guard lock(state.Mutex);
        nlohmann::ordered_json event;
        event["time"] = FormatTimestamp(NowLocked(state));
        event["environment"] = state.Environment;
        event["event"] = std::string(name);
        event["parameters"] = parameters.is_null() ? nlohmann::ordered_json::object() : parameters;
        // Text from outside (titles, names) may not be valid UTF-8; the default handler throws.
        line = event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);

        if (auto error = OpenSinkLocked(state)) {
            LogSinkFailureLocked(state, *error);
            return;
        }
        state.Out << line << '\n';
        state.Out.flush();
        if (!state.Out) {
            LogSinkFailureLocked(state, fmt::format("cannot write {}", state.OpenFile.string()));
            CloseSinkLocked(state);
            return;
        }
        state.FailureLogged = false;
        forwarder = state.Forwarder;
    }
    // Outside the lock, so a forwarder may itself log or send events.
    if (forwarder) forwarder(line);
}

void SetSinkFile(std::filesystem::path file)
{
    auto& state = State();
    std::lock_guard lock(state.Mutex);
    state.ConfiguredFile = std::move(file);
    CloseSinkLocked(state);
    state.FailureLogged = false;
}

std::filesystem::path SinkFile()
{
    auto& state = State();
    std::lock_guard lock(state.Mutex);
    return ResolvedFile(state);
}

void SetForwarder(Forwarder forwarder)
{
    auto& state = State();
    std::lock_guard lock(state.Mutex);
    state.Forwarder = std::move(forwarder);
}

void SetClockForTesting(Clock clock)
{
    auto& state = State();
    std::lock_guard lock(state.Mutex);
    state.Clock = std::move(clock);
}

void ResetForTesting()
{
    auto& state = State();
    std::lock_guard lock(state.Mutex);
    CloseSinkLocked(state);
    state.Environment.clear();
    state.Initialized = false;
    state.ConfiguredFile.clear();
    state.FailureLogged = false;
    state.Clock = nullptr;
    state.Forwarder = nullptr;
}

std::string FormatTimestamp(std::chrono::system_clock::time_point time)
{
    using namespace std::chrono;
    // floor, not a cast, so times before 1970 land on the right day and millisecond.
    const auto millis = floor<milliseconds>(time);
    const auto day = floor<days>(millis);
    const year_month_day date{day};
    const hh_mm_ss<milliseconds> clock{millis - day};
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), clock.hours().count(),
                       clock.minutes().count(), clock.seconds().count(), clock.subseconds().count());
}

} // namespace Analytics
} // namespace Engine
