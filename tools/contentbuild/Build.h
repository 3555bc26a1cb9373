#pragma once
// The content build's driver: finds the scores and sound effects, renders whatever is out of
// date on a pool of threads, and writes the manifest of those and of the authored assets
// (AuthoredAssets.h). An asset is up to date when the hash of its inputs (its score text and
// the synthesiser's sources) matches the stamp left beside the outputs in
// CONTENT/.contentbuild/ and its files are still there at the recorded sizes.
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace ZP::Tools {

struct BuildOptions {
    std::filesystem::path Content; // the built content folder: scores are read from Content/music
    unsigned Threads = 0;          // 0: the machine's cores
    std::string Fingerprint;       // hash of the synthesiser's sources; empty: computed here
};

struct BuildSummary {
    bool Ok = false;
    size_t Assets = 0;   // manifest entries written
    size_t Rendered = 0; // jobs rendered this time
    size_t Cached = 0;   // jobs served from their stamps
    std::vector<std::string> Errors;
};

BuildSummary RunContentBuild(const BuildOptions& options);

// Hash of every synthesiser source next to this build's sources, or of the running executable
// when those are not present.
std::string SynthFingerprint();

} // namespace ZP::Tools
