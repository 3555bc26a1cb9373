#pragma once
// The window and its GL context: a desktop window, an offscreen surface (real rendering
// without a display, for screenshots), or nothing at all (headless: the null backend still
// computes bounds and visibility). main() starts it before the first frame.
#include <filesystem>
#include <optional>
#include <string>

namespace Engine::Video {

enum class Mode { Headless, Offscreen, Window };

struct VideoSettings {
    Video::Mode Mode = Mode::Headless;
    int Width = 1280;
    int Height = 720;
    bool Fullscreen = false;
    // Empty: the application's title (Engine::Application()).
    std::string Title;
    // Write a PNG of the first frame rendered at or after ScreenshotAt seconds of game time, then quit.
    std::optional<std::filesystem::path> Screenshot;
    double ScreenshotAt = 0.0;
};

// False (after a log line naming --headless and --offscreen) when no GL context can be made.
bool StartVideo(const VideoSettings& settings);
void StopVideo();
// Window mode: handles pending window and input events. False once the player closed the window.
bool PumpEvents();
// The mode running now (Headless before StartVideo and after StopVideo).
Mode CurrentMode();

} // namespace Engine::Video
