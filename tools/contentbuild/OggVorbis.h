#pragma once
// Ogg Vorbis files for the music: encoded with libvorbisenc (VBR), decoded with libvorbisfile
// to measure what the game will actually play. The last page's granule position carries the
// exact length, so a decoded loop has precisely the frames that were encoded.
#include "Audio.h"

#include <optional>
#include <string>
#include <vector>

namespace ZP::Tools {

inline constexpr float MUSIC_QUALITY = 0.4f;

std::vector<uint8_t> EncodeOggVorbis(const StereoBuffer& buffer, float quality, const std::string& title);
// Nullopt (and `error`) for anything that is not a stereo 48 kHz Ogg Vorbis stream.
std::optional<StereoBuffer> DecodeOggVorbis(const std::vector<uint8_t>& bytes, std::string& error);

} // namespace ZP::Tools
