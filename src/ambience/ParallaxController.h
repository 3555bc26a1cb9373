#pragma once
// The stage's two-layer scrolling backdrop: a container that follows the camera and holds two
// lanes of three tiles (the ambience's foreground and background templates). The tiles drift
// against the camera's movement, slower for the far layer, and wrap around so a lane always
// covers the view. The stage resource and the endless visuals start it; the run resets it at
// each attempt from the start, eases it to the plaza's height on the finish approach and stops
// it when the run is over.
//
// Tile contract: a template's root carries a MeshRenderer whose mesh spans the tile's width in
// x, centred on x = 0; that width (times the root's x scale) is the lane's spacing.
#include "ambience/IAmbientable.h"
#include "platform/scene/Component.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace Engine {
class Camera;
}

namespace ZP::Ambience {

class ParallaxController : public Engine::Behaviour {
    ZP_COMPONENT(ParallaxController, Engine::Behaviour)
public:
    static constexpr float FOREGROUND_Z = 10.0f;
    static constexpr float BACKGROUND_Z = 12.0f;
    // The far layer overlaps by a hair so its seams never show a gap.
    static constexpr float BACKGROUND_OVERLAP = 0.01f;
    // A fall is held once the backdrop lags this far above the camera's parent...
    static constexpr float FALL_HOLD_DISTANCE = 2.65f;
    // ...while the runner drops faster than this (units per second, downward).
    static constexpr float FALL_HOLD_SPEED = -1.0f;

    // Registers with `stage`, follows the main camera, measures the tiles and builds the lanes.
    // Returns this object's transform (the backdrop container).
    Engine::Transform& StartUp(Engine::GameObject* fg, Engine::GameObject* bg, IAmbientable& stage);
    // Rebuilds both lanes around the camera and puts the container back at the camera's height.
    void ResetParallax();
    // The run reached the finish: the height eases to the plaza's as the runner covers the way.
    void FinishLineReached(glm::vec3 serenataPosition);
    // The run is over: the container settles at the plaza's height and stays.
    void StopMovement();

    void Reflect(Engine::Reflector& r) override;
    void LateUpdate() override;

    Engine::GameObject* ForegroundTemplate() const { return _fg.Get(); }
    Engine::GameObject* BackgroundTemplate() const { return _bg.Get(); }
    bool IsMoving() const { return _isMoving; }
    bool IsFinishLineReached() const { return _finishLineReached; }
    float ForegroundWidth() const { return _fgWidth; }
    float BackgroundWidth() const { return _bgWidth; }
    // Left to right.
    std::vector<Engine::Transform*> ForegroundTiles() const { return Tiles(_foreground); }
    std::vector<Engine::Transform*> BackgroundTiles() const { return Tiles(_background); }

    // Lane helpers, shared with the serenata's backdrop. A lane is its tiles, left to right.
    using Lane = std::vector<Engine::Ref<Engine::Transform>>;
    // The tile's spacing (its mesh's x size times the root's x scale, less `overlap`); 0, and a
    // log line, when there is no template or it has no width.
    static float TileWidth(const Engine::GameObject* tile, const char* layer, float overlap);
    static std::vector<Engine::Transform*> Tiles(const Lane& lane);
    static void DestroyLane(Lane& lane);
    // Moves the lane `offset` left, each tile one width right of the one before.
    static void Drift(Lane& lane, float width, float offset);
    // Moves end tiles across until the lane covers its centre again (bounded by the jump);
    // `deltaX` > 0 is a lane drifting left. A lane of no width never wraps.
    static void Wrap(Lane& lane, float width, float halvedWidth, float deltaX, float multiplier);

private:
    void BuildLane(Lane& lane, const Engine::GameObject* tile, float width, float z, const char* name);
    glm::vec3 CameraPosition() const;
    Engine::Transform* CameraParent() const;
    float NextHeight(float current);
    float RunnerVerticalSpeed() const;
    bool FollowsRunner();

    bool _isMoving = false;
    Engine::Ref<Engine::GameObject> _fg;
    Engine::Ref<Engine::GameObject> _bg;
    float _deltaX = 0.0f;
    float _deltaY = 0.0f;
    glm::vec3 _lastPosition{0.0f};
    Engine::Ref<Engine::Camera> _camera;
    bool _finishLineReached = false;
    float _serenataXPosition = 0.0f;
    float _totalDistance = 0.0f;
    glm::vec2 _lerpStartFinish{0.0f};
    float _fgWidth = 0.0f;
    float _fgHalvedWidth = 0.0f;
    float _bgWidth = 0.0f;
    float _bgHalvedWidth = 0.0f;
    Lane _foreground;
    Lane _background;
    float _fallingOffset = 0.0f;
    float _wrapperOffset = 0.0f;
    float _yPosVelocity = 0.0f;
    float _yPosSmoothDamp = 0.7f;
    Engine::Ref<IAmbientable> _main;
};

} // namespace ZP::Ambience
