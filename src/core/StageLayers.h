#pragma once
// Layers and tags shared by the stage, its levels, the player and the bot.
#include "platform/physics/Physics.h"

#include <cstdint>

namespace ZP::Stage {

// Not lit by the stage's directional light (world-space interface, the share portrait).
inline constexpr int LAYER_UNLIT = 7;
// Terrain: ground, walls, slopes. The scenario mask of stage and endless controllers.
inline constexpr int LAYER_SCENARIO = 8;
// Trigger volumes the runner passes through: lethal objects, trampolines, notes, points.
inline constexpr int LAYER_INTERACTIVE = 9;
inline constexpr int LAYER_PLAYER = 10;
// Loose props and flying pieces: they fall onto terrain but never block the runner.
inline constexpr int LAYER_PROPS = 11;
// The pieces a dying runner throws (sombrero, instrument): they land on terrain, but neither
// each other nor the runner, since they start out overlapping.
inline constexpr int LAYER_FLYING_PIECES = 12;

inline constexpr uint32_t SCENARIO_LAYER_MASK = Engine::Physics::LayerMask({LAYER_SCENARIO});

inline constexpr const char* TAG_PLAYER = "Player";
inline constexpr const char* TAG_GAME_CONTROLLER = "GameController";
inline constexpr const char* TAG_INTERACTIVE = "Interactive";
inline constexpr const char* TAG_NOTE = "Respawn";
inline constexpr const char* TAG_PROGRESS_POINT = "ProgressPoint";
inline constexpr const char* TAG_START = "Start";
inline constexpr const char* TAG_FINISH = "Finish";
inline constexpr const char* TAG_CHARACTER_FX = "CharacterFx";

} // namespace ZP::Stage
