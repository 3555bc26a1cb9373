/*
 * Turns WAV and Ogg Vorbis bytes into clips of interleaved float samples at SAMPLE_RATE, either
 * before returning or later on a worker thread. The WAV and Ogg decoders build a full sample
 * vector and hand it to the constructor, which checks the layout and resamples. A long enough Ogg
 * stream already at SAMPLE_RATE instead gets a clip that knows its length but has no samples yet,
 * and is queued. The worker and a caller asking for the samples compete for that clip through an
 * atomic stage; the winner decodes and the other skips it or waits. Samples are published by the
 * move to Done and stay unchanged afterwards.
 */
#include "platform/audio/AudioClip.h"

#include "platform/audio/Resample.h"
#include "platform/core/Log.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

namespace Engine::Audio {

// What a clip decoding in the background keeps until its samples are in.
struct AudioClip::Background {
    // A clip moves one way through these stages. Whoever changes Queued to Running owns the decode
    // and is the one thread that may write the clip's samples; Done makes them readable to others.
    enum State { Queued, Running, Done };
    std::vector<uint8_t> Bytes;
    std::atomic<int> Stage{Queued};
    // Guards the change to Done together with Finished, for threads sleeping until another
    // thread's decode ends. Claiming a clip needs the atomic alone.
    std::mutex Lock;
    std::condition_variable Finished;
};

// Takes interleaved samples, so a frame is one value per channel. Bad input does not fail
// construction: the clip is still usable, with no samples.
AudioClip::AudioClip(std::string name, int channels, int sampleRate, std::vector<float> samples)
    : _name(std::move(name)), _channels(channels), _sampleRate(sampleRate), _samples(std::move(samples))
{
    // The channel test comes first because a modulo by zero would be undefined. An empty vector
    // counts as whole frames, which the background path relies on when it creates a clip before
    // its samples exist.
    const bool wholeFrames = _channels > 0 && _samples.size() % static_cast<size_t>(_channels) == 0;
    if (_channels < 1 || _channels > 2 || _sampleRate <= 0 || !wholeFrames) {
        Log::Error("audio clip {}: {} channels at {} Hz with {} samples is not a mono or stereo sound; it stays silent",
                   _name, _channels, _sampleRate, _samples.size());
        // Even a rejected clip keeps a layout that later arithmetic can divide by: 0 channels
        // become 1, and 6 become 2.
        _channels = std::clamp(_channels, 1, 2);
        _sampleRate = SAMPLE_RATE;
        _samples.clear();
        return;
    }
    if (_sampleRate != SAMPLE_RATE) {
        Log::Info("audio clip {}: resampling from {} Hz to {} Hz", _name, _sampleRate, SAMPLE_RATE);
        _samples = Resample(_samples, _channels, _sampleRate, SAMPLE_RATE);
        _sampleRate = SAMPLE_RATE;
    }
    // Counted after resampling, since that changes the number of samples.
    _frames = _samples.size() / static_cast<size_t>(_channels);
}

AudioClip::~AudioClip() = default;

namespace {

// Assembles little-endian values byte by byte, so neither alignment nor the machine's byte order
// matters. The top byte is widened to unsigned first, because shifting it as an int could reach
// the sign bit.
uint32_t ReadU32(const uint8_t* at) { return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<uint32_t>(at[3]) << 24); }
uint16_t ReadU16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }

constexpr uint16_t WAVE_PCM = 1;
constexpr uint16_t WAVE_FLOAT = 3;
constexpr uint16_t WAVE_EXTENSIBLE = 0xFFFE;

// The cast makes the product a size_t, so it is not computed in 32 bits. A clip of exactly the
// limit passes.
bool TooLong(size_t frames, uint32_t rate) { return frames > static_cast<size_t>(MAX_CLIP_SECONDS) * rate; }

// libvorbisfile reads the asset's bytes in memory through these.
struct MemoryStream {
    std::span<const uint8_t> Bytes;
    // Stays within 0 and Bytes.size(), which lets the read callback subtract it without wrapping.
    size_t At = 0;
};

// Follows fread: only whole items are copied and their number is returned, 0 at the end. With 10
// bytes left, a request for 3 items of 4 bytes copies 8 bytes and returns 2.
size_t StreamRead(void* into, size_t size, size_t count, void* source)
{
    auto& stream = *static_cast<MemoryStream*>(source);
    if (size == 0) return 0;
    const size_t items = std::min(count, (stream.Bytes.size() - stream.At) / size);
    std::memcpy(into, stream.Bytes.data() + stream.At, items * size);
    stream.At += items * size;
    return items;
}

