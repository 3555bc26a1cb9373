#pragma once
// Rendering one track of a score into its files: the arrangement is played by the ensemble in
// a room, levelled to the common loudness, limited under the peak ceiling, encoded, and its
// beat map written from the same arrangement.
#include "Score.h"
#include "Tasks.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ZP::Tools {

struct OutputFile {
    std::string Key;
    std::string Type; // manifest type: "audio" or "text"
    std::vector<std::string> Labels;
    std::string File; // relative to the content folder
    std::vector<uint8_t> Bytes;
};

// What the build measured of one rendered mix.
struct Measurement {
    std::string Key;
    double Seconds = 0;
    double Loudness = 0; // LUFS
    double PeakDb = 0;   // dBFS
    double Tempo = 0;    // beats per minute
    std::string Metre;
    std::string Style;
    size_t Beats = 0;
    size_t Taps = 0, Holds = 0;
};

struct RenderResult {
    std::vector<OutputFile> Files;
    std::vector<Measurement> Measurements;
};

// The mariachis and the instrument each plays the melody on, in the order of the game's enum.
struct Mariachi {
    const char* Name;
    int Instrument; // a Voice
};
const std::vector<Mariachi>& Mariachis();

RenderResult RenderTrack(const Score& score, const Track& track, TaskPool& pool);

} // namespace ZP::Tools
