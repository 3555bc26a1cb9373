#pragma once
// Scores: the text files in content/music/ that the music is rendered from, and the parser
// that reads them. The format is described in content/music/README.md. Positions and lengths
// are in quarter notes; the arranger turns them into seconds.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZP::Tools {

enum class Style { Son, Huapango, Vals, Polka, Bolero };
// Who carries the tune in a full mix.
enum class Lead { Violins, Trumpets, Ensemble, Harp, Guitar };
enum class TrackKind {
    Loop,   // a full mix that loops sample-exactly, with a beat map
    Rhythm, // a backing track, one melody track per mariachi, and a beat map with notes
    Once    // a full mix that plays once and ends, with a beat map
};

struct Chord {
    int Root = 0;               // pitch class, C = 0
    int Bass = 0;               // pitch class of the lowest note (the root unless "/X")
    std::vector<int> Intervals; // semitones above the root, 0 first
    double Start = 0;           // quarters from the start of the section
    double Length = 0;          // quarters
    std::string Name;

    bool Has(int pitchClass) const;
};

struct Note {
    double Start = 0;  // quarters from the start of the section
    double Length = 0; // quarters
    int Midi = 60;
    bool Staccato = false; // '.'
    bool Accent = false;   // '>'
    bool Slur = false;     // '_': no new attack into the next note
    bool Ornament = false; // '~': a quick turn from the note above
};

struct Section {
    std::string Name;
    int Line = 0;
    int Bars = 0;
    Lead LeadVoice = Lead::Violins;
    bool LeadGiven = false;
    bool Final = false;    // the last bar is one struck chord left to ring
    float Dynamics = 1.0f; // loudness factor of the whole section
    std::vector<Chord> Chords;
    std::vector<Note> Melody;
    std::vector<Note> Counter;
};

struct Track {
    TrackKind Kind = TrackKind::Loop;
    std::string Key; // asset key of the mix (loop, once) or the backing (rhythm)
    std::vector<std::string> Sections;
    int Line = 0;
};

struct Score {
    std::string File;
    std::string Title;
    Style StyleName = Style::Son;
    int MetreTop = 6, MetreBottom = 8;
    double Tempo = 100; // beats per minute
    int KeyTonic = 2;   // pitch class
    bool Minor = false;
    double Unit = 0.5; // quarters per melody step
    int Difficulty = 2;
    bool Percussion = false;
    unsigned Seed = 1;
    std::vector<Section> Sections;
    std::vector<Track> Tracks;

    double BarQuarters() const { return MetreTop * 4.0 / MetreBottom; }
    bool Compound() const { return MetreBottom == 8 && MetreTop % 3 == 0 && MetreTop > 3; }
    double BeatQuarters() const { return Compound() ? 1.5 : 4.0 / MetreBottom; }
    int BeatsPerBar() const { return static_cast<int>(BarQuarters() / BeatQuarters() + 0.5); }
    double SecondsPerQuarter() const { return 60.0 / (Tempo * BeatQuarters()); }
    const Section* Find(std::string_view name) const;
};

struct ScoreError {
    int Line = 0;
    std::string Message;
};

// Parses one score. Every problem is reported with its line; a score with any error gives
// nullopt, so nothing is rendered from half a score.
std::optional<Score> ParseScore(std::string_view text, std::string fileName, std::vector<ScoreError>& errors);

// "D", "F#m", "A7/C#" … into a chord (Start and Length left 0). False for anything else.
bool ParseChordName(std::string_view name, Chord& chord);
// "f#4", "bb3" … into a MIDI number; false for anything else.
bool ParsePitch(std::string_view text, int& midi);

std::string_view StyleLabel(Style style);

} // namespace ZP::Tools
