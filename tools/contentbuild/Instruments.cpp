/*
 * Synthesises a part's notes into stereo audio. RenderPart finds the span the notes sound in,
 * allocates a Canvas for just that span and picks one of three renderers: plucked strings,
 * sustained violin and trumpet, or percussion. These build a note or a slurred phrase in a mono
 * scratch buffer and add it to the canvas with AddPanned, after which the body filters shape the
 * sum. A single Noise runs through the whole part, so the order in which notes and steps draw from
 * it is part of the result: a given seed repeats a render only while that order stays the same.
 */
#include "Instruments.h"

#include <algorithm>
#include <cmath>

namespace ZP::Tools {

namespace {

constexpr double TWO_PI = 2.0 * PI;

// ---- Plucked strings ---------------------------------------------------------------------

struct StringModel {
    double DecaySeconds;   // T60 at 220 Hz
    double DecayExponent;  // higher notes die sooner: T60 ∝ (220 / f)^exponent
    double Stretch;        // loss-filter weight of the previous sample: 0.5 darkest, towards 0 brighter
    double PluckPosition;  // fraction of the string from the bridge
    double Brightness;     // excitation lowpass, 0 (dark) .. 1 (bright)
    // Scales what is heard, not what circulates in the string, so it does not affect the decay.
    float Gain;
};

// Decay follows from the first two numbers: a guitar string at 440 Hz rings for 3.2 * 0.5^0.55,
// about 2.2 s, against 3.2 s at 220 Hz.
StringModel ModelOf(Voice voice)
{
    switch (voice) {
    case Voice::Guitar: return {3.2, 0.55, 0.32, 0.17, 0.55, 1.0f};
    case Voice::Vihuela: return {1.1, 0.45, 0.22, 0.12, 0.8, 0.9f};
    case Voice::Guitarron: return {2.2, 0.3, 0.42, 0.22, 0.35, 1.6f};
    case Voice::Harp: return {4.0, 0.6, 0.25, 0.3, 0.6, 0.9f};
    default: return {2.0, 0.5, 0.3, 0.15, 0.6, 1.0f};
    }
}

// The result is in samples, and w must not be zero. With a stretch of 0.5 the filter averages two
// neighbouring samples and delays by exactly half a sample.
double PhaseDelay(double stretch, double w)
{
    // (1 - S) + S z^-1 at frequency w.
    return std::atan2(stretch * std::sin(w), (1.0 - stretch) + stretch * std::cos(w)) / w;
}

} // namespace

// Splits one period of the pitch into a whole-sample delay line, the loss filter's delay and an
// all-pass that supplies the fraction. At 440 Hz and stretch 0.5 the period is 109.09 samples: 108
// in the line, 0.5 in the loss filter and 0.59 in the all-pass. With the whole-sample line alone,
// high notes would be audibly out of tune.
StringTuning TuneString(double hz, double stretch)
{
    const double period = SAMPLE_RATE / hz;
    const double w = TWO_PI * hz / SAMPLE_RATE;
    StringTuning t;
    t.LossDelay = PhaseDelay(stretch, w);
    // Keep the all-pass delay within [0.5, 1.5): its phase is then well behaved.
    t.Delay = static_cast<int>(std::floor(period - t.LossDelay - 0.5));
    t.AllpassDelay = period - t.LossDelay - t.Delay;
    const double d = t.AllpassDelay;
    // Makes the all-pass delay exact at the note's own frequency. For d = 1 the coefficient is 0
    // and the filter becomes a plain one-sample delay.
    t.Allpass = std::sin((1.0 - d) * w / 2.0) / std::sin((1.0 + d) * w / 2.0);
    return t;
}

namespace {

// Adds one Karplus–Strong string to `out` (mono) from `start`.
void RenderString(std::vector<float>& out, size_t start, double hz, double seconds, float velocity, const StringModel& model,
                  bool muted, Noise& noise)
{
    // Pitches outside 20 to 12000 Hz are left silent; such a note draws nothing from the noise
    // either.
    if (start >= out.size() || hz <= 20.0 || hz > SAMPLE_RATE / 4.0) return;
    const double stretch = muted ? 0.5 : model.Stretch;
    const StringTuning tuning = TuneString(hz, stretch);
    const int n = std::max(2, tuning.Delay);
    double t60 = model.DecaySeconds * std::pow(220.0 / hz, model.DecayExponent);
    if (muted) t60 = 0.09;
    // The loss for one trip round the string. It makes hz trips a second, so after t60 seconds the
    // level is down by 10^-3, which is 60 dB: at 220 Hz and 2 s that is 440 trips at about 0.984.
    const double rho = std::pow(10.0, -3.0 / (t60 * hz));

    // Excitation: noise softened by velocity, then combed for the plucking point.
    std::vector<double> line(static_cast<size_t>(n));
    // A harder pluck lets more treble through: for the guitar, velocity 1 gives 0.63 and velocity
    // 0.5 gives 0.47.
    const double bright = std::clamp(model.Brightness * (0.55 + 0.6 * velocity), 0.05, 0.98);
    double low = 0.0;
    for (double& s : line) {
        low += bright * (noise.Bipolar() - low);
        s = low;
    }
    // At least one sample, since a distance of 0 would subtract the noise from itself and leave
    // silence. A guitar string of 108 samples gets 18.
    const int pick = std::max(1, static_cast<int>(model.PluckPosition * n));
    std::vector<double> combed(line.size());
    double mean = 0.0;
    for (int i = 0; i < n; ++i) {
        // Subtracting a copy delayed by the plucking distance weakens the harmonics that have a
        // node at the plucking point, which changes the tone with PluckPosition.
        combed[static_cast<size_t>(i)] = line[static_cast<size_t>(i)] - (i >= pick ? line[static_cast<size_t>(i - pick)] : 0.0);
        mean += combed[static_cast<size_t>(i)];
    }
    mean /= n;
    // The tiny start value avoids a division by zero should the excitation be flat.
    double peak = 1e-9;
    for (double& s : combed) {
        s -= mean; // no DC in the string
        peak = std::max(peak, std::abs(s));
    }
    // Scaling by the measured peak makes the pluck start at the given velocity, however the random
    // draw and the filtering turned out.
    for (double& s : combed) s *= velocity / peak;

    // Rendering goes 0.04 s past the requested length for the fade-out, and stops at the end of
    // the buffer if that comes first.
    const size_t count = std::min(static_cast<size_t>((seconds + 0.04) * SAMPLE_RATE), out.size() - start);
    const size_t fadeStart = static_cast<size_t>(seconds * SAMPLE_RATE);
    const double fadeLength = 0.04 * SAMPLE_RATE;
    const double a = tuning.Allpass;
    double apIn = 0.0, apOut = 0.0, previous = 0.0;
    size_t at = 0;
    const float gain = model.Gain;
    for (size_t i = 0; i < count; ++i) {
        // combed now serves as the circular delay line. The oldest sample is read, filtered and
        // written back to the same slot, to be read again n samples later.
        const double current = combed[at];
        // Loss filter, then the tuning all-pass.
        const double lossy = rho * ((1.0 - stretch) * current + stretch * previous);
        previous = current;
        const double tuned = a * lossy + apIn - a * apOut;
        apIn = lossy;
        apOut = tuned;
        combed[at] = tuned;
        at = at + 1 == combed.size() ? 0 : at + 1;
        double env = 1.0;
        if (i >= fadeStart) env = std::max(0.0, 1.0 - static_cast<double>(i - fadeStart) / fadeLength);
        // The output is the sample as read, with fade and gain applied outside the loop so that
        // they do not feed back into the string.
        out[start + i] += static_cast<float>(current * env) * gain;
        if (env <= 0.0) break;
    }
}

// A chain of filters in series, kept once per channel because a Biquad carries the memory of its
// own signal; sharing one between left and right would mix the two.
struct BodyFilter {
    std::vector<Biquad> Left, Right;
    void Add(const Biquad& filter)
    {
        Left.push_back(filter);
        Right.push_back(filter);
    }
    void Apply(StereoBuffer& buffer, bool mono)
    {
        // A mono canvas has an empty Right vector, so just the left chain runs.
        if (mono) {
            for (float& sample : buffer.Left) {
                float x = sample;
                for (auto& f : Left) x = f.Process(x);
                sample = x;
            }
            return;
        }
        for (size_t i = 0; i < buffer.Frames(); ++i) {
            float l = buffer.Left[i], r = buffer.Right[i];
            for (auto& f : Left) l = f.Process(l);
            for (auto& f : Right) r = f.Process(r);
            buffer.Left[i] = l;
            buffer.Right[i] = r;
        }
    }
};

// The high-pass clears what lies below the instrument, the peaks stand for body resonances and a
// negative gain makes a dip. Percussion gets an empty chain, which leaves the sound unchanged.
BodyFilter BodyOf(Voice voice)
{
    BodyFilter body;
    switch (voice) {
    case Voice::Guitar:
        body.Add(Biquad::HighPass(75, 0.7));
        body.Add(Biquad::Peak(105, 2.0, 4.0));
        body.Add(Biquad::Peak(230, 1.5, 2.5));
        body.Add(Biquad::Peak(2800, 1.0, -3.0));
        break;
    case Voice::Vihuela:
        body.Add(Biquad::HighPass(180, 0.7));
        body.Add(Biquad::Peak(420, 1.4, 3.5));
        body.Add(Biquad::Peak(1900, 1.2, 2.5));
        break;
    case Voice::Guitarron:
        body.Add(Biquad::HighPass(38, 0.7));
        body.Add(Biquad::Peak(95, 1.6, 5.0));
        body.Add(Biquad::Peak(190, 1.4, 2.0));
        body.Add(Biquad::LowPass(3200, 0.7));
        break;
    case Voice::Harp:
        body.Add(Biquad::HighPass(90, 0.7));
        body.Add(Biquad::Peak(260, 1.2, 2.5));
        body.Add(Biquad::Peak(900, 1.0, 1.5));
        break;
    case Voice::Violin:
        body.Add(Biquad::HighPass(190, 0.7));
        body.Add(Biquad::Peak(290, 3.5, 5.0));
        body.Add(Biquad::Peak(480, 2.5, 3.0));
        body.Add(Biquad::Peak(1250, 1.5, -4.0));
        body.Add(Biquad::Peak(2900, 1.2, 5.0));
        body.Add(Biquad::LowPass(7000, 0.7));
        break;
    case Voice::Trumpet:
        body.Add(Biquad::HighPass(160, 0.7));
        body.Add(Biquad::Peak(1200, 1.2, 4.0));
        body.Add(Biquad::Peak(2600, 1.5, 3.0));
        body.Add(Biquad::LowPass(9000, 0.7));
        break;
    case Voice::Percussion: break;
    }
    return body;
}

// The frames a part sounds in: only these are rendered and filtered.
struct Canvas {
    // In mono mode Right stays empty until RenderPart fills it at the end; Frames() still works
    // because it looks at Left.
    StereoBuffer Buffer;
    size_t Offset = 0; // the frame of the track Buffer starts at
    bool Mono = false; // plucked strings and percussion: one channel, panned once after the body
};

// Places a scratch buffer by its track frame, dropping what runs past the canvas. On a mono canvas
// the pan is ignored here, since RenderPart applies one average pan later.
void AddPanned(Canvas& canvas, const std::vector<float>& mono, size_t start, float pan)
{
    if (start < canvas.Offset) return;
    const size_t at = start - canvas.Offset;
    StereoBuffer& out = canvas.Buffer;
    // Checking Frames() > at first keeps the unsigned subtraction from wrapping when the sound
    // starts beyond the canvas.
    const size_t count = std::min(mono.size(), out.Frames() > at ? out.Frames() - at : 0);
    if (canvas.Mono) {
        for (size_t i = 0; i < count; ++i) out.Left[at + i] += mono[i];
        return;
    }
    float l = 1, r = 1;
    PanGains(pan, l, r);
    for (size_t i = 0; i < count; ++i) {
        out.Left[at + i] += mono[i] * l;
        out.Right[at + i] += mono[i] * r;
    }
}

// Rounds to the nearest frame and turns negative times into 0: 0.5 s becomes 24000.
size_t FrameOf(double seconds) { return static_cast<size_t>(std::max(0.0, std::llround(seconds * SAMPLE_RATE) * 1.0)); }

void RenderPlucked(const Part& part, Canvas& out, Noise& noise)
{
    const StringModel model = ModelOf(part.Instrument);
    for (const PlayedNote& note : part.Notes) {
        std::vector<float> mono;
        const double tail = note.Muted ? 0.06 : 0.0;
        // The extra 0.05 s holds the 0.04 s fade that RenderString adds after the note's length.
        const double total = note.Length + tail + 0.05;
        mono.assign(static_cast<size_t>(total * SAMPLE_RATE) + 1, 0.0f);
        double at = 0.0;
        float velocity = note.Velocity;
        if (note.Ornament && note.OrnamentMidi > 0) {
            // A hammered grace note from above, then the note itself.
            RenderString(mono, 0, MidiToHz(note.OrnamentMidi), 0.06, velocity * 0.8f, model, false, noise);
            // The main note starts after the grace note and is shortened by the same time, so the
            // ornament does not push its end back.
            at = 0.06;
        }
        if (note.Tremolo) {
            const double step = 1.0 / 13.0;
            bool strong = true;
            // The last stroke comes a good step before the next note, and rings up to it, so
            // the next note's own attack stands out.
            for (double t = at; t < note.Length - 1.5 * step; t += step) {
                const bool last = t + step >= note.Length - 1.5 * step;
                RenderString(mono, FrameOf(t), MidiToHz(note.Midi), last ? note.Length - t : step + 0.02,
                             velocity * (strong ? 1.0f : 0.7f), model, false, noise);
                // Strong and weak strokes alternate like the two directions of a hand, while the
                // level sinks by 1.5 percent a stroke.
                strong = !strong;
                velocity *= 0.985f;
            }
        } else {
            RenderString(mono, FrameOf(at), MidiToHz(note.Midi), std::max(0.03, note.Length - at), velocity, model, note.Muted, noise);
        }
        if (note.Muted) {
            // The palm's slap on the strings.
            Biquad band = Biquad::BandPass(900, 1.2);
            // The slap lasts 720 frames, or 15 ms, and falls by a factor of e every 120 frames, so
            // it has practically died out when it is cut.
            for (size_t i = 0; i < std::min<size_t>(mono.size(), 720); ++i) {
                const double env = std::exp(-static_cast<double>(i) / 120.0);
                mono[i] += band.Process(noise.Bipolar()) * static_cast<float>(env * 0.5 * velocity);
            }
        }
        AddPanned(out, mono, FrameOf(note.Time), note.Pan);
    }
}

// ---- Bowed strings and brass -------------------------------------------------------------

// Band-limited sawtooth (polyBLEP).
struct Saw {
    // Position within the cycle, from 0 up to 1. One subtraction per step is enough to wrap it
    // because the increment stays below 1.
    double Phase = 0;
    float Next(double increment)
    {
        Phase += increment;
        if (Phase >= 1.0) Phase -= 1.0;
        double value = 2.0 * Phase - 1.0;
        // Near the wrap, a plain sawtooth would leap from 1 to -1 and fold harsh overtones back
        // into the audible range. The correction rounds off the sample on either side, so the jump
        // passes through 0 in the middle.
        if (Phase < increment) {
            const double t = Phase / increment;
            value -= t + t - t * t - 1.0;
        } else if (Phase > 1.0 - increment) {
            const double t = (Phase - 1.0) / increment;
            value -= t * t + t + t + 1.0;
        }
        return static_cast<float>(value);
    }
};

// Zero-delay-feedback state-variable lowpass, cutoff changeable every sample.
struct Svf {
    // The two integrator memories. Set leaves them alone, which is what lets the cutoff move
    // during a note without a click.
    double Ic1 = 0, Ic2 = 0;
    double G = 0, K = 1.4, A1 = 0, A2 = 0, A3 = 0;
    // Must run before the first Low, because with the initial zero coefficients the output would
    // be silence. The frequency limit keeps tan away from its pole at half the sample rate.
    void Set(double hz, double q)
    {
        G = std::tan(PI * std::min(hz, SAMPLE_RATE * 0.45) / SAMPLE_RATE);
        K = 1.0 / q;
        A1 = 1.0 / (1.0 + G * (G + K));
        A2 = G * A1;
        A3 = G * A2;
    }
    float Low(float x)
    {
        const double v3 = x - Ic2;
        const double v1 = A1 * Ic1 + A2 * v3;
        const double v2 = Ic2 + A2 * Ic1 + A3 * v3;
        // Trapezoidal integration: the new memory is twice the midpoint value minus the old
        // memory.
        Ic1 = 2 * v1 - Ic1;
        Ic2 = 2 * v2 - Ic2;
        return static_cast<float>(v2);
    }
};

// A chain of notes joined by slurs is one bow stroke or one breath: rendered as one voice.
std::vector<std::vector<const PlayedNote*>> Phrases(const Part& part)
{
    std::vector<std::vector<const PlayedNote*>> chains;
    std::vector<const PlayedNote*> sorted;
    for (const PlayedNote& note : part.Notes) sorted.push_back(&note);
    // Time order lets the search below look forward only; the stable sort keeps simultaneous notes
    // in their written order.
    std::stable_sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->Time < b->Time; });
    // Slurred notes follow their predecessor of the same player (same pan) exactly.
    std::vector<bool> used(sorted.size(), false);
    for (size_t i = 0; i < sorted.size(); ++i) {
        // A slurred note cannot open a chain in this pass; it has to be picked up by the note
        // before it.
        if (used[i] || sorted[i]->Slur) continue;
        std::vector<const PlayedNote*> chain{sorted[i]};
        used[i] = true;
        for (size_t j = i + 1; j < sorted.size(); ++j) {
            const PlayedNote* last = chain.back();
            if (used[j] || !sorted[j]->Slur || sorted[j]->Pan != last->Pan) continue;
            // A join must be within 2 ms: after a note at 1.0 s lasting 0.5 s, a slurred one at
            // 1.5 s continues the chain, while one at 1.6 s ends the search.
            if (std::abs(sorted[j]->Time - (last->Time + last->Length)) < 2e-3) {
                chain.push_back(sorted[j]);
                used[j] = true;
            } else if (sorted[j]->Time > last->Time + last->Length + 0.01) break;
        }
        chains.push_back(std::move(chain));
    }
    // A slurred note whose predecessor was not found still sounds, as its own stroke.
    for (size_t i = 0; i < sorted.size(); ++i)
        if (!used[i]) chains.push_back({sorted[i]});
    return chains;
}

