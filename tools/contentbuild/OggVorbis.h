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

// A mono stream takes the left channel (the caller has folded the two together). The melody
// tracks are mono: they play centred over the stereo backing and encode in half the time.
std::vector<uint8_t> EncodeOggVorbis(const StereoBuffer& buffer, float quality, const std::string& title,
                                     bool mono = false);
// Nullopt (and `error`) for anything that is not a 48 kHz Ogg Vorbis stream; a mono stream
// comes back with the same samples in both channels, as the game plays it.
std::optional<StereoBuffer> DecodeOggVorbis(const std::vector<uint8_t>& bytes, std::string& error);

} // namespace ZP::Tools
