#pragma once
// The screen (window) size in pixels and the sleep time-out. Headless runs use the size the
// command line asks for (default 1280x720).
namespace Engine::Screen {

int Width();
int Height();
void SetSize(int width, int height);

// -1 keeps the display awake; other values are seconds of inactivity before it dims.
inline constexpr int NEVER_SLEEP = -1;
int SleepTimeout();
void SetSleepTimeout(int seconds);

} // namespace Engine::Screen
