// The physics step with many bodies on static ground, and the cost of scene queries.
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace Engine;

namespace {

constexpr float STEP = Time::FIXED_DELTA_TIME;

GameObject* StaticBox(const glm::vec3& center, const glm::vec3& size)
{
    auto* object = GameObject::Create("Static");
    object->GetTransform().SetPosition(center);
    object->AddComponent<BoxCollider>()->SetSize(size);
    return object;
}

// `count` unit crates in a grid, a little above ground that is one big box.
std::vector<Rigidbody*> DropCrates(int count)
{
    Runtime::Get().Reset();
    StaticBox({0.0f, -0.5f, 0.0f}, {200.0f, 1.0f, 200.0f});
    std::vector<Rigidbody*> crates;
    for (int i = 0; i < count; ++i) {
        auto* object = GameObject::Create("Crate");
        object->GetTransform().SetPosition({1.5f * static_cast<float>(i % 25) - 18.0f, 0.6f + 0.4f * static_cast<float>(i % 3),
                                            1.5f * static_cast<float>(i / 25) - 15.0f});
        object->AddComponent<BoxCollider>();
        crates.push_back(object->AddComponent<Rigidbody>());
    }
    return crates;
}

// Steps while 500 crates drop, land and settle (the scene is dropped again every 100 steps).
void StepFallingBodies(benchmark::State& state)
{
    Log::SetQuiet(true);
    const int count = static_cast<int>(state.range(0));
    DropCrates(count);
    int steps = 0;
    for (auto _ : state) {
        if (++steps % 100 == 0) {
            state.PauseTiming();
            DropCrates(count);
            state.ResumeTiming();
        }
        Runtime::Get().Frame(STEP);
    }
    state.SetItemsProcessed(state.iterations() * count);
    Runtime::Get().Reset();
}
BENCHMARK(StepFallingBodies)->Arg(500)->Unit(benchmark::kMicrosecond);

// Steps with 500 crates resting on the ground and kept awake, so every contact is solved.
void StepRestingBodiesAwake(benchmark::State& state)
{
    Log::SetQuiet(true);
    const int count = static_cast<int>(state.range(0));
    std::vector<Rigidbody*> crates = DropCrates(count);
    Runtime::Get().RunFrames(150, STEP);
    for (auto _ : state) {
        state.PauseTiming();
        for (Rigidbody* crate : crates) crate->WakeUp();
        state.ResumeTiming();
        Runtime::Get().Frame(STEP);
    }
    state.SetItemsProcessed(state.iterations() * count);
    Runtime::Get().Reset();
}
BENCHMARK(StepRestingBodiesAwake)->Arg(500)->Unit(benchmark::kMicrosecond);

// 1,000 downward ray casts over a field of static boxes (range(0) of them), as ground probes
// do; each cast first brings the world up to date with the transforms.
void Raycasts(benchmark::State& state)
{
    Log::SetQuiet(true);
    Runtime::Get().Reset();
    const int boxes = static_cast<int>(state.range(0));
    StaticBox({0.0f, -0.5f, 0.0f}, {400.0f, 1.0f, 4.0f});
    for (int i = 0; i < boxes; ++i)
        StaticBox({0.4f * static_cast<float>(i) - 200.0f, 0.5f + static_cast<float>(i % 5) * 0.3f, 0.0f}, {0.3f, 1.0f, 2.0f});
    Runtime::Get().Frame(STEP);
    int hits = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            RaycastHit hit;
            hits += Physics::Raycast({0.37f * static_cast<float>(i) - 185.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, hit, 10.0f,
                                     Physics::ALL_LAYERS);
        }
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * 1000);
    Runtime::Get().Reset();
}
BENCHMARK(Raycasts)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

