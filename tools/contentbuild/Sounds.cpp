#include "tools/contentbuild/Sounds.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace ZP::Tools {

namespace {

double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Karplus-Strong plucked string with a fractional-delay tuning all-pass, so pitches stay in tune.
void Pluck(StereoBuffer& out, double startSeconds, int midi, double seconds, float gain, float pan, uint32_t seed)
{
    const double hz = NoteHz(midi);
    const double period = SAMPLE_RATE / hz - 0.5; // the averaging filter delays half a sample
    const int length = static_cast<int>(std::floor(period));
    const double fraction = period - length;
    const double coefficient = (1.0 - fraction) / (1.0 + fraction);
    std::vector<double> line(static_cast<size_t>(length));
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    // A softened excitation reads as a nylon string rather than a harpsichord.
    double previous = 0.0;
    for (double& sample : line) {
        previous = 0.6 * previous + 0.4 * noise(random);
        sample = previous;
    }
    const size_t start = static_cast<size_t>(startSeconds * SAMPLE_RATE);
    const size_t count = static_cast<size_t>(seconds * SAMPLE_RATE);
    const float left = gain * std::sqrt(0.5f * (1.0f - pan));
    const float right = gain * std::sqrt(0.5f * (1.0f + pan));
    double allpassState = 0.0, lastInput = 0.0;
    size_t at = 0;
    for (size_t i = 0; i < count && start + i < out.Left.size(); ++i) {
        const double current = line[at];
        const double next = line[(at + 1) % line.size()];
        const double averaged = 0.4985 * (current + next);
        const double tuned = coefficient * averaged + lastInput - coefficient * allpassState;
        lastInput = averaged;
        allpassState = tuned;
        line[at] = tuned;
        at = (at + 1) % line.size();
        // A short fade at the end so a cut-off string does not click.
        const double remaining = static_cast<double>(count - i) / SAMPLE_RATE;
        const double fade = std::min(1.0, remaining / 0.05);
        out.Left[start + i] += static_cast<float>(current * fade) * left;
        out.Right[start + i] += static_cast<float>(current * fade) * right;
    }
}

// A small feedback-delay room so the chime does not sound dry.
void AddRoom(StereoBuffer& buffer, float wet)
{
    const int delays[4] = {1557, 1617, 1491, 1422};
    for (int channel = 0; channel < 2; ++channel) {
        auto& samples = channel == 0 ? buffer.Left : buffer.Right;
        std::vector<float> dry = samples;
        for (int d = 0; d < 4; ++d) {
            const size_t delay = static_cast<size_t>(delays[d] + channel * 23);
            std::vector<float> comb(samples.size(), 0.0f);
            for (size_t i = delay; i < samples.size(); ++i) comb[i] = dry[i - delay] + 0.72f * comb[i - delay];
            for (size_t i = 0; i < samples.size(); ++i) samples[i] += wet * 0.25f * comb[i];
        }
    }
}

} // namespace

StereoBuffer RenderBootChime()
{
    const double total = 1.8;
    StereoBuffer buffer;
    buffer.Left.assign(static_cast<size_t>(total * SAMPLE_RATE), 0.0f);
    buffer.Right = buffer.Left;
    // A D major strum (D3 A3 D4 F#4 A4 D5), string by string, then an answering arpeggio.
    const int strum[] = {50, 57, 62, 66, 69, 74};
    for (int i = 0; i < 6; ++i) Pluck(buffer, 0.018 * i, strum[i], 1.7, 0.32f, -0.3f + 0.12f * i, 11u + i);
    const int answer[] = {74, 78, 81, 86};
    for (int i = 0; i < 4; ++i) Pluck(buffer, 0.55 + 0.11 * i, answer[i], 1.2 - 0.11 * i, 0.42f, 0.35f, 101u + i);
    AddRoom(buffer, 0.35f);
    // Fade the whole tail so the file ends in silence.
    const size_t fadeSamples = SAMPLE_RATE / 4;
    for (size_t i = 0; i < fadeSamples; ++i) {
        const float gain = static_cast<float>(i) / fadeSamples;
        buffer.Left[buffer.Left.size() - 1 - i] *= gain;
        buffer.Right[buffer.Right.size() - 1 - i] *= gain;
    }
    return buffer;
}

std::vector<uint8_t> EncodeWav(const StereoBuffer& buffer)
{
    float peak = 0.0f;
    for (size_t i = 0; i < buffer.Left.size(); ++i) peak = std::max({peak, std::abs(buffer.Left[i]), std::abs(buffer.Right[i])});
    const float target = std::pow(10.0f, -1.0f / 20.0f);
    const float scale = peak > 0.0f ? target / peak : 1.0f;

    const uint32_t frames = static_cast<uint32_t>(buffer.Left.size());
    const uint32_t dataBytes = frames * 4;
    std::vector<uint8_t> bytes;
    bytes.reserve(44 + dataBytes);
    auto put32 = [&bytes](uint32_t v) { for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i))); };
    auto put16 = [&bytes](uint16_t v) { bytes.push_back(static_cast<uint8_t>(v)); bytes.push_back(static_cast<uint8_t>(v >> 8)); };
    auto tag = [&bytes](const char* t) { for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(t[i])); };
    tag("RIFF");
    put32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);
    put16(2);
    put32(SAMPLE_RATE);
    put32(SAMPLE_RATE * 4);
    put16(4);
    put16(16);
    tag("data");
    put32(dataBytes);
    for (uint32_t i = 0; i < frames; ++i) {
        for (float sample : {buffer.Left[i], buffer.Right[i]}) {
            const float scaled = std::clamp(sample * scale, -1.0f, 1.0f);
            put16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(scaled * 32767.0f))));
        }
    }
    return bytes;
}

} // namespace ZP::Tools
