#pragma once
// What a block template tells the wave builder: its entry and exit points (DynablockInfo, on
// the root) and its pickup markers (DynablockPickup, on empty "Respawn" children).
#include "platform/scene/Component.h"

#include <glm/vec3.hpp>

namespace ZP::Dynablocks {

class DynablockInfo : public Engine::Component {
    ZP_COMPONENT(DynablockInfo, Engine::Component)
public:
    // In the template's own coordinates; blocks chain exit to entry.
    glm::vec3 StartPosition{0.0f};
    glm::vec3 EndPosition{0.0f};

    void Reflect(Engine::Reflector& r) override;
};

class DynablockPickup : public Engine::Component {
    ZP_COMPONENT(DynablockPickup, Engine::Component)
public:
    bool IsForcedSpawn() const { return _forcedSpawn; }
    void SetForcedSpawn(bool forced) { _forcedSpawn = forced; }

    void Reflect(Engine::Reflector& r) override;

private:
    bool _forcedSpawn = false;
};

} // namespace ZP::Dynablocks
