#pragma once
// The short sounds the content build synthesises: the boot flourish and the sound effects of
// play, the menu, the limbo screen and the achievement pop-up. They are written as 16-bit WAV:
// one-shots start at once with no decoder delay, and they are small.
#include "Audio.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ZP::Tools {

inline constexpr double EFFECT_LOUDNESS = -17.0; // LUFS; short sounds are capped by the peak ceiling

struct SoundEffect {
    std::string Key;
    std::vector<std::string> Labels;
    StereoBuffer (*Render)();

    // Where the file goes in the content folder: the boot sound beside the music folders.
    std::string File() const { return (Key == "load_complete" ? "audio/" : "audio/sfx/") + Key + ".wav"; }
};

// Every sound, boot flourish first.
const std::vector<SoundEffect>& SoundEffects();

// The boot sound: a vihuela and guitar strum under a two-trumpet flourish, about 2 s.
StereoBuffer RenderBootFlourish();

// Levels a short sound (loudness target, peak ceiling) in place.
void LevelEffect(StereoBuffer& buffer, double loudness);

// 16-bit PCM RIFF WAVE at SAMPLE_RATE; samples are clamped to [-1, 1].
std::vector<uint8_t> EncodeWav(const StereoBuffer& buffer);

} // namespace ZP::Tools
