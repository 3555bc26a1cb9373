// The pilot at the controls of the real runner on a small course built in code: it presses
// the jump key through input injection at the start of each frame, as the bot does.
#include "autoplay/RunnerPilot.h"
#include "gameplay/player/PlayerTestSupport.h"

#include "platform/scene/GameObject.h"

#include <vector>

namespace ZP::Testing {
namespace {

// Runs the pilot in the frame loop's first phase, before input is read.
class PilotSystem final : public Engine::FrameSystem {
public:
    explicit PilotSystem(Player::PlayerCore& core) : _core(&core) { Engine::Runtime::Get().AddSystem(this); }
    ~PilotSystem() override { Engine::Runtime::Get().RemoveSystem(this); }

    void OnFrameStart() override
    {
        if (_held) Engine::Input::Inject::KeyUp(Engine::Input::Key::Space);
        _held = false;
        Player::PlayerCore* core = _core.Get();
        if (!core || core->IsDead() || core->IsLocked()) return;
        auto* body = core->GetGameObject().GetComponent<Engine::Rigidbody>();
        if (_pilot.ShouldJump(*core->Movement(), *body, core->GetTransform(), 1)) {
            Engine::Input::Inject::KeyDown(Engine::Input::Key::Space);
            _held = true;
            ++Jumps;
        }
    }

    int Jumps = 0;

private:
    Engine::Ref<Player::PlayerCore> _core;
    Autoplay::RunnerPilot _pilot;
    bool _held = false;
};

class RunnerPilotTest : public RunnerTest {
protected:
    static Engine::GameObject* Note(glm::vec3 center)
    {
        auto* object = Engine::GameObject::Create("Note");
        object->SetTag(Stage::TAG_NOTE);
        object->SetLayer(Stage::LAYER_INTERACTIVE);
        object->GetTransform().SetPosition(center);
        auto* box = object->AddComponent<Engine::BoxCollider>();
        box->SetSize({0.4f, 0.4f, 0.4f});
        box->SetIsTrigger(true);
        return object;
    }

    // Ground with a raised block, a thorn strip, a pit with its fall trigger and a wall, and
    // notes that only a well-timed jump reaches.
    std::vector<Engine::GameObject*> BuildCourse()
    {
        Ground(-5.0f, 24.0f);
        Ground(27.0f, 60.0f);
        Wall(8.0f, 2.0f, 0.8f);
        Lethal("Thorns", {16.75f, 0.2f, 0.0f}, {1.5f, 0.4f, 1.0f}, DeathType::Trigger);
        Lethal("Pit", {25.5f, -2.0f, 0.0f}, {3.0f, 1.0f, 1.0f}, DeathType::Fall);
        Wall(36.0f, 0.5f, 1.0f);
        return {Note({16.75f, 2.3f, 0.0f}), Note({25.5f, 2.2f, 0.0f}), Note({44.0f, 2.3f, 0.0f})};
    }
};

TEST_F(RunnerPilotTest, ClearsEveryHazardAndTakesTheNotes)
{
    const auto notes = BuildCourse();
    CoreRig rig = MakeCoreRig({0.0f, 0.0f, 0.0f});
    PilotSystem pilot(*rig.Core);
    EXPECT_TRUE(RunUntil([&] { return rig.Core->IsDead() || rig.Object->GetTransform().Position().x > 50.0f; }, 20.0));

    EXPECT_EQ(rig.Kills->Deaths, 0);
    EXPECT_GT(rig.Object->GetTransform().Position().x, 50.0f);
    for (auto* note : notes) EXPECT_FALSE(note->ActiveSelf()) << "note at x " << note->GetTransform().Position().x;
    // Three hazards and three notes ask for jumps; the flat stretches do not.
    EXPECT_GE(pilot.Jumps, 4);
    EXPECT_LE(pilot.Jumps, 8);
}

TEST_F(RunnerPilotTest, TheCourseKillsARunnerThatNeverJumps)
{
    BuildCourse();
    CoreRig rig = MakeCoreRig({0.0f, 0.0f, 0.0f});
    RunUntil([&] { return rig.Core->IsDead(); }, 10.0);
    EXPECT_EQ(rig.Kills->Deaths, 1);
    EXPECT_LT(rig.Object->GetTransform().Position().x, 8.5f);
}

} // namespace
} // namespace ZP::Testing