// Follows fseek: 0 on success, -1 on failure with the position unchanged. Seeking exactly to the
// end is allowed, as the library does that to learn the stream's length.
int StreamSeek(void* source, ogg_int64_t offset, int whence)
{
    auto& stream = *static_cast<MemoryStream*>(source);
    const auto size = static_cast<ogg_int64_t>(stream.Bytes.size());
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(stream.At) : size;
    // An unknown whence was given the end as its base above, so it has to be refused here before
    // that base is used.
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
    const ogg_int64_t target = base + offset;
    if (target < 0 || target > size) return -1;
    stream.At = static_cast<size_t>(target);
    return 0;
}

long StreamTell(void* source) { return static_cast<long>(static_cast<MemoryStream*>(source)->At); }

const char* VorbisOpenError(int code)
{
    switch (code) {
    case OV_ENOTVORBIS: return "not an Ogg Vorbis stream";
    case OV_EVERSION: return "unsupported Vorbis version";
    case OV_EBADHEADER: return "bad Vorbis header";
    case OV_EREAD: return "the stream cannot be read";
    default: return "the stream cannot be opened";
    }
}

} // namespace

// Walks the RIFF chunks until the first data chunk, using the format chunk read on the way; other
// chunks are skipped. Returns null with `error` set on failure.
std::shared_ptr<AudioClip> AudioClip::DecodeWav(std::string name, std::span<const uint8_t> bytes, std::string& error)
{
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF WAVE file";
        return nullptr;
    }
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    bool haveFormat = false;
    size_t at = 12;
    // Chunks are walked with bounds checks: the bytes come from outside.
    while (at + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + at;
        const uint32_t size = ReadU32(chunk + 4);
        const size_t body = at + 8;
        // The loop condition guarantees body <= bytes.size(), so this subtraction cannot wrap,
        // whereas adding size to body might on a 32-bit size_t.
        if (size > bytes.size() - body) {
            error = "a chunk runs past the end of the file";
            return nullptr;
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            format = ReadU16(bytes.data() + body);
            channels = ReadU16(bytes.data() + body + 2);
            rate = ReadU32(bytes.data() + body + 4);
            bits = ReadU16(bytes.data() + body + 14);
            // The extensible header names the real format in the first bytes of its sub-format.
            if (format == WAVE_EXTENSIBLE && size >= 26) format = ReadU16(bytes.data() + body + 24);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                error = "the data chunk comes before the format chunk";
                return nullptr;
            }
            // Format tag and bit depth must agree, so the sample size below is 2 or 4 bytes and
            // the copy loop needs only two cases.
            const bool pcm16 = format == WAVE_PCM && bits == 16;
            const bool float32 = format == WAVE_FLOAT && bits == 32;
            if (!pcm16 && !float32) {
                error = "unsupported sample format (16-bit integer or 32-bit float PCM)";
                return nullptr;
            }
            // Has to precede the frame count, which divides by channels.
            if (channels < 1 || channels > 2 || rate < 8000 || rate > 192000) {
                error = "unsupported layout (mono or stereo, 8 to 192 kHz)";
                return nullptr;
            }
            const size_t sampleBytes = bits / 8;
            // Integer division drops an incomplete last frame: 10 bytes of 16-bit stereo give 10 /
            // 2 / 2 = 2 frames, so 4 samples are read and the last 2 bytes are ignored.
            const size_t frames = size / sampleBytes / channels;
            if (TooLong(frames, rate)) {
                error = "longer than the longest clip allowed";
                return nullptr;
            }
            const size_t count = frames * channels;
            std::vector<float> samples(count);
            const uint8_t* data = bytes.data() + body;
            for (size_t i = 0; i < count; ++i) {
                if (pcm16) {
                    // The cast to int16_t restores the sign. Dividing by 32768 maps -32768 to
                    // exactly -1 and 32767 to just under 1.
                    samples[i] = static_cast<float>(static_cast<int16_t>(ReadU16(data + i * 2))) / 32768.0f;
                } else {
                    const uint32_t raw = ReadU32(data + i * 4);
                    std::memcpy(&samples[i], &raw, 4);
                    // A NaN or infinity would spread through resampling and mixing arithmetic, so
                    // it becomes silence.
                    if (!std::isfinite(samples[i])) samples[i] = 0.0f;
                }
            }
            return std::make_shared<AudioClip>(std::move(name), channels, static_cast<int>(rate), std::move(samples));
        }
        // Chunks start on even offsets, so an odd body is followed by a pad byte: a body at 44
        // with size 5 puts the next chunk at 50.
        at = body + size + (size & 1);
    }
    error = "no data chunk";
    return nullptr;
}

