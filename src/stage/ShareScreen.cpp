/*
 * Accepts the share card's calls and does nothing with the objects and texts passed in.
 */
#include "stage/ShareScreen.h"

namespace ZP::Stage {

void ShareScreen::CreateShare3D(Engine::GameObject&, Engine::GameObject*) {}
void ShareScreen::SetValues(const std::string&, const std::string&, int, Engine::GameObject&, const std::string&) {}

} // namespace ZP::Stage

ZP_DEFINE_COMPONENT(ZP::Stage::ShareScreen, "ShareScreen")
