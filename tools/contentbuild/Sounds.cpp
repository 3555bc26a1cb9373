/*
 * Builds short sounds from code alone, taking no recorded audio. Each effect function sets up a
 * Sketch of fixed length, adds instrument notes through Play or plain formulas through Synth, and
 * gets the stereo result from Finish, which lays the reverb of the send under the dry mix.
 * SoundEffects ties those functions to their asset keys and labels. LevelEffect and EncodeWav work
 * on the finished buffer: levelling has to come first, because encoding clips whatever is still
 * above full scale.
 */
#include "Sounds.h"

#include "Arranger.h"
#include "Instruments.h"
#include "Mastering.h"
#include "Reverb.h"

#include <algorithm>
#include <cmath>

namespace ZP::Tools {

namespace {

constexpr double TWO_PI = 2.0 * PI;

// Fields not passed here keep PlayedNote's own defaults, which is why Strum sets Muted afterwards.
PlayedNote N(double time, int midi, double length, float velocity = 0.8f, float pan = 0.0f)
{
    PlayedNote note;
    note.Time = time;
    note.Midi = midi;
    note.Length = length;
    note.Velocity = velocity;
    note.Pan = pan;
    return note;
}

// A small ensemble for effects: each call adds one instrument's notes to the dry mix and send.
struct Sketch {
    // Dry must stay declared before Send: members are initialised in this order, and Send takes
    // its length from Dry.
    StereoBuffer Dry, Send;
    // Play uses up one seed per call, so the four parts of Intro get 1 to 4. Adding or reordering
    // Play calls gives the later parts other seeds.
    uint32_t Seed = 1;
    explicit Sketch(double seconds) : Dry(static_cast<size_t>(seconds * SAMPLE_RATE)), Send(Dry.Frames()) {}

