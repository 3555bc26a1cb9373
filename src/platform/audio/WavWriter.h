#pragma once
// Streams the mixed output to a RIFF WAVE file: 16-bit stereo at SAMPLE_RATE. The sizes in
// the header are written when the file is finished, so an unfinished file reads as empty.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

namespace Engine::Audio {

class WavWriter {
public:
    // False, with `error` set, when the file cannot be created.
    bool Open(const std::filesystem::path& path, std::string& error);
    // Interleaved stereo floats; values past full scale are clipped.
    void Write(std::span<const float> interleavedStereo);
    // Zero frames of silence, for runs that have no device to mix.
    void WriteSilence(uint64_t frames);
    // Fills in the header and closes the file. False, with `error` set, if any write failed.
    bool Finish(std::string& error);

    const std::filesystem::path& Path() const { return _path; }
    uint64_t Frames() const { return _frames; }

private:
    void WriteHeader(uint32_t dataBytes);
    bool Room(uint64_t frames);

    std::filesystem::path _path;
    std::ofstream _file;
    std::vector<uint8_t> _bytes;
    uint64_t _frames = 0;
    bool _full = false;
};

} // namespace Engine::Audio