// The runner's per-step ground check (a flat box cast) and per-frame wall test (an overlap).
void GroundCheckAndContactTest(benchmark::State& state)
{
    Log::SetQuiet(true);
    Runtime::Get().Reset();
    StaticBox({0.0f, -0.5f, 0.0f}, {400.0f, 1.0f, 4.0f});
    for (int i = 0; i < 500; ++i) StaticBox({0.8f * static_cast<float>(i) - 200.0f, 1.5f, 0.0f}, {0.3f, 1.0f, 2.0f});
    Runtime::Get().Frame(STEP);
    int found = 0;
    float x = -190.0f;
    for (auto _ : state) {
        RaycastHit hit;
        found += Physics::BoxCast({x, 0.15f, 0.0f}, {0.35f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, hit,
                                  glm::quat(1, 0, 0, 0), 0.2f, Physics::ALL_LAYERS);
        found += Physics::CheckBox({x + 0.2f, 0.8f, 0.0f}, {0.1f, 0.48f, 0.15f});
        x = x > 190.0f ? -190.0f : x + 0.1f;
    }
    benchmark::DoNotOptimize(found);
    Runtime::Get().Reset();
}
BENCHMARK(GroundCheckAndContactTest)->Unit(benchmark::kMicrosecond);

// What a stage asks of physics in one frame at 60 frames per second: a runner moved every
// step through 600 units of terrain (300 pieces) with 200 triggers (notes, hazards) along the
// way, its ground check every step and its probe ray and wall test every frame.
class BenchRunner : public Behaviour {
    ZP_COMPONENT(BenchRunner, Behaviour)
public:
    int Found = 0;
    void FixedUpdate() override
    {
        auto* body = GetComponent<Rigidbody>();
        RaycastHit hit;
        const glm::vec3 at = body->Position();
        Found += Physics::BoxCast(at + glm::vec3(0, 0.15f, 0), {0.35f, 0, 0}, {0, -1, 0}, hit, glm::quat(1, 0, 0, 0), 0.2f, 1u);
        glm::vec3 next = at + glm::vec3(5.0f * Time::FixedDeltaTime(), 0, 0);
        if (next.x > 590.0f) body->SetPosition({0, 0, 0});
        else body->MovePosition(next);
    }
    void Update() override
    {
        RaycastHit hit;
        const glm::vec3 at = GetTransform().Position();
        Found += Physics::Raycast(at + glm::vec3(0, 0.04f, 0), {0, -1, 0}, hit, 5.0f, 1u);
        Found += Physics::CheckBox(at + glm::vec3(0.2f, 0.8f, 0), {0.1f, 0.48f, 0.15f}, glm::quat(1, 0, 0, 0), 1u);
    }
};
ZP_DEFINE_COMPONENT(BenchRunner, "BenchRunner")

void RunnerFrame(benchmark::State& state)
{
    Log::SetQuiet(true);
    Runtime::Get().Reset();
    for (int i = 0; i < 300; ++i) StaticBox({2.0f * static_cast<float>(i) + 1.0f, -0.5f, 0.0f}, {2.0f, 1.0f, 2.0f});
    for (int i = 0; i < 200; ++i) {
        auto* trigger = StaticBox({3.0f * static_cast<float>(i) + 1.5f, 1.2f + static_cast<float>(i % 3), 0.0f}, {0.5f, 0.5f, 0.5f});
        trigger->SetLayer(9);
        trigger->GetComponent<BoxCollider>()->SetIsTrigger(true);
    }
    auto* runner = GameObject::Create("Runner");
    auto* capsule = runner->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.3f);
    capsule->SetHeight(1.6f);
    capsule->SetCenter({0, 0.8f, 0});
    runner->AddComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionZ);
    runner->SetLayer(3);
    runner->AddComponent<BenchRunner>();
    Runtime::Get().RunFrames(30);
    for (auto _ : state) Runtime::Get().Frame(1.0f / 60.0f);
    state.counters["game_s_per_wall_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
    Runtime::Get().Reset();
}
BENCHMARK(RunnerFrame)->Unit(benchmark::kMicrosecond);

} // namespace
