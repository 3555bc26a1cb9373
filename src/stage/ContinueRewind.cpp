/*
 * Empty bodies behind the ghost preview's interface: the calls change nothing, ToggleGhost returns
 * the object itself for chaining and GhostPosition answers the origin.
 */
#include "stage/ContinueRewind.h"

namespace ZP::Stage {

void ContinueRewind::StartUp(Engine::GameObject&) {}
void ContinueRewind::SetPoints(glm::vec3, glm::vec3) {}
ContinueRewind& ContinueRewind::ToggleGhost(bool) { return *this; }
void ContinueRewind::Destroy() {}
glm::vec3 ContinueRewind::GhostPosition() const { return glm::vec3(0.0f); }

} // namespace ZP::Stage

ZP_DEFINE_COMPONENT(ZP::Stage::ContinueRewind, "ContinueRewind")