// Renders a chain as one continuous voice: oscillator, filter memory and vibrato run on across
// slurs, while attack, accent and bow noise are timed from the start of the chain.
void RenderSustained(const Part& part, Canvas& out, Noise& noise)
{
    const bool violin = part.Instrument == Voice::Violin;
    for (const auto& chain : Phrases(part)) {
        const PlayedNote& first = *chain.front();
        const PlayedNote& last = *chain.back();
        // A bow change or the tongue leaves a short gap before the next stroke, so each note
        // is heard to start where it is written.
        const double release = 0.045;
        // Short notes give up at most 18 percent of their length: a 0.2 s note loses 0.036 s, a
        // violin note of 0.5 s the full 0.06 s.
        const double gap = std::min(violin ? 0.06 : 0.05, 0.18 * last.Length);
        const double endTime = last.Time + (last.Staccato ? 0.5 * last.Length : last.Length - gap);
        const double grace = first.Ornament && first.OrnamentMidi > 0 ? 0.055 : 0.0;
        // The buffer reaches past endTime by the release, which fades the sound to zero there.
        const size_t frames = static_cast<size_t>((endTime - first.Time + release) * SAMPLE_RATE) + 1;
        std::vector<float> mono(frames, 0.0f);
        Saw saw, saw2;
        Svf tone;
        Biquad bowNoise = Biquad::BandPass(violin ? 3500 : 1800, 0.8);
        // Drawn once per chain, so that several players on the same line do not waver in step.
        const double vibRate = (violin ? 5.8 : 5.2) + 0.5 * noise.Unit();
        const double vibPhase = noise.Unit() * TWO_PI;
        const double attack = first.Accent || first.Staccato ? 0.008 : violin ? 0.016 : 0.012;
        size_t note = 0;
        double glideFrom = first.Ornament && first.OrnamentMidi > 0 ? first.OrnamentMidi : first.Midi;
        double pitch = glideFrom;
        double hz = MidiToHz(pitch);
        for (size_t i = 0; i < frames; ++i) {
            const double t = static_cast<double>(i) / SAMPLE_RATE;
            const double now = first.Time + t;
            while (note + 1 < chain.size() && now >= chain[note + 1]->Time) {
                // Starts the glide from the pitch reached so far, not from the previous note's
                // written pitch, so a slide cut short by the next note does not jump.
                glideFrom = pitch;
                ++note;
            }
            const PlayedNote& current = *chain[note];
            const double sinceNote = now - current.Time;
            // Pitch moves at control rate: every eighth sample is plenty for glides and vibrato.
            if ((i & 7) == 0) {
                // The ornament's upper note, a short glide between slurred notes, the lip's scoop.
                double target = current.Midi;
                if (note == 0 && grace > 0 && sinceNote < grace) target = first.OrnamentMidi;
                const double glideTime = violin ? 0.035 : 0.025;
                // The glide is linear in semitones: a violin going from 69 to 71 is at 70 halfway,
                // after 17.5 ms.
                if (note > 0 && sinceNote < glideTime) pitch = glideFrom + (target - glideFrom) * (sinceNote / glideTime);
                else pitch = target;
                double bent = pitch;
                // The brass starts 0.35 semitones flat and rises to pitch with a time constant of
                // 18 ms; a slurred note dips by 0.14.
                if (!violin) bent -= 0.35 * std::exp(-sinceNote / 0.018) * (note == 0 || !current.Slur ? 1.0 : 0.4);
                // Vibrato grows in on held notes.
                if (current.Length > 0.24) {
                    // Nothing for the first 0.12 s of a note, then full depth at 0.37 s: 0.22
                    // semitones for the violin and 0.13 for the trumpet.
                    const double depth = (violin ? 0.22 : 0.13) * std::clamp((sinceNote - 0.12) / 0.25, 0.0, 1.0);
                    bent += depth * std::sin(TWO_PI * vibRate * now + vibPhase);
                }
                hz = MidiToHz(bent);
            }
            // Envelope: attack, a bow or breath that swells slightly on long notes, release.
            double env;
            const double fromStart = t;
            if (fromStart < attack) env = fromStart / attack;
            else env = 1.0;
            // An accent begins 35 percent louder and loses the excess over 0.12 s.
            if (first.Accent && fromStart < 0.12) env *= 1.0 + 0.35 * (1.0 - fromStart / 0.12);
            if (now > endTime) env *= std::max(0.0, 1.0 - (now - endTime) / release);
            // A slurred note has no new attack, so a small dip to 92 percent, recovered in 30 ms,
            // marks where it begins.
            if (note > 0 && current.Slur && sinceNote < 0.03) env *= 0.92 + 0.08 * (sinceNote / 0.03);
            const double level = env * current.Velocity;
            // Tone: brighter when louder, the brass more so.
            if ((i & 15) == 0) {
                const double blat = fromStart < 0.04 ? 1.0 + 0.8 * (1.0 - fromStart / 0.04) : 1.0;
                // The brass cutoff follows pitch and loudness: at 440 Hz, level 1 opens it to
                // about 4660 Hz and level 0.5 to about 2010 Hz before the extra brightness of the
                // attack. The violin's depends on level alone, 4250 Hz at 0.5.
                const double cutoff = (violin ? 2500 + 3500 * level : hz * (1.6 + 9.0 * std::pow(level, 1.6))) * blat;
                tone.Set(std::min(cutoff, 9000.0), violin ? 0.6 : 0.8);
            }
            const double increment = hz / SAMPLE_RATE;
            float raw = saw.Next(increment);
            if (!violin) raw = 0.7f * raw + 0.3f * saw2.Next(increment * 2.0); // the bell's strong second partial
            float sample = tone.Low(raw);
            // The bow's bite and the tongue's burst of breath at the start of a stroke.
            const double bite = fromStart < 0.03 ? 1.0 + 4.0 * (1.0 - fromStart / 0.03) : 1.0;
            // The noise starts at five times its steady level and settles within 30 ms. It is
            // added before the multiplication by level, so it fades with the note.
            sample += bowNoise.Process(noise.Bipolar()) * static_cast<float>((violin ? 0.07 : 0.03) * bite);
            mono[i] = static_cast<float>(sample * level * (violin ? 0.55 : 0.6));
        }
        AddPanned(out, mono, FrameOf(first.Time), first.Pan);
    }
}

