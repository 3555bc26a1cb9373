/*
 * Turns a tune into the notes of four tap lanes and writes them with the beats as XML. Tune notes
 * become candidates ranked by musical weight, and a greedy pass accepts those that clash with
 * nothing accepted before them. The survivors go back into time order, because a lane is chosen
 * relative to the note before it. LaneSettingsFor supplies the spacing, hold and chord limits for
 * this from a difficulty.
 */
#include "BeatMap.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace ZP::Tools {

LaneSettings LaneSettingsFor(int difficulty, double secondsPerBar, double musicLength)
{
    static const double gaps[] = {0.5, 0.4, 0.32, 0.26, 0.21};
    static const double holds[] = {1.0, 0.9, 0.8, 0.7, 0.6};
    static const int doubles[] = {0, 0, 8, 4, 2};
    const int index = std::clamp(difficulty, 1, 5) - 1;
    LaneSettings s;
    s.MinGap = gaps[index];
    // On slow music the bar length sets the threshold: at difficulty 3 with bars of 2.4 s, 0.4 *
    // 2.4 = 0.96 s replaces the table's 0.8 s.
    s.HoldFrom = std::max(holds[index], 0.4 * secondsPerBar);
    s.DoubleEvery = doubles[index];
    s.LeadIn = 1.5;
    s.LastBefore = 0.97 * musicLength;
    return s;
}

namespace {

struct Candidate {
    const TuneNote* Tune;
    double Time, End; // End > Time for a hold
    double Priority;
};

// A hold also blocks the 0.12 s after its release, giving the finger time to lift. With a hold
// from 10 to 11 s and a gap of 0.3, a tap at 11.05 clashes and one at 11.2 does not.
bool Conflicts(const Candidate& c, const std::vector<Candidate>& accepted, double gap)
{
    constexpr double AFTER_RELEASE = 0.12;
    for (const Candidate& a : accepted) {
        const double aEnd = a.End > a.Time ? a.End + AFTER_RELEASE : a.Time;
        const double cEnd = c.End > c.Time ? c.End + AFTER_RELEASE : c.Time;
        // Two notes closer than the gap, or one starting inside the other's hold.
        if (c.Time < aEnd + gap && a.Time < cEnd + gap) {
            if (std::abs(c.Time - a.Time) < gap) return true;
            if (c.Time >= a.Time && c.Time <= aEnd) return true;
            if (a.Time >= c.Time && a.Time <= cEnd) return true;
        }
    }
    return false;
}

} // namespace

