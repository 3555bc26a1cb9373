#pragma once
// Checks a level resource (a "Stages/<id>" prefab document) without running it: the level
// builds cleanly (known component types and fields, well-formed values), it has its markers,
// its stage resource names the stage's own music and maps, its terrain has no hole a runner
// could fall through unseen, every collectible note can be reached, and the stretch after the
// finish marker, where the plaza stands, is flat and safe. Used by the content tests; a level
// author can run it on a level in progress.
#include "platform/scene/Reflect.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ZP::Stage {

struct LevelProblem {
    std::string File;
    // Where in the level: an object path ("Notes/Note_3"), a field ("StageResource._runTrack")
    // or a stretch of track ("terrain x 62.5").
    std::string Field;
    std::string Message;
};

// "file: field: message", as the problem would be logged.
std::string Describe(const LevelProblem& problem);

// The runner figures the checks assume (run speed 5, jump impulse 5, mass 1).
struct LevelFigures {
    static constexpr float PLAIN_JUMP_APEX = 1.27f;
    static constexpr float GROUND_TRAMPOLINE_APEX = 2.41f;
    static constexpr float GROUND_TRAMPOLINE_DISTANCE = 7.0f;
    static constexpr float AIR_RING_APEX = 1.69f; // of the 5.75 jump, above the ring's take-off
    static constexpr float BODY_HEIGHT = 1.2f;
    // A note is taken when it touches the body; its own size adds a little reach.
    static constexpr float NOTE_REACH = 0.3f;
    static constexpr float FINISH_STRETCH = 8.0f;
    static constexpr float FLAT_TOLERANCE = 0.05f;
    // Ground the start marker needs on either side: a runner put back there at rest must not
    // stand on an edge, which it would slide off.
    static constexpr float START_FOOTING = 1.0f;
    // Terrain is sampled along the track at this spacing.
    static constexpr float SAMPLE_STEP = 0.1f;
};

// Needs the engine runtime (the level is built, inactive, and destroyed again). `stageId` is
// the id the level is loaded by; `file` names the document in the problems.
std::vector<LevelProblem> ValidateLevel(const Engine::Json& document, std::string_view stageId, std::string_view file);
// Reads the file first; a file that cannot be read or parsed is one problem.
std::vector<LevelProblem> ValidateLevelFile(const std::filesystem::path& file, std::string_view stageId);

} // namespace ZP::Stage
