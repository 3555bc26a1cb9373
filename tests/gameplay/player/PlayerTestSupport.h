#pragma once
// Small courses for the runner tests: ground, walls and lethal volumes built in code, the runner
// object as the stage builds it (from a prefab document), and stand-ins for the scene
// controller and the runner's owner where the real stage is not needed.
#include "support/GameTest.h"

#include "audio/SoundManager.h"
#include "core/StageLayers.h"
#include "gameplay/player/IController.h"
#include "gameplay/player/IPlayable.h"
#include "gameplay/player/PlayerCore.h"
#include "gameplay/player/PlayerMovement.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Transform.h"

#include <string>
#include <vector>

namespace ZP::Stage {
class StageController;
class RunPhase;
} // namespace ZP::Stage

namespace ZP::Testing {

// The scene controller as the runner sees it, with a pause switch.
class TestController : public Engine::Behaviour, public Stage::IController {
    ZP_COMPONENT(TestController, Engine::Behaviour)
public:
    bool Paused = false;
    bool StartedRunning = true;
    Engine::Ref<Audio::SoundManager> Sound;

    void CallPlayCheckPoint() override {}
    void ProgressPointReached(glm::vec3, bool) override {}
    bool IsRunPhaseEnded() override { return false; }
    bool GetStoppedRunning() override { return false; }
    bool GetStartedRunning() override { return StartedRunning; }
    bool GetIsPaused() override { return Paused; }
    Audio::SoundManager* GetSound() override { return Sound.Get(); }
    Engine::Transform* GetPlayerTransform() override { return nullptr; }
    uint32_t GetScenarioLayerMask() override { return Stage::SCENARIO_LAYER_MASK; }
    Engine::Camera* GetMainCamera() override { return nullptr; }
    Stage::IRewindController* GetRewindController() override { return nullptr; }
    void CreateShared3dPortrait(Engine::GameObject&) override {}
};

// An owner for the movement alone: unlocked, alive, counting accepted jumps.
class TestOwner : public Engine::Behaviour, public Player::IPlayable {
    ZP_COMPONENT(TestOwner, Engine::Behaviour)
public:
    Engine::Ref<TestController> Controller;
    bool Locked = false;
    bool Dead = false;
    int AcceptedJumps = 0;

    IPerformance* GetPerformanceController() override { return nullptr; }
    Stage::IController* GetMainController() override { return Controller.Get(); }
    Player::PlayerInput* GetInput() override { return nullptr; }
    Player::PlayerAnimation* GetAnimation() override { return nullptr; }
    Player::PlayerMovement* GetMovement() override { return GetComponent<Player::PlayerMovement>(); }
    Player::PlayerVisuals* GetVisuals() override;
    void ApplyJump() override { ++AcceptedJumps; }
    void TurnOffMovement() override {}
    bool IsDead() const override { return Dead; }
    bool IsLocked() const override { return Locked; }
    void RegisterKillableFx(Player::IKillable&) override {}
};

// Writes down the body's vertical speed on every frame that a jump impulse went in, so the
// impulse itself can be read (mass 1: speed equals impulse).
class JumpRecorder : public Engine::Behaviour {
    ZP_COMPONENT(JumpRecorder, Engine::Behaviour)
public:
    std::vector<float> Impulses;
    void LateUpdate() override;

private:
    float _last = 0.0f;
};

// Counts the deaths and revivals the runner reports to its effects; told last in a death, it
// sees the body's velocity as the throw left it.
class KillCounter : public Engine::Behaviour, public Player::IKillable {
    ZP_COMPONENT(KillCounter, Engine::Behaviour)
public:
    int Deaths = 0;
    int Revivals = 0;
    glm::vec3 VelocityAtDeath{0.0f};
    void IsDead() override;
    void IsAlive() override { ++Revivals; }
};

// The pieces' templates and animations as the build installs them (other tests point the
// folders elsewhere for a while).
void UseBuiltContent();

class RunnerTest : public GameTest {
protected:
    static constexpr float STEP = Engine::Time::FIXED_DELTA_TIME;

    void SetUp() override
    {
        GameTest::SetUp();
        Engine::Input::Reset();
    }
    void TearDown() override
    {
        Engine::Input::Reset();
        GameTest::TearDown();
    }

    // Terrain on the scenario layer: a box with its top at `top`, spanning x from `left` to `right`.
    static Engine::GameObject* Ground(float left, float right, float top = 0.0f, const std::string& name = "Ground");
    // A block standing on the ground at y = 0, its left face at `left`.
    static Engine::GameObject* Wall(float left, float width, float height);
    // A lethal trigger volume tagged "Interactive" with a Death of the given type.
    static Engine::GameObject* Lethal(const std::string& name, glm::vec3 center, glm::vec3 size, DeathType type);
    // A trampoline trigger (no strip building): a ground pad or an air ring.
    static Engine::GameObject* TrampolineVolume(glm::vec3 center, glm::vec3 size, bool air);

    // The runner as the stage builds it (tag, layer, body, capsule), with `owner` as its root
    // component ("PlayerCore" or "TestOwner"), standing with its feet at `feet`. With dust, a
    // PlayerVisuals whose dust effect is a child particle system.
    static Engine::GameObject* Runner(const std::string& owner, glm::vec3 feet, bool withDust = false);

public:
    // A runner owned by a TestOwner with a TestController (and its sound manager), physics on.
    struct MovementRig {
        Engine::GameObject* Object = nullptr;
        Player::PlayerMovement* Movement = nullptr;
        TestOwner* Owner = nullptr;
        TestController* Controller = nullptr;
        Engine::Rigidbody* Body = nullptr;
        JumpRecorder* Recorder = nullptr;
    };

protected:
    static MovementRig MakeMovementRig(glm::vec3 feet, bool withDust = false);

    // A runner owned by PlayerCore, started up by a stage controller (kept from running its own
    // scene start) with its run phase; physics on and the runner active.
    struct CoreRig {
        Engine::GameObject* Object = nullptr;
        Player::PlayerCore* Core = nullptr;
        Player::PlayerMovement* Movement = nullptr;
        Engine::Rigidbody* Body = nullptr;
        JumpRecorder* Recorder = nullptr;
        KillCounter* Kills = nullptr;
        Stage::StageController* Stage = nullptr;
        Stage::RunPhase* Run = nullptr;
    };

protected:
    static CoreRig MakeCoreRig(glm::vec3 feet);

    // One press of the jump key: down now, up a frame later.
    static void Tap();
    // Frames until `done` holds or `limit` seconds passed; false when it never held.
    template <class F>
    static bool RunUntil(F&& done, double limit = 10.0)
    {
        const double until = Engine::Time::TimeAsDouble() + limit;
        while (!done()) {
            if (Engine::Time::TimeAsDouble() > until) return false;
            Frames(1);
        }
        return true;
    }
};

} // namespace ZP::Testing
