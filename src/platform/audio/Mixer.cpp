// Sections, in order:
//   Voice
//   Mixer
#include "platform/audio/Mixer.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/scene/Time.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <dlfcn.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>

namespace Engine::Audio::Detail {
namespace {

// Frames mixed per OpenAL call; a long frame is mixed in several blocks.
constexpr uint64_t BLOCK_FRAMES = 4096;
// OpenAL sources the mixer may hold at once (every voice plays as stereo).
constexpr int MAX_CHANNELS = 256;

ALCdevice* AsDevice(void* device) { return static_cast<ALCdevice*>(device); }
ALCcontext* AsContext(void* context) { return static_cast<ALCcontext*>(context); }

// The mixer is a frame system from the start, so that no source ever registers it while the
// frame loop walks its systems.
[[maybe_unused]] const bool MIXER_REGISTERED = (Mixer::Get(), true);

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// ALSA writes a paragraph to standard error for every card it cannot find; our own log line
// says the same thing once.
void QuietAlsaErrors()
{
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&IgnoreAlsaError);
    // Left loaded: the handler is kept by the library for the rest of the run.
}

// OpenAL reads its configuration once, when the first device opens, and takes the period from
// there: the context's update-rate hint alone is not honoured by every backend. A
// configuration the user points OpenAL at is left as it is.
class PeriodConfiguration {
public:
    explicit PeriodConfiguration(int periodFrames)
    {
        static bool written = false; // the environment is changed once per run at most
        if (periodFrames <= 0 || written || std::getenv("ALSOFT_CONF")) return;
        written = true;
        std::error_code error;
        _path = std::filesystem::temp_directory_path(error) / fmt::format("{}-openal-{}.conf", Application().Name, ::getpid());
        std::ofstream out(_path);
        out << "[general]\nfrequency = " << SAMPLE_RATE << "\nperiod_size = " << periodFrames << "\n";
        out.close();
        if (!out) {
            _path.clear();
            return;
        }
        ::setenv("ALSOFT_CONF", _path.c_str(), 1);
    }
    ~PeriodConfiguration()
    {
        std::error_code error;
        if (!_path.empty()) std::filesystem::remove(_path, error);
    }
    PeriodConfiguration(const PeriodConfiguration&) = delete;
    PeriodConfiguration& operator=(const PeriodConfiguration&) = delete;

private:
    std::filesystem::path _path;
};

float CheckedVolume(float volume, const char* what)
{
    if (std::isfinite(volume) && volume >= 0.0f && volume <= 1.0f) return volume;
    const float fixed = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    Log::Error("audio: {} volume {} is outside 0 to 1; using {}", what, volume, fixed);
    return fixed;
}

} // namespace

// Voice

Voice::Voice(std::shared_ptr<AudioClip> clip, bool loop, uint32_t startFrame, float gain, bool running)
    : _clip(std::move(clip)),
      _length(static_cast<uint32_t>(std::min<size_t>(_clip->FrameCount(), std::numeric_limits<uint32_t>::max()))),
      _loop(loop),
      _running(running),
      _gain(gain),
      _frame(_length > 0 ? std::min(startFrame, _length - 1) : 0)
{
    if (_length == 0) {
        _finished = true;
        return;
    }
    Bind();
}

Voice::~Voice()
{
    if (_queued) Mixer::Get().Unqueue(*this);
    if (_channel) Mixer::Get().ReleaseChannel(_channel);
}

