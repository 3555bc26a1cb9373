#include "gameplay/player/PlayerTestSupport.h"

#include "gameplay/player/Death.h"
#include "gameplay/player/PlayerVisuals.h"
#include "gameplay/stage/RunPhase.h"
#include "gameplay/stage/StageController.h"
#include "gameplay/stage/Trampoline.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/Paths.h"
#include "platform/scene/Prefab.h"

namespace ZP::Testing {

void UseBuiltContent()
{
    Engine::Resources::SetRoot(Engine::Paths::ContentDir() / "resources");
    Engine::AnimationAssets::SetRoot(Engine::Paths::ContentDir() / "animations");
}

// A runner built without dust carries no PlayerVisuals, so this gives null there.
Player::PlayerVisuals* TestOwner::GetVisuals() { return GetComponent<Player::PlayerVisuals>(); }

// Works on the change since the last frame. From rest to 9 is a rise of 9 and is stored; 8.7 in
// the next frame is a fall and is not, so one jump is noted once. A landing from -12 to 0 rises by
// 12 but fails the first test.
void JumpRecorder::LateUpdate()
{
    auto* body = GetComponent<Engine::Rigidbody>();
    if (!body) return;
    const float vertical = body->Velocity().y;
    // An impulse lifts the speed by far more than gravity does in a frame; a landing ends near 0.
    if (vertical > 1.0f && vertical - _last > 1.0f) Impulses.push_back(vertical);
    // Updated on frames without a jump too, otherwise the next rise would be measured against an
    // old speed.
    _last = vertical;
}

void KillCounter::IsDead()
{
    ++Deaths;
    if (auto* body = GetComponent<Engine::Rigidbody>()) VelocityAtDeath = body->Velocity();
}

Engine::GameObject* RunnerTest::Ground(float left, float right, float top, const std::string& name)
{
    auto* object = Engine::GameObject::Create(name);
    object->SetLayer(Stage::LAYER_SCENARIO);
    // The box is one unit thick, so its centre lies half a unit under the surface: left 0, right
    // 10, top 0 gives centre (5, -0.5) and size 10 by 1 by 4.
    object->GetTransform().SetPosition({(left + right) * 0.5f, top - 0.5f, 0.0f});
    object->AddComponent<Engine::BoxCollider>()->SetSize({right - left, 1.0f, 4.0f});
    return object;
}

Engine::GameObject* RunnerTest::Wall(float left, float width, float height)
{
    auto* object = Engine::GameObject::Create("Wall");
    object->SetLayer(Stage::LAYER_SCENARIO);
    // Half the height puts the base at y = 0: left 6, width 2, height 3 gives centre (7, 1.5).
    object->GetTransform().SetPosition({left + width * 0.5f, height * 0.5f, 0.0f});
    object->AddComponent<Engine::BoxCollider>()->SetSize({width, height, 4.0f});
    return object;
}

namespace {

// A trigger box on the interactive layer, as the level's lethal and trampoline volumes are.
Engine::GameObject* InteractiveTrigger(const std::string& name, glm::vec3 center, glm::vec3 size, bool active)
{
    auto* object = Engine::GameObject::Create(name);
    // Set before the components go on, so that with active false the caller can still change their
    // fields before they wake.
    object->SetActive(active);
    object->SetTag(Stage::TAG_INTERACTIVE);
    object->SetLayer(Stage::LAYER_INTERACTIVE);
    object->GetTransform().SetPosition(center);
    auto* box = object->AddComponent<Engine::BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(true);
    return object;
}

} // namespace

Engine::GameObject* RunnerTest::Lethal(const std::string& name, glm::vec3 center, glm::vec3 size, DeathType type)
{
    auto* object = InteractiveTrigger(name, center, size, true);
    object->AddComponent<Player::Death>()->SetDeathType(type);
    return object;
}

Engine::GameObject* RunnerTest::TrampolineVolume(glm::vec3 center, glm::vec3 size, bool air)
{
    auto* object = InteractiveTrigger(air ? "Ring" : "Pad", center, size, false);
    // A bare volume: it wakes as a ring (which builds nothing) and then takes its real type,
    // since a ground trampoline would lay a strip of pieces when it wakes.
    auto* trampoline = object->AddComponent<Stage::Trampoline>();
    trampoline->type = Stage::TrampolineType::air;
    object->SetActive(true);
    trampoline->type = air ? Stage::TrampolineType::air : Stage::TrampolineType::ground;
    return object;
}

Engine::GameObject* RunnerTest::Runner(const std::string& owner, glm::vec3 feet, bool withDust)
{
    // The capsule is 1.2 high and centred at 0.6, which puts its lowest point at the object's
    // origin; that is why the feet position can be used as the object's position. The owner is
    // named by its registered component name.
    Engine::Json components = Engine::Json::array({
        {{"type", "Rigidbody"}, {"mass", 1}, {"drag", 0}, {"constraints", {"FreezeRotation", "FreezePositionZ"}}},
        {{"type", "CapsuleCollider"}, {"radius", 0.3}, {"height", 1.2}, {"center", {0, 0.6, 0}}, {"direction", 1}},
        {{"type", owner}},
        {{"type", "PlayerMovement"}},
        {{"type", "PlayerInput"}},
        {{"type", "JumpRecorder"}},
        {{"type", "KillCounter"}},
    });
    Engine::Json children = Engine::Json::array();
    if (withDust) {
        // The reference finds the child by its id, so "dust" here and in the child below must stay
        // the same.
        components.push_back({{"type", "PlayerVisuals"}, {"_dust", {{"ref", "dust"}}}});
        children.push_back({{"name", "Dust"},
                            {"id", "dust"},
                            {"components",
                             {{{"type", "ParticleSystem"}, {"playOnAwake", false}, {"looping", false}, {"duration", 0.5}}}}});
    }
    Engine::Json document = {{"name", "Runner"},    {"tag", Stage::TAG_PLAYER}, {"layer", Stage::LAYER_PLAYER},
                             {"position", {feet.x, feet.y, feet.z}}, {"components", components},
                             {"children", children}};
    return Engine::Prefab::Build(document, "test runner");
}

RunnerTest::MovementRig RunnerTest::MakeMovementRig(glm::vec3 feet, bool withDust)
{
    MovementRig rig;
    auto* stage = Engine::GameObject::Create("Controller");
    rig.Controller = stage->AddComponent<TestController>();
    rig.Controller->Sound = stage->AddComponent<Audio::SoundManager>();
    rig.Object = Runner("TestOwner", feet, withDust);
    rig.Owner = rig.Object->GetComponent<TestOwner>();
    // The movement reaches the controller through its owner, so this is filled in before physics
    // is turned on below.
    rig.Owner->Controller = rig.Controller;
    rig.Movement = rig.Object->GetComponent<Player::PlayerMovement>();
    rig.Body = rig.Object->GetComponent<Engine::Rigidbody>();
    rig.Recorder = rig.Object->GetComponent<JumpRecorder>();
    rig.Movement->ToggleRigidBody(true);
    return rig;
}

RunnerTest::CoreRig RunnerTest::MakeCoreRig(glm::vec3 feet)
{
    CoreRig rig;
    auto* stageObject = Engine::GameObject::Create("Stage");
    // Kept inactive while the components go on, so the controller is already disabled when the
    // object wakes.
    stageObject->SetActive(false);
    stageObject->SetTag(Stage::TAG_GAME_CONTROLLER);
    rig.Stage = stageObject->AddComponent<Stage::StageController>();
    // Only the hub is wanted here, not the scene's own start (level loading, limbo, HUD).
    rig.Stage->SetEnabled(false);
    rig.Run = stageObject->AddComponent<Stage::RunPhase>();
    auto* sound = stageObject->AddComponent<Audio::SoundManager>();
    stageObject->SetActive(true);
    rig.Stage->Run = rig.Run;
    rig.Stage->Sound = sound;
    rig.Stage->ScenarioLayerMask = Stage::SCENARIO_LAYER_MASK;

    rig.Object = Runner("PlayerCore", feet);
    rig.Core = rig.Object->GetComponent<Player::PlayerCore>();
    rig.Movement = rig.Object->GetComponent<Player::PlayerMovement>();
    rig.Body = rig.Object->GetComponent<Engine::Rigidbody>();
    rig.Recorder = rig.Object->GetComponent<JumpRecorder>();
    rig.Kills = rig.Object->GetComponent<KillCounter>();
    // The stage is passed on with its run phase, sound and layer mask already in place.
    rig.Core->StartUp(*rig.Stage);
    rig.Core->RegisterKillableFx(*rig.Kills);
    Frames(1); // the core's first frame sets up its contact volume and locks it
    rig.Movement->ToggleRigidBody(true);
    // Puts the runner back at the requested spot, whatever the frame above did to its position.
    rig.Core->SetPosition(feet);
    rig.Core->SetPlayerCoreActive(true);
    return rig;
}

void RunnerTest::Tap()
{
    Engine::Input::Inject::KeyDown(Engine::Input::Key::Space);
    Frames(1);
    // No frame follows the release, so it is first seen in the next frame the caller runs. Leave a
    // frame between two taps, or the release and the next press fall together.
    Engine::Input::Inject::KeyUp(Engine::Input::Key::Space);
}

} // namespace ZP::Testing

// These names are what a prefab document asks for; the ones in Runner must match them exactly.
ZP_DEFINE_COMPONENT(ZP::Testing::TestController, "TestController")
ZP_DEFINE_COMPONENT(ZP::Testing::TestOwner, "TestOwner")
ZP_DEFINE_COMPONENT(ZP::Testing::JumpRecorder, "JumpRecorder")
ZP_DEFINE_COMPONENT(ZP::Testing::KillCounter, "KillCounter")
