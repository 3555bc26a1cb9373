// Real frames of the backdrop: each ambience's two lanes of tiles behind a stand-in for the
// level, lit as the ambience lights a stage, seen by the stage camera at its farthest zoom on
// the widest screen (the lanes wrapped as far right as the parallax lets them) and where a stage
// begins. The sky and the ground must leave no pixel of the camera's clear colour, and nothing
// may draw with the missing material. The frames are written to the temporary folder
// (zp_scenery_*.png) to be looked at. The suite's name files it with the other software-GL tests.
#include "ambience/Scenery.h"
#include "audio/StageUtilities.h"
#include "core/GameUtilities.h"
#include "core/StageAmbience.h"
#include "platform/render/Camera.h"
#include "platform/render/Capture.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Prefab.h"
#include "support/EngineTest.h"
#include "support/OffscreenVideo.h"

#include <filesystem>
#include <string>

using namespace Engine;
namespace Scenery = ZP::Ambience::Scenery;

namespace {

class OffscreenRenderSceneryTest : public ZP::Testing::OffscreenVideoTest<ZP::Testing::EngineTest> {
protected:
    void SetUp() override
    {
        OffscreenVideoTest::SetUp();
        Scenery::RegisterTemplates();
    }

    // The stage's rig: the wrapper 0.6 above the runner's ground, the camera behind it.
    static Camera& Rig(glm::vec3 local, float fieldOfView, Color clear)
    {
        GameObject* wrapper = GameObject::Create("CameraWrapper");
        wrapper->GetTransform().SetPosition({0, 0.6f, 0});
        GameObject* eye = GameObject::Create("Main Camera", &wrapper->GetTransform());
        eye->SetTag("MainCamera");
        eye->GetTransform().SetLocalPosition(local);
        eye->GetTransform().SetLocalEulerAngles({-6, 0, 0});
        auto* camera = eye->AddComponent<Camera>();
        camera->FieldOfView = fieldOfView;
        camera->FarClipPlane = 300;
        camera->BackgroundColor = clear;
        return *camera;
    }

    // Both lanes, their rightmost tiles `shift` widths right of the container (the wrap keeps
    // that between 0.5 and 1.5), and a grey block where the level's terrain runs.
    static void Backdrop(const std::string& ambience, float shift)
    {
        GameObject* terrain = GameObject::Create("Terrain");
        terrain->GetTransform().SetPosition({0, -10, 2.5f});
        auto* block = terrain->AddComponent<MeshRenderer>();
        block->SetPrimitive(PrimitiveType::Box, {200, 20, 8});
        block->SetColor(Color(0.55f, 0.6f, 0.55f));

        GameObject* container = GameObject::Create("Parallax");
        const std::string base = std::string(Scenery::SCENERY_PREFIX) + ambience;
        for (auto [suffix, z, overlap] :
             {std::tuple{Scenery::FOREGROUND_SUFFIX, 10.0f, 0.0f}, std::tuple{Scenery::BACKGROUND_SUFFIX, 12.0f, 0.01f}}) {
            GameObject* tile = Resources::Load(base + std::string(suffix));
            ASSERT_NE(tile, nullptr);
            float width = tile->GetComponent<MeshRenderer>()->GetMesh()->LocalBounds().Size().x;
            float rightmost = width * shift;
            for (int k = 0; k < 3; ++k)
                Instantiate(*tile, glm::vec3(rightmost - (width - overlap) * static_cast<float>(k), 0, z), glm::quat(1, 0, 0, 0),
                            &container->GetTransform());
        }
        if (auto* look = Resources::Load<ZP::Stage::StageAmbience>("Ambience/" + ambience))
            ZP::Audio::StageUtilities::AmbienceStartUp({}, *look, nullptr);
    }

    static int CountNear(const Capture::Image& image, Color color, int tolerance)
    {
        int count = 0;
        for (size_t i = 0; i + 2 < image.Rgb.size(); i += 3)
            if (std::abs(image.Rgb[i] - color.r * 255) <= tolerance && std::abs(image.Rgb[i + 1] - color.g * 255) <= tolerance &&
                std::abs(image.Rgb[i + 2] - color.b * 255) <= tolerance)
                ++count;
        return count;
    }
};

TEST_F(OffscreenRenderSceneryTest, EveryAmbienceFillsTheViewWithItsOwnPicture)
{
    // The widest view (farthest zoom, 21:9) with the lanes at the end of the wrap's range, and
    // where a stage begins (16:9) with the lanes mid-range.
    struct View {
        const char* Name;
        int Width;
        float Distance;
        float Shift;
    };
    const View views[] = {{"wide", 1680, -14.5f, 0.5f}, {"start", 1280, -11.0f, 1.0f}};
    const Color clear(0.0f, 1.0f, 0.0f); // a green no scenery uses
    for (const View& view : views) {
        ZP::Testing::StopOffscreenVideo();
        if (!ZP::Testing::StartOffscreenVideo(view.Width, 720)) GTEST_SKIP() << ZP::Testing::NO_OFFSCREEN_GL;
        for (std::string_view name : Scenery::AMBIENCE_NAMES) {
            SCOPED_TRACE(std::string(name) + " " + view.Name);
            ResetWorld();
            Rig({0, 0, view.Distance}, 40, clear);
            Backdrop(std::string(name), view.Shift);
            Frames(2);
            Capture::Image image = Capture::Frame();
            Capture::WritePng(image, std::filesystem::temp_directory_path() /
                                         ("zp_scenery_" + std::string(name) + "_" + view.Name + ".png"));
            EXPECT_EQ(CountNear(image, clear, 6), 0) << "the camera's clear colour shows through";
            EXPECT_EQ(CountNear(image, Color(1, 0, 1), 8), 0) << "something draws with the missing material";
        }
    }
}

} // namespace