// ---- Percussion --------------------------------------------------------------------------

void RenderPercussion(const Part& part, Canvas& out, Noise& noise)
{
    for (const PlayedNote& note : part.Notes) {
        std::vector<float> mono;
        const float v = note.Velocity;
        switch (note.Midi) {
        case DRUM_SHAKER: {
            mono.assign(4800, 0.0f);
            Biquad band = Biquad::BandPass(6500, 1.0);
            for (size_t i = 0; i < mono.size(); ++i) {
                const double t = static_cast<double>(i) / SAMPLE_RATE;
                // A 4 ms rise softens the start of the burst, then it decays with a time constant
                // of 35 ms.
                const double env = std::min(1.0, t / 0.004) * std::exp(-t / 0.035);
                mono[i] = band.Process(noise.Bipolar()) * static_cast<float>(env * 0.6 * v);
            }
            break;
        }
        case DRUM_CLAVES: {
            mono.assign(4800, 0.0f);
            for (size_t i = 0; i < mono.size(); ++i) {
                const double t = static_cast<double>(i) / SAMPLE_RATE;
                // Two sine partials that are not whole multiples of each other give a woody click;
                // no noise is drawn.
                mono[i] = static_cast<float>((std::sin(TWO_PI * 2500 * t) + 0.3 * std::sin(TWO_PI * 4100 * t)) *
                                             std::exp(-t / 0.025) * 0.5 * v);
            }
            break;
        }
        case DRUM_STOMP: {
            // A boot heel on a wooden platform: a falling low thump and a knock.
            mono.assign(9600, 0.0f);
            Biquad knock = Biquad::BandPass(1100, 1.5);
            double phase = 0;
            for (size_t i = 0; i < mono.size(); ++i) {
                const double t = static_cast<double>(i) / SAMPLE_RATE;
                // The pitch falls from 160 towards 70 Hz. Adding up the phase step by step keeps
                // the wave continuous while the frequency changes.
                phase += TWO_PI * (70 + 90 * std::exp(-t / 0.02)) / SAMPLE_RATE;
                const double body = std::sin(phase) * std::exp(-t / 0.07);
                const double click = knock.Process(noise.Bipolar()) * std::exp(-t / 0.012);
                mono[i] = static_cast<float>((0.9 * body + 0.8 * click) * v);
            }
            break;
        }
        case DRUM_GUIRO: {
            mono.assign(9600, 0.0f);
            Biquad band = Biquad::BandPass(3200, 1.5);
            for (size_t i = 0; i < mono.size(); ++i) {
                const double t = static_cast<double>(i) / SAMPLE_RATE;
                // Opens and closes the noise 45 times a second, which gives nearly seven scrapes
                // in the 0.15 s before the decay.
                const double ratchet = 0.5 + 0.5 * std::sin(TWO_PI * 45 * t);
                const double env = std::min(1.0, t / 0.005) * (t < 0.15 ? 1.0 : std::exp(-(t - 0.15) / 0.02));
                mono[i] = band.Process(noise.Bipolar()) * static_cast<float>(ratchet * env * 0.45 * v);
            }
            break;
        }
        // An unknown number moves on to the next note, skipping the AddPanned below.
        default: continue;
        }
        AddPanned(out, mono, FrameOf(note.Time), note.Pan);
    }
}

} // namespace

