#pragma once
// Measuring and levelling the mixes: a K-weighted integrated loudness meter (400 ms blocks,
// 75 % overlap, absolute gate at -70 LUFS and relative gate 10 LU under the ungated level),
// sample peaks, and a limiter that works on the whole file at once, so it looks ahead without
// delaying anything and keeps stems that play together sample-aligned.
#include "Audio.h"

#include <vector>

namespace ZP::Tools {

inline constexpr double MUSIC_LOUDNESS = -16.0; // LUFS of every full mix
inline constexpr double PEAK_CEILING_DB = -1.5; // before encoding; the decoded file stays under -1 dBFS

// Integrated loudness in LUFS; -70 or lower for silence.
double IntegratedLoudness(const StereoBuffer& buffer);
// The loudness of a + b, as two sources playing together are heard.
double IntegratedLoudness(const StereoBuffer& a, const StereoBuffer& b);
// Largest absolute sample of either channel (linear).
float SamplePeak(const StereoBuffer& buffer);

// A gain curve that keeps every one of `signals` (all the same length) under `ceiling`:
// each frame's gain is the least any signal needs there, held a few milliseconds around each
// peak and released smoothly. With `circular` the curve wraps, so a looping file stays seamless.
std::vector<float> LimiterGain(const std::vector<const StereoBuffer*>& signals, float ceiling, bool circular);
void ApplyGain(StereoBuffer& buffer, const std::vector<float>& gain);

// Adds the part of `buffer` past `loopFrames` back onto its start (what a previous pass of
// the loop would still be ringing) and cuts the buffer to `loopFrames`.
void WrapTail(StereoBuffer& buffer, size_t loopFrames);

// A short fade so a file that ends does not end on a click.
void FadeOut(StereoBuffer& buffer, double seconds);

} // namespace ZP::Tools
