#pragma once
// The arranger: turns one track of a score into what each musician of the ensemble plays, in
// seconds. The accompaniment comes from the style's patterns (the guitarrón's bass, the
// guitar's and vihuela's strokes, the harp's arpeggios, optional percussion); the tune and its
// counter-line are given to violins, trumpets or the player's mariachi.
#include "Score.h"

#include <cstddef>
#include <string>
#include <vector>

namespace ZP::Tools {

enum class Voice { Guitar, Vihuela, Guitarron, Harp, Violin, Trumpet, Percussion };

// Percussion sounds: the notes' Midi field selects one.
enum Drum : int { DRUM_SHAKER = 0, DRUM_CLAVES = 1, DRUM_STOMP = 2, DRUM_GUIRO = 3 };

struct PlayedNote {
    double Time = 0;    // seconds from the start of the track
    double Length = 0;  // seconds it sounds (a plucked string rings this long before it is damped)
    int Midi = 60;
    float Velocity = 0.7f;
    float Pan = 0;
    bool Muted = false;    // a damped stroke (apagón)
    bool Staccato = false;
    bool Accent = false;
    bool Slur = false;     // joined to the previous note without a new attack
    bool Ornament = false;
    bool Tremolo = false;  // a plucked long note kept alive by quick re-strokes
    int OrnamentMidi = 0;  // the upper neighbour of an ornament, in the key
};

struct Part {
    std::string Name;
    Voice Instrument = Voice::Guitar;
    float Gain = 1.0f;      // linear
    float ReverbSend = 0.2f;
    std::vector<PlayedNote> Notes;
};

// One note of the tune as the rhythm lanes see it.
struct TuneNote {
    double Time = 0;
    double Length = 0; // seconds
    int Midi = 60;
    int Strength = 0;  // 3 bar start, 2 beat, 1 half beat, 0 weaker
    bool PhraseStart = false;
};

struct Performance {
    bool Loops = false;
    size_t Frames = 0;             // the music's length; a non-looping track adds a ringing tail
    size_t TailFrames = 0;
    std::vector<double> Beats;     // seconds, each on an exact sample
    std::vector<Part> Accompaniment; // rhythm section, counter-lines and pads
    std::vector<Part> Lead;          // the tune for full mixes
    std::vector<TuneNote> Tune;      // the tune, for the melody tracks and the rhythm lanes
    std::vector<Note> TuneNotes;     // the tune with articulations, positions in seconds (Start/Length)
    double SecondsPerQuarter = 0.5;
    double SecondsPerBeat = 0.5;
    int KeyTonic = 0;
    bool Minor = false;
};

// Arranges `track` of `score`. `fullMix` puts the tune on the lead instruments; without it the
// accompaniment is a backing track and the tune is left for the melody tracks.
Performance Arrange(const Score& score, const Track& track, bool fullMix);

// The tune on one instrument: whole-octave transposition into the instrument's range, with the
// articulations that instrument uses.
Part TunePart(const Performance& performance, Voice instrument);

// The frame a position in quarters lands on: every event and beat is rounded the same way.
size_t QuarterToFrame(double quarters, double secondsPerQuarter);

} // namespace ZP::Tools
