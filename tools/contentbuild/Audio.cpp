/*
 * Mixes and scales stereo sample buffers and designs the equaliser filters. A filter design turns
 * hertz into an angle with Omega, computes raw coefficients and passes them through Normalised,
 * which returns a Biquad with zero memory, ready for Process.
 */
#include "Audio.h"

#include <algorithm>

namespace ZP::Tools {

void StereoBuffer::Mix(const StereoBuffer& other, float gain, size_t at)
{
    // Without this return, Frames() - at would wrap round to a huge unsigned count. With 100
    // frames here, at = 90 and 30 frames to add, count becomes 10.
    if (at >= Frames()) return;
    const size_t count = std::min(other.Frames(), Frames() - at);
    for (size_t i = 0; i < count; ++i) {
        Left[at + i] += gain * other.Left[i];
        Right[at + i] += gain * other.Right[i];
    }
}

void StereoBuffer::Scale(float gain)
{
    for (float& s : Left) s *= gain;
    for (float& s : Right) s *= gain;
}

namespace {

// Dividing by a0 makes the leading feedback coefficient 1, which is why Biquad::Process has no
// term for it.
Biquad Normalised(double b0, double b1, double b2, double a0, double a1, double a2)
{
    Biquad f;
    f.B0 = b0 / a0;
    f.B1 = b1 / a0;
    f.B2 = b2 / a0;
    f.A1 = a1 / a0;
    f.A2 = a2 / a0;
    return f;
}

// Holding hz at or below 21600 keeps the angle under PI, so for a positive hz the sine, and with
// it alpha, stays positive.
double Omega(double hz) { return 2.0 * PI * std::min(hz, SAMPLE_RATE * 0.45) / SAMPLE_RATE; }

} // namespace

Biquad Biquad::Peak(double hz, double q, double gainDb)
{
    // The divisor is 40, not 20, because the gain at the centre is a * a: 6 dB gives a = 1.41 and
    // a peak gain of about 2.
    const double a = std::pow(10.0, gainDb / 40.0), w = Omega(hz), alpha = std::sin(w) / (2.0 * q);
    return Normalised(1 + alpha * a, -2 * std::cos(w), 1 - alpha * a, 1 + alpha / a, -2 * std::cos(w), 1 - alpha / a);
}

Biquad Biquad::LowPass(double hz, double q)
{
    const double w = Omega(hz), alpha = std::sin(w) / (2.0 * q), c = std::cos(w);
    return Normalised((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad Biquad::HighPass(double hz, double q)
{
    const double w = Omega(hz), alpha = std::sin(w) / (2.0 * q), c = std::cos(w);
    return Normalised((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad Biquad::BandPass(double hz, double q)
{
    const double w = Omega(hz), alpha = std::sin(w) / (2.0 * q), c = std::cos(w);
    return Normalised(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad Biquad::HighShelf(double hz, double gainDb)
{
    const double a = std::pow(10.0, gainDb / 40.0), w = Omega(hz), c = std::cos(w);
    const double alpha = std::sin(w) / 2.0 * std::sqrt(2.0), s = 2 * std::sqrt(a) * alpha;
    return Normalised(a * ((a + 1) + (a - 1) * c + s), -2 * a * ((a - 1) + (a + 1) * c), a * ((a + 1) + (a - 1) * c - s),
                      (a + 1) - (a - 1) * c + s, 2 * ((a - 1) - (a + 1) * c), (a + 1) - (a - 1) * c - s);
}

Biquad Biquad::LowShelf(double hz, double gainDb)
{
    const double a = std::pow(10.0, gainDb / 40.0), w = Omega(hz), c = std::cos(w);
    const double alpha = std::sin(w) / 2.0 * std::sqrt(2.0), s = 2 * std::sqrt(a) * alpha;
    return Normalised(a * ((a + 1) - (a - 1) * c + s), 2 * a * ((a - 1) - (a + 1) * c), a * ((a + 1) - (a - 1) * c - s),
                      (a + 1) + (a - 1) * c + s, -2 * ((a - 1) + (a + 1) * c), (a + 1) + (a - 1) * c - s);
}

} // namespace ZP::Tools
