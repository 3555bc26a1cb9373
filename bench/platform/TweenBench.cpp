// Cost of the tween system per frame: many concurrent move tweens, and starting a burst of them.
#include "platform/core/Log.h"
#include "platform/scene/Runtime.h"
#include "platform/tween/Tween.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace Engine;

namespace {

constexpr float FRAME = 1.0f / 60.0f;

std::vector<Transform*> MakeObjects(int count)
{
    std::vector<Transform*> objects;
    for (int i = 0; i < count; ++i) objects.push_back(&GameObject::Create("mover")->GetTransform());
    return objects;
}

// One frame over 1,000 objects of which `range(0)` carry a move tween that never ends
// (0 is the frame loop alone, to subtract).
void TickMoveTweens(benchmark::State& state)
{
    Log::SetQuiet(true);
    Runtime::Get().Reset();
    auto objects = MakeObjects(1000);
    for (int i = 0; i < state.range(0); ++i)
        Tween::MoveLocal(*objects[i], {10.0f, i * 0.01f, 0.0f}, 1.0f + i * 0.001f)
            .SetEase(Ease::InOutCubic)
            .SetLoops(-1, LoopType::PingPong);
    Runtime::Get().Frame(FRAME);
    for (auto _ : state) Runtime::Get().Frame(FRAME);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Runtime::Get().Reset();
}
BENCHMARK(TickMoveTweens)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same tweens in world space, under a parent, where each step goes through the hierarchy.
void TickWorldMoveTweens(benchmark::State& state)
{
    Log::SetQuiet(true);
    Runtime::Get().Reset();
    Transform& parent = GameObject::Create("parent")->GetTransform();
    parent.SetLocalEulerAngles({0, 0, 30});
    auto objects = MakeObjects(1000);
    for (int i = 0; i < 1000; ++i) {
        objects[i]->SetParent(&parent, false);
        Tween::Move(*objects[i], {10.0f, i * 0.01f, 0.0f}, 1.0f).SetLoops(-1, LoopType::PingPong);
    }
    Runtime::Get().Frame(FRAME);
    for (auto _ : state) Runtime::Get().Frame(FRAME);
    state.SetItemsProcessed(state.iterations() * 1000);
    Runtime::Get().Reset();
}
BENCHMARK(TickWorldMoveTweens)->Unit(benchmark::kMicrosecond);

// 1,000 move tweens started at once on targets that each already run one, so every start
// replaces a running tween; timed over the frame in which they start.
void StartReplacingMoveTweens(benchmark::State& state)
{
    Log::SetQuiet(true);
    Runtime::Get().Reset();
    auto objects = MakeObjects(1000);
    for (auto* object : objects) Tween::MoveLocalX(*object, 5.0f, 100.0f);
    Runtime::Get().Frame(FRAME);
    float to = 0;
    for (auto _ : state) {
        to += 1.0f;
        for (auto* object : objects) Tween::MoveLocalX(*object, to, 100.0f).SetEase(Ease::OutQuint);
        Runtime::Get().Frame(FRAME);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    Runtime::Get().Reset();
}
BENCHMARK(StartReplacingMoveTweens)->Unit(benchmark::kMicrosecond);

} // namespace
