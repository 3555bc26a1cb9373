#pragma once
// Sprites the stage HUD draws by code: the edge glow of the rhythm health overlay and the
// wallet's coin bag. Registered once, on first use.
namespace ZP::Gameplay {

void RegisterHudSprites();

} // namespace ZP::Gameplay
