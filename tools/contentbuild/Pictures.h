#pragma once
// Pictures the game fetches as remote "image" assets, drawn by code like its sprites:
//   share_bg   the share card's background behind its texts (a warm evening sky with
//              papel picado and sun rays), PICTURE_SIZE square
#include "platform/render/Capture.h"

#include <string>
#include <vector>

namespace ZP::Tools {

inline constexpr int PICTURE_SIZE = 1024;

struct Picture {
    std::string Key;
    std::string File; // relative to the content folder
    Engine::Capture::Image (*Draw)();
};

const std::vector<Picture>& Pictures();
Engine::Capture::Image DrawShareBackground();

} // namespace ZP::Tools
