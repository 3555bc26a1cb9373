/*
 * Gives the beat pulse and pickup burst calls bodies that do nothing.
 */
#include "stage/FxManager.h"

namespace ZP::Stage {

void FxManager::BeatSignal() {}
void FxManager::PickupParticles(glm::vec3) {}
void FxManager::StopAnimation() {}

} // namespace ZP::Stage

ZP_DEFINE_COMPONENT(ZP::Stage::FxManager, "FxManager")