namespace {

// The rest of an open stream, appended to `samples`; false and `error` set where it breaks off
// (what came before stays in `samples`).
bool ReadOggSamples(OggVorbis_File& file, const std::string& name, int channels, long rate, std::vector<float>& samples,
                    std::string& error)
{
    const size_t maxFrames = static_cast<size_t>(MAX_CLIP_SECONDS) * static_cast<size_t>(rate);
    // No real link has index -1, so the first block always goes through the layout check below.
    int section = -1;
    bool holeReported = false;
    for (;;) {
        float** pcm = nullptr;
        int current = 0;
        // Yields at most 4096 frames per call, as one array per channel. The decoder owns those
        // arrays and reuses them, so they must be copied before the next call.
        const long frames = ov_read_float(&file, &pcm, 4096, &current);
        if (frames == 0) return true;
        // OV_HOLE is negative too, so it must be handled before the general error test or a gap
        // would end the decode.
        if (frames == OV_HOLE) {
            // A lost page: the decoder resynchronises and the sound goes on.
            if (!holeReported) Log::Info("audio clip {}: the stream has a gap; decoding goes on after it", name);
            holeReported = true;
            continue;
        }
        if (frames < 0) {
            error = "the stream is corrupt";
            return false;
        }
        // An Ogg file may chain several streams. Each new one must match the first, because the
        // samples go into one vector with a single channel count and rate.
        if (current != section) {
            const vorbis_info* link = ov_info(&file, current);
            if (!link || link->channels != channels || link->rate != rate) {
                error = "the chained streams change channels or rate";
                return false;
            }
            section = current;
        }
        // Checked before the resize, so a stream that decodes to more than its header says cannot
        // grow the vector past the limit.
        if (samples.size() / channels + static_cast<size_t>(frames) > maxFrames) {
            error = "longer than the longest clip allowed";
            return false;
        }
        const size_t start = samples.size();
        samples.resize(start + static_cast<size_t>(frames) * channels);
        float* out = samples.data() + start;
        // Interleaves the channel arrays: left {a, b} and right {c, d} become a, c, b, d.
        for (long i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c) *out++ = pcm[c][i];
    }
}

} // namespace

// Decodes the whole stream before returning. A stream that breaks off yields null here, while a
// background clip keeps the part that was decoded.
std::shared_ptr<AudioClip> AudioClip::DecodeOgg(std::string name, std::span<const uint8_t> bytes, std::string& error)
{
    MemoryStream stream{bytes};
    OggVorbis_File file;
    // The null close callback leaves the stream object with this function. It lives on the stack
    // and must outlast `file` until ov_clear.
    const ov_callbacks callbacks{StreamRead, StreamSeek, nullptr, StreamTell};
    // On failure the library has already released what it took.
    if (const int opened = ov_open_callbacks(&stream, &file, nullptr, 0, callbacks); opened < 0) {
        error = VorbisOpenError(opened);
        return nullptr;
    }
    const vorbis_info* info = ov_info(&file, -1);
    const int channels = info ? info->channels : 0;
    const long rate = info ? info->rate : 0;
    if (channels < 1 || channels > 2 || rate < 8000 || rate > 192000) {
        ov_clear(&file);
        error = "unsupported layout (mono or stereo, 8 to 192 kHz)";
        return nullptr;
    }
    const size_t maxFrames = static_cast<size_t>(MAX_CLIP_SECONDS) * static_cast<size_t>(rate);
    std::vector<float> samples;
    // The header's length is only a hint for the allocation; the decoded data decides.
    if (const ogg_int64_t total = ov_pcm_total(&file, -1); total > 0)
        samples.reserve(std::min(static_cast<size_t>(total), maxFrames) * channels);
    const bool whole = ReadOggSamples(file, name, channels, rate, samples, error);
    ov_clear(&file);
    if (!whole) return nullptr;
    return std::make_shared<AudioClip>(std::move(name), channels, static_cast<int>(rate), std::move(samples));
}

// ---- Background decoding -------------------------------------------------------------------

struct BackgroundAccess {
    // The compare-exchange lets exactly one caller move the stage from Queued to Running. A true
    // result obliges that caller to run DecodeNow, since others may then wait for Done. The clip
    // must have a background part.
    static bool Claim(const AudioClip& clip)
    {
        int expected = AudioClip::Background::Queued;
        return clip._background->Stage.compare_exchange_strong(expected, AudioClip::Background::Running);
    }
    static void Decode(const AudioClip& clip, const std::function<void(std::span<const float>)>& beforeDone)
    {
        clip.DecodeNow(beforeDone);
    }
};

