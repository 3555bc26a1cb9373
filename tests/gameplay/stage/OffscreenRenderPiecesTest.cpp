// A real frame of the thorn strip and both trampolines, drawn offscreen and written to
// zp_stage_pieces.png in the temporary folder so their look can be checked by eye: every piece
// draws with its own materials (no missing-material magenta) and a lit trampoline glows.
#include "gameplay/player/PlayerTestSupport.h"
#include "gameplay/stage/MaterialLibrary.h"
#include "gameplay/stage/Trampoline.h"
#include "platform/core/Color.h"
#include "platform/core/Screen.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Capture.h"
#include "platform/render/Renderer.h"
#include "platform/render/Video.h"
#include "platform/scene/Prefab.h"
#include "support/EngineTest.h"
#include "support/OffscreenVideo.h"

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace Engine;

namespace {

// Builds a small scene from JSON, with a ground box, the thorn strip and two trampolines, lets it
// run for some frames, captures one frame and counts the magenta pixels in it. The fixture opens
// the offscreen video at this size, then selects the built content and registers the stage
// materials, and this must be done before the scene is built. The test itself checks for logged
// errors and magenta; the glow is left to the eye.
constexpr int WIDTH = 960;
constexpr int HEIGHT = 360;

class OffscreenRenderPiecesTest : public ZP::Testing::OffscreenVideoTest<ZP::Testing::EngineTest> {
protected:
    OffscreenRenderPiecesTest() : OffscreenVideoTest(WIDTH, HEIGHT) {}
    void SetUp() override
    {
        OffscreenVideoTest::SetUp();
        ZP::Testing::UseBuiltContent();
        ZP::Stage::MaterialLibrary::RegisterStageMaterials();
    }

    static int CountMagenta(const Capture::Image& image)
    {
        int count = 0;
        // The image is packed as three bytes per pixel. Only near-pure magenta counts: 255, 0, 255
        // does, while 247, 0, 255 does not, so pink or purple art is not mistaken for a missing
        // material.
        for (size_t i = 0; i + 2 < image.Rgb.size(); i += 3)
            if (image.Rgb[i] > 247 && image.Rgb[i + 1] < 8 && image.Rgb[i + 2] > 247) ++count;
        return count;
    }
};

} // namespace

TEST_F(OffscreenRenderPiecesTest, ThornsAndTrampolinesDrawWithTheirOwnMaterials)
{
    auto* eye = GameObject::Create("Camera");
    eye->SetTag("MainCamera");
    eye->GetTransform().SetPosition({5.5f, 1.6f, -11.0f});
    eye->GetTransform().SetEulerAngles({8, 0, 0});
    auto* camera = eye->AddComponent<Camera>();
    camera->FieldOfView = 30;
    camera->BackgroundColor = Color(0.55f, 0.78f, 0.95f);
    auto* sun = GameObject::Create("Light");
    sun->GetTransform().SetEulerAngles({40, 30, 0});
    sun->AddComponent<Light>()->Color = Color(1.0f, 0.96f, 0.88f);
    RenderSettings::SetAmbientLight(Color(0.62f, 0.62f, 0.68f));

    // The boxes under the thorns and the lit trampoline name no material, unlike the ground, so a
    // proper look has to come from the pieces themselves.
    const Json level = Json::parse(R"({"name": "Level", "children": [
        {"name": "Ground", "layer": 8, "position": [5, -0.5, 0],
         "components": [{"type": "MeshRenderer", "mesh": "box", "size": [16, 1, 3], "material": "terrain_top"}]},
        {"prefab": "Stages/Pieces/thorns", "position": [0, 0, 0], "children": [
            {"position": [1.5, 0.2, 0], "components": [{"type": "MeshRenderer", "mesh": "box", "size": [3, 0.4, 0.6]}]}]},
        {"prefab": "Stages/Pieces/trampoline_ground", "name": "Lit", "position": [4, 0, 0], "children": [
            {"position": [1.5, 0.1, 0], "components": [{"type": "MeshRenderer", "mesh": "box", "size": [3, 0.2, 0.6]}]}]},
        {"prefab": "Stages/Pieces/trampoline_air", "position": [9.5, 1.6, 0]}]})");
    // Must exist before the build to catch errors logged during it. Only lines with the error tag
    // fail the test.
    Log::Capture log;
    GameObject* root = Prefab::Build(level, "pieces scene");
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(log.Contains("ZP-Error"));
    // Found by the name that the level gives this prefab entry. It is set before the frames run,
    // so the captured frame shows this trampoline in its available state.
    root->GetTransform().Find("Lit")->GetGameObject().GetComponent<ZP::Stage::Trampoline>()->Available = true;

    Frames(20);
    Capture::Image image = Capture::Frame();
    // Written before the magenta check, so the picture is there to look at when that check fails.
    Capture::WritePng(image, std::filesystem::temp_directory_path() / "zp_stage_pieces.png");
    EXPECT_EQ(CountMagenta(image), 0) << "a piece draws with the missing material";
}
