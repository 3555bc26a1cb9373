/*
 * Keeps a container level with the camera in x and eased after it in y, while two lanes of tiles
 * beneath it slide against the camera's movement. StartUp must come first, since it stores the
 * camera, tile widths and height offset that the reset and the frame step read. Each LateUpdate
 * turns the camera's change since _lastPosition into a drift and then a wrap for each lane, and
 * NextHeight picks the container's y. After FinishLineReached that height follows the runner's
 * progress instead of the spring, until StopMovement ends the updates.
 */
#include "ambience/ParallaxController.h"

#include "ambience/IRunnerState.h"
#include "core/GlobalVariables.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Time.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace ZP::Ambience {

namespace {

// One tile in the centre and one on either side; BuildLane's placement relies on the count being
// odd.
constexpr int TILES_PER_LANE = 3;

// A critically damped spring toward `target`: it never overshoots and settles in about
// `smoothTime` seconds. `velocity` carries the spring's state between frames.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime)
{
    if (deltaTime <= 0.0f) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Both sides agree when the step has passed the target, from below or from above. The value
    // then lands on the target and the velocity is dropped, so it cannot swing back.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = 0.0f;
    }
    return output;
}

} // namespace

void ParallaxController::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_yPosSmoothDamp", _yPosSmoothDamp);
}

Engine::Transform& ParallaxController::StartUp(Engine::GameObject* fg, Engine::GameObject* bg, IAmbientable& stage)
{
    _main = &stage;
    stage.SetParallax(this);
    _fg = fg;
    _bg = bg;
    _camera = Engine::Camera::Main();
    if (!_camera) Engine::Log::Error("Parallax: no main camera to follow; the backdrop stands still");

    // The widths and the height offset must be known before ResetParallax, which builds the lanes
    // and places the container from them.
    _fgWidth = TileWidth(fg, "foreground", 0.0f);
    _bgWidth = TileWidth(bg, "background", BACKGROUND_OVERLAP);
    _fgHalvedWidth = _fgWidth * 0.5f;
    _bgHalvedWidth = _bgWidth * 0.5f;

    // The offset is the gap between the camera's parent and the runner at start. With the parent
    // at 5 and the runner at 1 it is 4, so the container starts at 1 and aims for 3 once the
    // parent is at 7.
    _wrapperOffset = 0.0f;
    if (Engine::Transform* parent = CameraParent()) {
        _wrapperOffset = parent->Position().y;
        if (Engine::Transform* player = stage.GetPlayerTransform()) _wrapperOffset -= player->Position().y;
    }
    // The first frame measures the camera's movement from here, not from the world's origin.
    _lastPosition = CameraPosition();

    ResetParallax();
    _finishLineReached = false;
    _isMoving = true;
    return GetTransform();
}

void ParallaxController::ResetParallax()
{
    // Taking the camera's position afresh keeps a jump back to the start from being read as
    // movement on the next frame.
    _lastPosition = CameraPosition();
    DestroyLane(_foreground);
    DestroyLane(_background);
    BuildLane(_foreground, _fg.Get(), _fgWidth, FOREGROUND_Z, "Foreground");
    BuildLane(_background, _bg.Get(), _bgWidth, BACKGROUND_Z, "Background");
    _deltaX = 0.0f;
    _deltaY = 0.0f;
    _fallingOffset = 0.0f;
    _yPosVelocity = 0.0f;
    if (Engine::Transform* parent = CameraParent())
        GetTransform().SetPosition(parent->Position() - glm::vec3(0.0f, _wrapperOffset, 0.0f));
}

void ParallaxController::FinishLineReached(glm::vec3 serenataPosition)
{
    _serenataXPosition = serenataPosition.x;
    IAmbientable* main = _main.Get();
    Engine::Transform* player = main ? main->GetPlayerTransform() : nullptr;
    // Without a player the distance is 0, which NextHeight treats as the way already covered.
    _totalDistance = _serenataXPosition - (player ? player->Position().x : _serenataXPosition);
    // x holds the height at the start of the approach, y the height at its end.
    _lerpStartFinish = {GetTransform().Position().y, serenataPosition.y};
    _finishLineReached = true;
}

void ParallaxController::StopMovement()
{
    _deltaX = 0.0f;
    _deltaY = 0.0f;
    glm::vec3 position = GetTransform().Position();
    // Stopped without a finish approach (an endless run), the container stays where it is.
    if (_finishLineReached) position.y = _lerpStartFinish.y;
    position.z = 0.0f;
    GetTransform().SetPosition(position);
    _isMoving = false;
}

