/*
 * Turns a parsed score and one of its tracks into timed notes for each instrument. The track's
 * sections are laid end to end; each bar then gets the strums, bass, harp and drums of its style,
 * and each section its tune, counter line and held pads. Positions are reckoned in quarters, local
 * to the section for finding chords and global for timing, and become seconds when a note is made.
 * A last pass sorts every part and gives a length to notes left at zero. The tune is also kept by
 * itself, from which a part for a single instrument can be made.
 */
#include "Arranger.h"

#include "Audio.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace ZP::Tools {

// Rounds an absolute position to the nearest frame. Callers convert positions counted from the
// start of the track instead of adding up rounded lengths, so the error stays within half a frame
// however long the track is. At a third of a second per quarter, 3 quarters give exactly
// SAMPLE_RATE frames. The position must not be negative, since the result is unsigned.
size_t QuarterToFrame(double quarters, double secondsPerQuarter)
{
    return static_cast<size_t>(std::llround(quarters * secondsPerQuarter * SAMPLE_RATE));
}

namespace {

// Room after the end of a track that does not loop. It must outlast the longest ring given to a
// closing note, which is 2.6 seconds in the final strike.
constexpr double TAIL_SECONDS = 3.0;
// Slack in quarters for comparing positions, which are sums of doubles and may miss a bar or chord
// boundary by a tiny amount.
constexpr double EPSILON = 1e-6;

// A section as it stands in the track, at its offset.
struct Placed {
    // Borrowed from the score, which has to outlive the arrangement.
    const Section* Sec = nullptr;
    double Offset = 0; // quarters
    bool LastOfTrack = false;
    int Occurrence = 0; // how many times this section came before in the track
};

enum class Stroke { Down, Up, Muted };

struct StrumHit {
    double At;     // quarters within the bar
    Stroke Kind;
    float Velocity;
};

struct BassHit {
    double At;
    int Degree; // 0 root (or the chord's bass), 1 fifth, 2 octave, 3 approach to the next bar
    float Velocity;
};

// One repetition of a style's accompaniment. Positions count from the start of the repetition,
// which may be shorter than the bar, and velocities are relative: the section's dynamics are
// applied when the notes are made.
struct StylePattern {
    std::vector<StrumHit> Vihuela, Guitar;
    std::vector<BassHit> Bass;
    std::vector<double> Harp;                    // arpeggio positions
    std::vector<std::pair<double, int>> Drums;   // position, drum
    bool GuitarArpeggio = false;                  // the bolero's fingerpicked guitar
    // A value above zero is in seconds. Zero is copied into the note's length, and Finish later
    // replaces it.
    double StrokeRing = 0;                        // 0: a stroke rings to the next one
};

int Clamp(int value, int low, int high) { return std::max(low, std::min(high, value)); }

// The note of `pitchClass` nearest above or at `low`.
int LowestAtOrAbove(int pitchClass, int low)
{
    // The remainder is taken twice because % keeps the sign of a negative number. For D (2) from
    // 33 up: -31 % 12 is -7, plus 12 is 5, so the result is 38. Pitch classes of 12 or more, such
    // as a root plus seven, fold the same way.
    int midi = low + (((pitchClass - low) % 12) + 12) % 12;
    return midi;
}

// Both ends of a chord's span are moved back by EPSILON, so a position a hair before a change
// already belongs to the new chord. Positions outside every span get the last chord, which
// requires a section with at least one chord; the parser refuses sections without any.
const Chord& ChordAt(const Section& section, double q)
{
    for (const Chord& chord : section.Chords)
        if (q >= chord.Start - EPSILON && q < chord.Start + chord.Length - EPSILON) return chord;
    return section.Chords.back();
}

// Strings of a strummed chord, low to high, between `low` and `high`; the chord's bass first.
std::vector<int> StrumVoicing(const Chord& chord, int low, int high, int strings)
{
    // The bass goes in unconditionally, so the result is never empty and may begin with a note
    // foreign to the chord. D major from 57 to 76 with five strings gives 62, 66, 69 and 74: the
    // next tone, 78, lies above the limit, so fewer strings than asked for may come back.
    std::vector<int> notes;
    notes.push_back(LowestAtOrAbove(chord.Bass, low));
    for (int midi = notes[0] + 1; midi <= high && static_cast<int>(notes.size()) < strings; ++midi) {
        const int pc = midi % 12;
        const int interval = ((pc - chord.Root) % 12 + 12) % 12;
        const bool tone = std::find_if(chord.Intervals.begin(), chord.Intervals.end(), [&](int i) { return i % 12 == interval; }) !=
                          chord.Intervals.end();
        // Keep strings at least a third apart so the chord stays open, as on a fretboard.
        if (tone && midi - notes.back() >= 3) notes.push_back(midi);
    }
    return notes;
}

std::vector<StrumHit> Hits(std::initializer_list<StrumHit> hits) { return hits; }

// Gives the hits for one repetition; bars alternate between two forms in the styles that use
// `second`. The lists need not be in time order, because Finish sorts the notes.
StylePattern Pattern(Style style, int barIndex)
{
    StylePattern p;
    const bool second = barIndex % 2 == 1;
    switch (style) {
    case Style::Son:
        // Sesquiáltera: a bar of 6/8 answered by a bar of 3/4.
        if (!second) {
            // The strong down-strokes at 0 and 1.5 split the bar into two groups of three eighths;
            // in the answering bar they fall on 0, 1 and 2 and make three groups of two.
            p.Vihuela = Hits({{0, Stroke::Down, 1.0f}, {0.5, Stroke::Up, 0.45f}, {1.0, Stroke::Down, 0.55f},
                              {1.5, Stroke::Down, 0.95f}, {2.0, Stroke::Up, 0.45f}, {2.5, Stroke::Up, 0.5f}});
            p.Guitar = Hits({{0, Stroke::Down, 0.9f}, {1.0, Stroke::Muted, 0.45f}, {1.5, Stroke::Down, 0.85f},
                             {2.5, Stroke::Muted, 0.4f}});
            p.Bass = {{0, 0, 0.95f}, {1.5, 1, 0.8f}};
            p.Drums = {{0, DRUM_STOMP}, {1.5, DRUM_STOMP}, {0.5, DRUM_SHAKER}, {1.0, DRUM_SHAKER}, {2.0, DRUM_SHAKER}, {2.5, DRUM_SHAKER}};
        } else {
            p.Vihuela = Hits({{0, Stroke::Down, 1.0f}, {0.5, Stroke::Up, 0.45f}, {1.0, Stroke::Down, 0.9f},
                              {1.5, Stroke::Up, 0.45f}, {2.0, Stroke::Down, 0.9f}, {2.5, Stroke::Up, 0.5f}});
            p.Guitar = Hits({{0, Stroke::Down, 0.9f}, {1.0, Stroke::Down, 0.75f}, {2.0, Stroke::Down, 0.75f}});
            p.Bass = {{0, 0, 0.95f}, {1.0, 1, 0.75f}, {2.0, 2, 0.75f}};
            p.Drums = {{0, DRUM_STOMP}, {1.0, DRUM_STOMP}, {2.0, DRUM_STOMP}, {0.5, DRUM_SHAKER}, {1.5, DRUM_SHAKER}, {2.5, DRUM_SHAKER}};
        }
        p.Harp = {0.5, 1.0, 1.5, 2.0, 2.5};
        break;
    case Style::Huapango:
        // Fast strokes with the dry apagón on the pulses that alternate between 3/4 and 6/8.
        if (!second) {
            p.Vihuela = Hits({{0, Stroke::Down, 1.0f}, {0.5, Stroke::Up, 0.45f}, {1.0, Stroke::Muted, 0.95f},
                              {1.5, Stroke::Up, 0.45f}, {2.0, Stroke::Down, 0.9f}, {2.5, Stroke::Muted, 0.7f}});
            p.Guitar = Hits({{0, Stroke::Down, 0.9f}, {1.0, Stroke::Muted, 0.75f}, {2.0, Stroke::Down, 0.75f}});
            p.Bass = {{0, 0, 0.95f}, {1.0, 1, 0.75f}, {2.0, 0, 0.75f}};
            p.Drums = {{0, DRUM_STOMP}, {0.5, DRUM_STOMP}, {1.0, DRUM_STOMP}, {2.0, DRUM_STOMP}, {2.5, DRUM_STOMP}};
        } else {
            p.Vihuela = Hits({{0, Stroke::Down, 1.0f}, {0.5, Stroke::Up, 0.45f}, {1.0, Stroke::Up, 0.5f},
                              {1.5, Stroke::Muted, 0.95f}, {2.0, Stroke::Up, 0.45f}, {2.5, Stroke::Up, 0.5f}});
            p.Guitar = Hits({{0, Stroke::Down, 0.9f}, {1.5, Stroke::Muted, 0.8f}});
            p.Bass = {{0, 0, 0.95f}, {1.5, 1, 0.8f}};
            p.Drums = {{0, DRUM_STOMP}, {1.0, DRUM_STOMP}, {1.5, DRUM_STOMP}, {2.5, DRUM_STOMP}};
        }
        p.Harp = {0.5, 1.0, 1.5, 2.0, 2.5};
        break;
    case Style::Vals:
        // Oom-pah-pah: the bass on one, short strokes on two and three.
        p.Vihuela = Hits({{1.0, Stroke::Down, 0.85f}, {2.0, Stroke::Down, 0.75f}, {2.5, Stroke::Up, 0.3f}});
        p.Guitar = Hits({{1.0, Stroke::Down, 0.7f}, {2.0, Stroke::Down, 0.6f}});
        p.Bass = {{0, second ? 1 : 0, 0.95f}};
        p.Harp = {0.5, 1.0, 1.5, 2.0, 2.5};
        p.Drums = {{1.0, DRUM_SHAKER}, {2.0, DRUM_SHAKER}, {0, DRUM_GUIRO}};
        p.StrokeRing = 0.28;
        break;
    case Style::Polka:
        // Bass on the beats, short strokes on the off-beats.
        p.Vihuela = Hits({{0.5, Stroke::Down, 0.9f}, {1.0, Stroke::Up, 0.3f}, {1.5, Stroke::Down, 0.85f}});
        p.Guitar = Hits({{0.5, Stroke::Muted, 0.7f}, {1.5, Stroke::Muted, 0.7f}});
        // Every other bar ends on an approach note instead of the fifth, leading into the bass of
        // the bar that follows.
        p.Bass = second ? std::vector<BassHit>{{0, 1, 0.9f}, {1.0, 3, 0.75f}} : std::vector<BassHit>{{0, 0, 0.95f}, {1.0, 1, 0.8f}};
        p.Harp = {0.5, 1.0, 1.5};
        p.Drums = {{0.5, DRUM_SHAKER}, {1.5, DRUM_SHAKER}, {0, DRUM_STOMP}, {1.0, DRUM_STOMP}};
        p.StrokeRing = 0.2;
        break;
    case Style::Bolero:
        p.Vihuela = Hits({{1.0, Stroke::Down, 0.55f}, {1.5, Stroke::Up, 0.3f}, {3.0, Stroke::Down, 0.55f}, {3.5, Stroke::Up, 0.3f}});
        // The guitar's strum list stays empty in this style; Bar calls GuitarArpeggio in its
        // place.
        p.GuitarArpeggio = true;
        p.Bass = {{0, 0, 0.9f}, {2.0, 1, 0.75f}, {3.5, 3, 0.55f}};
        p.Harp = {0, 1.0, 2.0, 3.0};
        p.Drums = {{0, DRUM_CLAVES}, {1.5, DRUM_CLAVES}, {3.0, DRUM_CLAVES}, {0, DRUM_SHAKER}, {0.5, DRUM_SHAKER}, {1.0, DRUM_SHAKER},
                   {1.5, DRUM_SHAKER}, {2.0, DRUM_SHAKER}, {2.5, DRUM_SHAKER}, {3.0, DRUM_SHAKER}, {3.5, DRUM_SHAKER}};
        break;
    }
    return p;
}

// Scales and harmony.
bool InScale(int midi, int tonic, bool minor)
{
    static const int major[] = {0, 2, 4, 5, 7, 9, 11};
    // The raised seventh, 11, stands in for the natural 10, which leaves a gap of three semitones
    // above the sixth, 8.
    static const int harmonicMinor[] = {0, 2, 3, 5, 7, 8, 11};
    const int degree = ((midi - tonic) % 12 + 12) % 12;
    const int* scale = minor ? harmonicMinor : major;
    return std::find(scale, scale + 7, degree) != scale + 7;
}

// The second voice under a tune note: the nearest chord tone a third to a sixth below.
int HarmonyBelow(int midi, const Chord& chord)
{
    // The search starts at the closest interval. An A (69) over D major finds F# (66) at once. A
    // chord with no tone between three and nine semitones below gives the octave instead.
    for (int below = 3; below <= 9; ++below)
        if (chord.Has(midi - below)) return midi - below;
    return midi - 12;
}

// The scale step above a note, for ornaments.
int StepAbove(int midi, int tonic, bool minor)
{
    // The semitone is tried before the whole tone. Above F# in D major that gives G, one semitone
    // up. Where the scale leaps three semitones, as in the harmonic minor, neither fits and the
    // whole tone is used.
    for (int up = 1; up <= 2; ++up)
        if (InScale(midi + up, tonic, minor)) return midi + up;
    return midi + 2;
}

// Builds one performance and hands it over. It keeps references to the score and the track, so
// both must outlive it. The constructor fixes the tempo, key and section positions; Run then fills
// the parts and moves the result out, which makes each object good for a single run.
class Arrangement {
public:
    Arrangement(const Score& score, const Track& track, bool fullMix)
        : _score(score), _track(track), _fullMix(fullMix), _noise(score.Seed * 7919u + static_cast<unsigned>(std::hash<std::string>{}(track.Key)))
    {
        _p.Loops = track.Kind == TrackKind::Loop;
        _p.SecondsPerQuarter = score.SecondsPerQuarter();
        _p.SecondsPerBeat = score.BeatQuarters() * _p.SecondsPerQuarter;
        _p.KeyTonic = score.KeyTonic;
        _p.Minor = score.Minor;
        // Must come last, since it reads the tempo and the loop flag set above.
        Place();
    }

