#include "platform/core/Random.h"

#include <chrono>
#include <random>

namespace Engine::Random {
namespace {

struct State {
    uint64_t seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::mt19937_64 engine{seed};
};

State& Global()
{
    static State state;
    return state;
}

// 2^24 + 1 equally spaced values from 0 to 1, so both ends are reachable and every value is
// exactly representable as a float.
constexpr uint64_t FLOAT_STEPS = 1u << 24;

} // namespace

void InitState(uint64_t seed)
{
    Global().seed = seed;
    Global().engine.seed(seed);
}

uint64_t Seed() { return Global().seed; }

float Value()
{
    // Rejection keeps the steps uniform: draw 25 bits, keep values up to 2^24.
    for (;;) {
        uint64_t draw = Global().engine() >> 39;
        if (draw <= FLOAT_STEPS) return static_cast<float>(draw) / static_cast<float>(FLOAT_STEPS);
    }
}

float Range(float min, float max) { return min + (max - min) * Value(); }

int32_t Range(int32_t min, int32_t max)
{
    if (max <= min) return min;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    for (;;) {
        uint64_t draw = Global().engine();
        if (draw < limit) return static_cast<int32_t>(min + static_cast<int64_t>(draw % span));
    }
}

} // namespace Engine::Random
