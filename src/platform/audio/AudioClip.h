#pragma once
// A decoded sound: interleaved float samples, mono or stereo, at the game's rate. Clips come
// from the asset loader (the "audio" type decodes Ogg Vorbis and WAV) and are shared between
// sources; the mixer uploads each one to the device once, on its first play.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Engine::Audio {

// Every clip and the mixer run at this rate, so no source resamples while it plays (a
// resampling source drifts against the beat map).
inline constexpr int SAMPLE_RATE = 48000;
// Longest clip a decoder accepts, so a hostile header cannot ask for unbounded memory.
inline constexpr int MAX_CLIP_SECONDS = 30 * 60;

class AudioClip {
public:
    // Samples at another rate are resampled to SAMPLE_RATE here, once, with a log line; more
    // than two channels, or samples that do not fill whole frames, leave the clip empty and
    // say so in the log.
    AudioClip(std::string name, int channels, int sampleRate, std::vector<float> samples);

    const std::string& Name() const { return _name; }
    int Channels() const { return _channels; }
    int Frequency() const { return _sampleRate; }
    size_t FrameCount() const { return _channels > 0 ? _samples.size() / static_cast<size_t>(_channels) : 0; }
    // Seconds.
    float Length() const
    {
        return _sampleRate > 0 ? static_cast<float>(FrameCount()) / static_cast<float>(_sampleRate) : 0.0f;
    }
    std::span<const float> Samples() const { return _samples; }

    // RIFF WAVE with 16-bit integer or 32-bit float PCM, mono or stereo. Null and `error` set
    // for anything else.
    static std::shared_ptr<AudioClip> DecodeWav(std::string name, std::span<const uint8_t> bytes, std::string& error);
    // Ogg Vorbis, mono or stereo (chained streams must keep one format).
    static std::shared_ptr<AudioClip> DecodeOgg(std::string name, std::span<const uint8_t> bytes, std::string& error);
    // Either of the above, told apart by the file's first bytes.
    static std::shared_ptr<AudioClip> Decode(std::string name, std::span<const uint8_t> bytes, std::string& error);

private:
    std::string _name;
    int _channels;
    int _sampleRate;
    std::vector<float> _samples;
};

} // namespace Engine::Audio