    Performance Run()
    {
        // The parts must exist before any note is added, because notes reach them through the
        // indices stored here.
        MakeParts();
        for (const Placed& placed : _placed) {
            for (int bar = 0; bar < placed.Sec->Bars; ++bar) Bar(placed, bar);
            Tune(placed);
            Counter(placed);
            Pads(placed);
        }
        Beats();
        // Runs after all sections are in, as a note's ring can depend on a note from the next
        // section.
        for (Part& part : _p.Accompaniment) Finish(part);
        for (Part& part : _p.Lead) Finish(part);
        return std::move(_p);
    }

private:
    void Place()
    {
        double offset = 0;
        std::vector<std::string> seen;
        for (size_t i = 0; i < _track.Sections.size(); ++i) {
            const Section* section = _score.Find(_track.Sections[i]);
            if (!section) continue;
            Placed placed;
            placed.Sec = section;
            placed.Offset = offset;
            // Compared with the track's own list, not with the sections placed so far, whose end
            // is not yet known here.
            placed.LastOfTrack = i + 1 == _track.Sections.size();
            // Counts earlier placements of the same name: in a track A B A the second A gets 1.
            // LeadOf uses it to change the lead on repeats.
            placed.Occurrence = static_cast<int>(std::count(seen.begin(), seen.end(), section->Name));
            seen.push_back(section->Name);
            _placed.push_back(placed);
            offset += section->Bars * _score.BarQuarters();
        }
        _totalQuarters = offset;
        _p.Frames = QuarterToFrame(offset, _p.SecondsPerQuarter);
        _p.TailFrames = _p.Loops ? 0 : static_cast<size_t>(TAIL_SECONDS * SAMPLE_RATE);
    }

