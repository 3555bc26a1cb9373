#pragma once
// One lighting variation of the menu's plaza: from which hour of the day it applies, the menu
// music that goes with it and the ambience (sun, tint, backdrop) it dresses the plaza in. The
// set lists them; PickVariation chooses the one for the current hour.
//
//   {"from": 20, "musicTrackId": "menu_night", "ambience": {"resource": "Ambience/Night"}}
#include "core/StageAmbience.h"
#include "platform/scene/Object.h"

#include <cstdint>
#include <span>
#include <string>

namespace Engine {
class Reflector;
}

namespace ZP::Mainmenu {

struct TimeAmbience {
    int32_t from = 0; // hour of the day, 0 ... 23, at which it starts
    std::string musicTrackId;
    Engine::Ref<Stage::StageAmbience> ambience;

    void Reflect(Engine::Reflector& r);
};

// The index of the variation for `hour` among variations starting at `starts`: the latest
// start above 0 that is not after the hour (the first listed among equal starts), else the
// first variation; before the earliest start of all, the latest start, which began the evening
// before. A start of 0 is thus reached only as the first variation. -1 for an empty list.
int PickVariation(std::span<const int32_t> starts, int hour);
int PickVariation(std::span<const TimeAmbience> variations, int hour);

} // namespace ZP::Mainmenu
