#pragma once
// Real frames for a render test: an offscreen GL context of the given size, and afterwards the
// screen size every other test expects.
#include "platform/core/Screen.h"
#include "platform/render/Video.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace ZP::Testing {

inline constexpr const char* NO_OFFSCREEN_GL = "no offscreen GL on this machine";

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

// The fixture for render tests, on top of `Base` (EngineTest, GameTest, ...). Given a size,
// every test starts with an offscreen context of that size, made after Base's set-up, and is
// skipped where there is none; without one, a test starts the video it wants itself. Either
// way the video stops after each test.
template <class Base>
class OffscreenVideoTest : public Base {
protected:
    OffscreenVideoTest() = default;
    OffscreenVideoTest(int width, int height) : _size(std::pair{width, height}) {}

    void SetUp() override
    {
        Base::SetUp();
        if (_size && !StartOffscreenVideo(_size->first, _size->second)) GTEST_SKIP() << NO_OFFSCREEN_GL;
    }
    void TearDown() override
    {
        StopOffscreenVideo();
        Base::TearDown();
    }

private:
    std::optional<std::pair<int, int>> _size;
};

} // namespace ZP::Testing