// A bare string without body filter or pan, from a generator of its own. The extra 0.05 s leaves
// room for the fade.
std::vector<float> PluckString(Voice instrument, double hz, double seconds, float velocity, uint32_t seed)
{
    std::vector<float> out(static_cast<size_t>((seconds + 0.05) * SAMPLE_RATE), 0.0f);
    Noise noise(seed);
    RenderString(out, 0, hz, seconds, velocity, ModelOf(instrument), false, noise);
    return out;
}

// Returns the audio together with the track frame it starts at; without notes or frames the result
// is empty.
PartAudio RenderPart(const Part& part, size_t trackFrames, uint32_t seed)
{
    PartAudio audio;
    if (part.Notes.empty() || trackFrames == 0) return audio;
    // The span the notes sound in, with room for their release and the body's ring.
    double first = part.Notes.front().Time, last = 0;
    for (const PlayedNote& note : part.Notes) {
        first = std::min(first, note.Time);
        // With notes from 10 to 12 s, the canvas covers frames 480000 to 588000 instead of the
        // whole track.
        last = std::max(last, note.Time + note.Length + 0.25);
    }
    Canvas canvas;
    // Limited to the last frame, so that a part starting after the track's end still has a valid
    // offset.
    canvas.Offset = std::min(trackFrames - 1, FrameOf(first));
    const size_t end = std::min(trackFrames, FrameOf(last) + 1);
    canvas.Mono = part.Instrument != Voice::Violin && part.Instrument != Voice::Trumpet;
    canvas.Buffer.Left.assign(end > canvas.Offset ? end - canvas.Offset : 0, 0.0f);
    if (!canvas.Mono) canvas.Buffer.Right.assign(canvas.Buffer.Left.size(), 0.0f);

    Noise noise(seed);
    switch (part.Instrument) {
    case Voice::Guitar:
    case Voice::Vihuela:
    case Voice::Guitarron:
    case Voice::Harp: RenderPlucked(part, canvas, noise); break;
    case Voice::Violin:
    case Voice::Trumpet: RenderSustained(part, canvas, noise); break;
    case Voice::Percussion: RenderPercussion(part, canvas, noise); break;
    }
    // Filtering the sum before panning means the mono instruments need one pass through the body
    // instead of two.
    BodyOf(part.Instrument).Apply(canvas.Buffer, canvas.Mono);
    if (canvas.Mono) {
        // One pan for the whole part: where its notes sit on average.
        double pan = 0;
        for (const PlayedNote& note : part.Notes) pan += note.Pan;
        pan /= static_cast<double>(part.Notes.size());
        float l = 1, r = 1;
        PanGains(static_cast<float>(pan), l, r);
        // The copy must come before the gains are applied, or the right channel would carry the
        // left gain too.
        canvas.Buffer.Right = canvas.Buffer.Left;
        for (float& sample : canvas.Buffer.Left) sample *= l;
        for (float& sample : canvas.Buffer.Right) sample *= r;
    }
    audio.Audio = std::move(canvas.Buffer);
    audio.Offset = canvas.Offset;
    return audio;
}

// Adds the part to a whole track: the offset puts the short canvas back in its place, and the
// contents of out are kept.
void RenderPart(const Part& part, StereoBuffer& out, uint32_t seed)
{
    const PartAudio audio = RenderPart(part, out.Frames(), seed);
    out.Mix(audio.Audio, 1.0f, audio.Offset);
}

} // namespace ZP::Tools
