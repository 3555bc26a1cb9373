#pragma once
// Inside the audio facility: the mixer that owns the OpenAL device, and the voices that
// sources play through. Game code uses AudioSource and AudioDevice.h, never this.
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/WavWriter.h"
#include "platform/scene/Runtime.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace Engine::Audio {

class AudioSource;

namespace Detail {

// One clip sounding on one mixer channel: a source's clip or one of its one-shots. While the
// mixer has a device the voice holds an OpenAL source and reads its position from it; without
// one (or when the device ran out of sources) it keeps the position itself, advanced by the
// same frames the device would mix, so timing is identical either way.
class Voice {
public:
    Voice(std::shared_ptr<AudioClip> clip, bool loop, uint32_t startFrame, float gain, bool running);
    ~Voice();
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    const AudioClip* Clip() const { return _clip.get(); }
    // A clip that does not loop has played to its end (its position is then 0, as OpenAL's is).
    bool Finished() const;
    // The position the listener is at, in frames of the clip.
    uint32_t Frame() const;

    void SetRunning(bool running);
    void SetLoop(bool loop);
    void SetGain(float gain);
    void Seek(uint32_t frame);

    // Takes an OpenAL source when the mixer has a device; keeps the clock alone otherwise.
    void Bind();
    // The software clock; does nothing while the voice plays on the device.
    void Advance(uint64_t frames);
    // Play and pause reach the device in one batch per frame (see Mixer::ApplyStateChanges).
    void ApplyStateChange(std::vector<unsigned int>& play, std::vector<unsigned int>& pause);

private:
    void ReadDevicePosition() const;
    void QueueStateChange();

    std::shared_ptr<AudioClip> _clip;
    uint32_t _length;
    unsigned int _channel = 0; // the OpenAL source, 0 when none
    bool _loop;
    bool _running;
    float _gain;
    // Software clock, the position a bound voice starts from before OpenAL plays it, and the
    // last position read from OpenAL.
    mutable uint32_t _frame;
    mutable bool _finished = false;
    bool _started = false;         // the bound source has been told to play at least once
    bool _playingOnDevice = false; // what the device was last told
    bool _queued = false;          // a play or pause waits for the frame's batch
    // Heard time on a real device: loops the mixer made, and a floor so that the latency
    // correction never makes time run backwards within one loop.
    mutable int64_t _lastMixed = 0;
    mutable int64_t _wraps = 0;
    mutable int64_t _heardFloor = 0;
};

class Mixer final : public FrameSystem {
public:
    static Mixer& Get();

    void Start(const DeviceSettings& settings);
    void Stop();
    DeviceStatus Status() const;

    void SetMasterVolume(float volume);
    void SetGroupVolume(MixerGroup group, float volume);
    float MasterVolume() const { return _master; }
    float GroupVolume(MixerGroup group) const { return group == MixerGroup::Music ? _music : _effects; }
    void SetListener(MixListener listener) { _listener = std::move(listener); }

    // Sources register for the life of the component; the mixer syncs them every frame.
    void AddSource(AudioSource& source);
    void RemoveSource(AudioSource& source);

    // For voices.
    bool HasDevice() const { return _context != nullptr; }
    bool HeardLatency() const { return _kind == DeviceKind::Output && _latencyExtension; }
    void Queue(Voice& voice);
    void Unqueue(Voice& voice);
    unsigned int AcquireChannel();
    void ReleaseChannel(unsigned int channel);
    unsigned int BufferFor(const std::shared_ptr<AudioClip>& clip);
    // From the background decoding thread: puts a clip it has just decoded on the device, so its
    // first play does not wait for the copy.
    void Preload(const std::shared_ptr<AudioClip>& clip, std::span<const float> samples);

    int Order() const override { return 1000; } // after every other end-of-frame system
    void OnFrameEnd() override;
    void OnWorldCleared() override;

private:
    Mixer();

    bool OpenOutput(const DeviceSettings& settings);
    bool OpenLoopback();
    void CloseDevice();
    uint64_t FramesForThisFrame();
    void ApplyStateChanges();
    void Mix(uint64_t frames);
    void PruneBuffers();
    void ApplyMasterVolume();
    // In whichever context is current on the calling thread.
    unsigned int Upload(const std::shared_ptr<AudioClip>& clip, std::span<const float> samples);

    struct Buffer {
        std::weak_ptr<AudioClip> Clip;
        unsigned int Name = 0;
    };

    DeviceKind _kind = DeviceKind::Software;
    void* _device = nullptr;  // ALCdevice
    void* _context = nullptr; // ALCcontext
    // A second context on the same device for uploads from the decoding thread: buffers belong
    // to the device, and this context keeps that thread's error state apart from the game's.
    void* _uploadContext = nullptr;
    std::string _deviceName;
    int _periodFrames = 0;
    bool _latencyExtension = false;
    bool _spatializeExtension = false;
    bool _channelsExhaustedReported = false;

    float _master = 1.0f, _music = 1.0f, _effects = 1.0f;
    std::vector<AudioSource*> _sources;
    std::vector<Voice*> _queued;
    std::vector<unsigned int> _freeChannels;
    std::vector<unsigned int> _allChannels;
    std::unordered_map<const AudioClip*, Buffer> _buffers;
    std::mutex _bufferLock; // _buffers and the device's buffers, shared with the decoding thread

    // Lock-step clock: unscaled seconds since the world began, and the frames mixed for them.
    double _clockSeconds = 0.0;
    uint64_t _clockFrames = 0;
    uint64_t _mixedSinceStart = 0;
    std::vector<float> _block;
    std::unique_ptr<WavWriter> _wav;
    MixListener _listener;
};

} // namespace Detail
} // namespace Engine::Audio
