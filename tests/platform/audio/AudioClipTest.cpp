// Decoding clips: WAV in both sample formats, Ogg Vorbis made here with the encoder, rates
// other than the game's, files that must be refused without a crash, and tracks decoded in the
// background.
#include "platform/audio/AudioClip.h"
#include "platform/audio/OggEncoder.h"
#include "platform/audio/Resample.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

using namespace Engine::Audio;

namespace {

// WAV fields are little-endian: 0x0102 is written as 02 01, whatever the host's byte order.
void PutU16(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
// Needs at least four characters; the terminating zero is not written.
void PutTag(std::vector<uint8_t>& out, const char* tag)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

// The values go into the header unchecked, so a test can describe a file the decoder must refuse,
// or one whose header does not match its samples.
struct WavLayout {
    uint16_t Format = 1; // 1 integer PCM, 3 float
    uint16_t Channels = 2;
    uint32_t Rate = SAMPLE_RATE;
    uint16_t Bits = 16;
};

// A WAV file written by hand, with an extra chunk before the data as real files have.
std::vector<uint8_t> MakeWav(const WavLayout& layout, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> out;
    PutTag(out, "RIFF");
    // The RIFF size counts everything after itself: 4 for "WAVE", 24 for the format chunk with its
    // 8-byte header, 12 for the padded LIST chunk, 8 for the data header, then the samples.
    PutU32(out, static_cast<uint32_t>(4 + 24 + 12 + 8 + data.size()));
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, layout.Format);
    PutU16(out, layout.Channels);
    PutU32(out, layout.Rate);
    // Bytes per second, then bytes per frame: 48000 Hz stereo at 16 bits gives 192000 and 4.
    PutU32(out, layout.Rate * layout.Channels * layout.Bits / 8);
    PutU16(out, static_cast<uint16_t>(layout.Channels * layout.Bits / 8));
    PutU16(out, layout.Bits);
    PutTag(out, "LIST");
    // The size leaves out the padding byte, as RIFF requires. A reader that advanced by 3 instead
    // of 4 would look for the next tag one byte early and not find "data".
    PutU32(out, 3);
    out.insert(out.end(), {'a', 'b', 'c', 0}); // odd size, padded
    PutTag(out, "data");
    PutU32(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// The cast keeps the two's complement bits, so -32768 becomes 0x8000 and is stored as 00 80.
std::vector<uint8_t> Pcm16(const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> out;
    for (int16_t s : samples) PutU16(out, static_cast<uint16_t>(s));
    return out;
}

// Copies the floats in the host's byte order, which is the order WAV wants on a little-endian
// machine.
std::vector<uint8_t> Float32(const std::vector<float>& samples)
{
    std::vector<uint8_t> out(samples.size() * 4);
    std::memcpy(out.data(), samples.data(), out.size());
    return out;
}

// Both channels carry the same value, interleaved. The phase is computed in double from the frame
// index rather than summed up, so long tones do not drift in pitch.
std::vector<float> StereoSine(size_t frames, int rate, double hertz, float amplitude)
{
    std::vector<float> samples(frames * 2);
    for (size_t i = 0; i < frames; ++i)
        samples[2 * i] = samples[2 * i + 1] =
            amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * hertz * static_cast<double>(i) / rate));
    return samples;
}

// Upward zero crossings of the left channel per second: the pitch of a sine.
double LeftFrequency(const AudioClip& clip, size_t skip)
{
    auto samples = clip.Samples();
    const int channels = clip.Channels();
    size_t crossings = 0;
    // Leaves out skip frames at both ends, where resampling can disturb the wave. The clip must be
    // longer than twice skip, or the unsigned divisor below wraps or is zero. Over 44000 frames at
    // 48000 Hz, one crossing more or less moves the result by about 1.1 Hz.
    for (size_t i = skip + 1; i + skip < clip.FrameCount(); ++i)
        crossings += samples[(i - 1) * channels] < 0.0f && samples[i * channels] >= 0.0f;
    return crossings * static_cast<double>(clip.Frequency()) / static_cast<double>(clip.FrameCount() - 2 * skip);
}

TEST(AudioClipWav, DecodesIntegerAndFloatSamples)
{
    std::string error;
    // Integer samples are divided by 32768, so 16384 gives 0.5 and the largest value stays just
    // below 1. These quotients are exact in a float, which is why the vectors can be compared for
    // equality.
    auto pcm = AudioClip::DecodeWav("pcm", MakeWav({.Channels = 1}, Pcm16({0, 16384, -32768, 32767})), error);
    ASSERT_TRUE(pcm) << error;
    EXPECT_EQ(pcm->Channels(), 1);
    EXPECT_EQ(pcm->FrameCount(), 4u);
    EXPECT_EQ(std::vector<float>(pcm->Samples().begin(), pcm->Samples().end()),
              (std::vector<float>{0.0f, 0.5f, -1.0f, 32767.0f / 32768.0f}));

    const std::vector<float> stereo{0.25f, -0.75f, 1.0f, 0.0f, -0.125f, 0.5f};
    // Channels keeps its default of 2, so the six values make three frames.
    auto floats = AudioClip::DecodeWav("float", MakeWav({.Format = 3, .Bits = 32}, Float32(stereo)), error);
    ASSERT_TRUE(floats) << error;
    EXPECT_EQ(floats->Name(), "float");
    EXPECT_EQ(floats->Channels(), 2);
    EXPECT_EQ(floats->Frequency(), SAMPLE_RATE);
    EXPECT_EQ(floats->FrameCount(), 3u);
    EXPECT_FLOAT_EQ(floats->Length(), 3.0f / SAMPLE_RATE);
    EXPECT_EQ(std::vector<float>(floats->Samples().begin(), floats->Samples().end()), stereo);
}

TEST(AudioClipWav, RefusesWhatItCannotPlayWithAReason)
{
    const std::vector<uint8_t> pcm = Pcm16({1, 2, 3, 4});
    std::vector<uint8_t> truncated = MakeWav({}, pcm);
    // The data chunk still claims 8 bytes but only 5 are left.
    truncated.resize(truncated.size() - 3);
    std::vector<uint8_t> dataFirst = MakeWav({}, pcm);
    // Offset 12 is the tag of the first chunk, after "RIFF", the size and "WAVE". Its size field
    // stays valid, so a reader can step over it and reach the data without having seen a format.
    std::memcpy(dataFirst.data() + 12, "junk", 4); // the format chunk is no longer one
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* error;
    } cases[] = {
        {"empty", {}, "not a RIFF WAVE file"},
        {"another format", {'O', 'g', 'g', 'S', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "not a RIFF WAVE file"},
        {"truncated", truncated, "a chunk runs past the end of the file"},
        {"no format chunk", dataFirst, "the data chunk comes before the format chunk"},
        {"24-bit", MakeWav({.Bits = 24}, pcm), "unsupported sample format"},
        {"six channels", MakeWav({.Channels = 6}, Pcm16(std::vector<int16_t>(12))), "unsupported layout"},
        {"absurd rate", MakeWav({.Rate = 1000}, pcm), "unsupported layout"},
    };
    for (const auto& c : cases) {
        // A fresh string for each case keeps an earlier message from satisfying the check.
        std::string error;
        EXPECT_FALSE(AudioClip::DecodeWav("bad", c.bytes, error)) << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    }
}

TEST(AudioClipOgg, DecodesAnEncodedSineToItsExactLength)
{
    constexpr size_t FRAMES = 24'000 + 123; // not a whole number of Vorbis blocks
    const auto source = StereoSine(FRAMES, SAMPLE_RATE, 440.0, 0.5f);
    std::string error;
    const auto bytes = EncodeOggVorbis(source, 2, SAMPLE_RATE, 0.5f, error);
    ASSERT_FALSE(bytes.empty()) << error;

    auto clip = AudioClip::Decode("tone", bytes, error); // told apart from WAV by its first bytes
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->Frequency(), SAMPLE_RATE);
    EXPECT_EQ(clip->FrameCount(), FRAMES);
    // Lossy, but close: the error is far below the signal.
    double signal = 0.0, noise = 0.0;
    for (size_t i = 0; i < source.size(); ++i) {
        signal += source[i] * source[i];
        noise += (clip->Samples()[i] - source[i]) * (clip->Samples()[i] - source[i]);
    }
    // 30 dB means the summed squared error is under a thousandth of the signal's energy. It also
    // catches a shift in time, which a check of the length alone would miss.
    EXPECT_GT(10.0 * std::log10(signal / noise), 30.0);
}

