#pragma once
// The runner's look as built-in templates drawn by code: every mariachi in every skin
// ("Characters/tito_base"), every instrument ("Instruments/guitar_base") with its physics copy
// and off-hand piece, the sombreros that fly off, the face atlases and the player's effects
// ("Fx/dust" ...). RegisterTemplates is called once at start-up; the templates themselves are
// built the first time something loads them.
#include "core/CharacterIds.h"

namespace ZP::Characters {

// Registers every template builder and the face atlas textures. Calling it again is harmless.
void RegisterTemplates();

} // namespace ZP::Characters