    // Goes through whole frames, so note times share the grid on which the track length is
    // measured. Lengths are taken as the difference of two such times, so a note ends where the
    // next written one begins.
    double Seconds(double quarters) const
    {
        return static_cast<double>(QuarterToFrame(quarters, _p.SecondsPerQuarter)) / SAMPLE_RATE;
    }

    // A few milliseconds of human looseness, never early enough to blur a beat.
    double Loose(double ms) { return (_noise.Unit() * ms) / 1000.0; }
    // Spreads the velocity evenly around its value: with an amount of 0.08, a draw of 0 turns 0.5
    // into 0.46 and a draw of 1 turns it into 0.54.
    float Vary(float velocity, float amount = 0.08f) { return velocity * (1.0f - amount + 2.0f * amount * static_cast<float>(_noise.Unit())); }

    void MakeParts()
    {
        // Hands back an index, not a reference, because the next push_back may move the parts in
        // memory.
        auto add = [this](const char* name, Voice voice, float gainDb, float send) -> size_t {
            Part part;
            part.Name = name;
            part.Instrument = voice;
            part.Gain = DbToGain(gainDb);
            part.ReverbSend = send;
            _p.Accompaniment.push_back(part);
            return _p.Accompaniment.size() - 1;
        };
        _bass = add("guitarron", Voice::Guitarron, -2.0f, 0.10f);
        _guitar = add("guitar", Voice::Guitar, -7.0f, 0.18f);
        _vihuela = add("vihuela", Voice::Vihuela, -7.5f, 0.16f);
        _harp = add("harp", Voice::Harp, -11.0f, 0.28f);
        _counterViolins = add("violins_counter", Voice::Violin, -10.0f, 0.30f);
        _counterTrumpets = add("trumpets_counter", Voice::Trumpet, -11.0f, 0.26f);
        _pads = add("violins_pads", Voice::Violin, -17.0f, 0.40f);
        if (_score.Percussion) _drums = add("percussion", Voice::Percussion, -13.0f, 0.15f);
        if (_fullMix) {
            auto lead = [this](const char* name, Voice voice, float gainDb, float send) {
                Part part;
                part.Name = name;
                part.Instrument = voice;
                part.Gain = DbToGain(gainDb);
                part.ReverbSend = send;
                _p.Lead.push_back(part);
                return _p.Lead.size() - 1;
            };
            _leadViolins = lead("violins", Voice::Violin, -5.0f, 0.30f);
            _leadTrumpets = lead("trumpets", Voice::Trumpet, -6.0f, 0.24f);
            _leadHarp = lead("harp_lead", Voice::Harp, -4.0f, 0.28f);
            _leadGuitar = lead("guitar_lead", Voice::Guitar, -3.0f, 0.22f);
        }
    }

