#include "Reverb.h"

#include <array>
#include <cmath>

namespace ZP::Tools {

StereoBuffer RenderRoom(const StereoBuffer& input, const RoomSettings& settings)
{
    constexpr int LINES = 8;
    // Mutually prime lengths between 21 and 61 ms: dense, without a metallic ring.
    static const int baseLengths[LINES] = {1009, 1277, 1511, 1753, 1999, 2281, 2557, 2927};
    // All eight delay lines in one block of memory; each has its own read/write position.
    std::array<size_t, LINES> lengths{}, starts{}, positions{};
    std::array<float, LINES> gains{}, state{};
    size_t total = 0;
    for (int i = 0; i < LINES; ++i) {
        lengths[i] = static_cast<size_t>(std::max(64, static_cast<int>(baseLengths[i] * settings.Size)));
        starts[i] = total;
        total += lengths[i];
        gains[i] = static_cast<float>(std::pow(10.0, -3.0 * static_cast<double>(lengths[i]) / (settings.DecaySeconds * SAMPLE_RATE)));
    }
    std::vector<float> memory(total, 0.0f);
    const float damp = static_cast<float>(settings.HighDamping);
    // Early reflections: a few taps off the walls, spread left and right.
    static const double tapSeconds[] = {0.0071, 0.0113, 0.0167, 0.0219, 0.0283, 0.0347};
    static const float tapGains[] = {0.42f, 0.36f, 0.3f, 0.26f, 0.2f, 0.16f};
    const size_t preDelay = static_cast<size_t>(settings.PreDelaySeconds * SAMPLE_RATE);

    const size_t frames = input.Frames();
    StereoBuffer wet(frames);
    // The early reflections, one tap at a time (a loop the compiler vectorises).
    for (int t = 0; t < 6; ++t) {
        const size_t d = static_cast<size_t>(tapSeconds[t] * SAMPLE_RATE);
        const std::vector<float>& from = t % 2 == 0 ? input.Left : input.Right;
        std::vector<float>& to = t % 2 == 0 ? wet.Left : wet.Right;
        for (size_t n = d; n < frames; ++n) to[n] += tapGains[t] * from[n - d];
    }
    const float scale = 1.0f / std::sqrt(static_cast<float>(LINES));
    float* lines = memory.data();
    for (size_t n = 0; n < frames; ++n) {
        const float inL = n >= preDelay ? input.Left[n - preDelay] * 0.5f : 0.0f;
        const float inR = n >= preDelay ? input.Right[n - preDelay] * 0.5f : 0.0f;
        float out[LINES];
        for (int i = 0; i < LINES; ++i) {
            const float raw = lines[starts[i] + positions[i]];
            state[i] = raw + (state[i] - raw) * damp; // one-pole lowpass: the air and walls take the highs
            out[i] = state[i] * gains[i];
        }
        // Fast Hadamard mix, unitary with the 1/sqrt(8) scale.
        float a0 = out[0] + out[1], a1 = out[0] - out[1], a2 = out[2] + out[3], a3 = out[2] - out[3];
        float a4 = out[4] + out[5], a5 = out[4] - out[5], a6 = out[6] + out[7], a7 = out[6] - out[7];
        float b0 = a0 + a2, b2 = a0 - a2, b1 = a1 + a3, b3 = a1 - a3;
        float b4 = a4 + a6, b6 = a4 - a6, b5 = a5 + a7, b7 = a5 - a7;
        const float mix[LINES] = {b0 + b4, b1 + b5, b2 + b6, b3 + b7, b0 - b4, b1 - b5, b2 - b6, b3 - b7};
        for (int i = 0; i < LINES; ++i) {
            lines[starts[i] + positions[i]] = mix[i] * scale + (i % 2 == 0 ? inL : inR);
            if (++positions[i] == lengths[i]) positions[i] = 0;
        }
        wet.Left[n] += 0.5f * (out[0] - out[2] + out[4] - out[6]);
        wet.Right[n] += 0.5f * (out[1] - out[3] + out[5] - out[7]);
    }
    return wet;
}

} // namespace ZP::Tools