void ParallaxController::LateUpdate()
{
    if (!_isMoving) return;
    IAmbientable* main = _main.Get();
    Engine::Camera* camera = _camera.Get();
    // Leaving before _lastPosition is updated means that camera movement during skipped frames is
    // counted in the next full one.
    if (!main || !camera || !main->GetPlayerTransform()) return;

    const glm::vec3 cameraPosition = camera->GetTransform().Position();
    _deltaX = cameraPosition.x - _lastPosition.x;
    _deltaY = cameraPosition.y - _lastPosition.y;
    _lastPosition = cameraPosition;

    Engine::Transform& container = GetTransform();
    glm::vec3 position = container.Position();
    position.y = NextHeight(position.y);
    // The container takes the camera's x outright, so the tiles' local x is their distance from
    // the camera and Wrap can test it against the centre.
    position.x = cameraPosition.x;
    container.SetPosition(position);

    Drift(_foreground, _fgWidth, _deltaX * GlobalVariables::PARALLAX_FG_SPEED_MULTIPLIER);
    Drift(_background, _bgWidth, _deltaX * GlobalVariables::PARALLAX_BG_SPEED_MULTIPLIER);
    // Wrapping comes after the drift because it tests where the tiles have ended up this frame.
    Wrap(_foreground, _fgWidth, _fgHalvedWidth, _deltaX, GlobalVariables::PARALLAX_FG_SPEED_MULTIPLIER);
    Wrap(_background, _bgWidth, _bgHalvedWidth, _deltaX, GlobalVariables::PARALLAX_BG_SPEED_MULTIPLIER);
}

float ParallaxController::NextHeight(float current)
{
    if (_finishLineReached) {
        // The share of the way to the plaza the runner has covered; past the point it stays 1.
        float share = 1.0f;
        if (_totalDistance > 0.0f) {
            Engine::Transform* player = _main->GetPlayerTransform();
            // With 40 units to cover and 10 left the share is (40 - 10) / 40 = 0.75, so a height
            // easing from 2 to 6 stands at 5. Clamping holds the start height if the runner moves
            // back.
            share = Engine::Mathf::Clamp01((_totalDistance - (_serenataXPosition - player->Position().x)) / _totalDistance);
        }
        return Engine::Mathf::LerpUnclamped(_lerpStartFinish.x, _lerpStartFinish.y, share);
    }
    Engine::Transform* parent = CameraParent();
    // Returning the current height freezes the backdrop vertically; x and the lanes still follow
    // the camera.
    if (!parent || !FollowsRunner()) return current;

    const float parentHeight = parent->Position().y;
    // In a fast fall the spring would trail far behind the camera: hold the distance it has.
    if (current - parentHeight > FALL_HOLD_DISTANCE && RunnerVerticalSpeed() < FALL_HOLD_SPEED) {
        // The gap is captured once per fall, with 0 meaning none is held. A container at 13 over a
        // parent at 10 stores 3, so when the parent drops to 6 the container goes to 9. The spring
        // takes over again once the fall slows or the gap closes.
        if (_fallingOffset == 0.0f) _fallingOffset = current - parentHeight;
        return parentHeight + _fallingOffset;
    }
    _fallingOffset = 0.0f;
    return SmoothDamp(current, parentHeight - _wrapperOffset, _yPosVelocity, _yPosSmoothDamp, Engine::Time::DeltaTime());
}

bool ParallaxController::FollowsRunner()
{
    // The cast goes sideways from one interface to another on the same object, and gives null if
    // the controller lacks the second.
    auto* state = dynamic_cast<IRunnerState*>(_main.Get());
    if (!state) return true;
    // A dead runner freezes the height, except during the rewind, when the camera is travelling
    // and the backdrop has to go with it.
    return !state->IsRunnerDead() || state->IsRunnerRewinding();
}

float ParallaxController::RunnerVerticalSpeed() const
{
    IAmbientable* main = _main.Get();
    Engine::Transform* player = main ? main->GetPlayerTransform() : nullptr;
    auto* body = player ? player->GetComponent<Engine::Rigidbody>() : nullptr;
    // Without a body the speed reads as 0, so the fall hold never starts and the spring does all
    // the work.
    return body ? body->Velocity().y : 0.0f;
}

glm::vec3 ParallaxController::CameraPosition() const
{
    Engine::Camera* camera = _camera.Get();
    // With no camera the last known position is returned, which amounts to no movement.
    return camera ? camera->GetTransform().Position() : _lastPosition;
}

Engine::Transform* ParallaxController::CameraParent() const
{
    Engine::Camera* camera = _camera.Get();
    return camera ? camera->GetTransform().Parent() : nullptr;
}

