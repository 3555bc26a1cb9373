#pragma once
// Sounds the content build synthesises.
#include <cstdint>
#include <vector>

namespace ZP::Tools {

inline constexpr int SAMPLE_RATE = 48000;

struct StereoBuffer {
    std::vector<float> Left;
    std::vector<float> Right;
};

// The boot sound: a strummed guitar chord answered by a bright arpeggio, about 1.6 s.
StereoBuffer RenderBootChime();

// 16-bit PCM RIFF WAVE at SAMPLE_RATE, peak-normalised to -1 dBFS.
std::vector<uint8_t> EncodeWav(const StereoBuffer& buffer);

} // namespace ZP::Tools
