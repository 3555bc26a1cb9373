#include "Mastering.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ZP::Tools {

namespace {

// The K-weighting at 48 kHz: a high shelf for the head, then the revised low-frequency B curve.
struct KWeighting {
    Biquad Shelf, HighPass;
    KWeighting()
    {
        Shelf.B0 = 1.53512485958697;
        Shelf.B1 = -2.69169618940638;
        Shelf.B2 = 1.19839281085285;
        Shelf.A1 = -1.69065929318241;
        Shelf.A2 = 0.73248077421585;
        HighPass.B0 = 1.0;
        HighPass.B1 = -2.0;
        HighPass.B2 = 1.0;
        HighPass.A1 = -1.99004745483398;
        HighPass.A2 = 0.99007225036621;
    }
    double Process(float x) { return HighPass.Process(Shelf.Process(x)); }
};

double BlockLoudness(double meanSquare) { return -0.691 + 10.0 * std::log10(std::max(meanSquare, 1e-20)); }

template <class Frame>
double Loudness(size_t frames, Frame frame)
{
    const size_t step = SAMPLE_RATE / 10;   // 100 ms
    const size_t block = 4 * step;          // 400 ms
    if (frames < block) {
        // Shorter than one block: measure what there is as one block.
        KWeighting l, r;
        double sum = 0;
        for (size_t i = 0; i < frames; ++i) {
            const auto [x, y] = frame(i);
            const double a = l.Process(x), b = r.Process(y);
            sum += a * a + b * b;
        }
        return frames ? BlockLoudness(sum / static_cast<double>(frames)) : -300.0;
    }
    // Mean square per 100 ms step (both channels summed, weight 1 each), then 400 ms blocks.
    KWeighting l, r;
    std::vector<double> steps(frames / step, 0.0);
    for (size_t i = 0; i < steps.size() * step; ++i) {
        const auto [x, y] = frame(i);
        const double a = l.Process(x), b = r.Process(y);
        steps[i / step] += a * a + b * b;
    }
    std::vector<double> blocks;
    for (size_t s = 0; s + 4 <= steps.size(); ++s)
        blocks.push_back((steps[s] + steps[s + 1] + steps[s + 2] + steps[s + 3]) / static_cast<double>(block));
    auto gatedMean = [&](double gate) {
        double sum = 0;
        size_t count = 0;
        for (double z : blocks)
            if (BlockLoudness(z) > gate) sum += z, ++count;
        return count ? sum / static_cast<double>(count) : 0.0;
    };
    const double absolute = gatedMean(-70.0);
    if (absolute <= 0) return -300.0;
    const double relative = BlockLoudness(absolute) - 10.0;
    const double mean = gatedMean(relative);
    return mean > 0 ? BlockLoudness(mean) : -300.0;
}

} // namespace

double IntegratedLoudness(const StereoBuffer& buffer)
{
    return Loudness(buffer.Frames(), [&](size_t i) { return std::pair<float, float>(buffer.Left[i], buffer.Right[i]); });
}

double IntegratedLoudness(const StereoBuffer& a, const StereoBuffer& b)
{
    return Loudness(std::min(a.Frames(), b.Frames()),
                    [&](size_t i) { return std::pair<float, float>(a.Left[i] + b.Left[i], a.Right[i] + b.Right[i]); });
}

float SamplePeak(const StereoBuffer& buffer)
{
    float peak = 0;
    for (size_t i = 0; i < buffer.Frames(); ++i) peak = std::max({peak, std::abs(buffer.Left[i]), std::abs(buffer.Right[i])});
    return peak;
}

std::vector<float> LimiterGain(const std::vector<const StereoBuffer*>& signals, float ceiling, bool circular)
{
    const size_t frames = signals.empty() ? 0 : signals.front()->Frames();
    std::vector<float> need(frames, 1.0f);
    for (const StereoBuffer* s : signals)
        for (size_t i = 0; i < frames; ++i) {
            const float peak = std::max(std::abs(s->Left[i]), std::abs(s->Right[i]));
            if (peak > ceiling) need[i] = std::min(need[i], ceiling / peak);
        }
    if (frames == 0) return need;
    const long n = static_cast<long>(frames);
    // Each reduction is held 3 ms either side of its peak. Peaks over the ceiling are rare in
    // a levelled mix, so only their neighbourhoods are visited.
    const long hold = SAMPLE_RATE * 3 / 1000;
    std::vector<float> gain(frames, 1.0f);
    bool any = false;
    for (long i = 0; i < n; ++i) {
        const float g = need[static_cast<size_t>(i)];
        if (g >= 1.0f) continue;
        any = true;
        for (long k = i - hold; k <= i + hold; ++k) {
            long at = k;
            if (circular) at = ((k % n) + n) % n;
            else if (k < 0 || k >= n) continue;
            float& slot = gain[static_cast<size_t>(at)];
            slot = std::min(slot, g);
        }
    }
    if (!any) return gain;
    // Then smoothed: a 120 ms recovery after a peak (forwards) and a 2 ms approach before it
    // (backwards). Neither pass ever raises the gain above the held curve, so the ceiling holds.
    // For loops each pass goes twice round the ring so the seam sees the same state as the rest.
    const double release = 1.0 - std::exp(-1.0 / (0.12 * SAMPLE_RATE));
    const double attack = 1.0 - std::exp(-1.0 / (0.002 * SAMPLE_RATE));
    const int laps = circular ? 2 : 1;
    double g = 1.0;
    for (int lap = 0; lap < laps; ++lap)
        for (size_t i = 0; i < frames; ++i) {
            g = std::min<double>(gain[i], g + (1.0 - g) * release);
            if (lap == laps - 1) gain[i] = static_cast<float>(g);
        }
    g = 1.0;
    for (int lap = 0; lap < laps; ++lap)
        for (size_t i = frames; i-- > 0;) {
            g = std::min<double>(gain[i], g + (1.0 - g) * attack);
            if (lap == laps - 1) gain[i] = static_cast<float>(g);
        }
    return gain;
}

void ApplyGain(StereoBuffer& buffer, const std::vector<float>& gain)
{
    for (size_t i = 0; i < buffer.Frames() && i < gain.size(); ++i) {
        buffer.Left[i] *= gain[i];
        buffer.Right[i] *= gain[i];
    }
}

void WrapTail(StereoBuffer& buffer, size_t loopFrames)
{
    if (loopFrames == 0) return;
    for (size_t i = loopFrames; i < buffer.Frames(); ++i) {
        buffer.Left[i % loopFrames] += buffer.Left[i];
        buffer.Right[i % loopFrames] += buffer.Right[i];
    }
    buffer.Resize(loopFrames);
}

void FadeOut(StereoBuffer& buffer, double seconds)
{
    const size_t frames = std::min(buffer.Frames(), static_cast<size_t>(seconds * SAMPLE_RATE));
    for (size_t i = 0; i < frames; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(frames);
        buffer.Left[buffer.Frames() - 1 - i] *= g * g;
        buffer.Right[buffer.Frames() - 1 - i] *= g * g;
    }
}

} // namespace ZP::Tools