    // The part is rendered alone first, so that one rendering can go to both buses at different
    // levels. `reverb` is relative to `gain`: 0.8 and 0.3 put 0.24 of the part into the send.
    void Play(Voice voice, std::vector<PlayedNote> notes, float gain, float reverb)
    {
        Part part;
        part.Instrument = voice;
        part.Notes = std::move(notes);
        StereoBuffer own(Dry.Frames());
        RenderPart(part, own, Seed++);
        Dry.Mix(own, gain);
        Send.Mix(own, gain * reverb);
    }
    // Adds a mono signal made by `sample(t)` at `start`.
    template <class F>
    void Synth(double start, double seconds, float pan, F sample, float reverb = 0.1f)
    {
        float l = 1, r = 1;
        PanGains(pan, l, r);
        const size_t from = static_cast<size_t>(start * SAMPLE_RATE);
        const size_t count = static_cast<size_t>(seconds * SAMPLE_RATE);
        // The buffer never grows: whatever would run past its end is dropped, so the Sketch must
        // be made long enough for its latest sound.
        for (size_t i = 0; i < count && from + i < Dry.Frames(); ++i) {
            // `sample` is called once per frame, in order, with t counted from the tone's own
            // start. Callers rely on this when their lambdas keep a running phase, a filter or a
            // noise source between calls.
            const float s = static_cast<float>(sample(static_cast<double>(i) / SAMPLE_RATE));
            Dry.Left[from + i] += s * l;
            Dry.Right[from + i] += s * r;
            Send.Left[from + i] += s * l * reverb;
            Send.Right[from + i] += s * r * reverb;
        }
    }
    // Dry is copied, so the sketch itself is left unchanged. The fade comes after the reverb is
    // mixed in, so that a tail still ringing at the fixed end does not stop with a click.
    StereoBuffer Finish(double roomSeconds = 1.0)
    {
        RoomSettings room;
        room.DecaySeconds = roomSeconds;
        StereoBuffer out = Dry;
        out.Mix(RenderRoom(Send, room));
        FadeOut(out, 0.05);
        return out;
    }
};

// The order of `strings` is the direction of the strum. Each string starts 11 ms after the one
// before, 4 % of `velocity` softer and 0.12 further across: with six strings the last comes at
// 0.055 s, at 0.8 of the velocity and pan 0.3.
std::vector<PlayedNote> Strum(double time, std::initializer_list<int> strings, double length, float velocity, bool muted = false)
{
    std::vector<PlayedNote> notes;
    int i = 0;
    for (int midi : strings) {
        PlayedNote note = N(time + 0.011 * i, midi, length, velocity * (1.0f - 0.04f * i), -0.3f + 0.12f * i);
        note.Muted = muted;
        notes.push_back(note);
        ++i;
    }
    return notes;
}

StereoBuffer Intro()
{
    // A trumpet call over a vihuela strum: "¡Ándale!".
    Sketch s(2.2);
    s.Play(Voice::Vihuela, Strum(0.0, {57, 62, 66, 69, 74}, 1.2, 0.9f), 0.8f, 0.2f);
    s.Play(Voice::Guitarron, {N(0.0, 38, 1.4, 0.9f)}, 1.2f, 0.1f);
    // The two short notes last 0.14 s but are 0.16 s apart, so each gets a clear new attack. The
    // second trumpet below has the same timing, lower and softer and at another pan position, and
    // the two must be changed together.
    s.Play(Voice::Trumpet, {N(0.0, 74, 0.14, 0.85f, 0.2f), N(0.16, 78, 0.14, 0.85f, 0.2f), N(0.32, 81, 1.0, 0.95f, 0.2f)}, 0.8f, 0.3f);
    s.Play(Voice::Trumpet, {N(0.0, 71, 0.14, 0.7f, 0.5f), N(0.16, 74, 0.14, 0.7f, 0.5f), N(0.32, 78, 1.0, 0.8f, 0.5f)}, 0.6f, 0.3f);
    return s.Finish(1.4);
}

StereoBuffer Jump()
{
    Sketch s(0.45);
    s.Play(Voice::Harp, {N(0.0, 74, 0.3, 0.8f), N(0.045, 81, 0.3, 0.85f)}, 1.0f, 0.1f);
    s.Synth(0.0, 0.16, 0.0, [](double t) {
        // The phase 300t + 2200t² means a momentary pitch of 300 + 4400t Hz, so the chirp climbs
        // from 300 Hz to about 1000 Hz in its 0.16 s.
        return 0.25 * std::sin(TWO_PI * (300 * t + 2200 * t * t)) * std::exp(-t / 0.05);
    });
    return s.Finish(0.5);
}

StereoBuffer Trampoline()
{
    // A spring: a rising tone with a wobble that settles.
    Sketch s(0.8);
    double phase = 0;
    s.Synth(0.0, 0.7, 0.0, [&phase](double t) {
        // The pitch starts at 140 Hz and settles near 520 Hz. The 18 Hz wobble of up to 40 Hz
        // either way dies out on the way.
        const double hz = 140 + 380 * (1 - std::exp(-t / 0.12)) + 40 * std::sin(TWO_PI * 18 * t) * std::exp(-t / 0.2);
        // With a changing pitch the phase has to be summed sample by sample; sin(2π · hz · t)
        // would bend the pitch wrongly, as each change of hz would also shift all the time already
        // passed.
        phase += TWO_PI * hz / SAMPLE_RATE;
        return 0.5 * (std::sin(phase) + 0.3 * std::sin(2 * phase)) * std::min(1.0, t / 0.005) * std::exp(-t / 0.25);
    });
    s.Play(Voice::Guitarron, {N(0.0, 43, 0.5, 0.8f)}, 0.8f, 0.1f);
    return s.Finish(0.5);
}

StereoBuffer Landing()
{
    Sketch s(0.3);
    Part stomp;
    stomp.Instrument = Voice::Percussion;
    stomp.Notes = {N(0.0, DRUM_STOMP, 0.2, 0.9f)};
    StereoBuffer own(s.Dry.Frames());
    // Rendered without Play, the stomp gets a fixed seed and never reaches the send, so it stays
    // dry.
    RenderPart(stomp, own, 7);
    s.Dry.Mix(own);
    return s.Finish(0.3);
}

StereoBuffer Pickup()
{
    Sketch s(0.6);
    // The second note is a fifth higher and overlaps the first, since both ring for 0.45 s but
    // start only 0.06 s apart.
    s.Play(Voice::Harp, {N(0.0, 88, 0.45, 0.9f, 0.1f), N(0.06, 95, 0.45, 0.8f, -0.1f)}, 1.0f, 0.3f);
    return s.Finish(0.8);
}

StereoBuffer Dead()
{
    // The trumpets' sad descent, the last note sagging.
    Sketch s(1.8);
    PlayedNote last = N(0.6, 62, 0.9, 0.85f, 0.2f);
    s.Play(Voice::Trumpet, {N(0.0, 67, 0.28, 0.8f, 0.2f), N(0.3, 66, 0.28, 0.8f, 0.2f), last}, 0.9f, 0.3f);
    // The lower trumpet keeps four semitones under the upper one in all three notes, and the
    // guitarrón joins on the last of them at 0.6 s.
    s.Play(Voice::Trumpet, {N(0.0, 63, 0.28, 0.6f, 0.5f), N(0.3, 62, 0.28, 0.6f, 0.5f), N(0.6, 58, 0.9, 0.7f, 0.5f)}, 0.7f, 0.3f);
    s.Play(Voice::Guitarron, {N(0.6, 31, 1.0, 0.9f)}, 1.0f, 0.1f);
    return s.Finish(1.2);
}

StereoBuffer Fall()
{
    // A falling whistle into a distant thump.
    Sketch s(1.4);
    double phase = 0;
    s.Synth(0.0, 0.95, 0.0, [&phase](double t) {
        // An exponential fall, from 1600 Hz to 0.12 of that, 192 Hz, at 0.95 s, sounds even to the
        // ear. The 0.95 is also the tone's length, the end of its fade and the time of the thump,
        // so all four must change together.
        const double hz = 1600 * std::pow(0.12, t / 0.95);
        phase += TWO_PI * hz / SAMPLE_RATE;
        return 0.35 * std::sin(phase) * std::min(1.0, t / 0.02) * std::min(1.0, (0.95 - t) / 0.05);
    }, 0.2f);
    Part stomp;
    stomp.Instrument = Voice::Percussion;
    stomp.Notes = {N(0.95, DRUM_STOMP, 0.2, 0.7f)};
    StereoBuffer own(s.Dry.Frames());
    RenderPart(stomp, own, 9);
    s.Dry.Mix(own);
    // Unlike the stomp in Landing, this one also feeds the send, and the reverb is what makes it
    // seem far away.
    s.Send.Mix(own, 0.4f);
    return s.Finish(1.0);
}

StereoBuffer Mistake()
{
    // A muted, out-of-tune cluster on the vihuela.
    Sketch s(0.4);
    s.Play(Voice::Vihuela, Strum(0.0, {58, 61, 64, 65, 70}, 0.09, 1.0f, true), 1.0f, 0.1f);
    s.Synth(0.0, 0.22, 0.0, [](double t) {
        // fmod gives a ramp from 0 to 1 that restarts 92 times a second; doubling it and taking
        // away 1 centres it on zero as a low buzz.
        const double saw = 2.0 * std::fmod(t * 92.0, 1.0) - 1.0;
        return 0.18 * saw * std::exp(-t / 0.07);
    });
    return s.Finish(0.3);
}

StereoBuffer Step(uint32_t variant)
{
    // A boot on packed earth: a soft low knock and a scuff of grit.
    Sketch s(0.2);
    // The variant changes the noise seed, both filters and the pan, so that repeated steps differ.
    // From 0 to 3 the knock's cutoff goes from 380 to 500 Hz and the grit's centre from 2600 to
    // 3500 Hz.
    Noise noise(variant * 31 + 5);
    Biquad low = Biquad::LowPass(380 + 40 * variant, 0.9);
    Biquad grit = Biquad::BandPass(2600 + 300 * variant, 1.3);
    s.Synth(0.0, 0.18, -0.1f + 0.07f * static_cast<float>(variant), [&](double t) {
        const double knock = low.Process(noise.Bipolar()) * std::exp(-t / 0.018) * 2.2;
        // The scuff is loudest at 25 ms, after the knock has mostly died away. Both draw from the
        // same noise source in turn, so swapping these two lines changes the sound.
        const double scuff = grit.Process(noise.Bipolar()) * std::exp(-std::abs(t - 0.025) / 0.02) * 0.3;
        return knock + scuff;
    }, 0.02f);
    return s.Finish(0.2);
}

// SoundEffect::Render is a plain pointer to a function without parameters, so each variant needs
// its own wrapper.
StereoBuffer Step0() { return Step(0); }
StereoBuffer Step1() { return Step(1); }
StereoBuffer Step2() { return Step(2); }
StereoBuffer Step3() { return Step(3); }

StereoBuffer Bell()
{
    // A bronze church bell: inharmonic partials, each decaying at its own rate.
    Sketch s(4.0);
    const double base = 392.0; // the strike note, G4
    struct Partial {
        double Ratio, Gain, Decay;
    };
    // Low partials ring longest: the 196 Hz one decays over 2.8 s, the highest, near 1635 Hz, over
    // 0.4 s. The gains add up to 3.37, and the factor 0.28 below keeps their sum under 1 even if
    // all the peaks meet.
    static const Partial partials[] = {{0.5, 0.5, 2.8}, {1.0, 0.8, 2.2}, {1.19, 0.45, 1.6}, {1.5, 0.35, 1.3},
                                       {2.0, 0.6, 1.1}, {2.52, 0.3, 0.8}, {3.01, 0.22, 0.6}, {4.17, 0.15, 0.4}};
    s.Synth(0.0, 3.9, 0.1f, [&](double t) {
        double sum = 0;
        for (const Partial& p : partials) sum += p.Gain * std::sin(TWO_PI * base * p.Ratio * t) * std::exp(-t / p.Decay);
        return 0.28 * sum * std::min(1.0, t / 0.002);
    }, 0.35f);
    return s.Finish(2.0);
}

StereoBuffer CheckPoint()
{
    Sketch s(1.0);
    // A D major chord played upwards, each note ringing into the next, with the top one the
    // longest and loudest.
    s.Play(Voice::Harp, {N(0.0, 74, 0.7, 0.8f), N(0.07, 78, 0.7, 0.8f), N(0.14, 81, 0.7, 0.85f), N(0.21, 86, 0.8, 0.9f)}, 1.0f, 0.3f);
    return s.Finish(1.0);
}

StereoBuffer Perfect()
{
    // The fanfare: two trumpets in thirds over the full strum.
    Sketch s(2.6);
    // The held top notes start at 0.45 s together with the three string parts below, so a change
    // of the call's rhythm must move all five.
    s.Play(Voice::Trumpet, {N(0.0, 74, 0.13, 0.85f, 0.2f), N(0.15, 74, 0.13, 0.85f, 0.2f), N(0.3, 78, 0.13, 0.85f, 0.2f),
                            N(0.45, 81, 1.2, 1.0f, 0.2f)}, 0.85f, 0.3f);
    s.Play(Voice::Trumpet, {N(0.0, 71, 0.13, 0.7f, 0.5f), N(0.15, 71, 0.13, 0.7f, 0.5f), N(0.3, 74, 0.13, 0.7f, 0.5f),
                            N(0.45, 78, 1.2, 0.85f, 0.5f)}, 0.65f, 0.3f);
    s.Play(Voice::Vihuela, Strum(0.45, {57, 62, 66, 69, 74}, 1.4, 1.0f), 0.7f, 0.2f);
    s.Play(Voice::Guitar, Strum(0.45, {38, 45, 50, 54, 57, 62}, 1.6, 0.9f), 0.7f, 0.2f);
    s.Play(Voice::Guitarron, {N(0.45, 38, 1.6, 1.0f)}, 1.2f, 0.1f);
    return s.Finish(1.5);
}

StereoBuffer Water()
{
    // A splash (noise through a falling band) and a few bubbles.
    Sketch s(1.0);
    Noise noise(77);
    Biquad band = Biquad::BandPass(1800, 0.8);
    s.Synth(0.0, 0.6, 0.0, [&](double t) {
        // The filter is rebuilt only about every 64 samples, which is often enough for a smooth
        // sweep and saves work. Its centre falls from 2700 Hz to about 835 Hz. The first sample
        // already replaces the filter made above.
        if ((static_cast<int>(t * SAMPLE_RATE) & 63) == 0) band = Biquad::BandPass(2400 * std::exp(-t * 2.5) + 300, 0.8);
        return band.Process(noise.Bipolar()) * std::min(1.0, t / 0.006) * std::exp(-t / 0.16) * 1.6;
    }, 0.3f);
    for (int b = 0; b < 5; ++b) {
        const double start = 0.12 + 0.09 * b;
        // Stepping by 7 modulo 5 visits each value once in a mixed order, so the bubbles sound at
        // 700, 1220, 1740, 960 and 1480 Hz and not as a scale.
        const double hz = 700 + 260 * ((b * 7) % 5);
        s.Synth(start, 0.06, -0.3f + 0.15f * b, [hz](double t) {
            // The factor (1 + 3t) makes each bubble's pitch rise by 36 % over its 0.06 s.
            return 0.22 * std::sin(TWO_PI * hz * (1 + 3 * t) * t) * std::exp(-t / 0.02);
        }, 0.3f);
    }
    return s.Finish(0.8);
}

StereoBuffer Select()
{
    Sketch s(0.35);
    s.Play(Voice::Harp, {N(0.0, 81, 0.25, 0.8f)}, 1.0f, 0.1f);
    return s.Finish(0.3);
}

StereoBuffer Deselect()
{
    Sketch s(0.35);
    // Two falling notes, a fifth apart, against the single higher note of Select.
    s.Play(Voice::Harp, {N(0.0, 76, 0.12, 0.7f), N(0.06, 69, 0.22, 0.7f)}, 1.0f, 0.1f);
    return s.Finish(0.3);
}

StereoBuffer GoToPlay()
{
    Sketch s(1.4);
    s.Play(Voice::Vihuela, Strum(0.0, {57, 62, 66, 69, 74}, 0.9, 1.0f), 0.8f, 0.2f);
    s.Play(Voice::Guitarron, {N(0.0, 38, 1.0, 0.9f)}, 1.1f, 0.1f);
    s.Play(Voice::Trumpet, {N(0.0, 69, 0.1, 0.8f, 0.3f), N(0.12, 74, 0.7, 0.95f, 0.3f)}, 0.8f, 0.3f);
    return s.Finish(1.0);
}

StereoBuffer Unlock()
{
    Sketch s(1.8);
    std::vector<PlayedNote> glissando;
    const int scale[] = {62, 64, 66, 67, 69, 71, 73, 74, 76, 78, 79, 81, 83, 85, 86};
    // Two octaves of D major; the bound 15 must match the length of `scale`. The last note starts
    // at 0.35 s, just before the shimmer at 0.4 s, and the long notes blur into one sweep.
    for (int i = 0; i < 15; ++i) glissando.push_back(N(0.025 * i, scale[i], 1.0, 0.55f + 0.02f * i, -0.4f + 0.06f * i));
    s.Play(Voice::Harp, glissando, 1.0f, 0.35f);
    s.Synth(0.4, 1.3, 0.2f, [](double t) {
        return 0.3 * (std::sin(TWO_PI * 1760 * t) + 0.4 * std::sin(TWO_PI * 4400 * t)) * std::exp(-t / 0.35);
    }, 0.4f);
    return s.Finish(1.3);
}

StereoBuffer BuyCoins()
{
    // Two bright coin rings.
    Sketch s(0.7);
    for (int i = 0; i < 2; ++i) {
        const double hz = i == 0 ? 1975.5 : 2637.0;
        s.Synth(0.08 * i, 0.5, 0.1f * i, [hz](double t) {
            // The overtone at 2.76 times the pitch is not a whole multiple, which gives the ring
            // its metallic colour. ApplyCoins uses the same ratio.
            return 0.35 * (std::sin(TWO_PI * hz * t) + 0.35 * std::sin(TWO_PI * hz * 2.76 * t)) * std::exp(-t / 0.12);
        }, 0.25f);
    }
    return s.Finish(0.6);
}

StereoBuffer Invalid()
{
    Sketch s(0.45);
    s.Play(Voice::Guitarron, {N(0.0, 40, 0.12, 0.9f), N(0.15, 39, 0.2, 0.9f)}, 1.2f, 0.1f);
    s.Synth(0.0, 0.35, 0.0, [](double t) {
        const double square = std::sin(TWO_PI * 110 * t) > 0 ? 1.0 : -1.0;
        // The gate silences the buzz from 0.12 to 0.15 s, exactly the gap between the two
        // guitarrón notes, so both parts pulse together. Change those times in both places.
        return 0.12 * square * (t < 0.12 || t > 0.15 ? 1.0 : 0.0) * std::exp(-t / 0.2);
    });
    return s.Finish(0.3);
}

StereoBuffer PetChucho()
{
    // Two happy yips: a pitched pulse through the formants of a small dog.
    Sketch s(0.7);
    for (int yip = 0; yip < 2; ++yip) {
        // Filters and phase are made anew for each yip, so nothing rings over from the first.
        // Capturing them by reference works because Synth finishes with the lambda before it
        // returns.
        Biquad f1 = Biquad::BandPass(1100, 3.0), f2 = Biquad::BandPass(2300, 4.0);
        double phase = 0;
        s.Synth(0.22 * yip, 0.16, 0.0, [&, yip](double t) {
            const double hz = (yip == 0 ? 620 : 700) * (1.0 + 0.35 * std::exp(-t / 0.03)) * (1.0 - 0.25 * t / 0.16);
            // Here the phase counts cycles, not radians, so that its fractional part can shape the
            // pulse.
            phase += hz / SAMPLE_RATE;
            // High for 30 % of the cycle and -0.4 for the rest averages to nearly zero (0.3 -
            // 0.28), so the filters get hardly any constant offset.
            const double pulse = phase - std::floor(phase) < 0.3 ? 1.0 : -0.4;
            const double env = std::min(1.0, t / 0.008) * std::max(0.0, 1.0 - t / 0.16);
            return (f1.Process(static_cast<float>(pulse)) * 1.2 + f2.Process(static_cast<float>(pulse)) * 0.7) * env;
        }, 0.1f);
    }
    return s.Finish(0.4);
}

StereoBuffer ApplyCoins()
{
    Sketch s(1.2);
    for (int i = 0; i < 6; ++i) {
        // The pitch climbs in steps of four semitones and starts again after three coins: 1568,
        // 1976 and 2489 Hz, twice.
        const double hz = 1568.0 * std::pow(2.0, (i % 3) * 4.0 / 12.0);
        s.Synth(0.09 * i, 0.35, -0.3f + 0.12f * i, [hz](double t) {
            return 0.25 * (std::sin(TWO_PI * hz * t) + 0.3 * std::sin(TWO_PI * hz * 2.76 * t)) * std::exp(-t / 0.08);
        }, 0.25f);
    }
    return s.Finish(0.6);
}

StereoBuffer ApplyCoinsBoost()
{
    Sketch s(1.0);
    Noise noise(99);
    Biquad band = Biquad::BandPass(800, 1.5);
    s.Synth(0.0, 0.35, 0.0, [&](double t) {
        // The band sweeps up from 600 to 5600 Hz while the level grows from zero. The noise stops
        // at its loudest, and the harp entering at 0.33 s covers that edge.
        if ((static_cast<int>(t * SAMPLE_RATE) & 63) == 0) band = Biquad::BandPass(600 + 5000 * t / 0.35, 1.5);
        return band.Process(noise.Bipolar()) * (t / 0.35) * 0.9;
    }, 0.2f);
    s.Play(Voice::Harp, {N(0.33, 86, 0.5, 0.9f), N(0.33, 93, 0.5, 0.7f)}, 1.0f, 0.3f);
    return s.Finish(0.7);
}

StereoBuffer Achievement()
{
    Sketch s(2.0);
    s.Play(Voice::Harp, {N(0.0, 67, 0.9, 0.7f), N(0.05, 71, 0.9, 0.7f), N(0.1, 74, 0.9, 0.75f), N(0.15, 79, 1.0, 0.8f)}, 0.9f, 0.3f);
    // The trumpets wait until the harp's last note, at 0.15 s, has started.
    s.Play(Voice::Trumpet, {N(0.2, 79, 0.12, 0.8f, 0.2f), N(0.34, 83, 0.9, 0.9f, 0.2f)}, 0.7f, 0.3f);
    s.Play(Voice::Trumpet, {N(0.2, 76, 0.12, 0.7f, 0.5f), N(0.34, 79, 0.9, 0.8f, 0.5f)}, 0.55f, 0.3f);
    return s.Finish(1.3);
}

} // namespace

StereoBuffer RenderBootFlourish()
{
    // A D major strum, guitarrón under it, and the trumpets' rising call ending on the tonic.
    Sketch s(2.4);
    s.Play(Voice::Guitar, Strum(0.0, {38, 45, 50, 54, 57, 62}, 1.8, 0.9f), 0.7f, 0.25f);
    s.Play(Voice::Vihuela, Strum(0.0, {57, 62, 66, 69, 74}, 0.2, 0.8f), 0.6f, 0.2f);
    // The strings are listed from high to low for a light upstroke between the two full
    // downstrokes.
    s.Play(Voice::Vihuela, Strum(0.25, {74, 69, 66}, 0.2, 0.5f), 0.6f, 0.2f);
    s.Play(Voice::Vihuela, Strum(0.5, {57, 62, 66, 69, 74}, 1.5, 0.95f), 0.6f, 0.2f);
    s.Play(Voice::Guitarron, {N(0.0, 38, 0.48, 0.9f), N(0.5, 45, 0.5, 0.8f), N(1.0, 38, 1.3, 0.95f)}, 1.2f, 0.1f);
    s.Play(Voice::Trumpet, {N(0.5, 69, 0.12, 0.8f, 0.2f), N(0.64, 74, 0.12, 0.85f, 0.2f), N(0.78, 78, 0.12, 0.85f, 0.2f),
                            N(1.0, 81, 1.0, 1.0f, 0.2f)}, 0.75f, 0.3f);
    s.Play(Voice::Trumpet, {N(0.5, 66, 0.12, 0.65f, 0.5f), N(0.64, 69, 0.12, 0.7f, 0.5f), N(0.78, 74, 0.12, 0.7f, 0.5f),
                            N(1.0, 78, 1.0, 0.85f, 0.5f)}, 0.6f, 0.3f);
    return s.Finish(1.4);
}

const std::vector<SoundEffect>& SoundEffects()
{
    // Built on the first call and kept, so the returned reference stays valid. Keys must be
    // unique, since SoundEffect::File makes the path from them.
    static const std::vector<SoundEffect> all = {
        {"load_complete", {"audio", "boot"}, RenderBootFlourish},
        {"sfx_intro", {"audio", "sfx"}, Intro},
        {"sfx_jump", {"audio", "sfx"}, Jump},
        {"sfx_trampoline", {"audio", "sfx"}, Trampoline},
        {"sfx_landing", {"audio", "sfx"}, Landing},
        {"sfx_pickup", {"audio", "sfx"}, Pickup},
        {"sfx_dead", {"audio", "sfx"}, Dead},
        {"sfx_fall", {"audio", "sfx"}, Fall},
        {"sfx_mistake", {"audio", "sfx"}, Mistake},
        {"sfx_step_0", {"audio", "sfx", "steps"}, Step0},
        {"sfx_step_1", {"audio", "sfx", "steps"}, Step1},
        {"sfx_step_2", {"audio", "sfx", "steps"}, Step2},
        {"sfx_step_3", {"audio", "sfx", "steps"}, Step3},
        {"sfx_bell", {"audio", "sfx"}, Bell},
        {"sfx_checkpoint", {"audio", "sfx"}, CheckPoint},
        {"sfx_perfect", {"audio", "sfx"}, Perfect},
        {"sfx_water", {"audio", "sfx"}, Water},
        {"sfx_select", {"audio", "sfx", "menu"}, Select},
        {"sfx_deselect", {"audio", "sfx", "menu"}, Deselect},
        {"sfx_go_to_play", {"audio", "sfx", "menu"}, GoToPlay},
        {"sfx_unlock", {"audio", "sfx", "menu"}, Unlock},
        {"sfx_buy_coins", {"audio", "sfx", "menu"}, BuyCoins},
        {"sfx_invalid", {"audio", "sfx", "menu"}, Invalid},
        {"sfx_pet_chucho", {"audio", "sfx", "menu"}, PetChucho},
        {"sfx_apply_coins", {"audio", "sfx", "limbo"}, ApplyCoins},
        {"sfx_apply_coins_boost", {"audio", "sfx", "limbo"}, ApplyCoinsBoost},
        {"sfx_achievement", {"audio", "sfx"}, Achievement},
    };
    return all;
}

void LevelEffect(StereoBuffer& buffer, double loudness)
{
    const float ceiling = DbToGain(PEAK_CEILING_DB);
    const double measured = IntegratedLoudness(buffer);
    // A reading of -200 or less counts as silence and leaves the gain at 1, where the difference
    // would ask for an enormous boost.
    float gain = measured > -200 ? DbToGain(loudness - measured) : 1.0f;
    // A click-like sound would need absurd gain to reach the loudness: cap it at the ceiling.
    const float peak = SamplePeak(buffer);
    // The peak may go up to 1.6 times the ceiling, about 4 dB, which is left to the limiter. A
    // sound at -40 needs 23 dB, a factor of 14, to reach -17; with a peak of 0.5 it gets at most
    // 3.2 times the ceiling.
    if (peak > 0) gain = std::min(gain, ceiling / peak * 1.6f);
    buffer.Scale(gain);
    // The limiter's gain is worked out from the samples as they are now, so the scaling has to
    // come first.
    ApplyGain(buffer, LimiterGain({&buffer}, ceiling, false));
}

std::vector<uint8_t> EncodeWav(const StereoBuffer& buffer)
{
    const uint32_t frames = static_cast<uint32_t>(buffer.Frames());
    const uint32_t dataBytes = frames * 4;
    std::vector<uint8_t> bytes;
    bytes.reserve(44 + dataBytes);
    // Shifting the bytes out one by one gives the little-endian order WAV needs on any machine.
    auto put32 = [&bytes](uint32_t v) { for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i))); };
    auto put16 = [&bytes](uint16_t v) { bytes.push_back(static_cast<uint8_t>(v)); bytes.push_back(static_cast<uint8_t>(v >> 8)); };
    auto tag = [&bytes](const char* t) { for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(t[i])); };
    tag("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 100 frames make 400 data bytes, a size of
    // 436 and a file of 444.
    put32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    // Format 1 is plain PCM, followed by two channels, the frame and byte rates, 4 bytes per frame
    // and 16 bits per sample.
    put16(1);
    put16(2);
    put32(SAMPLE_RATE);
    put32(SAMPLE_RATE * 4);
    put16(4);
    put16(16);
    tag("data");
    put32(dataBytes);
    // Left and right alternate. Scaling by 32767 after the clamp keeps both ends within 16 bits:
    // -1 becomes -32767.
    for (uint32_t i = 0; i < frames; ++i)
        for (float sample : {buffer.Left[i], buffer.Right[i]})
            put16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f))));
    return bytes;
}

} // namespace ZP::Tools