    Part& Acc(size_t index) { return _p.Accompaniment[index]; }

    // The section's lead, defaulting to violins first, trumpets on the repeat, everyone after.
    Lead LeadOf(const Placed& placed) const
    {
        if (placed.Sec->LeadGiven) return placed.Sec->LeadVoice;
        static const Lead cycle[] = {Lead::Violins, Lead::Trumpets, Lead::Ensemble};
        // A section placed four times without a lead of its own goes violins, trumpets, ensemble,
        // then violins again.
        return cycle[placed.Occurrence % 3];
    }

    void Bar(const Placed& placed, int bar)
    {
        const Section& sec = *placed.Sec;
        const double barQ = _score.BarQuarters();
        const double barStart = bar * barQ;
        const double global = placed.Offset + barStart;
        // Counted over the whole track, so the alternation of bars carries on across sections.
        // After a section of three bars the next one opens with the second form of the pattern.
        const int globalBar = static_cast<int>(std::llround(global / barQ));
        const float dyn = sec.Dynamics;
        // Replaces the whole pattern of the bar, and only where a section marked final closes the
        // track; the same section placed earlier plays its usual bars.
        if (sec.Final && placed.LastOfTrack && bar == sec.Bars - 1) return FinalStrike(sec, global, barStart, dyn);

        // Patterns repeat every whole chunk of the style (4/4 and 12/8 bars hold two 2/4 pattern halves).
        const StylePattern pattern = Pattern(_score.StyleName, globalBar);
        const double patternQ = (_score.StyleName == Style::Bolero || _score.StyleName == Style::Polka) ? (_score.StyleName == Style::Polka ? 2.0 : 4.0) : 3.0;
        // Repeats the pattern until the bar is full: a polka in 4/4 gets it at 0 and at 2. EPSILON
        // prevents an extra round when the sum falls just short of the bar. Each repetition uses
        // the same form, since the choice depends on the bar.
        for (double chunk = 0; chunk < barQ - EPSILON; chunk += patternQ) {
            for (const StrumHit& hit : pattern.Vihuela) Strum(_vihuela, sec, barStart + chunk + hit.At, global + chunk + hit.At, hit, 57, 76, 5, dyn, pattern.StrokeRing);
            if (pattern.GuitarArpeggio) GuitarArpeggio(sec, barStart + chunk, global + chunk, dyn);
            else
                for (const StrumHit& hit : pattern.Guitar) Strum(_guitar, sec, barStart + chunk + hit.At, global + chunk + hit.At, hit, 40, 67, 6, dyn, pattern.StrokeRing);
            for (const BassHit& hit : pattern.Bass) Bass(sec, placed, barStart + chunk + hit.At, global + chunk + hit.At, hit, dyn);
            Harp(sec, barStart + chunk, global + chunk, pattern.Harp, globalBar, dyn);
            if (_score.Percussion)
                for (auto [at, drum] : pattern.Drums) {
                    PlayedNote note;
                    // Drum hits take no random offset and so mark the exact grid that the strums
                    // and bass loosen.
                    note.Time = Seconds(global + chunk + at);
                    // For percussion this field carries which drum to strike, not a pitch.
                    note.Midi = drum;
                    // On a beat: in 6/8, where a beat is 1.5 quarters, the hits at 0 and 1.5 are
                    // strong and those at 0.5 and 1 are weak.
                    const bool strong = std::fmod(at, _score.BeatQuarters()) < EPSILON;
                    note.Velocity = Vary((strong ? 0.8f : 0.5f) * dyn, 0.12f);
                    note.Length = 0.3;
                    note.Pan = drum == DRUM_SHAKER ? 0.35f : -0.1f;
                    Acc(_drums).Notes.push_back(note);
                }
        }
    }