TEST(AudioClipOgg, RefusesBrokenStreamsWithoutCrashing)
{
    std::string error;
    const auto good = EncodeOggVorbis(StereoSine(9600, SAMPLE_RATE, 300.0, 0.5f), 2, SAMPLE_RATE, 0.3f, error);
    ASSERT_FALSE(good.empty());
    // Sixty bytes are too few to hold all the Vorbis headers, so decoding cannot even begin.
    std::vector<uint8_t> headersOnly(good.begin(), good.begin() + 60);
    std::vector<uint8_t> scrambled = good;
    // Starting at byte 30 leaves the "OggS" mark intact, so the stream still looks like Ogg and
    // fails further in.
    for (size_t i = 30; i < scrambled.size(); i += 7) scrambled[i] ^= 0x5A;
    const std::vector<uint8_t> notOgg{'O', 'g', 'g', 'S', 'n', 'o', 'p', 'e'};
    for (const auto& bytes : {headersOnly, scrambled, notOgg}) {
        // Cleared so that a non-empty error proves this call gave a reason.
        error.clear();
        auto clip = AudioClip::DecodeOgg("broken", bytes, error);
        EXPECT_FALSE(clip);
        EXPECT_FALSE(error.empty());
    }
    EXPECT_FALSE(AudioClip::Decode("neither", std::vector<uint8_t>{'I', 'D', '3', 4}, error));
    EXPECT_EQ(error, "neither Ogg Vorbis nor WAV");
}

