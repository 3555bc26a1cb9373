/*
 * Builds a small world before each test and lets the test start a real ParallaxController in it.
 * SetUp creates the camera rig, the runner and the stage, and links the stage to the runner's
 * transform. StartParallax dereferences that stage, so it can run only after SetUp. The controller
 * doesn't exist until a test calls it, which leaves room to move the rig or the runner first.
 * Afterwards a test steers through Wrapper, Runner and the flags on _stage.
 */
#pragma once
// A small stage for the backdrop and its effects: the stage's camera rig (a wrapper at
// (3, 0.6, 0) holding the main camera 11 units back), a runner standing at the start, and a
// stand-in controller that hands them over as the stage controller does.
#include "support/EngineTest.h"

#include "ambience/IAmbientable.h"
#include "ambience/IRunnerState.h"
#include "ambience/ParallaxController.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Transform.h"

#include <string>

namespace ZP::Testing {

class FakeStage : public Engine::Behaviour, public Ambience::IAmbientable, public Ambience::IRunnerState {
public:
    Engine::Ref<Engine::Transform> Player;
    // Tests set these two flags directly; the getters below return them unchanged.
    bool Dead = false;
    bool Rewinding = false;

    Ambience::ParallaxController* GetParallax() override { return _parallax.Get(); }
    void SetParallax(Ambience::ParallaxController* parallax) override { _parallax = parallax; }
    Engine::Transform* GetPlayerTransform() override { return Player.Get(); }
    // There is no controller or rewind object here, so code run against this stage gets null from
    // both getters.
    Player::IPlayable* GetPlayerController() override { return nullptr; }
    Stage::ContinueRewind* GetRewind() override { return nullptr; }
    bool IsRunnerDead() override { return Dead; }
    bool IsRunnerRewinding() override { return Rewinding; }

private:
    Engine::Ref<Ambience::ParallaxController> _parallax;
};

class AmbienceTest : public EngineTest {
protected:
    static constexpr glm::vec3 WRAPPER_START{3.0f, 0.6f, 0.0f};

    void SetUp() override
    {
        EngineTest::SetUp();
        // 1280 by 720 fixes the aspect at 16:9, so the view's width doesn't depend on a size set
        // earlier.
        Engine::Screen::SetSize(1280, 720);
        _wrapper = Engine::GameObject::Create("CameraWrapper");
        _wrapper->GetTransform().SetPosition(WRAPPER_START);
        Engine::GameObject* camera = Engine::GameObject::Create("Main Camera", &_wrapper->GetTransform());
        camera->SetTag(std::string(Engine::MAIN_CAMERA_TAG));
        // The wrapper is not rotated, so the camera's world position is (3, 0.6, -11).
        camera->GetTransform().SetLocalPosition({0.0f, 0.0f, -11.0f});
        camera->GetTransform().SetLocalEulerAngles({-6.0f, 0.0f, 0.0f});
        camera->AddComponent<Engine::Camera>()->FieldOfView = 40.0f;
        _player = Engine::GameObject::Create("Runner");
        _player->GetTransform().SetPosition({3.0f, 0.0f, 0.0f});
        _stage = Engine::GameObject::Create("Stage")->AddComponent<FakeStage>();
        _stage->Player = _player->GetTransform();
    }

    // A tile template honouring the tile contract: its root's mesh spans `width` in x.
    static Engine::GameObject* Tile(const std::string& name, float width)
    {
        Engine::GameObject* tile = Engine::GameObject::Create(name);
        tile->AddComponent<Engine::MeshRenderer>()->SetPrimitive(Engine::PrimitiveType::Box, {width, 1.0f, 0.2f});
        return tile;
    }

    Ambience::ParallaxController& StartParallax(Engine::GameObject* fg, Engine::GameObject* bg)
    {
        // Each call creates another controller on the same stage.
        auto* parallax = Engine::GameObject::Create("Parallax")->AddComponent<Ambience::ParallaxController>();
        parallax->StartUp(fg, bg, *_stage);
        return *parallax;
    }

    Engine::Transform& Wrapper() const { return _wrapper->GetTransform(); }
    Engine::Transform& Runner() const { return _player->GetTransform(); }

    // Plain pointers, null until SetUp; the fixture never deletes what they point to.
    Engine::GameObject* _wrapper = nullptr;
    Engine::GameObject* _player = nullptr;
    FakeStage* _stage = nullptr;
};

} // namespace ZP::Testing