    // The ending: a stroke of the whole ensemble on every beat of the last bar, the last one
    // strongest and left to ring.
    void FinalStrike(const Section& sec, double global, double barStart, float dyn)
    {
        const int beats = _score.BeatsPerBar();
        const double beat = _score.BeatQuarters();
        for (int b = 0; b < beats; ++b) {
            const bool last = b == beats - 1;
            // Given in seconds and above zero, so Finish leaves these notes alone. The earlier
            // strokes last exactly one beat.
            const double ring = last ? 2.6 : beat * _p.SecondsPerQuarter;
            const double at = b * beat;
            const float v = dyn * (last ? 1.0f : 0.8f);
            const Chord& chord = ChordAt(sec, barStart + at);
            Strum(_vihuela, sec, barStart + at, global + at, {0, Stroke::Down, 1.0f}, 57, 76, 5, v, ring);
            Strum(_guitar, sec, barStart + at, global + at, {0, Stroke::Down, 1.0f}, 40, 67, 6, v, ring);
            PlayedNote bass;
            bass.Time = Seconds(global + at);
            bass.Midi = LowestAtOrAbove(chord.Bass, 33);
            bass.Velocity = 0.95f * v;
            bass.Length = ring;
            Acc(_bass).Notes.push_back(bass);
            if (!last) continue;
            const auto voicing = StrumVoicing(chord, 50, 84, 7);
            for (size_t i = 0; i < voicing.size(); ++i) {
                PlayedNote note;
                // Rolls the harp chord upwards, 12 ms a string, so with seven notes the top one
                // sounds 72 ms after the bass.
                note.Time = Seconds(global + at) + 0.012 * static_cast<double>(i);
                note.Midi = voicing[i];
                note.Velocity = 0.7f * v;
                note.Length = ring;
                note.Pan = 0.3f;
                Acc(_harp).Notes.push_back(note);
            }
        }
    }

    void Strum(size_t part, const Section& sec, double local, double global, const StrumHit& hit, int low, int high,
               int strings, float dyn, double ring)
    {
        // The local position finds the chord, since chords count from the start of their section,
        // while the global one sets the time.
        const Chord& chord = ChordAt(sec, local);
        std::vector<int> voicing = StrumVoicing(chord, low, high, strings);
        if (hit.Kind == Stroke::Up) {
            // An up-stroke catches the top strings only, high to low.
            voicing.erase(voicing.begin(), voicing.begin() + static_cast<long>(voicing.size() / 2));
            std::reverse(voicing.begin(), voicing.end());
        }
        const double spread = hit.Kind == Stroke::Down ? 0.009 : 0.006;
        const double start = Seconds(global) + Loose(2.0);
        const float pan = part == _vihuela ? 0.45f : -0.45f;
        for (size_t i = 0; i < voicing.size(); ++i) {
            PlayedNote note;
            note.Time = start + spread * static_cast<double>(i);
            note.Midi = voicing[i];
            note.Velocity = Vary(hit.Velocity * dyn * (1.0f - 0.05f * static_cast<float>(i)));
            note.Muted = hit.Kind == Stroke::Muted;
            // A muted stroke has a fixed short length; otherwise a ring of zero is passed on for
            // Finish to fill.
            note.Length = note.Muted ? 0.07 : ring;
            note.Pan = pan + 0.04f * static_cast<float>(i);
            Acc(part).Notes.push_back(note);
        }
    }

    void GuitarArpeggio(const Section& sec, double local, double global, float dyn)
    {
        // Places in the voicing, not pitches. Over D major the voicing is 50, 54, 57, 62, 66 and
        // the figure plays 50, 57, 62, 66, 54, 57, 62, 66. Eight steps of half a quarter fill the
        // bolero's four quarters.
        static const int order[] = {0, 2, 3, 4, 1, 2, 3, 4};
        for (int step = 0; step < 8; ++step) {
            const double at = 0.5 * step;
            const Chord& chord = ChordAt(sec, local + at);
            const auto voicing = StrumVoicing(chord, 40, 69, 5);
            PlayedNote note;
            note.Time = Seconds(global + at) + Loose(3.0);
            // A chord may yield fewer than five strings, so the place is held to the last one
            // available.
            note.Midi = voicing[std::min<size_t>(static_cast<size_t>(order[step]), voicing.size() - 1)];
            note.Velocity = Vary((step % 2 == 0 ? 0.6f : 0.45f) * dyn);
            note.Length = 1.2;
            note.Pan = -0.4f;
            Acc(_guitar).Notes.push_back(note);
        }
    }

    void Bass(const Section& sec, const Placed& placed, double local, double global, const BassHit& hit, float dyn)
    {
        const Chord& chord = ChordAt(sec, local);
        int midi = LowestAtOrAbove(chord.Bass, 33);
        if (hit.Degree == 1) {
            // Built on the root, not on the written bass, so a chord over another bass note still
            // gets the fifth of its own root.
            int fifth = LowestAtOrAbove(chord.Root + 7, 33);
            midi = fifth;
        } else if (hit.Degree == 2) midi = LowestAtOrAbove(chord.Root, 33) + 12;
        else if (hit.Degree == 3) {
            // A step into the next bar's bass, from below.
            const double next = local + (_score.BarQuarters() - std::fmod(local, _score.BarQuarters()));
            int target = LowestAtOrAbove(NextChord(sec, placed, next).Bass, 33);
            // A whole tone below the target is preferred and a semitone is used when that falls
            // outside the key. Towards D (38) in D major, C (36) is not in the scale, so C# (37)
            // is played.
            midi = target - 2;
            if (!InScale(midi, _score.KeyTonic, _score.Minor)) midi = target - 1;
            if (midi < 31) midi += 12;
        }
        midi = Clamp(midi, 31, 50);
        PlayedNote note;
        note.Time = Seconds(global) + Loose(2.0);
        note.Midi = midi;
        note.Velocity = Vary(hit.Velocity * dyn);
        // Zero asks Finish to let the note ring into the one after it.
        note.Length = 0; // to the next bass note
        note.Pan = -0.1f;
        Acc(_bass).Notes.push_back(note);
    }

