/*
 * Turns blocks of stereo floats into 16-bit PCM on disk, one block at a time. Open writes a header
 * that claims no data, Write and WriteSilence append frames and count them, and Finish goes back
 * to the start and writes the header again with the counted size. Both appending calls ask Room
 * first, so they do nothing unless a file is open and not yet full.
 */
#include "platform/audio/WavWriter.h"

#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace Engine::Audio {
namespace {

constexpr int CHANNELS = 2;
constexpr int BYTES_PER_FRAME = CHANNELS * 2;
constexpr uint32_t HEADER_BYTES = 44;
// The RIFF sizes are 32-bit: a file stops growing before they overflow (about six hours).
constexpr uint64_t MAX_FRAMES = (std::numeric_limits<uint32_t>::max() - HEADER_BYTES) / BYTES_PER_FRAME;

// Stores the lowest byte first, as RIFF requires, whatever the byte order of the host: 0x01020304
// becomes 04 03 02 01.
void PutU32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}
void PutU16(uint8_t* at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

int16_t ToPcm16(float sample)
{
    // std::clamp lets a NaN through and lrint has no defined result for one, so NaN becomes
    // silence. Infinities become silence too, not full scale.
    const float clipped = std::clamp(std::isfinite(sample) ? sample : 0.0f, -1.0f, 1.0f);
    // The scale is the same both ways: 1.0 gives 32767 and -1.0 gives -32767, so -32768 does not
    // occur.
    return static_cast<int16_t>(std::lrint(clipped * 32767.0f));
}

} // namespace

bool WavWriter::Open(const std::filesystem::path& path, std::string& error)
{
    _path = path;
    _frames = 0;
    _full = false;
    _file.open(path, std::ios::binary | std::ios::trunc);
    if (!_file) {
        error = "cannot create the file";
        return false;
    }
    WriteHeader(0);
    return true;
}

void WavWriter::WriteHeader(uint32_t dataBytes)
{
    std::array<uint8_t, HEADER_BYTES> header{};
    std::copy_n("RIFF", 4, header.begin());
    // The RIFF size leaves out the first 8 bytes, its own tag and size field, so it is 36 when
    // there is no data.
    PutU32(&header[4], HEADER_BYTES - 8 + dataBytes);
    std::copy_n("WAVEfmt ", 8, header.begin() + 8);
    PutU32(&header[16], 16);
    PutU16(&header[20], 1); // integer PCM
    PutU16(&header[22], CHANNELS);
    PutU32(&header[24], SAMPLE_RATE);
    PutU32(&header[28], SAMPLE_RATE * BYTES_PER_FRAME);
    PutU16(&header[32], BYTES_PER_FRAME);
    PutU16(&header[34], 16);
    std::copy_n("data", 4, header.begin() + 36);
    PutU32(&header[40], dataBytes);
    _file.write(reinterpret_cast<const char*>(header.data()), header.size());
}

bool WavWriter::Room(uint64_t frames)
{
    if (!_file.is_open() || _full) return false;
    // A block that does not fit is refused whole. _full then keeps out later, shorter blocks as
    // well, so the file has no gap and the error is logged once.
    if (_frames + frames <= MAX_FRAMES) return true;
    Log::Error("audio: {} has reached the largest size a WAV file can hold; the rest of the run is not written",
               _path.string());
    _full = true;
    return false;
}

void WavWriter::Write(std::span<const float> interleavedStereo)
{
    // The division drops an unpaired last sample: 5 floats are 2 frames.
    const uint64_t frames = interleavedStereo.size() / CHANNELS;
    if (!Room(frames)) return;
    _bytes.resize(frames * BYTES_PER_FRAME);
    for (size_t i = 0; i < frames * CHANNELS; ++i)
        PutU16(&_bytes[i * 2], static_cast<uint16_t>(ToPcm16(interleavedStereo[i])));
    _file.write(reinterpret_cast<const char*>(_bytes.data()), static_cast<std::streamsize>(_bytes.size()));
    _frames += frames;
}

void WavWriter::WriteSilence(uint64_t frames)
{
    if (!Room(frames)) return;
    static const std::array<char, 4096> zeros{};
    // Sends the zeros in pieces of up to 4096 bytes: 5000 frames are 20000 bytes, four full pieces
    // and one of 3616.
    for (uint64_t bytes = frames * BYTES_PER_FRAME; bytes > 0;) {
        const auto chunk = static_cast<std::streamsize>(std::min<uint64_t>(bytes, zeros.size()));
        _file.write(zeros.data(), chunk);
        bytes -= static_cast<uint64_t>(chunk);
    }
    _frames += frames;
}

bool WavWriter::Finish(std::string& error)
{
    if (!_file.is_open()) return true;
    _file.seekp(0);
    // The cast loses nothing, because Room holds _frames to MAX_FRAMES.
    WriteHeader(static_cast<uint32_t>(_frames * BYTES_PER_FRAME));
    _file.close();
    // The stream's failure bits stay set, so this one check also reports a write that failed long
    // before.
    if (_file.fail()) {
        error = "writing the file failed";
        return false;
    }
    return true;
}

} // namespace Engine::Audio
