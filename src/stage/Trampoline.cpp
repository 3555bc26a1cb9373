/*
 * Makes the trampoline a named component; its StopAnimation does nothing.
 */
#include "stage/Trampoline.h"

namespace ZP::Stage {

void Trampoline::StopAnimation() {}

} // namespace ZP::Stage

ZP_DEFINE_COMPONENT(ZP::Stage::Trampoline, "Trampoline")
