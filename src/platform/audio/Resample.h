#pragma once
// Sample-rate conversion for clips that do not arrive at the game's rate: a Kaiser-windowed
// sinc, run once when the clip is made, never while it plays.
#include <span>
#include <vector>

namespace Engine::Audio {

// Interleaved frames of `channels` at `fromRate` to `toRate`. The result holds
// round(frames * toRate / fromRate) frames; the band above the lower Nyquist limit is cut.
std::vector<float> Resample(std::span<const float> samples, int channels, int fromRate, int toRate);

} // namespace Engine::Audio