    // Looks past the end of the section when needed. The placement is recognised by its address,
    // so callers must pass the element of _placed itself and not a copy. After the last placement
    // it returns the first chord of the track, where a loop starts again.
    const Chord& NextChord(const Section& sec, const Placed& placed, double local) const
    {
        if (local < sec.Bars * _score.BarQuarters() - EPSILON) return ChordAt(sec, local);
        for (size_t i = 0; i + 1 < _placed.size(); ++i)
            if (&_placed[i] == &placed) return _placed[i + 1].Sec->Chords.front();
        return _placed.front().Sec->Chords.front();
    }

    void Harp(const Section& sec, double local, double global, const std::vector<double>& positions, int globalBar, float dyn)
    {
        // Rising in one bar, falling in the next, over two octaves of chord tones.
        const bool rising = globalBar % 2 == 0;
        int step = 0;
        for (double at : positions) {
            const Chord& chord = ChordAt(sec, local + at);
            std::vector<int> tones = StrumVoicing(chord, 55, 84, 8);
            tones.erase(tones.begin()); // the bass belongs to the guitarrón
            if (tones.empty()) continue;
            // Walks through the tones and wraps round when there are more positions than tones.
            // Over D major the tones are 66, 69, 74, 78 and 81, so five positions play each of
            // them once, upwards or downwards.
            const size_t index = rising ? static_cast<size_t>(step) % tones.size() : tones.size() - 1 - static_cast<size_t>(step) % tones.size();
            PlayedNote note;
            note.Time = Seconds(global + at) + Loose(3.0);
            note.Midi = tones[index];
            note.Velocity = Vary(0.55f * dyn);
            note.Length = 1.4;
            note.Pan = 0.25f;
            Acc(_harp).Notes.push_back(note);
            ++step;
        }
    }

    // Turns written notes into played ones for the lead and counter lines. No random variation is
    // added here, so lines made from the same notes stay together, and the callers shift them on
    // purpose where players should differ.
    std::vector<PlayedNote> Line(const Placed& placed, const std::vector<Note>& notes, float velocity, float pan)
    {
        std::vector<PlayedNote> played;
        for (size_t i = 0; i < notes.size(); ++i) {
            const Note& n = notes[i];
            PlayedNote note;
            note.Time = Seconds(placed.Offset + n.Start);
            note.Length = Seconds(placed.Offset + n.Start + n.Length) - note.Time;
            note.Midi = n.Midi;
            const bool downbeat = std::fmod(n.Start, _score.BarQuarters()) < EPSILON;
            note.Velocity = velocity * placed.Sec->Dynamics * (downbeat ? 1.0f : 0.9f) * (n.Accent ? 1.15f : 1.0f);
            note.Pan = pan;
            note.Staccato = n.Staccato;
            note.Accent = n.Accent;
            note.Ornament = n.Ornament;
            // Filled in for every note, whether or not it carries the ornament mark.
            note.OrnamentMidi = StepAbove(n.Midi, _score.KeyTonic, _score.Minor);
            // The slur mark sits on the first note of a joined pair; the second is played without an attack.
            note.Slur = i > 0 && notes[i - 1].Slur && std::abs(notes[i - 1].Start + notes[i - 1].Length - n.Start) < EPSILON;
            played.push_back(note);
        }
        return played;
    }

