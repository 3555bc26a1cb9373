#pragma once
// Sample buffers and pitch helpers shared by the synthesiser, the mastering and the encoders.
// All generated audio is 48 kHz so no source in the game has to resample.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ZP::Tools {

inline constexpr int SAMPLE_RATE = 48000;
inline constexpr double PI = 3.14159265358979323846;

struct StereoBuffer {
    std::vector<float> Left;
    std::vector<float> Right;

    StereoBuffer() = default;
    explicit StereoBuffer(size_t frames) : Left(frames, 0.0f), Right(frames, 0.0f) {}

    size_t Frames() const { return Left.size(); }
    void Resize(size_t frames)
    {
        Left.resize(frames, 0.0f);
        Right.resize(frames, 0.0f);
    }
    // Adds `other` starting at frame `at`, scaled; frames past the end are dropped.
    void Mix(const StereoBuffer& other, float gain = 1.0f, size_t at = 0);
    void Scale(float gain);
};

// Equal temperament, A4 = 440 Hz at MIDI note 69.
inline double MidiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }
inline float DbToGain(double db) { return static_cast<float>(std::pow(10.0, db / 20.0)); }
inline double GainToDb(double gain) { return gain > 0.0 ? 20.0 * std::log10(gain) : -300.0; }

// Constant-power pan, -1 (left) .. 1 (right).
inline void PanGains(float pan, float& left, float& right)
{
    const double angle = (static_cast<double>(pan) + 1.0) * PI / 4.0;
    left = static_cast<float>(std::cos(angle) * std::sqrt(2.0));
    right = static_cast<float>(std::sin(angle) * std::sqrt(2.0));
}

// A small, fast, deterministic generator: renders must be identical on every machine.
class Noise {
public:
    explicit Noise(uint32_t seed) : _state(seed * 2654435761u + 0x9e3779b9u) { if (_state == 0) _state = 1; }
    uint32_t NextU32()
    {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        return _state;
    }
    // Uniform in [-1, 1).
    float Bipolar() { return static_cast<float>(NextU32() >> 8) * (2.0f / 16777216.0f) - 1.0f; }
    // Uniform in [0, 1).
    double Unit() { return static_cast<double>(NextU32() >> 8) / 16777216.0; }

private:
    uint32_t _state;
};

// Transposed direct form II biquad (RBJ cookbook designs).
struct Biquad {
    double B0 = 1, B1 = 0, B2 = 0, A1 = 0, A2 = 0;
    double Z1 = 0, Z2 = 0;

    static Biquad Peak(double hz, double q, double gainDb);
    static Biquad LowPass(double hz, double q);
    static Biquad HighPass(double hz, double q);
    static Biquad BandPass(double hz, double q);
    static Biquad HighShelf(double hz, double gainDb);
    static Biquad LowShelf(double hz, double gainDb);

    float Process(float x)
    {
        const double y = B0 * x + Z1;
        Z1 = B1 * x - A1 * y + Z2;
        Z2 = B2 * x - A2 * y;
        return static_cast<float>(y);
    }
    void Reset() { Z1 = Z2 = 0; }
};

} // namespace ZP::Tools
