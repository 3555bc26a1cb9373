#pragma once
// The online services start and the analytics sink. Events are appended as JSON lines to a
// local file (analytics.jsonl in the data folder), one object per event:
//   {"time":"2024-05-01T12:00:00.000Z","environment":"production","event":"...","parameters":{...}}
// Parameters keep the order the caller built them in.
//
// Events sent before the services start are still written, with an empty environment: they
// are real play data, and dropping them would hide a start-up order bug instead of showing it.
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Engine::Services {

// Records the environment name and opens the analytics sink. `done` never runs inside this
// call: it is posted to the main thread (MainThread::Post) and runs on a later frame, with
// the reason as text when the sink cannot be opened.
void InitializeAsync(std::string environment, std::function<void(std::optional<std::string> error)> done);

// True once a start has opened the sink.
bool IsInitialized();
// The environment of the last start; empty before one.
std::string Environment();

} // namespace Engine::Services

namespace Engine::Analytics {

using Clock = std::function<std::chrono::system_clock::time_point()>;
// Receives each written line; the place where an HTTP uploader hooks in when one is configured.
using Forwarder = std::function<void(std::string_view line)>;

// Appends one event and flushes it. A name that is not an identifier (1 to 64 ASCII letters,
// digits or underscores) or parameters that are not an object (null counts as no parameters)
// are logged and dropped; while the sink cannot be written its events are dropped, with one
// log line until it works again.
void CustomEvent(std::string_view name, const nlohmann::ordered_json& parameters);

// The sink file; an empty path means Paths::AnalyticsFile(), resolved when the sink opens
// (at the services start or the first event).
void SetSinkFile(std::filesystem::path file);
std::filesystem::path SinkFile();

void SetForwarder(Forwarder forwarder);

// Null goes back to the system clock.
void SetClockForTesting(Clock clock);
// Closes the sink and forgets the start, the sink file, the clock and the forwarder.
void ResetForTesting();

// UTC, ISO 8601 with milliseconds: "2024-05-01T12:00:00.123Z".
std::string FormatTimestamp(std::chrono::system_clock::time_point time);

} // namespace Engine::Analytics