    // Records the bare tune for every track, then writes the lead parts only in a full mix.
    void Tune(const Placed& placed)
    {
        const Section& sec = *placed.Sec;
        double lastEnd = -1;
        for (const Note& n : sec.Melody) {
            TuneNote t;
            t.Time = Seconds(placed.Offset + n.Start);
            t.Length = Seconds(placed.Offset + n.Start + n.Length) - t.Time;
            t.Midi = n.Midi;
            const double inBar = std::fmod(n.Start, _score.BarQuarters());
            const double beat = _score.BeatQuarters();
            const double half = _score.Compound() ? beat / 3.0 : beat / 2.0;
            // Ranks the position: 3 on the bar line, 2 on another beat, 1 on a subdivision, 0
            // elsewhere. In 6/8 these are 0, 1.5, 0.5 and 0.25. Adding EPSILON before the
            // remainder accepts positions slightly short of a beat, which would otherwise leave
            // almost a whole beat.
            t.Strength = inBar < EPSILON ? 3 : std::fmod(inBar + EPSILON, beat) < 2 * EPSILON ? 2
                         : std::fmod(inBar + EPSILON, half) < 2 * EPSILON                       ? 1
                                                                                                : 0;
            // A phrase opens with the first note of each placed section and after a rest of at
            // least one beat.
            t.PhraseStart = lastEnd < 0 || n.Start - lastEnd >= beat - EPSILON;
            lastEnd = n.Start + n.Length;
            _p.Tune.push_back(t);
            // A copy whose start and length are in seconds from the start of the track; the
            // score's own notes stay in quarters.
            Note seconds = n;
            seconds.Start = t.Time;
            seconds.Length = t.Length;
            _p.TuneNotes.push_back(seconds);
        }
        if (!_fullMix || sec.Melody.empty()) return;
        const Lead lead = LeadOf(placed);
        const auto line = Line(placed, sec.Melody, 0.85f, 0.0f);
        // Takes the line by value, so the tune itself keeps its pitches.
        auto harmony = [&](std::vector<PlayedNote> notes) {
            for (PlayedNote& note : notes) {
                // Goes back from seconds to quarters within the section. The small addition below
                // makes up for the rounding to frames, so a note on a chord change is harmonised
                // with the new chord.
                const double q = (note.Time / _p.SecondsPerQuarter) - placed.Offset;
                note.Midi = HarmonyBelow(note.Midi, ChordAt(sec, std::max(0.0, q + 1e-4)));
                // Worked out again, because the ornament must lie above the lowered pitch.
                note.OrnamentMidi = StepAbove(note.Midi, _score.KeyTonic, _score.Minor);
                note.Velocity *= 0.8f;
            }
            return notes;
        };
        if (lead == Lead::Violins || lead == Lead::Ensemble) {
            // A section of violins: three players in unison, slightly apart in time and pitch.
            const float pans[] = {-0.55f, -0.3f, -0.05f};
            for (int player = 0; player < 3; ++player)
                for (PlayedNote note : line) {
                    note.Pan = pans[player];
                    note.Time += 0.004 * player;
                    note.Velocity *= player == 0 ? 1.0f : 0.8f;
                    _p.Lead[_leadViolins].Notes.push_back(note);
                }
            // In an ensemble the trumpets carry the second voice, so the violins add it only when
            // they lead alone.
            if (lead == Lead::Violins)
                for (PlayedNote note : harmony(line)) {
                    note.Pan = -0.4f;
                    note.Velocity *= 0.7f;
                    _p.Lead[_leadViolins].Notes.push_back(note);
                }
        }
        if (lead == Lead::Trumpets || lead == Lead::Ensemble) {
            for (PlayedNote note : line) {
                note.Pan = 0.3f;
                _p.Lead[_leadTrumpets].Notes.push_back(note);
            }
            for (PlayedNote note : harmony(line)) {
                note.Pan = 0.5f;
                _p.Lead[_leadTrumpets].Notes.push_back(note);
            }
        }
        if (lead == Lead::Harp)
            for (PlayedNote note : line) _p.Lead[_leadHarp].Notes.push_back(note);
        if (lead == Lead::Guitar)
            for (PlayedNote note : line) {
                // Long notes are repeated, as a plucked string would fade; the limit is in seconds
                // and so depends on the tempo.
                note.Tremolo = note.Length >= 0.45;
                _p.Lead[_leadGuitar].Notes.push_back(note);
            }
    }

    void Counter(const Placed& placed)
    {
        const Section& sec = *placed.Sec;
        if (sec.Counter.empty()) return;
        const Lead lead = LeadOf(placed);
        // Gives the counter line a different colour from the lead: trumpets against violins,
        // ensemble or harp, and violins against trumpets or guitar.
        const bool onTrumpets = lead == Lead::Violins || lead == Lead::Ensemble || lead == Lead::Harp;
        const auto line = Line(placed, sec.Counter, 0.7f, onTrumpets ? 0.4f : -0.4f);
        Part& part = Acc(onTrumpets ? _counterTrumpets : _counterViolins);
        for (PlayedNote note : line) {
            part.Notes.push_back(note);
            if (!onTrumpets) {
                note.Pan = -0.15f;
                // A second, softer violin 5 ms behind the first, so that the line sounds like more
                // than one player.
                note.Time += 0.005;
                note.Velocity *= 0.8f;
                part.Notes.push_back(note);
            }
        }
    }

    // Held chord tones on the violins under the tune, changing with the harmony.
    void Pads(const Placed& placed)
    {
        const Section& sec = *placed.Sec;
        // A written counter line takes the place of the pads.
        if (!sec.Counter.empty()) return;
        const Lead lead = LeadOf(placed);
        // In a full mix the violins are free for pads only when trumpets, harp or guitar lead.
        // Without the lead parts the pads are written whatever the section's lead would be.
        if (_fullMix && lead != Lead::Trumpets && lead != Lead::Harp && lead != Lead::Guitar) return;
        for (const Chord& chord : sec.Chords) {
            // Leaves the closing bar to the final strike, but a chord that began before that bar
            // is held to its full length.
            if (sec.Final && placed.LastOfTrack && chord.Start >= (sec.Bars - 1) * _score.BarQuarters() - EPSILON) continue;
            std::vector<int> tones;
            // Takes at most two tones, at least three semitones apart, from the octave starting at
            // 62: D major gives 62 and 66.
            for (int midi = 62; midi <= 74 && tones.size() < 2; ++midi)
                if (chord.Has(midi) && (tones.empty() || midi - tones.back() >= 3)) tones.push_back(midi);
            for (size_t i = 0; i < tones.size(); ++i) {
                PlayedNote note;
                note.Time = Seconds(placed.Offset + chord.Start);
                note.Length = Seconds(placed.Offset + chord.Start + chord.Length) - note.Time;
                note.Midi = tones[i];
                note.Velocity = 0.5f * sec.Dynamics;
                note.Pan = i == 0 ? -0.6f : 0.6f;
                note.Slur = false;
                Acc(_pads).Notes.push_back(note);
            }
        }
    }