std::vector<LaneNote> DeriveLaneNotes(const std::vector<TuneNote>& tune, const LaneSettings& settings, double secondsPerBar)
{
    // 1. Candidates, strongest first: bar starts, beats, phrase starts and long notes win places.
    std::vector<Candidate> candidates;
    for (const TuneNote& note : tune) {
        Candidate c{&note, note.Time, 0, 0};
        if (note.Length >= settings.HoldFrom) {
            // The hold ends a little before the tune note does: 0.15 s early for a 1 s note, and
            // at most 0.25 s early for long ones.
            const double release = std::clamp(0.15 * note.Length, 0.1, 0.25);
            c.End = note.Time + note.Length - release;
        }
        const double last = c.End > c.Time ? c.End : c.Time;
        if (c.Time < settings.LeadIn || last > settings.LastBefore) continue;
        // Strength dominates but can be outweighed: a long phrase start of strength 2 scores 20 +
        // 6 + 8 + 1 = 35 and beats a plain short note of strength 3, which stays below 31 unless
        // it too is a hold or phrase start.
        c.Priority = note.Strength * 10.0 + (note.PhraseStart ? 6.0 : 0.0) + (c.End > c.Time ? 8.0 : 0.0) +
                     std::min(note.Length, 1.0);
        candidates.push_back(c);
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.Priority != b.Priority ? a.Priority > b.Priority : a.Time < b.Time;
    });
    std::vector<Candidate> accepted;
    // The order of candidates decides who wins, since an accepted note is never removed again for
    // a later one.
    for (const Candidate& c : candidates)
        if (!Conflicts(c, accepted, settings.MinGap)) accepted.push_back(c);
    std::sort(accepted.begin(), accepted.end(), [](const Candidate& a, const Candidate& b) { return a.Time < b.Time; });

    // 2. Lanes: where the pitch sits among its neighbours, bent to follow each step up or down.
    std::vector<LaneNote> notes;
    int previousLane = 1;
    int previousPitch = -1;
    for (size_t i = 0; i < accepted.size(); ++i) {
        const Candidate& c = accepted[i];
        int low = c.Tune->Midi, high = c.Tune->Midi;
        for (const Candidate& other : accepted)
            if (std::abs(other.Time - c.Time) <= 2.0) low = std::min(low, other.Tune->Midi), high = std::max(high, other.Tune->Midi);
        // Scales the pitch into lanes 0 to 3 within the range heard up to 2 s either side: 67
        // between 60 and 72 gives 1.75, so lane 2. With a single pitch in range the division would
        // be by zero, so the previous lane is kept.
        int lane = high > low ? static_cast<int>(std::lround(3.0 * (c.Tune->Midi - low) / (high - low))) : previousLane;
        if (previousPitch >= 0) {
            const int step = c.Tune->Midi - previousPitch;
            if (step == 0) lane = previousLane;
            else if (step > 0 && lane <= previousLane) lane = std::min(3, previousLane + (step >= 5 ? 2 : 1));
            else if (step < 0 && lane >= previousLane) lane = std::max(0, previousLane - (step <= -5 ? 2 : 1));
        }
        LaneNote note;
        note.Lane = lane;
        note.Time = c.Time;
        note.End = c.End;
        notes.push_back(note);
        // 3. Two-lane chords on strong phrase starts at the higher difficulties.
        if (settings.DoubleEvery > 0 && !note.IsHold() && c.Tune->PhraseStart && c.Tune->Strength == 3) {
            const int bar = static_cast<int>(std::lround(c.Time / secondsPerBar));
            if (bar % settings.DoubleEvery == 0) {
                LaneNote second = note;
                // The partner is two lanes away on whichever side has room: 0 pairs with 2 and 1
                // with 3. previousLane below keeps following the first note.
                second.Lane = lane <= 1 ? lane + 2 : lane - 2;
                notes.push_back(second);
            }
        }
        previousLane = lane;
        previousPitch = c.Tune->Midi;
    }
    // Chord partners were appended after their first note, so a pair such as lanes 2 and 0 still
    // has to be put in lane order.
    std::stable_sort(notes.begin(), notes.end(), [](const LaneNote& a, const LaneNote& b) {
        return a.Time != b.Time ? a.Time < b.Time : a.Lane < b.Lane;
    });
    return notes;
}

std::string WriteBeatMap(const std::vector<double>& beats, const std::vector<LaneNote>& notes)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<cue_points>\n  <beats>\n";
    for (double beat : beats) xml += fmt::format("    <beat time=\"{:.6f}\"/>\n", beat);
    xml += "  </beats>\n  <notes>\n";
    // Indexed by LaneNote::Lane without a check, so callers must keep lanes within 0 to 3.
    static const char lanes[] = {'a', 'b', 'c', 'd'};
    for (const LaneNote& note : notes) {
        if (note.IsHold())
            xml += fmt::format("    <hold type=\"{}\" time=\"{:.6f}\" end=\"{:.6f}\"/>\n", lanes[note.Lane], note.Time, note.End);
        else xml += fmt::format("    <note type=\"{}\" time=\"{:.6f}\"/>\n", lanes[note.Lane], note.Time);
    }
    xml += "  </notes>\n</cue_points>\n";
    return xml;
}

} // namespace ZP::Tools
