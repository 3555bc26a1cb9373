#pragma once
// The engine's global uniform generator. Float ranges include both ends, integer ranges
// exclude the upper end. Seeded from the clock unless `--seed` (or InitState) fixes it, so a
// seeded run is the same on every machine.
#include <cstdint>

namespace Engine::Random {

void InitState(uint64_t seed);
uint64_t Seed();

float Value();                     // in [0, 1], both ends included
float Range(float min, float max); // in [min, max], both ends included
int32_t Range(int32_t min, int32_t max); // in [min, max); returns min when max <= min

} // namespace Engine::Random
