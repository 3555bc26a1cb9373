#pragma once
// Who the engine runs for: the name that labels its folders, log, downloads and sound
// configuration, the version it reports and the window's title. main() sets them before it
// starts anything; the defaults name no game, so a test or tool without a main of its own
// still gets working folders.
#include <string>

namespace Engine {

struct ApplicationInfo {
    // Lower case and without spaces: it becomes folder and file names.
    std::string Name = "engine";
    std::string Version;
    std::string Title = "Engine";
};

void SetApplication(ApplicationInfo info);
const ApplicationInfo& Application();

} // namespace Engine