// A clip at another rate is resampled once, keeps its duration and its pitch.
TEST(AudioClipRate, OtherRatesAreResampledOnceToTheGameRate)
{
    struct Case {
        int rate;
        size_t frames;
    };
    // The clips last 1 s, 0.5 s and 0.5 s, covering rates both below and above the game's.
    for (const Case c : {Case{44'100, 44'100}, Case{96'000, 48'000}, Case{22'050, 11'025}}) {
        SCOPED_TRACE(c.rate);
        Engine::Log::Capture log;
        std::string error;
        const auto bytes = EncodeOggVorbis(StereoSine(c.frames, c.rate, 1000.0, 0.5f), 2, c.rate, 0.6f, error);
        auto clip = AudioClip::DecodeOgg("elsewhere", bytes, error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->Frequency(), SAMPLE_RATE);
        // Adding half the divisor rounds to the nearest frame: 44100 frames at 44100 Hz become
        // 48000, and 11025 at 22050 Hz become 24000.
        EXPECT_EQ(clip->FrameCount(), (c.frames * SAMPLE_RATE + c.rate / 2) / c.rate);
        // In the half-second clips 20000 frames are measured, where one crossing is worth 2.4 Hz,
        // so the tolerance allows for about two.
        EXPECT_NEAR(LeftFrequency(*clip, 2000), 1000.0, 5.0);
        EXPECT_TRUE(log.Contains(fmt::format("resampling from {} Hz to {} Hz", c.rate, SAMPLE_RATE)));
    }
}

