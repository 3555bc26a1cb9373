#pragma once
// Inside the interface: the canvases that are drawn, and what the last layout left for the
// event system to hit. Widgets register here; nothing outside src/platform/ui needs it.
#include "platform/scene/Object.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <vector>

namespace Engine::UI {

class Canvas;
class Graphic;

namespace Detail {

void RegisterCanvas(Canvas& canvas);
void UnregisterCanvas(Canvas& canvas);

// A graphic that catches pointers, where the last layout put it on screen (pixels, y up).
struct HitTarget {
    Ref<Graphic> Target;
    glm::vec2 Corners[4]; // any order around the quad
    glm::vec4 Clip;       // x0, y0, x1, y1
};

// Topmost first.
const std::vector<HitTarget>& HitTargets();
// Lays every canvas out now; with `buildDrawList` false only placements and hit targets.
void RefreshLayout(bool buildDrawList);

} // namespace Detail
} // namespace Engine::UI