namespace {

// One thread, first come first served: a track decodes in a fraction of its length, and one
// thread leaves the other cores to the game.
class BackgroundDecoder {
public:
    // Created on first use and destroyed at program exit, when its destructor joins the thread.
    static BackgroundDecoder& Get()
    {
        static BackgroundDecoder decoder;
        return decoder;
    }
    ~BackgroundDecoder()
    {
        {
            std::lock_guard lock(_lock);
            // Clips removed from the queue remain in stage Queued, so a later request for their
            // samples can still claim and decode them.
            _stopping = true;
            _queue.clear();
        }
        _wake.notify_all();
        // Joined without holding the lock, which the worker needs in order to see the stop flag. A
        // decode already running is finished first.
        if (_thread.joinable()) _thread.join();
    }

    // The queue holds weak pointers, so waiting in it does not keep an otherwise dropped clip
    // alive.
    void Push(std::weak_ptr<AudioClip> clip)
    {
        {
            std::lock_guard lock(_lock);
            if (_stopping) return; // whoever waits for the clip decodes it
            _queue.push_back(std::move(clip));
            // The thread starts with the first clip pushed; the lock keeps two callers from both
            // starting one.
            if (!_thread.joinable()) _thread = std::thread([this] { Run(); });
        }
        _wake.notify_one();
    }

    // Uses its own lock, so changing the hook does not hold up the queue. It does wait for a hook
    // call in progress, and for that reason a hook must not replace itself.
    void SetHook(AudioClip::DecodedHook hook)
    {
        std::lock_guard lock(_hookLock);
        _hook = std::move(hook);
    }

private:
    void Run()
    {
        for (;;) {
            std::weak_ptr<AudioClip> next;
            {
                std::unique_lock lock(_lock);
                _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
                if (_stopping) return;
                next = std::move(_queue.front());
                _queue.pop_front();
            }
            // A clip dropped before its turn, or already decoded by someone waiting, is skipped.
            std::shared_ptr<AudioClip> clip = next.lock();
            if (!clip || !BackgroundAccess::Claim(*clip)) continue;
            // The hook runs on this thread while the clip is still Running. It must use the span
            // it is given: calling Samples() on the clip would wait for a Done that this same
            // thread has yet to set.
            BackgroundAccess::Decode(*clip, [this, &clip](std::span<const float> samples) {
                std::lock_guard hookLock(_hookLock);
                if (_hook) _hook(clip, samples);
            });
        }
    }

    std::mutex _lock;
    std::condition_variable _wake;
    std::deque<std::weak_ptr<AudioClip>> _queue;
    bool _stopping = false;
    std::thread _thread;
    std::mutex _hookLock;
    AudioClip::DecodedHook _hook;
};

} // namespace

void AudioClip::SetDecodedHook(DecodedHook hook)
{
    BackgroundDecoder::Get().SetHook(std::move(hook));
}

// Opens the stream just far enough to learn its layout and length, then returns a clip whose
// samples arrive later. Anything that does not qualify is decoded before returning, which also
// produces the error text.
std::shared_ptr<AudioClip> AudioClip::DecodeInBackground(std::string name, std::span<const uint8_t> bytes,
                                                         std::string& error, float minSeconds)
{
    if (bytes.size() < 4 || std::memcmp(bytes.data(), "OggS", 4) != 0) return Decode(std::move(name), bytes, error);
    MemoryStream stream{bytes};
    OggVorbis_File file;
    const ov_callbacks callbacks{StreamRead, StreamSeek, nullptr, StreamTell};
    if (ov_open_callbacks(&stream, &file, nullptr, 0, callbacks) < 0) return DecodeOgg(std::move(name), bytes, error);
    const vorbis_info* info = ov_info(&file, -1);
    const int channels = info ? info->channels : 0;
    const long rate = info ? info->rate : 0;
    const ogg_int64_t total = ov_pcm_total(&file, -1);
    // Every link must have the first one's layout; the decoder on the spot says why not.
    bool sameLayout = true;
    for (long link = 0; link < ov_streams(&file); ++link) {
        const vorbis_info* each = ov_info(&file, link);
        sameLayout = sameLayout && each && each->channels == channels && each->rate == rate;
    }
    ov_clear(&file);
    // The rate must already be SAMPLE_RATE because the background decode does not resample, and
    // the frame count is promised before any audio is decoded. Even with minSeconds at 0, a stream
    // of unknown or zero length is excluded.
    const bool background = sameLayout && (channels == 1 || channels == 2) && rate == SAMPLE_RATE &&
                            total >= static_cast<ogg_int64_t>(std::ceil(minSeconds * SAMPLE_RATE)) && total > 0 &&
                            !TooLong(static_cast<size_t>(total), SAMPLE_RATE);
    if (!background) return DecodeOgg(std::move(name), bytes, error);
    auto clip = std::make_shared<AudioClip>(std::move(name), channels, SAMPLE_RATE, std::vector<float>{});
    // Replaces the 0 the constructor computed from the empty vector, so the length is right from
    // the start.
    clip->_frames = static_cast<size_t>(total);
    clip->_background = std::make_shared<Background>();
    // The decode outlives this call, so it needs its own copy of the caller's bytes. This must be
    // in place before Push, after which the worker may start at once.
    clip->_background->Bytes.assign(bytes.begin(), bytes.end());
    BackgroundDecoder::Get().Push(clip);
    return clip;
}

