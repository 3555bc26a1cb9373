// Cost of the animation pass per frame: 200 animated objects with 10 channels each (transforms
// under the root and two material properties), held in one state or cross-fading all the time.
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>

using namespace Engine;

namespace {

constexpr float FRAME = 1.0f / 60.0f;
constexpr int CHANNELS = 10;

// A renderer's material as cheap as it gets, so the figure is the animator's own.
class BenchMaterial : public Behaviour, public IMaterialPropertyTarget {
    ZP_COMPONENT(BenchMaterial, Behaviour)
public:
    void SetFloat(std::string_view, float value) override { Glow = value; }
    void SetVector(std::string_view, const glm::vec4&) override {}
    void SetColor(std::string_view, const Color& value) override { Tint = value; }
    float Glow = 0;
    Color Tint;
};
ZP_DEFINE_COMPONENT(BenchMaterial, "AnimationBenchMaterial")

Json Clip(float length)
{
    Json clip = Json::parse(R"({"wrap": "loop", "channels": [
        {"path": "", "property": "position.y", "keys": [[0, 0], [0.25, 0.3, "OutQuad"], [0.5, 0, "InQuad"], [1, 0]]},
        {"path": "", "property": "rotation.y", "keys": [[0, -10, "ease"], [0.5, 10, "ease"], [1, -10]]},
        {"path": "Body", "property": "position", "keys": [[0, [0, 1, 0]], [0.5, [0, 1.1, 0]], [1, [0, 1, 0]]]},
        {"path": "Body", "property": "rotation", "keys": [[0, [0, 0, -5]], [0.5, [0, 0, 5]], [1, [0, 0, -5]]]},
        {"path": "Body", "property": "scale", "keys": [[0, [1, 1, 1]], [0.5, [1.05, 0.95, 1.05]], [1, [1, 1, 1]]]},
        {"path": "Body/Head", "property": "rotation.z", "keys": [[0, 0], [0.25, 8], [0.75, -8], [1, 0]]},
        {"path": "Body/Head", "property": "position.x", "keys": [[0, 0], [0.5, 0.05], [1, 0]]},
        {"path": "Hat", "property": "scale", "keys": [[0, [1, 1, 1], "step"], [0.5, [1.2, 1.2, 1.2]], [1, [1, 1, 1]]]},
        {"path": "Hat", "material": "Vector1_F63EEE07", "keys": [[0, 0], [0.5, 1], [1, 0]]},
        {"path": "Hat", "material": "_Color", "keys": [[0, "#FFFFFF"], [0.5, "#FFAA00"], [1, "#FFFFFF"]]}],
        "events": [{"t": 0.5, "function": "StepSound"}]})");
    clip["length"] = length;
    return clip;
}

Json Controller(bool crossFading)
{
    Json controller = Json::parse(R"({"states": {"walk": {"clip": "walk"}, "run": {"clip": "run"}}})");
    controller["clips"] = {{"walk", Clip(1.0f)}, {"run", Clip(0.8f)}};
    if (crossFading) {
        controller["states"]["walk"]["transitions"] = Json::parse(R"([{"to": "run", "exitTime": 0.5, "duration": 0.25}])");
        controller["states"]["run"]["transitions"] = Json::parse(R"([{"to": "walk", "exitTime": 0.5, "duration": 0.25}])");
    }
    return controller;
}

void MakeAnimated(int count, bool crossFading, bool withAnimators = true)
{
    auto controller = AnimationAssets::FromDocument(Controller(crossFading), "bench");
    for (int i = 0; i < count; ++i) {
        GameObject* root = GameObject::Create("Dancer");
        GameObject* body = GameObject::Create("Body", &root->GetTransform());
        GameObject::Create("Head", &body->GetTransform());
        GameObject::Create("Hat", &root->GetTransform())->AddComponent<BenchMaterial>();
        if (!withAnimators) continue;
        auto* animator = root->AddComponent<Animator>();
        animator->SetController(controller);
        animator->Play("walk", 0, static_cast<float>(i) / count); // out of step with each other
    }
}

// The frame loop over the same 200 objects without their animators, to subtract.
void FrameWithoutAnimators(benchmark::State& state)
{
    Log::SetQuiet(true);
    Runtime::Get().Reset();
    MakeAnimated(200, false, false);
    Runtime::Get().RunFrames(10, FRAME);
    for (auto _ : state) Runtime::Get().Frame(FRAME);
    Runtime::Get().Reset();
}
BENCHMARK(FrameWithoutAnimators)->Unit(benchmark::kMicrosecond);

// One frame with 200 animators, each in one looping state.
void AnimateSteady(benchmark::State& state)
{
    Log::SetQuiet(true);
    Runtime::Get().Reset();
    MakeAnimated(static_cast<int>(state.range(0)), false);
    Runtime::Get().RunFrames(10, FRAME);
    for (auto _ : state) Runtime::Get().Frame(FRAME);
    state.SetItemsProcessed(state.iterations() * state.range(0) * CHANNELS);
    Runtime::Get().Reset();
}
BENCHMARK(AnimateSteady)->Arg(200)->Unit(benchmark::kMicrosecond);

// The same with every animator cross-fading between two states half of the time, so each
// frame samples two clips for many of them and takes transitions.
void AnimateCrossFading(benchmark::State& state)
{
    Log::SetQuiet(true);
    Runtime::Get().Reset();
    MakeAnimated(static_cast<int>(state.range(0)), true);
    Runtime::Get().RunFrames(10, FRAME);
    for (auto _ : state) Runtime::Get().Frame(FRAME);
    state.SetItemsProcessed(state.iterations() * state.range(0) * CHANNELS);
    Runtime::Get().Reset();
}
BENCHMARK(AnimateCrossFading)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace
