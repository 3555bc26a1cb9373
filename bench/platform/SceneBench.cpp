// Frame-loop overhead per component and the cost of building templates.
#include "platform/core/Log.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Runtime.h"

#include <benchmark/benchmark.h>

using namespace Engine;

namespace {

// Measures what a frame costs per updating behaviour, and what it costs to create a 200-object
// template by copying it or by building it from JSON. This behaviour serves all three benchmarks:
// its update is nearly free, so the frame loop itself dominates, and its two reflected fields give
// the templates a number and a reference to carry over. Each benchmark resets the runtime before
// and after, since they share it.
class Counter : public Behaviour {
    ZP_COMPONENT(Counter, Behaviour)
public:
    int Updates = 0;
    float Value = 0;
    Ref<Counter> Next;
    void Update() override { ++Updates; }
    void Reflect(Reflector& r) override
    {
        Super::Reflect(r);
        // These names are the keys TwoHundredObjectPrefab writes, so a change has to be made in
        // both places.
        r.Field("value", Value);
        r.Field("next", Next);
    }
};
// Templates find the class by this string, not by its C++ name.
ZP_DEFINE_COMPONENT(Counter, "BenchCounter")

// One frame over `range(0)` objects with one updating behaviour each; the per-component
// figure is the frame time divided by the count (reported as items per second).
void FrameLoopOverhead(benchmark::State& state)
{
    Log::SetQuiet(true);
    Runtime::Get().Reset();
    // With an argument of 0 only the bare loop remains. If 1,000 objects take 30 µs and none take
    // 5 µs, one component costs 25 ns.
    for (int i = 0; i < state.range(0); ++i) GameObject::Create("o")->AddComponent<Counter>();
    Runtime::Get().Frame(1.0f / 60.0f);
    for (auto _ : state) Runtime::Get().Frame(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Runtime::Get().Reset();
}
BENCHMARK(FrameLoopOverhead)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A 200-object template (a root with 199 children, each referring to its neighbour).
Json TwoHundredObjectPrefab()
{
    Json root = {{"name", "Root"}, {"children", Json::array()}};
    for (int i = 0; i < 199; ++i) {
        Json counter = {{"type", "BenchCounter"}, {"value", i}};
        // Child 5 refers to id 4. Child 0 has no reference, because no child carries the id -1.
        if (i > 0) counter["next"] = {{"ref", i - 1}};
        root["children"].push_back({{"name", "Child"}, {"id", i}, {"position", {i, 0, 0}}, {"components", {counter}}});
    }
    return root;
}

void InstantiatePrefab(benchmark::State& state)
{
    Log::SetQuiet(true);
    Runtime::Get().Reset();
    Json document = TwoHundredObjectPrefab();
    GameObject* source = Prefab::Build(document, "bench");
    for (auto _ : state) {
        GameObject* copy = Instantiate(*source);
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        // Destroyed untimed in every round, so each copy is made in a scene of the same size.
        Runtime::Get().DestroyImmediate(copy);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 200);
    Runtime::Get().Reset();
}
BENCHMARK(InstantiatePrefab)->Unit(benchmark::kMicrosecond);

void BuildPrefabFromJson(benchmark::State& state)
{
    Log::SetQuiet(true);
    Runtime::Get().Reset();
    // Made once outside the loop: the timing covers building from a document already in memory,
    // without parsing text.
    Json document = TwoHundredObjectPrefab();
    for (auto _ : state) {
        GameObject* built = Prefab::Build(document, "bench");
        benchmark::DoNotOptimize(built);
        state.PauseTiming();
        Runtime::Get().DestroyImmediate(built);
        state.ResumeTiming();
    }
    Runtime::Get().Reset();
}
BENCHMARK(BuildPrefabFromJson)->Unit(benchmark::kMicrosecond);

} // namespace
