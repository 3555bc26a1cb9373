#include "contentbuild/Arranger.h"
#include "contentbuild/Instruments.h"
#include "contentbuild/Mastering.h"
#include "contentbuild/OggVorbis.h"
#include "contentbuild/Reverb.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ZP::Tools {
namespace {

// The strongest frequency within ±60 cents of `expected`: a Hann-windowed DFT scanned in
// 2-cent steps, then in tenth-of-a-cent steps around the best: a pitch meter good to a fraction of a cent.
double MeasuredPitch(const std::vector<float>& samples, size_t from, size_t count, double expected)
{
    count = std::min(count, samples.size() - from);
    auto power = [&](double hz) {
        double re = 0, im = 0;
        const double w = 2 * PI * hz / SAMPLE_RATE;
        for (size_t i = 0; i < count; ++i) {
            const double window = 0.5 - 0.5 * std::cos(2 * PI * static_cast<double>(i) / static_cast<double>(count - 1));
            const double x = samples[from + i] * window;
            re += x * std::cos(w * static_cast<double>(i));
            im -= x * std::sin(w * static_cast<double>(i));
        }
        return re * re + im * im;
    };
    double best = expected, bestPower = -1;
    for (double cents = -60; cents <= 60; cents += 2) {
        const double hz = expected * std::pow(2.0, cents / 1200);
        if (const double p = power(hz); p > bestPower) bestPower = p, best = hz;
    }
    const double centre = best;
    for (double cents = -2; cents <= 2; cents += 0.1) {
        const double hz = centre * std::pow(2.0, cents / 1200);
        if (const double p = power(hz); p > bestPower) bestPower = p, best = hz;
    }
    return best;
}

double Cents(double measured, double expected) { return 1200.0 * std::log2(measured / expected); }

// Plucked strings sound at equal-temperament pitch from the guitarrón's low strings to the harp's top.
TEST(Synthesiser, PluckedStringsAreInTune)
{
    struct Case {
        Voice Instrument;
        int Midi;
    };
    const Case cases[] = {{Voice::Guitarron, 33}, {Voice::Guitarron, 45}, {Voice::Guitar, 40}, {Voice::Guitar, 64},
                          {Voice::Vihuela, 69}, {Voice::Vihuela, 81}, {Voice::Harp, 74}, {Voice::Harp, 91}};
    for (const Case& c : cases) {
        const double hz = MidiToHz(c.Midi);
        const auto string = PluckString(c.Instrument, hz, 1.2, 0.8f, 5);
        const double measured = MeasuredPitch(string, SAMPLE_RATE / 20, SAMPLE_RATE / 2, hz);
        EXPECT_NEAR(Cents(measured, hz), 0.0, 1.5) << "midi " << c.Midi;
    }
}

// Bowed and blown notes, vibrato and the trumpet's scoop included, centre on the written pitch.
TEST(Synthesiser, ViolinAndTrumpetAreInTune)
{
    for (Voice voice : {Voice::Violin, Voice::Trumpet})
        for (int midi : {62, 69, 76, 81}) {
            Part part;
            part.Instrument = voice;
            PlayedNote note;
            note.Time = 0.05;
            note.Length = 2.0;
            note.Midi = midi;
            part.Notes.push_back(note);
            StereoBuffer out(static_cast<size_t>(2.3 * SAMPLE_RATE));
            RenderPart(part, out, 3);
            const double hz = MidiToHz(midi);
            // The pitch of short frames follows the vibrato; their mean is the note's pitch.
            double cents = 0;
            int frames = 0;
            for (size_t from = SAMPLE_RATE / 2; from + 2048 < static_cast<size_t>(1.9 * SAMPLE_RATE); from += 1024, ++frames)
                cents += Cents(MeasuredPitch(out.Left, from, 2048, hz), hz);
            EXPECT_NEAR(cents / frames, 0.0, 3.0) << (voice == Voice::Violin ? "violin " : "trumpet ") << midi;
        }
}

TEST(Synthesiser, StringTuningSplitsTheLoopDelayExactly)
{
    for (double hz : {55.0, 220.0, 987.77, 2093.0})
        for (double stretch : {0.22, 0.5}) {
            const StringTuning t = TuneString(hz, stretch);
            EXPECT_NEAR(t.Delay + t.LossDelay + t.AllpassDelay, SAMPLE_RATE / hz, 1e-9);
            EXPECT_GE(t.AllpassDelay, 0.5);
            EXPECT_LT(t.AllpassDelay, 1.5);
            EXPECT_LT(std::abs(t.Allpass), 1.0); // stable
        }
}

StereoBuffer Sine(double hz, double amplitude, double seconds, double leadingSilence = 0)
{
    StereoBuffer b(static_cast<size_t>((seconds + leadingSilence) * SAMPLE_RATE));
    for (size_t i = static_cast<size_t>(leadingSilence * SAMPLE_RATE); i < b.Frames(); ++i)
        b.Left[i] = b.Right[i] = static_cast<float>(amplitude * std::sin(2 * PI * hz * static_cast<double>(i) / SAMPLE_RATE));
    return b;
}

// The meter's reference points: a full-scale 1 kHz sine in one channel reads -3.01 LUFS, so in
// both channels 0 LUFS; silence is gated away; the K-weighting lifts the highs and cuts the lows.
TEST(LoudnessMeter, MatchesTheReferenceTones)
{
    EXPECT_NEAR(IntegratedLoudness(Sine(1000, 1.0, 5)), 0.0, 0.05);
    StereoBuffer left = Sine(1000, 1.0, 5);
    std::fill(left.Right.begin(), left.Right.end(), 0.0f);
    EXPECT_NEAR(IntegratedLoudness(left), -3.01, 0.05);
    EXPECT_NEAR(IntegratedLoudness(Sine(1000, 0.1, 5)), -20.0, 0.05);
    // Ten seconds of silence before the tone are gated away; only the few blocks that straddle
    // the tone's start count, partly filled.
    EXPECT_NEAR(IntegratedLoudness(Sine(1000, 0.1, 5, 10.0)), -20.0, 0.2);
    EXPECT_GT(IntegratedLoudness(Sine(4000, 0.1, 5)), -20.0 + 2.0);
    EXPECT_LT(IntegratedLoudness(Sine(40, 0.1, 5)), -20.0 - 5.0);
    EXPECT_LE(IntegratedLoudness(StereoBuffer(SAMPLE_RATE * 2)), -70.0);
    // The sum of two sources is measured as heard together.
    EXPECT_NEAR(IntegratedLoudness(Sine(1000, 0.05, 5), Sine(1000, 0.05, 5)), -20.0, 0.05);
}

TEST(Limiter, KeepsEveryStemUnderTheCeilingAndLoopsSeamlessly)
{
    StereoBuffer a = Sine(220, 0.4, 3), b = Sine(330, 0.3, 3);
    for (size_t i = SAMPLE_RATE / 2; i < a.Frames(); i += SAMPLE_RATE) a.Left[i] = 1.6f; // a spike a second
    const float ceiling = DbToGain(-1.5);
    StereoBuffer sum = a;
    sum.Mix(b);
    for (bool circular : {false, true}) {
        const std::vector<float> gain = LimiterGain({&a, &sum}, ceiling, circular);
        StereoBuffer limited = sum, alone = a;
        ApplyGain(limited, gain);
        ApplyGain(alone, gain);
        EXPECT_LE(SamplePeak(limited), ceiling * 1.0001f);
        EXPECT_LE(SamplePeak(alone), ceiling * 1.0001f);
        // Between the spikes the gain recovers: the limiter does not flatten the whole file.
        EXPECT_GT(*std::max_element(gain.begin(), gain.end()), 0.99f);
        if (circular) {
            EXPECT_NEAR(gain.front(), gain.back(), 1e-3f);
        }
    }
}

// Folding a loop's ringing tail onto its start makes the seam continue exactly as the music
// would have on a second pass.
TEST(Loops, WrappedTailJoinsTheEndToTheStart)
{
    const size_t loop = SAMPLE_RATE;
    StereoBuffer played(loop * 3);
    StereoBuffer once(loop + loop / 2);
    // A decaying note struck near the end of the loop, once per pass.
    for (size_t pass = 0; pass < 3; ++pass)
        for (size_t i = 0; i < loop / 2 && pass * loop + loop * 3 / 4 + i < played.Frames(); ++i) {
            const float s = static_cast<float>(std::sin(0.05 * static_cast<double>(i)) * std::exp(-static_cast<double>(i) / 5000.0));
            played.Left[pass * loop + loop * 3 / 4 + i] += s;
            if (pass == 0) once.Left[loop * 3 / 4 + i] += s;
        }
    WrapTail(once, loop);
    ASSERT_EQ(once.Frames(), loop);
    for (size_t i = 0; i < loop; ++i) ASSERT_NEAR(once.Left[i], played.Left[loop + i], 1e-6f) << i;
}

TEST(OggVorbis, RoundTripKeepsTheExactLengthAndTheSignal)
{
    const StereoBuffer tone = Sine(440, 0.3, 1.0);
    for (size_t frames : {size_t{48000}, size_t{48001}, size_t{12345}}) {
        StereoBuffer cut = tone;
        cut.Resize(frames);
        std::string error;
        const auto decoded = DecodeOggVorbis(EncodeOggVorbis(cut, MUSIC_QUALITY, "test"), error);
        ASSERT_TRUE(decoded) << error;
        EXPECT_EQ(decoded->Frames(), frames);
        // Lossy, but the tone is still the tone, in place: compare the middle samples.
        double error2 = 0, signal = 0;
        for (size_t i = frames / 4; i < frames * 3 / 4; ++i) {
            error2 += std::pow(decoded->Left[i] - cut.Left[i], 2);
            signal += std::pow(cut.Left[i], 2);
        }
        EXPECT_LT(error2 / signal, 1e-3);
    }
    std::string error;
    EXPECT_FALSE(DecodeOggVorbis({'R', 'I', 'F', 'F', 0, 0}, error));
    EXPECT_FALSE(error.empty());
}

TEST(Reverb, TailDecaysAtTheRoomsRate)
{
    StereoBuffer impulse(static_cast<size_t>(4.0 * SAMPLE_RATE));
    impulse.Left[0] = impulse.Right[0] = 1.0f;
    RoomSettings room;
    room.DecaySeconds = 1.5;
    room.HighDamping = 0.0;
    const StereoBuffer wet = RenderRoom(impulse, room);
    auto energy = [&](double from, double to) {
        double sum = 0;
        for (size_t i = static_cast<size_t>(from * SAMPLE_RATE); i < static_cast<size_t>(to * SAMPLE_RATE); ++i)
            sum += wet.Left[i] * wet.Left[i] + wet.Right[i] * wet.Right[i];
        return sum;
    };
    // 60 dB in 1.5 s is 20 dB between windows 0.5 s apart.
    const double drop = 10 * std::log10(energy(0.3, 0.5) / energy(0.8, 1.0));
    EXPECT_NEAR(drop, 20.0, 3.0);
}

} // namespace
} // namespace ZP::Tools