float ParallaxController::TileWidth(const Engine::GameObject* tile, const char* layer, float overlap)
{
    if (!tile) {
        Engine::Log::Info("Parallax: no {} template; that layer is left out", layer);
        return 0.0f;
    }
    auto* renderer = tile->GetComponent<Engine::MeshRenderer>();
    const Engine::Mesh* mesh = renderer ? renderer->GetMesh().get() : nullptr;
    // A mesh 20 wide at x scale 1.5 with an overlap of 0.01 gives a spacing of 29.99.
    const float width = mesh ? mesh->LocalBounds().Size().x * tile->GetTransform().LocalScale().x - overlap : 0.0f;
    // Tiles of no width would pile up on one spot and wrap on every frame.
    if (!(width > 0.0f)) {
        Engine::Log::Error("Parallax: the {} template \"{}\" has no width (its root needs a MeshRenderer whose mesh "
                           "spans the tile); that layer is left out",
                           layer, tile->Name());
        return 0.0f;
    }
    return width;
}

void ParallaxController::BuildLane(Lane& lane, const Engine::GameObject* tile, float width, float z, const char* name)
{
    if (!tile || width <= 0.0f) return;
    for (int i = 0; i < TILES_PER_LANE; ++i) {
        Engine::GameObject* copy = Engine::Instantiate(*tile, &GetTransform());
        if (!copy) continue;
        copy->SetName(std::string(name) + " " + std::to_string(i));
        // Tiles 20 wide land at -20, 0 and 20. Adding them in this order makes the lane run left
        // to right, which Drift and Wrap depend on.
        copy->GetTransform().SetLocalPosition({static_cast<float>(i - TILES_PER_LANE / 2) * width, 0.0f, z});
        lane.emplace_back(copy->GetTransform());
    }
}

void ParallaxController::DestroyLane(Lane& lane)
{
    // Tiles already destroyed elsewhere resolve to null and are skipped; clearing the lane lets
    // BuildLane start from an empty one.
    for (auto& tile : lane)
        if (Engine::Transform* transform = tile.Get()) Engine::Destroy(transform->GetGameObject());
    lane.clear();
}

std::vector<Engine::Transform*> ParallaxController::Tiles(const Lane& lane)
{
    std::vector<Engine::Transform*> tiles;
    for (auto& tile : lane)
        if (Engine::Transform* transform = tile.Get()) tiles.push_back(transform);
    return tiles;
}

void ParallaxController::Drift(Lane& lane, float width, float offset)
{
    if (offset == 0.0f || lane.empty()) return;
    Engine::Transform* leftmost = lane.front().Get();
    if (!leftmost) return;
    // The others are placed from the leftmost, so rounding never opens a seam between tiles.
    glm::vec3 position = leftmost->LocalPosition();
    // A positive offset moves the lane left, against a camera going right.
    position.x -= offset;
    for (auto& tile : lane) {
        if (Engine::Transform* transform = tile.Get()) transform->SetLocalPosition(position);
        // The step is taken even for a tile that is gone, so its slot stays open and the later
        // ones keep their places.
        position.x += width;
    }
}

void ParallaxController::Wrap(Lane& lane, float width, float halvedWidth, float deltaX, float multiplier)
{
    if (lane.size() < 2 || width <= 0.0f || deltaX == 0.0f) return;
    // A camera jump (a continue's rewind, the flight to the plaza) can carry a lane several tiles
    // in one frame: wrap until it covers the view again, never more often than that jump needs.
    const int most = static_cast<int>(std::ceil(std::abs(deltaX * multiplier) / width)) + static_cast<int>(lane.size());
    // A drift of 50 over tiles 20 wide allows 3 + 3 = 6 wraps in a lane of three; the position
    // tests below normally return sooner.
    for (int wraps = 0; wraps < most; ++wraps) {
        Engine::Transform* leftmost = lane.front().Get();
        Engine::Transform* rightmost = lane.back().Get();
        if (!leftmost || !rightmost) return;
        if (deltaX > 0.0f) {
            // Drifting left, the last tile's centre must stay at least half a width right of the
            // middle. With width 20 and tiles at -31, -11 and 9, 9 is below 10, so the first tile
            // moves to 29.
            if (rightmost->LocalPosition().x >= halvedWidth) return;
            glm::vec3 position = leftmost->LocalPosition();
            position.x = rightmost->LocalPosition().x + width;
            leftmost->SetLocalPosition(position);
            // The moved tile goes to the back of the list too, so front and back still name the
            // outermost tiles on the next pass.
            std::rotate(lane.begin(), lane.begin() + 1, lane.end());
        } else {
            // The mirror case: tiles at -9, 11 and 31 leave the left side short, so the last one
            // moves to -29.
            if (leftmost->LocalPosition().x <= -halvedWidth) return;
            glm::vec3 position = rightmost->LocalPosition();
            position.x = leftmost->LocalPosition().x - width;
            rightmost->SetLocalPosition(position);
            // Rotating through reverse iterators brings the last entry to the front and shifts the
            // others back by one.
            std::rotate(lane.rbegin(), lane.rbegin() + 1, lane.rend());
        }
    }
}

} // namespace ZP::Ambience

ZP_DEFINE_COMPONENT(ZP::Ambience::ParallaxController, "ParallaxController")
