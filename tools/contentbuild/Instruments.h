#pragma once
// The ensemble's voices. Plucked strings (guitar, vihuela, guitarrón, harp) are Karplus–Strong
// strings tuned exactly with a fractional all-pass; violins are band-limited sawtooths through a
// body filter with vibrato, bow noise and bowing envelopes; trumpets are sawtooths behind a
// lowpass that opens with the breath, with the lip's scoop into each note; percussion is
// filtered noise and struck resonators.
#include "Arranger.h"
#include "Audio.h"

namespace ZP::Tools {

// Renders every note of `part` (dry, panned, with the instrument's body) into `out`, which must
// be long enough for the notes' tails; samples past its end are dropped. The part's Gain is
// not applied. `seed` makes the excitation noise of each render repeatable.
void RenderPart(const Part& part, StereoBuffer& out, uint32_t seed);

// The same, returning only the frames the part sounds in: they start at track frame Offset.
struct PartAudio {
    StereoBuffer Audio;
    size_t Offset = 0;
};
PartAudio RenderPart(const Part& part, size_t trackFrames, uint32_t seed);

// One plucked string in isolation (mono), for tests and sound effects.
std::vector<float> PluckString(Voice instrument, double hz, double seconds, float velocity, uint32_t seed);

// The loop delay a Karplus–Strong string of `hz` needs, split into the integer delay line,
// the loss filter and the tuning all-pass; exposed so the tuning can be tested.
struct StringTuning {
    int Delay = 0;
    double Allpass = 0; // all-pass coefficient
    double LossDelay = 0;
    double AllpassDelay = 0;
};
StringTuning TuneString(double hz, double stretch);

} // namespace ZP::Tools
