#pragma once
// A decoded sound: interleaved float samples at the game's rate. Clips come from the asset
// loader (the "audio" type decodes WAV) and are shared between sources.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Engine::Audio {

inline constexpr int SAMPLE_RATE = 48000;

class AudioClip {
public:
    AudioClip(std::string name, int channels, int sampleRate, std::vector<float> samples);

    const std::string& Name() const { return _name; }
    int Channels() const { return _channels; }
    int Frequency() const { return _sampleRate; }
    size_t FrameCount() const { return _channels > 0 ? _samples.size() / static_cast<size_t>(_channels) : 0; }
    float Length() const { return _sampleRate > 0 ? static_cast<float>(FrameCount()) / static_cast<float>(_sampleRate) : 0.0f; }
    std::span<const float> Samples() const { return _samples; }

    // RIFF WAVE with 16-bit integer or 32-bit float PCM. Null and `error` set for anything else.
    static std::shared_ptr<AudioClip> DecodeWav(std::string name, std::span<const uint8_t> bytes, std::string& error);

private:
    std::string _name;
    int _channels;
    int _sampleRate;
    std::vector<float> _samples;
};

} // namespace Engine::Audio