    void Beats()
    {
        const double beat = _score.BeatQuarters();
        const int count = static_cast<int>(std::llround(_totalQuarters / beat));
        // Each beat is worked out from its number, so rounding does not build up: 18 quarters of
        // 6/8 give twelve beats.
        for (int i = 0; i < count; ++i) _p.Beats.push_back(Seconds(i * beat));
    }

    // Plucked strings with no given length ring until the next note of their part starts.
    void Finish(Part& part)
    {
        // The search below relies on time order, and a stable sort keeps notes with equal times in
        // the order they were added, so the result is repeatable.
        std::stable_sort(part.Notes.begin(), part.Notes.end(), [](const PlayedNote& a, const PlayedNote& b) { return a.Time < b.Time; });
        const double loopLength = static_cast<double>(_p.Frames) / SAMPLE_RATE;
        for (size_t i = 0; i < part.Notes.size(); ++i) {
            PlayedNote& note = part.Notes[i];
            if (note.Length > 0) continue;
            double next = std::numeric_limits<double>::infinity();
            // Skips notes that start within 30 ms, such as the next three strings of a down-stroke
            // at 9, 18 and 27 ms.
            for (size_t j = i + 1; j < part.Notes.size(); ++j)
                if (part.Notes[j].Time > note.Time + 0.03) {
                    next = part.Notes[j].Time;
                    break;
                }
            // In a loop the last note rings on to the first note of the next pass, found by adding
            // the loop length to the earliest note. Otherwise it gets 1.5 seconds, plus the
            // overlap below.
            if (!std::isfinite(next)) next = _p.Loops && !part.Notes.empty() ? part.Notes.front().Time + loopLength : note.Time + 1.5;
            // The 20 ms of overlap avoid a gap before the next note, and the cap keeps a note
            // before a long pause from ringing beyond 2.5 seconds.
            note.Length = std::min(2.5, next - note.Time + 0.02);
        }
    }

    const Score& _score;
    const Track& _track;
    bool _fullMix;
    Noise _noise;
    Performance _p;
    std::vector<Placed> _placed;
    double _totalQuarters = 0;
    // Places in the accompaniment list, set by MakeParts. Zero is a real place there, so the index
    // of a part that was not created must not be used: _drums needs a score with percussion, and
    // the lead indices below need a full mix.
    size_t _bass = 0, _guitar = 0, _vihuela = 0, _harp = 0, _counterViolins = 0, _counterTrumpets = 0, _pads = 0, _drums = 0;
    size_t _leadViolins = 0, _leadTrumpets = 0, _leadHarp = 0, _leadGuitar = 0;
};

struct Range {
    int Low, High;
};

// Both ends are included. Every range spans at least two octaves, which TunePart needs in order to
// fold any note into it.
Range RangeOf(Voice voice)
{
    switch (voice) {
    case Voice::Guitar: return {52, 81};
    case Voice::Vihuela: return {57, 84};
    case Voice::Guitarron: return {38, 62};
    case Voice::Harp: return {55, 91};
    case Voice::Violin: return {55, 93};
    case Voice::Trumpet: return {55, 82};
    case Voice::Percussion: return {0, 127};
    }
    return {0, 127};
}

} // namespace

Performance Arrange(const Score& score, const Track& track, bool fullMix)
{
    return Arrangement(score, track, fullMix).Run();
}

// Sets the recorded tune for a single instrument. The whole tune is moved by the octave shift that
// leaves the fewest notes out of range, which preserves its shape. An empty tune gives a part
// without notes.
Part TunePart(const Performance& performance, Voice instrument)
{
    Part part;
    part.Instrument = instrument;
    part.ReverbSend = 0.25f;
    const Range range = RangeOf(instrument);
    int bestShift = 0, bestOutside = std::numeric_limits<int>::max();
    // The order decides ties, because only a strictly better count replaces the best so far, so an
    // unshifted tune wins when nothing improves on it. For the notes 69, 78 and 81 on the
    // guitarrón, whose range is 38 to 62, a shift of -12 leaves two outside and -24 leaves none.
    for (int shift : {0, -12, 12, -24, 24, -36}) {
        int outside = 0;
        for (const Note& n : performance.TuneNotes)
            outside += (n.Midi + shift < range.Low || n.Midi + shift > range.High) ? 1 : 0;
        if (outside < bestOutside) bestOutside = outside, bestShift = shift;
    }
    const bool plucked = instrument == Voice::Guitar || instrument == Voice::Vihuela;
    for (size_t i = 0; i < performance.TuneNotes.size(); ++i) {
        const Note& n = performance.TuneNotes[i];
        PlayedNote note;
        note.Time = n.Start;
        note.Length = n.Length;
        // Notes still out of range after the common shift are folded by octaves one at a time,
        // which changes the contour only at those notes.
        note.Midi = n.Midi + bestShift;
        while (note.Midi < range.Low) note.Midi += 12;
        while (note.Midi > range.High) note.Midi -= 12;
        note.Velocity = 0.85f * (n.Accent ? 1.15f : 1.0f);
        note.Staccato = n.Staccato;
        note.Accent = n.Accent;
        note.Ornament = n.Ornament;
        note.OrnamentMidi = StepAbove(note.Midi, performance.KeyTonic, performance.Minor);
        // These notes are in seconds, so the tolerance is one millisecond and not the EPSILON used
        // for quarters.
        note.Slur = i > 0 && performance.TuneNotes[i - 1].Slur &&
                    std::abs(performance.TuneNotes[i - 1].Start + performance.TuneNotes[i - 1].Length - n.Start) < 1e-3;
        note.Tremolo = plucked && n.Length >= 0.45;
        part.Notes.push_back(note);
    }
    return part;
}

} // namespace ZP::Tools
