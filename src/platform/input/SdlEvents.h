#pragma once
// The window layer hands every SDL event it polls to the input layer through this one call.
union SDL_Event;

namespace Engine::Input {

void HandleSdlEvent(const SDL_Event& event);

} // namespace Engine::Input
