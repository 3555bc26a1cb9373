#pragma once
// A decoded sound: interleaved float samples, mono or stereo, at the game's rate. Clips come
// from the asset loader (the "audio" type decodes Ogg Vorbis and WAV) and are shared between
// sources; the mixer uploads each one to the device once, on its first play.
//
// A long Ogg track can be decoded in the background: the clip is handed out as soon as its
// header is read, with its length known, and its samples fill in on the background thread.
// Samples() waits for them (or decodes them itself when the thread has not started on it), so
// what is heard, and when, does not depend on how fast the machine decodes.
#include <cstdint>
#include <functional>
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
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& Name() const { return _name; }
    int Channels() const { return _channels; }
    int Frequency() const { return _sampleRate; }
    // Known from the start, also while a background decode runs.
    size_t FrameCount() const { return _frames; }
    // Seconds.
    float Length() const
    {
        return _sampleRate > 0 ? static_cast<float>(FrameCount()) / static_cast<float>(_sampleRate) : 0.0f;
    }
    // Waits for a background decode to finish.
    std::span<const float> Samples() const;
    // False only while a background decode has not finished; never waits.
    bool IsDecoded() const;

    // RIFF WAVE with 16-bit integer or 32-bit float PCM, mono or stereo. Null and `error` set
    // for anything else.
    static std::shared_ptr<AudioClip> DecodeWav(std::string name, std::span<const uint8_t> bytes, std::string& error);
    // Ogg Vorbis, mono or stereo (chained streams must keep one format).
    static std::shared_ptr<AudioClip> DecodeOgg(std::string name, std::span<const uint8_t> bytes, std::string& error);
    // Either of the above, told apart by the file's first bytes.
    static std::shared_ptr<AudioClip> Decode(std::string name, std::span<const uint8_t> bytes, std::string& error);

    // Ogg Vorbis at the game's rate and at least `minSeconds` long comes back at once and decodes
    // on the background thread; everything else is decoded here, as Decode does. The header's
    // length is then the clip's length: a stream that holds less is padded with silence, one
    // that breaks off keeps what came before the break, each with a log line.
    static std::shared_ptr<AudioClip> DecodeInBackground(std::string name, std::span<const uint8_t> bytes,
                                                         std::string& error, float minSeconds);

    // Runs on the background thread for each clip it decoded, once the samples are in and before
    // anyone waiting for them goes on (the mixer puts the clip on the device there, so the game
    // never copies it a second time). Setting a new hook, or none, waits for a call still running.
    using DecodedHook = std::function<void(const std::shared_ptr<AudioClip>&, std::span<const float> samples)>;
    static void SetDecodedHook(DecodedHook hook);

private:
    struct Background;
    friend struct BackgroundAccess;
    void DecodeNow(const std::function<void(std::span<const float>)>& beforeDone = {}) const;

    std::string _name;
    int _channels;
    int _sampleRate;
    size_t _frames = 0;
    mutable std::vector<float> _samples;
    // Set once when the clip is made and never changed, so reading the pointer needs no lock.
    std::shared_ptr<Background> _background;
};

} // namespace Engine::Audio
