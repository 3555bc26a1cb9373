#pragma once
// Ogg Vorbis encoding (libvorbisenc), for tools that write clips the asset loader can read
// and for tests that need a real Ogg file.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Engine::Audio {

// Interleaved float frames of `channels` at `sampleRate`, at a VBR `quality` from -0.1 to 1.
// Empty, with `error` set, when the encoder refuses the format.
// A non-empty `title` is stored as the stream's TITLE tag.
std::vector<uint8_t> EncodeOggVorbis(std::span<const float> samples, int channels, int sampleRate, float quality,
                                     std::string& error, const std::string& title = {});

} // namespace Engine::Audio
