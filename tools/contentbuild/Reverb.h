#pragma once
// A room: early reflections and an eight-line feedback delay network with frequency-dependent
// decay, the size of a small courtyard where a mariachi plays.
#include "Audio.h"

namespace ZP::Tools {

struct RoomSettings {
    double DecaySeconds = 1.5;   // T60 at low and middle frequencies
    double HighDamping = 0.35;   // 0 keeps the highs as long as the lows; towards 1 darkens the tail
    double PreDelaySeconds = 0.014;
    double Size = 1.0;           // scales the delay lengths
};

// The wet signal of `input`, as long as `input`: the caller leaves room for the tail.
StereoBuffer RenderRoom(const StereoBuffer& input, const RoomSettings& settings);

} // namespace ZP::Tools