// Runs on the thread that won the claim, and only once per clip. It never reports failure to a
// caller: problems are logged and the clip is completed with silence.
void AudioClip::DecodeNow(const std::function<void(std::span<const float>)>& beforeDone) const
{
    Background& background = *_background;
    std::vector<float> samples;
    std::string error;
    {
        MemoryStream stream{background.Bytes};
        OggVorbis_File file;
        const ov_callbacks callbacks{StreamRead, StreamSeek, nullptr, StreamTell};
        if (const int opened = ov_open_callbacks(&stream, &file, nullptr, 0, callbacks); opened < 0) {
            error = VorbisOpenError(opened);
        } else {
            samples.reserve(_frames * _channels);
            ReadOggSamples(file, _name, _channels, _sampleRate, samples, error);
            ov_clear(&file);
        }
    }
    // The length was fixed when the clip was created, so the result is fitted to it. If 1000
    // stereo frames were promised and 900 decoded, 1800 samples are padded with zeros to 2000;
    // extra samples are cut off.
    const size_t want = _frames * static_cast<size_t>(_channels);
    if (!error.empty())
        Log::Error("audio clip {}: {} after {:.2f} s; the rest of its {:.2f} s stays silent", _name, error,
                   static_cast<double>(samples.size() / _channels) / _sampleRate, Length());
    else if (samples.size() != want)
        Log::Info("audio clip {}: the stream holds {} frames and its header says {}; the clip keeps the header's length",
                  _name, samples.size() / _channels, _frames);
    samples.resize(want, 0.0f);
    // Has to come before the store of Done, whose release pairs with the acquire in IsDecoded and
    // makes these samples visible to other threads.
    _samples = std::move(samples);
    if (beforeDone) beforeDone(_samples);
    {
        // Without the lock, Done could be set between a waiter's check and its sleep, and the
        // notification would be missed.
        std::lock_guard lock(background.Lock);
        // The compressed copy is released here; the stream that read from it went out of scope
        // above.
        background.Bytes = {};
        background.Stage.store(Background::Done, std::memory_order_release);
    }
    background.Finished.notify_all();
}

bool AudioClip::IsDecoded() const
{
    // A clip without a background part received its samples in the constructor.
    return !_background || _background->Stage.load(std::memory_order_acquire) == Background::Done;
}

// Returns at once when decoded; otherwise it can block for a whole decode. The span points into
// the clip and is valid only while the clip lives.
std::span<const float> AudioClip::Samples() const
{
    if (!IsDecoded()) {
        if (BackgroundAccess::Claim(*this)) {
            // The worker has not reached this clip yet, so the calling thread decodes it rather
            // than wait behind the queue. No callback is passed, so the decoded hook is not called
            // for it.
            DecodeNow();
        } else {
            std::unique_lock lock(_background->Lock);
            _background->Finished.wait(lock, [this] { return IsDecoded(); });
        }
    }
    return _samples;
}

// Chooses the decoder by the first four bytes, not by the name. Inputs shorter than that match
// neither format and are refused.
std::shared_ptr<AudioClip> AudioClip::Decode(std::string name, std::span<const uint8_t> bytes, std::string& error)
{
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) return DecodeOgg(std::move(name), bytes, error);
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) return DecodeWav(std::move(name), bytes, error);
    error = "neither Ogg Vorbis nor WAV";
    return nullptr;
}

} // namespace Engine::Audio
