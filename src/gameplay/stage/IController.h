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

namespace ZP::Player {
class IPlayable;
}

namespace ZP::Ambience {
class ParallaxController;
}

namespace ZP::Stage {

class ContinueRewind;
using Ambience::ParallaxController;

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
    virtual ContinueRewind* GetRewindController() = 0;
    virtual void CreateShared3dPortrait(Engine::GameObject& character) = 0;
};

// What the stage's ambience (parallax and ambience effects) needs of its scene.
class IAmbientable {
public:
    virtual ~IAmbientable() = default;
    virtual ParallaxController* GetParallax() = 0;
    virtual void SetParallax(ParallaxController* parallax) = 0;
    virtual Engine::Transform* GetPlayerTransform() = 0;
    virtual Player::IPlayable* GetPlayerController() = 0;
    virtual ContinueRewind* GetRewind() = 0;
};

} // namespace ZP::Stage
