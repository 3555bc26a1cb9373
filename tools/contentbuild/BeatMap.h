#pragma once
// Beat maps, written from the same arrangement the audio is rendered from:
//   <cue_points><beats><beat time="…"/>…</beats><notes><note type="a" time="…"/>
//   <hold type="b" time="…" end="…"/>…</notes></cue_points>
// and the rhythm lanes' notes, derived from the tune: the lane follows the pitch contour, long
// tune notes become held notes, and a minimum spacing keeps the density tappable on a phone.
#include "Arranger.h"

#include <string>
#include <vector>

namespace ZP::Tools {

struct LaneNote {
    int Lane = 0;      // 0..3 for "a".."d"
    double Time = 0;   // seconds
    double End = 0;    // seconds; 0 for a tap
    bool IsHold() const { return End > Time; }
};

struct LaneSettings {
    double MinGap = 0.3;       // seconds between two notes the player must tap one after the other
    double HoldFrom = 0.8;     // a tune note at least this long becomes a held note
    int DoubleEvery = 0;       // bars between two-lane chords on phrase starts (0: none)
    double LeadIn = 1.5;       // no note before this time
    double LastBefore = 0;     // no note (nor release) after this time
};

LaneSettings LaneSettingsFor(int difficulty, double secondsPerBar, double musicLength);

// The lane notes of a tune, sorted by time.
std::vector<LaneNote> DeriveLaneNotes(const std::vector<TuneNote>& tune, const LaneSettings& settings, double secondsPerBar);

std::string WriteBeatMap(const std::vector<double>& beats, const std::vector<LaneNote>& notes);

} // namespace ZP::Tools
