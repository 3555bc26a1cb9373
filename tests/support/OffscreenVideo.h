#pragma once
// Real frames for a render test: an offscreen GL context of the given size, and afterwards the
// screen size every other test expects.
#include "platform/core/Screen.h"
#include "platform/render/Video.h"

namespace ZP::Testing {

// False when this machine has no offscreen GL (the test then skips).
inline bool StartOffscreenVideo(int width, int height)
{
    Engine::Video::VideoSettings settings;
    settings.Mode = Engine::Video::Mode::Offscreen;
    settings.Width = width;
    settings.Height = height;
    return Engine::Video::StartVideo(settings);
}

inline void StopOffscreenVideo()
{
    Engine::Video::StopVideo();
    Engine::Screen::SetSize(1280, 720);
}

} // namespace ZP::Testing