TEST(AudioClipRate, ResamplingKeepsLevelAndRemovesWhatTheNewRateCannotHold)
{
    // A constant stays constant away from the edges.
    const std::vector<float> dc(2 * 4410, 0.5f);
    const auto level = Resample(dc, 2, 44'100, SAMPLE_RATE);
    // 4410 frames at 44100 Hz are a tenth of a second, which is 4800 frames at 48000 Hz. The
    // values are interleaved, hence the factor of 2.
    ASSERT_EQ(level.size(), 2u * 4800);
    for (size_t i = 200; i < 4600; ++i) ASSERT_NEAR(level[2 * i], 0.5f, 1e-4f) << i;

    // 30 kHz fits at 96 kHz but not at 48 kHz: it must not fold back as an audible tone.
    const auto high = StereoSine(9600, 96'000, 30'000.0, 0.5f);
    // Without a low-pass filter the 30 kHz tone would come back at 48 - 30 = 18 kHz with its full
    // level. The limit below is a hundredth of the input's amplitude.
    const auto down = Resample(high, 2, 96'000, SAMPLE_RATE);
    float peak = 0.0f;
    for (size_t i = 200; i < 4600; ++i) peak = std::max(peak, std::abs(down[2 * i]));
    EXPECT_LT(peak, 0.005f);
}

TEST(AudioClipMaking, OnlyMonoAndStereoClipsSound)
{
    Engine::Log::Capture log;
    // Sixty samples are ten whole frames of six channels, so the channel count alone is the reason
    // for refusal.
    AudioClip surround("surround", 6, SAMPLE_RATE, std::vector<float>(60, 0.1f));
    EXPECT_EQ(surround.FrameCount(), 0u);
    // Five samples cannot be split into stereo frames. As above, the constructor leaves an empty
    // clip and does not throw.
    AudioClip ragged("ragged", 2, SAMPLE_RATE, std::vector<float>(5, 0.1f));
    EXPECT_EQ(ragged.FrameCount(), 0u);
    EXPECT_TRUE(log.Contains("audio clip surround: 6 channels at 48000 Hz with 60 samples is not a mono or stereo sound"));
}

} // namespace

// Long tracks come back before their samples and decode on the background thread.
TEST(AudioClipBackground, ALongTrackComesBackAtOnceWithItsLengthAndDecodesToTheSameSamples)
{
    std::string error;
    struct Case {
        const char* what;
        size_t frames;
        int rate;
        bool background;
    };
    // The limit passed below is 1.0f: the first case lasts just over two seconds and the second
    // half a second. The third is long enough but needs resampling, so it is decoded before the
    // call returns.
    const Case cases[] = {
        {"long enough", 2 * SAMPLE_RATE + 77, SAMPLE_RATE, true},
        {"too short", SAMPLE_RATE / 2, SAMPLE_RATE, false},
        {"another rate: resampled here, at once", 2 * 44'100, 44'100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto bytes = EncodeOggVorbis(StereoSine(c.frames, c.rate, 500.0, 0.5f), 2, c.rate, 0.4f, error);
        ASSERT_FALSE(bytes.empty()) << error;
        const auto now = AudioClip::DecodeOgg("now", bytes, error);
        ASSERT_TRUE(now) << error;
        const auto later = AudioClip::DecodeInBackground("later", bytes, error, 1.0f);
        ASSERT_TRUE(later) << error;
        EXPECT_EQ(later->FrameCount(), now->FrameCount()); // known before the samples are
        EXPECT_EQ(later->Frequency(), SAMPLE_RATE);
        // The opposite is not checked for the background case, because the decoding thread may
        // already have finished by now.
        if (!c.background) EXPECT_TRUE(later->IsDecoded());
        // Several threads may ask at once; each gets the whole clip.
        std::vector<float> seenElsewhere;
        std::thread other([&] {
            const auto samples = later->Samples();
            seenElsewhere.assign(samples.begin(), samples.end());
        });
        const auto samples = later->Samples();
        // The join must come before seenElsewhere is read, since the other thread writes it
        // without a lock.
        other.join();
        EXPECT_TRUE(later->IsDecoded());
        // With both ends given, std::equal also fails when the lengths differ.
        EXPECT_TRUE(std::equal(samples.begin(), samples.end(), now->Samples().begin(), now->Samples().end()));
        EXPECT_TRUE(std::equal(samples.begin(), samples.end(), seenElsewhere.begin(), seenElsewhere.end()));
    }
}

TEST(AudioClipBackground, AStreamDamagedAfterItsHeaderKeepsItsLengthAndGoesQuietInsteadOfFailing)
{
    constexpr size_t FRAMES = 3 * SAMPLE_RATE;
    std::string error;
    const auto good = EncodeOggVorbis(StereoSine(FRAMES, SAMPLE_RATE, 300.0, 0.5f), 2, SAMPLE_RATE, 0.4f, error);
    ASSERT_FALSE(good.empty()) << error;
    std::vector<uint8_t> damaged = good;
    // A few bytes of one page well after the headers: the header still promises three seconds.
    for (size_t i = damaged.size() * 7 / 10; i < damaged.size() * 7 / 10 + 16; ++i) damaged[i] ^= 0x5A;

    // The capture starts before decoding does, so a message from the background thread is not
    // missed.
    Engine::Log::Capture log;
    const auto clip = AudioClip::DecodeInBackground("damaged", damaged, error, 1.0f);
    ASSERT_TRUE(clip) << error;
    ASSERT_EQ(clip->FrameCount(), FRAMES);
    // Asking for the samples comes before the log check because it waits for the decoding, during
    // which the damage is found.
    const auto samples = clip->Samples();
    ASSERT_EQ(samples.size(), FRAMES * 2);
    EXPECT_TRUE(log.Contains("audio clip damaged:")) << "the damage is logged";
    // What came before the damage is the sound; what is missing is silence at the end.
    const auto intact = AudioClip::DecodeOgg("intact", good, error);
    ASSERT_TRUE(intact);
    // The values are interleaved, so SAMPLE_RATE of them are the first half second, well ahead of
    // damage placed seven tenths of the way through the bytes.
    EXPECT_TRUE(std::equal(samples.begin(), samples.begin() + SAMPLE_RATE, intact->Samples().begin()));
    // The last 200 values are 100 stereo frames. They must be exact zeros, not merely quiet, to
    // show that the missing part was filled with silence.
    EXPECT_TRUE(std::all_of(samples.end() - 200, samples.end(), [](float s) { return s == 0.0f; }));
}
