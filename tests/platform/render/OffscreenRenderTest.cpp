// Real frames drawn without a display (SDL's offscreen driver, Mesa's software GL), written
// by the --screenshot path and read back pixel by pixel.
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Capture.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Video.h"
#include "support/EngineTest.h"
#include "support/OffscreenVideo.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image.h>
#pragma GCC diagnostic pop

#include <cstdlib>
#include <unistd.h>
#include <filesystem>

using namespace Engine;
using ZP::Testing::EngineTest;

namespace {

constexpr int WIDTH = 320;
constexpr int HEIGHT = 180;

struct Rgb {
    int R, G, B;
};

// Each test starts the video it needs: the first one asks for a screenshot as well.
class OffscreenRenderTest : public ZP::Testing::OffscreenVideoTest<EngineTest> {
protected:
    // The size goes to the primitive, not to the transform's scale, so a box of size 2 centred at
    // z = 0 has its near face at z = -1. The sample points below rely on this.
    static MeshRenderer* Make(PrimitiveType type, const glm::vec3& position, const glm::vec3& size,
                              std::shared_ptr<Material> material, int layer = 0)
    {
        auto* object = GameObject::Create("Shape");
        object->SetLayer(layer);
        object->GetTransform().SetPosition(position);
        auto* renderer = object->AddComponent<MeshRenderer>();
        renderer->SetPrimitive(type, size);
        renderer->SetSharedMaterial(std::move(material));
        return renderer;
    }

    // Each call makes its own material, so colouring one shape cannot recolour another.
    static std::shared_ptr<Material> Flat(const char* shader, Color color)
    {
        auto material = std::make_shared<Material>(shader);
        material->SetColor(color);
        return material;
    }
};

// Owns the decoded pixels of one image file. Loaded() must be true before At() is called, because
// At() reads the buffer without checking it.
class Picture {
public:
    explicit Picture(const std::filesystem::path& file)
    {
        // The final 3 makes stb_image deliver RGB whatever the file stores; _channels receives the
        // file's own count. A failed load returns null.
        _pixels = stbi_load(file.string().c_str(), &_width, &_height, &_channels, 3);
    }
    ~Picture() { stbi_image_free(_pixels); }
    bool Loaded() const { return _pixels != nullptr; }
    int Width() const { return _width; }
    int Height() const { return _height; }

