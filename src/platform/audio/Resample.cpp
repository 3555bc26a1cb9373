#include "platform/audio/Resample.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace Engine::Audio {
namespace {

// Zero crossings of the kernel on each side and the Kaiser shape: about 90 dB of stop band.
constexpr double ZERO_CROSSINGS = 16.0;
constexpr double KAISER_BETA = 9.0;
// The pass band ends a little below Nyquist, leaving room for the transition.
constexpr double PASS_BAND = 0.95;
// Fractional positions tabulated between two input samples; positions between are interpolated.
constexpr int PHASES = 256;

double Sinc(double x)
{
    if (std::abs(x) < 1e-12) return 1.0;
    const double px = std::numbers::pi * x;
    return std::sin(px) / px;
}

double Kaiser(double x) // x in [-1, 1]
{
    const double inside = 1.0 - x * x;
    if (inside <= 0.0) return 0.0;
    return std::cyl_bessel_i(0.0, KAISER_BETA * std::sqrt(inside)) / std::cyl_bessel_i(0.0, KAISER_BETA);
}

// Rows of normalised weights, one per tabulated phase: row p weighs the input samples around
// an output that falls p / PHASES of the way past input sample `centre`.
struct Kernel {
    int HalfTaps = 0;
    std::vector<float> Rows; // (PHASES + 1) rows of 2 * HalfTaps weights

    Kernel(double cutoff)
    {
        const double radius = ZERO_CROSSINGS / cutoff;
        HalfTaps = static_cast<int>(std::ceil(radius));
        const int taps = 2 * HalfTaps;
        Rows.resize(static_cast<size_t>(PHASES + 1) * taps);
        for (int p = 0; p <= PHASES; ++p) {
            const double fraction = static_cast<double>(p) / PHASES;
            float* row = &Rows[static_cast<size_t>(p) * taps];
            double sum = 0.0;
            for (int j = 0; j < taps; ++j) {
                const double distance = fraction + HalfTaps - 1 - j;
                const double weight =
                    std::abs(distance) >= radius ? 0.0 : cutoff * Sinc(cutoff * distance) * Kaiser(distance / radius);
                row[j] = static_cast<float>(weight);
                sum += weight;
            }
            // Unity gain at every phase, so a constant stays constant.
            for (int j = 0; j < taps; ++j) row[j] = static_cast<float>(row[j] / sum);
        }
    }
};

} // namespace

std::vector<float> Resample(std::span<const float> samples, int channels, int fromRate, int toRate)
{
    if (channels <= 0 || fromRate <= 0 || toRate <= 0) return {};
    const int64_t inFrames = static_cast<int64_t>(samples.size()) / channels;
    if (fromRate == toRate) return {samples.begin(), samples.begin() + inFrames * channels};
    const int64_t outFrames = (inFrames * toRate + fromRate / 2) / fromRate;
    const Kernel kernel(PASS_BAND * std::min(1.0, static_cast<double>(toRate) / fromRate));
    const int taps = 2 * kernel.HalfTaps;

    std::vector<float> out(static_cast<size_t>(outFrames * channels));
    for (int64_t i = 0; i < outFrames; ++i) {
        // The exact input position i * from / to, as a whole sample and a fraction.
        const int64_t numerator = i * fromRate;
        const int64_t centre = numerator / toRate;
        const double phase = static_cast<double>(numerator % toRate) / toRate * PHASES;
        const int row = std::min(static_cast<int>(phase), PHASES - 1);
        const float blend = static_cast<float>(phase - row);
        const float* a = &kernel.Rows[static_cast<size_t>(row) * taps];
        const float* b = a + taps;
        const int64_t first = centre - kernel.HalfTaps + 1;
        for (int c = 0; c < channels; ++c) {
            float sum = 0.0f;
            for (int j = 0; j < taps; ++j) {
                const int64_t at = first + j;
                if (at < 0 || at >= inFrames) continue;
                const float weight = a[j] + (b[j] - a[j]) * blend;
                sum += weight * samples[static_cast<size_t>(at * channels + c)];
            }
            out[static_cast<size_t>(i * channels + c)] = sum;
        }
    }
    return out;
}

} // namespace Engine::Audio
