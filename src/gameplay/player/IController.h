#pragma once
// The scene controller as the runner, progress points, cameras, rewind and visuals see it:
// the stage controller, or the endless controller.
#include <glm/vec3.hpp>

#include <cstdint>

namespace Engine {
class Camera;
class GameObject;
class Transform;
} // namespace Engine

namespace ZP::Audio {
class SoundManager;
}

namespace ZP::Stage {

// The continue rewind as the runner's visuals see it: it takes a copy of the character model
// once the model exists.
class IRewindController {
public:
    virtual ~IRewindController() = default;
    virtual void StartUp(Engine::GameObject& character) = 0;
};

class IController {
public:
    virtual ~IController() = default;
    virtual void CallPlayCheckPoint() = 0;
    virtual void ProgressPointReached(glm::vec3 position, bool endReached) = 0;
    virtual bool IsRunPhaseEnded() = 0;
    virtual bool GetStoppedRunning() = 0;
    virtual bool GetStartedRunning() = 0;
    virtual bool GetIsPaused() = 0;
    virtual Audio::SoundManager* GetSound() = 0;
    virtual Engine::Transform* GetPlayerTransform() = 0;
    virtual uint32_t GetScenarioLayerMask() = 0;
    virtual Engine::Camera* GetMainCamera() = 0;
    // Null where there is no paid continue (endless mode).
    virtual IRewindController* GetRewindController() = 0;
    virtual void CreateShared3dPortrait(Engine::GameObject& character) = 0;
};

} // namespace ZP::Stage
