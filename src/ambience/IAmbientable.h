#pragma once
// What a scene's ambience (parallax and ambience effects) needs of its controller: the stage
// or the endless controller implements it. The player and the rewind are handed through as
// they are; the ambience only passes them on.
namespace Engine {
class Transform;
}

namespace ZP::Player {
class IPlayable;
}

namespace ZP::Stage {
class ContinueRewind;
}

namespace ZP::Ambience {

class ParallaxController;

class IAmbientable {
public:
    virtual ~IAmbientable() = default;
    virtual ParallaxController* GetParallax() = 0;
    virtual void SetParallax(ParallaxController* parallax) = 0;
    virtual Engine::Transform* GetPlayerTransform() = 0;
    virtual Player::IPlayable* GetPlayerController() = 0;
    virtual Stage::ContinueRewind* GetRewind() = 0;
};

} // namespace ZP::Ambience