    // At a camera screen point (origin bottom-left).
    Rgb At(const glm::vec3& screen) const
    {
        // Image rows run from the top while screen y runs from the bottom, so y is flipped. In a
        // 320x180 picture, screen point (160, 90) is row 179 - 90 = 89, at byte (89 * 320 + 160) *
        // 3 = 85920. Points outside are clamped to the nearest edge pixel.
        int x = std::clamp(static_cast<int>(screen.x), 0, _width - 1);
        int y = std::clamp(_height - 1 - static_cast<int>(screen.y), 0, _height - 1);
        const unsigned char* p = _pixels + (static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) * 3;
        return {p[0], p[1], p[2]};
    }

private:
    unsigned char* _pixels = nullptr;
    int _width = 0, _height = 0, _channels = 0;
};

void ExpectColor(const Rgb& actual, const Rgb& expected, int tolerance, const char* what)
{
    EXPECT_NEAR(actual.R, expected.R, tolerance) << what;
    EXPECT_NEAR(actual.G, expected.G, tolerance) << what;
    EXPECT_NEAR(actual.B, expected.B, tolerance) << what;
}

TEST_F(OffscreenRenderTest, ShapesLightsCullingAndEffectsReachThePicture)
{
    // The process id keeps parallel runs apart, and removing any leftover file ensures that the
    // picture read below was written by this run.
    auto file = std::filesystem::temp_directory_path() / ("zp_offscreen_" + std::to_string(::getpid()) + ".png");
    std::filesystem::remove(file);
    Video::VideoSettings settings;
    settings.Mode = Video::Mode::Offscreen;
    settings.Width = WIDTH;
    settings.Height = HEIGHT;
    settings.Screenshot = file;
    settings.ScreenshotAt = 0.1;
    if (!Video::StartVideo(settings)) GTEST_SKIP() << ZP::Testing::NO_OFFSCREEN_GL;
    ASSERT_EQ(Screen::Width(), WIDTH);
    ASSERT_TRUE(Capture::HasPixels());

    auto* eye = GameObject::Create("Camera");
    eye->SetTag("MainCamera");
    eye->GetTransform().SetPosition({0, 0, -10});
    auto* camera = eye->AddComponent<Camera>();
    camera->BackgroundColor = Color(0.1f, 0.2f, 0.8f);
    // Every layer bit except 7 is set, which hides the yellow box placed on layer 7 below.
    camera->CullingMask = ~(1 << 7);
    auto* sun = GameObject::Create("Light");
    sun->GetTransform().SetEulerAngles({0, 0, 0}); // travelling +z: onto faces that look at the camera
    sun->AddComponent<Light>();
    RenderSettings::SetAmbientLight(Color(0.5f, 0.5f, 0.5f));

    Make(PrimitiveType::Box, {0, 0, 0}, {2, 2, 2}, Flat("Unlit", Color(1, 0, 0)));
    Make(PrimitiveType::Sphere, {-5, 0, 0}, {2, 2, 2}, Flat("Unlit", Color(0, 1, 0)));
    Make(PrimitiveType::Box, {5, 0, 0}, {2, 2, 2}, Flat("Toon", Color(1, 1, 1)));
    Make(PrimitiveType::Box, {-5, 3, 0}, {1.5f, 1.5f, 1.5f}, Materials::Get("no_such_material"));
    Make(PrimitiveType::Box, {0, 3, 0}, {1.5f, 1.5f, 1.5f}, Flat("Unlit", Color(1, 1, 0)), 7);
    auto glass = Flat("Unlit/Transparent", Color(1, 1, 1, 0.5f));
    // At z = -1 the glass is tested against the bare background, since no other shape lies behind
    // it.
    Make(PrimitiveType::Quad, {0, -3, -1}, {3, 1.5f, 1}, glass);
    Make(PrimitiveType::Quad, {5, -3, 0}, {1.5f, 1.5f, 1}, Flat("Unlit", Color(1, 1, 0)));
    MeshRenderer* away = Make(PrimitiveType::Quad, {-5, -3, 0}, {1.5f, 1.5f, 1}, Flat("Unlit", Color(1, 1, 0)));
    // Half a turn about y points the quad's front away from the camera; its twin at x = 5 keeps
    // the default facing for comparison.
    away->GetTransform().SetEulerAngles({0, 180, 0});

    auto* sparkObject = GameObject::Create("Spark");
    sparkObject->GetTransform().SetPosition({5, 3, 0});
    auto* spark = sparkObject->AddComponent<ParticleSystem>();
    // No continuous emission and a single Emit(1) give exactly one particle. With zero speed it
    // stays at the emitter, where the picture is sampled.
    spark->RateOverTime = 0;
    spark->Shape = EmitterShape::Point;
    spark->StartSpeed = {0, 0};
    spark->StartSize = {1.5f, 1.5f};
    spark->StartLifetime = {10, 10};
    spark->Emit(1);

    auto* runner = GameObject::Create("Runner");
    auto* trail = runner->AddComponent<TrailRenderer>();
    // Equal widths and a white end keep the trail from tapering or fading towards its tail, where
    // it is sampled.
    trail->StartWidth = trail->EndWidth = 0.6f;
    trail->EndColor = Color::White();
    trail->Time = 5.0f;
    // The screenshot ends the run by requesting quit; the limit of 30 frames turns a missing
    // request into a failure instead of an endless loop. The runner moves 0.5 a frame from x = -2,
    // so it passes the sampled x = -0.5 on frame 3.
    for (int frame = 0; frame < 30 && !Runtime::Get().QuitRequested(); ++frame) {
        runner->GetTransform().SetPosition({-2.0f + 0.5f * static_cast<float>(frame), -5, 0});
        Frames(1);
    }
    ASSERT_TRUE(Runtime::Get().QuitRequested()) << "the screenshot ends the run";

    Picture picture(file);
    ASSERT_TRUE(picture.Loaded());
    ASSERT_EQ(picture.Width(), WIDTH);
    ASSERT_EQ(picture.Height(), HEIGHT);
    // Under perspective the depth of a point changes where it lands on screen, so each sample
    // names the depth of the surface it should hit: -1 for shapes of size 2, -0.75 for boxes of
    // size 1.5.
    auto at = [&](float x, float y, float z = -1.0f) { return picture.At(camera->WorldToScreenPoint({x, y, z})); };
    ExpectColor(at(0, 0), {255, 0, 0}, 2, "unlit red box");
    ExpectColor(at(-5, 0), {0, 255, 0}, 2, "unlit green sphere, on the left");
    ExpectColor(at(-5, 3, -0.75f), {255, 0, 255}, 2, "a missing material is magenta, and up is up");
    // This is the background colour in bytes: 0.1, 0.2 and 0.8 times 255 give about 26, 51 and
    // 204.
    ExpectColor(at(0, 3, -0.75f), {26, 51, 204}, 3, "layer 7 is not in the camera's mask");
    // Half white plus half background: 127.5 + 13 is about 140, 127.5 + 25.5 = 153, and 127.5 +
    // 102 is about 230.
    ExpectColor(at(0, -3, -1), {140, 153, 230}, 4, "half-transparent white over the background");
    ExpectColor(at(5, -3, 0), {255, 255, 0}, 2, "a quad facing the camera");
    ExpectColor(at(-5, -3, 0), {26, 51, 204}, 3, "a quad facing away is culled");
    Rgb lit = at(5, 0);
    // Only a lower bound is checked, so the test does not depend on the exact shading. The
    // background's red is about 26, so the bounds on red here and below also rule out a shape that
    // was never drawn.
    EXPECT_GT(lit.R, 230) << "the face the sun shines on is bright";
    EXPECT_GT(lit.B, 230);
    Rgb spark1 = at(5, 3, 0);
    EXPECT_GT(spark1.R, 200) << "a particle's soft disc is white in its middle";
    Rgb streak = at(-0.5f, -5, 0);
    EXPECT_GT(streak.R, 200) << "the trail behind the runner";

    // A rectangle of the same frame, read while it is still drawn.
    glm::vec3 centre = camera->WorldToScreenPoint({0, 0, -1});
    // The crop starts 5 pixels before the centre on both axes, so the red box's middle falls
    // inside it. Ten by ten pixels of three bytes make 300, and index (5 * 10 + 5) * 3 = 165 is
    // the red byte of the pixel at column 5, row 5.
    Capture::Image crop = Capture::Rect(static_cast<int>(centre.x) - 5, static_cast<int>(centre.y) - 5, 10, 10);
    ASSERT_EQ(crop.Width, 10);
    ASSERT_EQ(crop.Rgb.size(), 300u);
    EXPECT_EQ(crop.Rgb[(5 * 10 + 5) * 3], 255);
    EXPECT_EQ(crop.Rgb[(5 * 10 + 5) * 3 + 1], 0);
    // After a failure the picture stays on disk to be looked at.
    if (!HasFailure()) std::filesystem::remove(file);
}

TEST_F(OffscreenRenderTest, HeadlessCapturesAreBlackPicturesOfTheAskedSize)
{
    // No video is started here, so the capture takes its size from Screen alone.
    Screen::SetSize(64, 32);
    Capture::Image image = Capture::Frame();
    EXPECT_FALSE(Capture::HasPixels());
    EXPECT_EQ(image.Width, 64);
    EXPECT_EQ(image.Height, 32);
    EXPECT_EQ(image.Rgb.size(), 64u * 32u * 3u);
    std::vector<uint8_t> png = Capture::EncodePng(image);
    // A PNG opens with an eight-byte signature whose second byte is 'P'; more than eight bytes
    // means something follows it.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');
}

TEST_F(OffscreenRenderTest, AWindowWithoutADisplayNamesTheWaysOut)
{
    // With either variable set a window might really open, and the failure tested here would not
    // occur.
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "a display is available here";
    Log::Capture log;
    Video::VideoSettings settings;
    settings.Mode = Video::Mode::Window;
    EXPECT_FALSE(Video::StartVideo(settings));
    EXPECT_TRUE(log.Contains("--headless"));
    EXPECT_TRUE(log.Contains("--offscreen"));
    // A failed start must leave the mode headless, not the window mode that was asked for.
    EXPECT_EQ(Video::CurrentMode(), Video::Mode::Headless);
}

} // namespace