void Voice::Bind()
{
    if (_channel || _finished) return;
    Mixer& mixer = Mixer::Get();
    if (!mixer.HasDevice()) return;
    const ALuint buffer = mixer.BufferFor(_clip);
    if (!buffer) return;
    _channel = mixer.AcquireChannel();
    if (!_channel) return;
    alSourcei(_channel, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(_channel, AL_LOOPING, _loop ? AL_TRUE : AL_FALSE);
    alSourcef(_channel, AL_GAIN, _gain);
    // On a source that has not played, the offset is where the next play begins.
    alSourcei(_channel, AL_SAMPLE_OFFSET, static_cast<ALint>(_frame));
    _lastMixed = _heardFloor = _frame;
    _wraps = 0;
    _started = _playingOnDevice = false;
    QueueStateChange();
}

void Voice::QueueStateChange()
{
    if (_queued || !_channel) return;
    _queued = true;
    Mixer::Get().Queue(*this);
}

void Voice::ApplyStateChange(std::vector<unsigned int>& play, std::vector<unsigned int>& pause)
{
    _queued = false;
    if (!_channel || _running == _playingOnDevice || Finished()) return;
    // Play resumes a paused source and starts one that has not played, at its offset.
    (_running ? play : pause).push_back(_channel);
    _playingOnDevice = _running;
    _started = _started || _running;
}

void Voice::ReadDevicePosition() const
{
    if (_finished || !_channel || !_started) return;
    ALint state = AL_STOPPED;
    alGetSourcei(_channel, AL_SOURCE_STATE, &state);
    // OpenAL rewinds a source that played to its end; the voice reads 0 from then on.
    if (state == AL_STOPPED || state == AL_INITIAL) {
        _finished = true;
        _frame = 0;
        return;
    }
    if (!Mixer::Get().HeardLatency()) {
        ALint offset = 0;
        alGetSourcei(_channel, AL_SAMPLE_OFFSET, &offset);
        _frame = static_cast<uint32_t>(std::max(offset, 0));
        return;
    }
    // A real device: the mixer runs ahead of the speaker by the output latency.
    ALint64SOFT values[2] = {0, 0};
    alGetSourcei64vSOFT(_channel, AL_SAMPLE_OFFSET_LATENCY_SOFT, values);
    const int64_t mixed = values[0] >> 32; // 32.32 fixed point
    const int64_t latency = values[1] * SAMPLE_RATE / 1'000'000'000;
    if (_loop && mixed < _lastMixed) ++_wraps;
    _lastMixed = mixed;
    const int64_t total = mixed + _wraps * static_cast<int64_t>(_length);
    // A paused source is heard to where the mixer stopped once the queued sound has drained.
    const int64_t heard = std::max(state == AL_PLAYING ? total - latency : total, _heardFloor);
    _heardFloor = heard;
    _frame = static_cast<uint32_t>(_loop ? heard % _length : std::min<int64_t>(heard, _length - 1));
}

bool Voice::Finished() const
{
    ReadDevicePosition();
    return _finished;
}

uint32_t Voice::Frame() const
{
    ReadDevicePosition();
    return _finished ? 0 : _frame;
}

void Voice::SetRunning(bool running)
{
    if (_running == running) return;
    _running = running;
    QueueStateChange();
}

void Voice::SetLoop(bool loop)
{
    if (_loop == loop) return;
    _loop = loop;
    if (_channel) alSourcei(_channel, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void Voice::SetGain(float gain)
{
    if (_gain == gain) return;
    _gain = gain;
    if (_channel) alSourcef(_channel, AL_GAIN, gain);
}

void Voice::Seek(uint32_t frame)
{
    if (Finished()) return;
    _frame = std::min(frame, _length - 1);
    _lastMixed = _heardFloor = _frame;
    _wraps = 0;
    if (_channel) alSourcei(_channel, AL_SAMPLE_OFFSET, static_cast<ALint>(_frame));
}

void Voice::Advance(uint64_t frames)
{
    if (_channel || _finished || !_running || frames == 0) return;
    const uint64_t position = _frame + frames;
    if (position < _length) {
        _frame = static_cast<uint32_t>(position);
    } else if (_loop) {
        _frame = static_cast<uint32_t>(position % _length);
    } else {
        _frame = 0;
        _finished = true;
    }
}

// Mixer

Mixer& Mixer::Get()
{
    // Never destroyed: sources may outlive static destruction order.
    static Mixer* mixer = new Mixer();
    return *mixer;
}

Mixer::Mixer() { Runtime::Get().AddSystem(this); }

void Mixer::AddSource(AudioSource& source) { _sources.push_back(&source); }

void Mixer::RemoveSource(AudioSource& source) { std::erase(_sources, &source); }

void Mixer::Start(const DeviceSettings& settings)
{
    if (_context || _wav) Stop();
    _master = CheckedVolume(settings.MasterVolume, "master");
    _music = CheckedVolume(settings.MusicVolume, "music");
    _effects = CheckedVolume(settings.EffectsVolume, "effects");
    _mixedSinceStart = 0;
    _channelsExhaustedReported = false;

    if (settings.Loopback && settings.Silent && !settings.OutputFile) {
        Log::Info("audio: nothing is heard or written; playback time runs in software");
        return;
    }
    bool opened = false;
    if (!settings.Loopback) {
        opened = OpenOutput(settings);
        if (!opened)
            Log::Info("audio: no sound output device{} could be opened; running silent on the loopback device",
                      settings.OutputDevice.empty() ? "" : " \"" + settings.OutputDevice + "\"");
    }
    if (!opened && !OpenLoopback())
        Log::Error("audio: OpenAL cannot make a loopback device; sound is off and playback time runs in software");

    if (settings.OutputFile) {
        if (_kind == DeviceKind::Output) {
            Log::Info("audio: the mixed sound is written only by a loopback run; {} is not written",
                      settings.OutputFile->string());
        } else {
            _wav = std::make_unique<WavWriter>();
            if (std::string error; !_wav->Open(*settings.OutputFile, error)) {
                Log::Error("audio: {}: {}; the mixed sound is not written", settings.OutputFile->string(), error);
                _wav.reset();
            }
        }
    }
    ApplyMasterVolume();
    if (_uploadContext) AudioClip::SetDecodedHook(
            [this](const std::shared_ptr<AudioClip>& clip, std::span<const float> samples) { Preload(clip, samples); });
    // Sources that were already playing move onto the device where they are.
    for (AudioSource* source : _sources) source->BindVoices();
}

bool Mixer::OpenOutput(const DeviceSettings& settings)
{
    QuietAlsaErrors();
    ALCdevice* device = nullptr;
    {
        const PeriodConfiguration period(settings.PeriodFrames);
        device = alcOpenDevice(settings.OutputDevice.empty() ? nullptr : settings.OutputDevice.c_str());
    }
    if (!device) return false;
    std::vector<ALCint> attributes{ALC_FREQUENCY, SAMPLE_RATE, ALC_STEREO_SOURCES, MAX_CHANNELS};
    // The period is asked for as an update rate.
    if (settings.PeriodFrames > 0)
        attributes.insert(attributes.end(), {ALC_REFRESH, std::max(1, SAMPLE_RATE / settings.PeriodFrames)});
    attributes.push_back(0);
    ALCcontext* context = alcCreateContext(device, attributes.data());
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        Log::Error("audio: the output device opened but its mixer would not start");
        return false;
    }
    _device = device;
    _context = context;
    _uploadContext = alcCreateContext(device, nullptr);
    _kind = DeviceKind::Output;
    ALCint frequency = 0, refresh = 0;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &frequency);
    alcGetIntegerv(device, ALC_REFRESH, 1, &refresh);
    _periodFrames = refresh > 0 ? frequency / refresh : 0;
    // The refresh is a whole number of updates per second, so the period read back from it is
    // rounded; when it is the one the request gives, the device took the request.
    if (settings.PeriodFrames > 0 && refresh == frequency / settings.PeriodFrames) _periodFrames = settings.PeriodFrames;
    const ALCchar* name = alcGetString(device, ALC_ALL_DEVICES_SPECIFIER);
    _deviceName = name ? name : "";
    _latencyExtension = alIsExtensionPresent("AL_SOFT_source_latency") == AL_TRUE;
    _spatializeExtension = alIsExtensionPresent("AL_SOFT_source_spatialize") == AL_TRUE;
    alDistanceModel(AL_NONE);
    Log::Info("audio: output device \"{}\" at {} Hz, mixing every {} frames{}", _deviceName, frequency, _periodFrames,
              settings.PeriodFrames > 0 && settings.PeriodFrames != _periodFrames
                  ? fmt::format(" (asked for {})", settings.PeriodFrames)
                  : "");
    if (frequency != SAMPLE_RATE) Log::Info("audio: the device does not run at {} Hz; the output is resampled", SAMPLE_RATE);
    if (!_latencyExtension) Log::Info("audio: the device reports no output latency; playback time is the mixer's");
    return true;
}

bool Mixer::OpenLoopback()
{
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
    ALCdevice* device = alcLoopbackOpenDeviceSOFT(nullptr);
    if (!device) return false;
    if (!alcIsRenderFormatSupportedSOFT(device, SAMPLE_RATE, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        alcCloseDevice(device);
        return false;
    }
    // No limiter and no HRTF: what the sources hold, times their gains, summed, and no more.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, SAMPLE_RATE, ALC_HRTF_SOFT, ALC_FALSE,
                                 ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, ALC_STEREO_SOURCES, MAX_CHANNELS, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return false;
    }
    _device = device;
    _context = context;
    _uploadContext = alcCreateContext(device, attributes);
    _kind = DeviceKind::Loopback;
    _deviceName = "loopback";
    _periodFrames = 0;
    _latencyExtension = false;
    _spatializeExtension = alIsExtensionPresent("AL_SOFT_source_spatialize") == AL_TRUE;
    alDistanceModel(AL_NONE);
    return true;
}

void Mixer::CloseDevice()
{
    _queued.clear();
    if (!_context) return;
    if (!_allChannels.empty()) alDeleteSources(static_cast<ALsizei>(_allChannels.size()), _allChannels.data());
    _allChannels.clear();
    _freeChannels.clear();
    std::lock_guard lock(_bufferLock);
    for (auto& [clip, buffer] : _buffers) alDeleteBuffers(1, &buffer.Name);
    _buffers.clear();
    alcMakeContextCurrent(nullptr);
    if (_uploadContext) alcDestroyContext(AsContext(_uploadContext));
    _uploadContext = nullptr;
    alcDestroyContext(AsContext(_context));
    alcCloseDevice(AsDevice(_device));
    _context = nullptr;
    _device = nullptr;
}

void Mixer::Stop()
{
    for (AudioSource* source : _sources) source->Stop();
    AudioClip::SetDecodedHook({}); // waits for an upload still running
    CloseDevice();
    if (_wav) {
        const uint64_t frames = _wav->Frames();
        if (std::string error; !_wav->Finish(error))
            Log::Error("audio: {}: {}", _wav->Path().string(), error);
        else
            Log::Info("audio: wrote {:.3f} s of mixed sound to {}", static_cast<double>(frames) / SAMPLE_RATE,
                      _wav->Path().string());
        _wav.reset();
    }
    _kind = DeviceKind::Software;
    _deviceName.clear();
    _periodFrames = 0;
    _latencyExtension = false;
}

DeviceStatus Mixer::Status() const
{
    DeviceStatus status;
    status.Kind = _kind;
    status.DeviceName = _deviceName;
    status.SampleRate = SAMPLE_RATE;
    if (_device) {
        ALCint frequency = 0;
        alcGetIntegerv(AsDevice(_device), ALC_FREQUENCY, 1, &frequency);
        status.SampleRate = frequency;
    }
    status.PeriodFrames = _periodFrames;
    status.MixedFrames = _mixedSinceStart;
    return status;
}

void Mixer::SetMasterVolume(float volume)
{
    _master = CheckedVolume(volume, "master");
    ApplyMasterVolume();
}

void Mixer::SetGroupVolume(MixerGroup group, float volume)
{
    const bool music = group == MixerGroup::Music;
    (music ? _music : _effects) = CheckedVolume(volume, music ? "music" : "effects");
}

void Mixer::ApplyMasterVolume()
{
    if (_context) alListenerf(AL_GAIN, _master);
}

void Mixer::Queue(Voice& voice) { _queued.push_back(&voice); }

void Mixer::Unqueue(Voice& voice) { std::erase(_queued, &voice); }

void Mixer::ApplyStateChanges()
{
    if (_queued.empty()) return;
    std::vector<ALuint> play, pause;
    for (Voice* voice : _queued) voice->ApplyStateChange(play, pause);
    _queued.clear();
    // One call each, so sources started or paused in the same frame do it on the same sample
    // even while a real device mixes on its own thread.
    if (!pause.empty()) alSourcePausev(static_cast<ALsizei>(pause.size()), pause.data());
    if (!play.empty()) alSourcePlayv(static_cast<ALsizei>(play.size()), play.data());
}

unsigned int Mixer::AcquireChannel()
{
    if (!_context) return 0;
    if (!_freeChannels.empty()) {
        const ALuint channel = _freeChannels.back();
        _freeChannels.pop_back();
        return channel;
    }
    ALuint channel = 0;
    if (_allChannels.size() < MAX_CHANNELS) {
        alGetError();
        alGenSources(1, &channel);
        if (alGetError() != AL_NO_ERROR) channel = 0;
    }
    if (!channel) {
        if (!_channelsExhaustedReported)
            Log::Error("audio: every mixer channel is in use; further sounds keep time but are not heard");
        _channelsExhaustedReported = true;
        return 0;
    }
    // Every voice is a stereo clip played as it is: no position, no distance, no pitch.
    alSourcei(channel, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(channel, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(channel, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcef(channel, AL_PITCH, 1.0f);
    alSourcei(channel, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    if (_spatializeExtension) alSourcei(channel, AL_SOURCE_SPATIALIZE_SOFT, AL_FALSE);
    _allChannels.push_back(channel);
    return channel;
}

void Mixer::ReleaseChannel(unsigned int channel)
{
    if (!_context || !channel) return;
    alSourceStop(channel);
    alSourcei(channel, AL_BUFFER, 0);
    alSourcei(channel, AL_LOOPING, AL_FALSE);
    _freeChannels.push_back(channel);
}

unsigned int Mixer::BufferFor(const std::shared_ptr<AudioClip>& clip)
{
    if (!_context || !clip) return 0;
    // A clip still decoding is waited for first: its decoding thread may be copying it meanwhile.
    clip->Samples();
    return Upload(clip, {});
}

void Mixer::Preload(const std::shared_ptr<AudioClip>& clip, std::span<const float> samples)
{
    // The device stays open meanwhile: Stop waits for this call before it closes it.
    if (!_uploadContext || !clip) return;
    alcSetThreadContext(AsContext(_uploadContext));
    Upload(clip, samples);
    alcSetThreadContext(nullptr);
}

unsigned int Mixer::Upload(const std::shared_ptr<AudioClip>& clip, std::span<const float> decoded)
{
    {
        std::lock_guard lock(_bufferLock);
        if (auto found = _buffers.find(clip.get()); found != _buffers.end()) {
            if (!found->second.Clip.expired()) return found->second.Name;
            // A clip that has gone, and a new one made at its address.
            alDeleteBuffers(1, &found->second.Name);
            _buffers.erase(found);
        }
    }
    // The copy runs outside the lock, so the game's frame never waits for the decoding thread's.
    // Uploaded as stereo so that every voice plays straight to the two outputs at full level.
    // The decoding thread hands its samples in before the clip counts as decoded.
    std::span<const float> samples = decoded.data() ? decoded : clip->Samples();
    std::vector<float> stereo;
    if (clip->Channels() == 1) {
        stereo.resize(samples.size() * 2);
        for (size_t i = 0; i < samples.size(); ++i) stereo[2 * i] = stereo[2 * i + 1] = samples[i];
        samples = stereo;
    }
    alGetError();
    ALuint name = 0;
    alGenBuffers(1, &name);
    if (alGetError() == AL_NO_ERROR)
        alBufferData(name, AL_FORMAT_STEREO_FLOAT32, samples.data(), static_cast<ALsizei>(samples.size() * sizeof(float)),
                     clip->Frequency());
    if (alGetError() != AL_NO_ERROR) {
        if (name) alDeleteBuffers(1, &name);
        Log::Error("audio clip {}: the device cannot hold it; it keeps time but is not heard", clip->Name());
        return 0;
    }
    std::lock_guard lock(_bufferLock);
    // The decoding thread copies its clip before anyone may play it, so this is the first copy;
    // should another ever get here first, its copy stays and this one goes.
    if (auto found = _buffers.find(clip.get()); found != _buffers.end()) {
        alDeleteBuffers(1, &name);
        return found->second.Name;
    }
    _buffers[clip.get()] = {clip, name};
    return name;
}

void Mixer::PruneBuffers()
{
    std::lock_guard lock(_bufferLock);
    for (auto it = _buffers.begin(); it != _buffers.end();) {
        if (it->second.Clip.expired()) {
            alDeleteBuffers(1, &it->second.Name);
            it = _buffers.erase(it);
        } else {
            ++it;
        }
    }
}

uint64_t Mixer::FramesForThisFrame()
{
    // Rounded from the running total, not per frame, so the remainder never accumulates.
    _clockSeconds += Time::UnscaledDeltaTime();
    const auto target = static_cast<uint64_t>(std::llround(_clockSeconds * SAMPLE_RATE));
    const uint64_t frames = target > _clockFrames ? target - _clockFrames : 0;
    _clockFrames = std::max(target, _clockFrames);
    return frames;
}

void Mixer::Mix(uint64_t frames)
{
    _mixedSinceStart += frames;
    if (_kind == DeviceKind::Loopback) {
        for (uint64_t left = frames; left > 0;) {
            const uint64_t block = std::min(left, BLOCK_FRAMES);
            _block.resize(block * 2);
            alcRenderSamplesSOFT(AsDevice(_device), _block.data(), static_cast<ALCsizei>(block));
            if (_listener) _listener(_block);
            if (_wav) _wav->Write(_block);
            left -= block;
        }
    } else if (_kind == DeviceKind::Software && _wav) {
        _wav->WriteSilence(frames);
    }
    // Voices without a device channel keep the same clock in software.
    for (AudioSource* source : _sources) source->AdvanceVoices(frames);
}

void Mixer::OnFrameEnd()
{
    const uint64_t frames = FramesForThisFrame();
    for (AudioSource* source : _sources) source->SyncVoices();
    ApplyStateChanges();
    Mix(frames);
    for (AudioSource* source : _sources) source->DropFinishedVoices();
    PruneBuffers();
}

void Mixer::OnWorldCleared()
{
    // A new world starts its clock at 0; the audio clock starts with it.
    _clockSeconds = 0.0;
    _clockFrames = 0;
}

} // namespace Engine::Audio::Detail
