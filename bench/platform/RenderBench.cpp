// Frame time of a stage-sized scene: about 2,000 objects (terrain, obstacles, notes, props,
// musicians, backdrop), particles, a trail and a full interface, at 1280x720 on the
// software renderer (--offscreen's Mesa llvmpipe). Each timed frame ends with a read-back,
// so the time counts the rasterising, not only the submission. The first frames compile the
// shaders and upload the meshes; they run before the timing starts.
//
//   taskset -c 0,1 zapatilo_bench --benchmark_filter=Render
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Capture.h"
#include "platform/render/DrawList.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Video.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Runtime.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <random>

using namespace Engine;

namespace {

// Builds one fixed, seeded stage with an interface over it and times whole frames of it, once
// rasterised and once headless. Both benchmarks take the same path: Setup starts the video mode,
// builds the scene and runs the warm-up, the caller reads the processor clock on either side of
// its timed loop, Report turns the totals and the last frame's lists into counters, and Teardown
// clears up. The state they share lives in the engine (Runtime, Video, the last frame), so Report
// has to run before Teardown. When Setup fails it marks the run as an error, and the caller
// returns before the loop.
constexpr int OBJECTS = 2000;
constexpr int WARM_UP_FRAMES = 30;

// Each call makes a new material. BuildStage calls it once per tint and hands the same pointer to
// all pieces of that tint, so 2,000 objects need only nine materials from here.
std::shared_ptr<Material> Tinted(const char* shader, Color color)
{
    auto material = std::make_shared<Material>(shader);
    material->SetColor(color);
    return material;
}

// The position is local to `parent`, or the world position when there is none. The size goes into
// the primitive and not into the transform's scale. The renderer is returned so that the caller
// can still turn the piece or set its sorting order.
MeshRenderer* Shape(PrimitiveType type, const glm::vec3& position, const glm::vec3& size,
                    const std::shared_ptr<Material>& material, Transform* parent = nullptr)
{
    auto* object = GameObject::Create("Piece", parent);
    object->GetTransform().SetLocalPosition(position);
    auto* renderer = object->AddComponent<MeshRenderer>();
    renderer->SetPrimitive(type, size);
    renderer->SetSharedMaterial(material);
    return renderer;
}

// A side-scrolling level: most of it lies ahead of the camera, as in a real stage.
int BuildStage()
{
    // The fixed seed repeats the same layout on each run with the same standard library, which
    // keeps timings comparable. Values are drawn in sequence, so adding or removing one draw
    // shifts the random pieces that come after it.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto ground = Tinted("Toon", Color(0.93f, 0.62f, 0.25f));
    auto grass = Tinted("Toon", Color(0.35f, 0.78f, 0.30f));
    auto obstacle = Tinted("Toon/Rim", Color(0.85f, 0.12f, 0.35f));
    auto note = Tinted("Toon/Sweep", Color(1.0f, 0.85f, 0.1f));
    auto prop = Tinted("Toon", Color(0.2f, 0.55f, 0.9f));
    auto cloth = Tinted("Toon", Color(0.1f, 0.1f, 0.12f));
    auto skin = Tinted("Toon", Color(0.86f, 0.62f, 0.45f));
    auto sombrero = Tinted("Toon", Color(0.95f, 0.8f, 0.3f));
    auto backdrop = Tinted("Unlit/Transparent", Color(0.5f, 0.3f, 0.7f, 0.6f));

    auto* camera = GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->GetTransform().SetPosition({0, 3, -14});
    camera->GetTransform().SetEulerAngles({8, 0, 0});
    camera->AddComponent<Camera>()->BackgroundColor = Color(0.55f, 0.8f, 0.95f);
    auto* sun = GameObject::Create("Light");
    sun->GetTransform().SetEulerAngles({50, -30, 0});
    // -129 is ~128 in two's complement: every bit is set except bit 7.
    sun->AddComponent<Light>()->CullingMask = -129;
    RenderSettings::SetAmbientLight(Color(0.8f, 0.75f, 0.85f));

    int count = 0;
    // Spreads pieces from x = -20 onwards: along(200) ends at 180 and along(250) at 230, both
    // within the ground, whose last box is centred on 379.
    auto along = [&](float span) { return -20.0f + unit(random) * span; };
    for (int i = 0; i < 400; ++i, ++count)
        Shape(PrimitiveType::Box, {-20.0f + static_cast<float>(i) * 1.0f, -1.0f, 0}, {1.0f, 1.0f, 3.0f}, i % 2 ? ground : grass);
    // Every third obstacle is a wedge, which gives 100 wedges and 200 boxes.
    for (int i = 0; i < 300; ++i, ++count)
        Shape(i % 3 ? PrimitiveType::Box : PrimitiveType::Wedge, {along(200), unit(random) * 3.0f, 0}, {1, 1, 1}, obstacle);
    for (int i = 0; i < 300; ++i, ++count) {
        MeshRenderer* n = Shape(PrimitiveType::Sphere, {along(200), 1.0f + unit(random) * 3.0f, 0}, glm::vec3(0.5f), note);
        n->GetTransform().SetEulerAngles({0, unit(random) * 360.0f, 0});
    }
    const PrimitiveType props[] = {PrimitiveType::Cylinder, PrimitiveType::Cone, PrimitiveType::Capsule, PrimitiveType::Box};
    // The depth runs from 2 to 8, so the props stand behind the play line at z = 0 and in front of
    // the backdrop at z = 12, seen from the camera at z = -14.
    for (int i = 0; i < 600; ++i, ++count)
        Shape(props[i % 4], {along(250), unit(random) * 2.0f, 2.0f + unit(random) * 6.0f}, {0.8f, 1.6f, 0.8f}, prop);
    // Musicians: a body, a head, a sombrero and limbs each.
    for (int m = 0; m < 25; ++m) {
        // The root carries no renderer and is left out of the count. It only places the figure,
        // since the pieces below it use local positions.
        auto* root = GameObject::Create("Mariachi");
        root->GetTransform().SetPosition({-8.0f + static_cast<float>(m) * 4.0f, 0, 1});
        Transform* at = &root->GetTransform();
        Shape(PrimitiveType::Capsule, {0, 0.9f, 0}, {0.6f, 1.2f, 0.5f}, cloth, at);
        Shape(PrimitiveType::Sphere, {0, 1.75f, 0}, glm::vec3(0.5f), skin, at);
        Shape(PrimitiveType::Cylinder, {0, 2.0f, 0}, {1.1f, 0.08f, 1.1f}, sombrero, at);
        Shape(PrimitiveType::Cone, {0, 2.15f, 0}, {0.45f, 0.35f, 0.45f}, sombrero, at);
        // Limbs 0 and 1 are the arms, at x = -0.35 and 0.35 and height 1.0 in cloth; limbs 2 and 3
        // are the legs, at 0.15 and -0.15 and height 0.3 in skin.
        for (int limb = 0; limb < 4; ++limb)
            Shape(PrimitiveType::Capsule, {limb < 2 ? (limb ? 0.35f : -0.35f) : (limb == 2 ? 0.15f : -0.15f), limb < 2 ? 1.0f : 0.3f, 0},
                  {0.18f, 0.6f, 0.18f}, limb < 2 ? cloth : skin, at);
        // Body, head, two sombrero parts and four limbs; 25 musicians add 200 and bring the count
        // to 1,800.
        count += 8;
    }
    // Fills up whatever the groups above left short of 1,990, here 190 hills. If those groups grow
    // past that figure, no hills are made and the total is no longer held near OBJECTS.
    for (int i = 0; count < OBJECTS - 10; ++i, ++count) {
        MeshRenderer* hill = Shape(PrimitiveType::Quad, {-30.0f + static_cast<float>(i) * 6.0f, 3.0f, 12.0f}, {8, 6, 1}, backdrop);
        hill->SortingOrder = -1;
    }
    for (int i = 0; i < 6; ++i, ++count) {
        auto* fx = GameObject::Create("Fx");
        fx->GetTransform().SetPosition({-6.0f + 2.5f * static_cast<float>(i), 0.5f, 0});
        auto* particles = fx->AddComponent<ParticleSystem>();
        particles->RateOverTime = 60;
        particles->StartLifetime = {0.8f, 1.2f};
        particles->StartSpeed = {1, 3};
        particles->StartSize = {0.2f, 0.5f};
        particles->SetSharedMaterial(Materials::Get(i % 2 ? "Particles/Additive" : "Particles"));
    }
    auto* runner = GameObject::Create("Runner");
    runner->AddComponent<TrailRenderer>()->StartWidth = 0.4f;
    ++count;
    // 1,990 pieces, six emitters and the runner make 1,997; the camera, the light and the
    // musicians' roots are not included.
    return count;
}

// A stage HUD: panels, icons, counters, lane buttons and labels over the whole screen.
void BuildInterface()
{
    // The interface is gathered as a flat JSON array, 46 images and 14 labels, and becomes objects
    // only in the single Prefab::Build call at the end.
    Json children = Json::array();
    auto image = [&](glm::vec2 at, glm::vec2 size, const char* sprite, const char* color) {
        children.push_back({{"name", "Image"},
                            {"components",
                             {{{"type", "RectTransform"}, {"anchoredPosition", {at.x, at.y}}, {"sizeDelta", {size.x, size.y}}},
                              {{"type", "Image"}, {"sprite", sprite}, {"color", color}}}}});
    };
    auto label = [&](glm::vec2 at, const char* text, int size) {
        children.push_back({{"name", "Label"},
                            {"components",
                             {{{"type", "RectTransform"}, {"anchoredPosition", {at.x, at.y}}, {"sizeDelta", {600, 90}}},
                              {{"type", "Text"}, {"text", text}, {"font", "Nunito-Bold"}, {"fontSize", size}, {"color", "#FFFFFFFF"}}}}});
    };
    image({0, 0}, {1920, 1080}, "", "#00000022");
    // Four lanes at x = -540, -180, 180 and 540, each with two stacked circles for the button and
    // a column of six notes above it, from y = -200 to 350.
    for (int i = 0; i < 4; ++i) {
        float x = -540.0f + 360.0f * static_cast<float>(i);
        image({x, -420}, {220, 220}, "UI/Circle", "#FFFFFFCC");
        image({x, -420}, {160, 160}, "UI/Circle", "#E3121BFF");
        for (int n = 0; n < 6; ++n) image({x, -200.0f + 110.0f * static_cast<float>(n)}, {120, 120}, "UI/Circle", "#FFE9A8FF");
    }
    for (int i = 0; i < 10; ++i) image({-860.0f + 70.0f * static_cast<float>(i), 470}, {64, 64}, "UI/Coin", "#FFFFFFFF");
    image({0, 470}, {900, 90}, "UI/Panel", "#2B0A3DCC");
    image({0, 470}, {860, 40}, "UI/Panel", "#FFCC00FF");
    image({820, 460}, {140, 140}, "UI/Panel", "#185BD9FF");
    // Two rows of six: the first six labels at y = 380, the rest at y = 300.
    for (int i = 0; i < 12; ++i) label({-600.0f + 110.0f * static_cast<float>(i % 6), i < 6 ? 380.0f : 300.0f}, "12,345", 40);
    label({0, 200}, "<b>¡Perfecto!</b> x12", 80);
    label({0, 0}, "Stage 3 - La Plaza de los Mariachis", 56);
    Json hud = {{"name", "HUD"},
                {"components",
                 {{{"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}},
                  {{"type", "Canvas"}, {"renderMode", 0}},
                  {{"type", "CanvasScaler"}, {"uiScaleMode", 1}, {"referenceResolution", {1920, 1080}}, {"matchWidthOrHeight", 0.5}}}},
                {"children", children}};
    Prefab::Build(hud, "bench HUD");
}

// Processor time of every thread of the process (the rasteriser's too), in milliseconds:
// a figure that other work on the machine does not inflate.
double ProcessCpuMs()
{
    // RUSAGE_SELF covers the process since it started, so only the difference between two readings
    // means anything. User and system time are added: 2 s and 500,000 µs become 2,500 ms.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

int InterfaceQuads()
{
    size_t quads = 0;
    for (const UI::CanvasDraw& canvas : UI::FrameDrawList()) quads += canvas.Quads.size();
    return static_cast<int>(quads);
}

// `objects` is written only on success; after a failure the caller must check error_occurred() and
// leave.
void Setup(benchmark::State& state, Video::Mode mode, int& objects)
{
    Log::SetQuiet(true);
    Runtime::Get().Reset();
    Video::VideoSettings settings;
    settings.Mode = mode;
    // Video has to be running before the warm-up frames, or they could not prepare anything for
    // the mode being timed.
    if (!Video::StartVideo(settings)) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    objects = BuildStage();
    BuildInterface();
    Runtime::Get().RunFrames(WARM_UP_FRAMES);
}

// Undoes Setup in reverse: the scene goes first, then the video it was drawn through.
void Teardown()
{
    Runtime::Get().Reset();
    Video::StopVideo();
    Log::SetQuiet(false);
}

// Needs the timed loop to be over, because state.iterations() is then the full count, and the
// scene still to be in place.
void Report(benchmark::State& state, int objects, double cpuMs)
{
    // The lower bound of 1 avoids dividing by zero. With 1,500 ms over 300 frames the counter
    // shows 5.
    state.counters["cpu_ms_per_frame"] = cpuMs / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    const RenderFrame& frame = RenderSystem::Get().LastFrame();
    size_t drawn = 0;
    // Counts the last frame only, summed over cameras, so a renderer listed by two views counts
    // twice. Set against "objects", it shows how much culling removed.
    for (const CameraView& view : frame.Cameras) drawn += view.Opaque.size() + view.Transparent.size();
    state.counters["objects"] = objects;
    state.counters["drawn"] = static_cast<double>(drawn);
    state.counters["ui_quads"] = InterfaceQuads();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The whole frame as the game runs it, drawn by Mesa's software rasteriser.
void RenderStageFrame(benchmark::State& state)
{
    int objects = 0;
    Setup(state, Video::Mode::Offscreen, objects);
    if (state.error_occurred()) return;
    // Read after Setup, so building the scene and the warm-up are not charged to the frames.
    double cpu = ProcessCpuMs();
    for (auto _ : state) {
        Runtime::Get().Frame(1.0f / 60.0f);
        benchmark::DoNotOptimize(Capture::Rect(0, 0, 1, 1)); // waits for the frame to be rasterised
    }
    Report(state, objects, ProcessCpuMs() - cpu);
    Teardown();
}
// Wall time decides the iteration count and the fps rate, because the benchmark's default clock
// follows the main thread and would miss work done on the rasteriser's threads.
BENCHMARK(RenderStageFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The same frame headless: culling, visibility, particles and the interface, no pixels.
void RenderStageFrameHeadless(benchmark::State& state)
{
    int objects = 0;
    Setup(state, Video::Mode::Headless, objects);
    if (state.error_occurred()) return;
    double cpu = ProcessCpuMs();
    // There is no read-back here, as this mode draws no pixels to wait for.
    for (auto _ : state) Runtime::Get().Frame(1.0f / 60.0f);
    Report(state, objects, ProcessCpuMs() - cpu);
    Teardown();
}
BENCHMARK(RenderStageFrameHeadless)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
