/*
 * Holds one process-wide ApplicationInfo, built with its defaults on first use and replaced whole
 * by SetApplication.
 */
#include "platform/core/Application.h"

#include <utility>

namespace Engine {
namespace {

ApplicationInfo& Current()
{
    static ApplicationInfo info;
    return info;
}

} // namespace

void SetApplication(ApplicationInfo info) { Current() = std::move(info); }
const ApplicationInfo& Application() { return Current(); }

} // namespace Engine
