#pragma once
// The OpenGL 3.3 core backend. It needs a current context for its whole life (Video makes
// one). Meshes that share a mesh and a material are drawn as one instanced call; the
// interface's draw list is drawn over every camera in one pass of batched quads.
#include "platform/render/RenderSystem.h"

#include <memory>

namespace Engine {

// Null (and a log line) when the context cannot run the shaders.
std::unique_ptr<RenderBackend> MakeGlBackend();

} // namespace Engine
