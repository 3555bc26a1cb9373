#pragma once
// The paid continue's preview: a ghost of the runner flies back to the respawn point while the
// continue toggle is held, the camera panning along.
#include "platform/scene/Component.h"

#include <glm/vec3.hpp>

namespace ZP::Stage {

class ContinueRewind : public Engine::Behaviour {
    ZP_COMPONENT(ContinueRewind, Engine::Behaviour)
public:
    bool IsLocked = false;
    bool IsRewinding() const { return _isRewinding; }

    void StartUp(Engine::GameObject& character);
    void SetPoints(glm::vec3 start, glm::vec3 finish);
    ContinueRewind& ToggleGhost(bool on);
    void Destroy();
    glm::vec3 GhostPosition() const;

private:
    bool _isRewinding = false;
};

} // namespace ZP::Stage
