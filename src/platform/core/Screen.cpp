/*
 * Keeps the screen size and the sleep time-out in plain globals.
 */
#include "platform/core/Screen.h"

#include <algorithm>

namespace Engine::Screen {
namespace {
int g_width = 1280;
int g_height = 720;
int g_sleepTimeout = NEVER_SLEEP;
} // namespace

int Width() { return g_width; }
int Height() { return g_height; }

void SetSize(int width, int height)
{
    // The size stays at 1 or more because the input code divides by it when it converts points.
    g_width = std::max(1, width);
    g_height = std::max(1, height);
}

int SleepTimeout() { return g_sleepTimeout; }
void SetSleepTimeout(int seconds) { g_sleepTimeout = seconds; }

} // namespace Engine::Screen
