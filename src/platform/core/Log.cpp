/*
 * Copies each line to the open captures, then passes it to standard error unless quiet is set. One
 * mutex covers the capture list, the quiet flag and the writing of a line. The shared state sits
 * in function-local statics, so it exists whenever the first caller needs it.
 */
#include "platform/core/Log.h"

#include "platform/core/Application.h"

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <mutex>

namespace Engine::Log {
namespace {

std::mutex& LogMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<Capture*>& Captures()
{
    static std::vector<Capture*> captures;
    return captures;
}

bool& Quiet()
{
    static bool quiet = false;
    return quiet;
}

spdlog::logger& Logger()
{
    // The name is read once, at the first line that is not silenced, so a later SetApplication
    // does not rename the logger.
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto made = spdlog::stderr_logger_mt(Application().Name);
        made->set_pattern("%v");
        made->flush_on(spdlog::level::info);
        return made;
    }();
    return *logger;
}

} // namespace

void Write(std::string_view line)
{
    // Worker threads (downloads) may log too; the lock keeps lines whole.
    std::lock_guard lock(LogMutex());
    for (Capture* capture : Captures()) capture->_lines.emplace_back(line);
    // Passed as an argument, not as the format, so braces in the line print as they are.
    if (!Quiet()) Logger().info("{}", line);
}

void SetQuiet(bool quiet)
{
    std::lock_guard lock(LogMutex());
    Quiet() = quiet;
}

Capture::Capture()
{
    std::lock_guard lock(LogMutex());
    Captures().push_back(this);
}

Capture::~Capture()
{
    std::lock_guard lock(LogMutex());
    auto& all = Captures();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

bool Capture::Contains(std::string_view text) const
{
    return std::any_of(_lines.begin(), _lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

} // namespace Engine::Log
