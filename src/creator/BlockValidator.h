#pragma once
// Checks one block document (a block template as shipped under content/blocks/<label>/): its
// pieces and markers, its stored entry and exit points against the ones its pieces give, the
// grid alignment of every piece, and whether the runner can get across it. Used by
// `zapatilo blocks check` and the content tests.
#include "platform/scene/Reflect.h"

#include <string>
#include <string_view>
#include <vector>

namespace ZP::Creator {

// How far the runner gets in one plain jump, from its movement tuning.
struct RunnerReach {
    float RunSpeed = 5.0f;  // units per second
    float JumpSpeed = 5.0f; // the jump impulse over the body's mass
    float Gravity = 9.81f;  // downward, units per second squared

    // The highest step up a jump clears.
    float MaxStepUp() const;
    // The widest gap a jump clears landing `rise` higher (negative: lower); 0 above MaxStepUp.
    float MaxGap(float rise) const;
};

struct BlockProblem {
    std::string Rule;
    std::string Message;
};

struct BlockReport {
    std::string Block;
    std::vector<BlockProblem> Problems;
    bool Ok() const { return Problems.empty(); }
    bool Has(std::string_view rule) const;
    Engine::Json ToJson() const;
};

// Tolerance of the entry and exit points and of grid alignment.
inline constexpr float BLOCK_CHECK_TOLERANCE = 1e-3f;

// `label` is the library the block is filed under ("extra" blocks other than the two starts
// must carry the gate's "Serenata" marker); `origin` names it in log lines. The document is
// built into the scene and destroyed again before this returns.
BlockReport CheckBlockDocument(const Engine::Json& document, std::string_view origin, std::string_view label,
                               const RunnerReach& reach);

} // namespace ZP::Creator
