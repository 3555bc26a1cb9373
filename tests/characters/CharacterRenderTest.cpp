// Real frames of the characters, drawn offscreen and written to PNG files in the temporary
// folder (zp_characters_*.png) so their look can be checked by eye as well as by these tests:
// every mariachi shows its own colour, faces and shadows show, and nothing draws with the
// missing-material magenta. The suite's name files it with the other software-GL tests.
#include "characters/Characters.h"
#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "core/GlobalVariables.h"
#include "gameplay/player/CharacterAsset.h"
#include "gameplay/player/FaceAnimation.h"
#include "gameplay/player/PlayerVisuals.h"
#include "platform/animation/Animator.h"
#include "platform/core/Color.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Capture.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/Video.h"
#include "platform/scene/Prefab.h"
#include "support/GameTest.h"
#include "support/OffscreenVideo.h"

#include "platform/core/Paths.h"
#include "platform/render/ParticleSystem.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace Engine;

namespace {

// The pixel lookups in FacesShowUpClose and in the shadow check index with these constants instead
// of image.Width and image.Height, so the captured frame must have exactly this size.
constexpr int WIDTH = 960;
constexpr int HEIGHT = 400;

// Each test sets up its camera and light with Stage, puts models in view with Dress, StageRunner
// or Place, and only then calls Shoot, which hands back the pixels to measure. The helpers load by
// path, so RegisterTemplates has to have run before them.
class OffscreenRenderCharacterTest : public ZP::Testing::OffscreenVideoTest<ZP::Testing::GameTest> {
protected:
    OffscreenRenderCharacterTest() : OffscreenVideoTest(WIDTH, HEIGHT) {}
    void SetUp() override
    {
        OffscreenVideoTest::SetUp();
        ZP::Characters::RegisterTemplates();
    }

    // A stage-like view: the camera in front (-z) looking +z, a warm sun from the upper left.
    Camera& Stage(float centreX, float height, float distance)
    {
        auto* eye = GameObject::Create("Camera");
        eye->SetTag("MainCamera");
        eye->GetTransform().SetPosition({centreX, height, -distance});
        eye->GetTransform().SetEulerAngles({0, 0, 0});
        auto* camera = eye->AddComponent<Camera>();
        camera->FieldOfView = 30;
        camera->BackgroundColor = Color(0.55f, 0.78f, 0.95f);
        auto* sun = GameObject::Create("Light");
        sun->GetTransform().SetEulerAngles({40, 30, 0});
        sun->AddComponent<Light>()->Color = Color(1.0f, 0.96f, 0.88f);
        RenderSettings::SetAmbientLight(Color(0.62f, 0.62f, 0.68f));
        return *camera;
    }

    // A path that does not load gives null instead of a copy, so the caller's ASSERT_NE reports
    // it. The quaternion is glm's w-first identity, which leaves the copy unturned.
    static GameObject* Place(const std::string& path, glm::vec3 position)
    {
        GameObject* model = Resources::Load(path);
        return model ? Instantiate(*model, position, glm::quat(1, 0, 0, 0)) : nullptr;
    }

    // A runner's look as the stage shows it: the model in the runner's container, its
    // instrument in hand. Null when the look did not load.
    static ZP::Player::PlayerVisuals* Dress(const std::string& mariachi, const std::string& skin, const std::string& instrument,
                                            glm::vec3 position, const char* state = nullptr)
    {
        // The reference in _characterContainer and the id of the child are the same string,
        // "character"; change one and the visuals lose their container. FaceAnimation is on the
        // runner because AnimationStatesPose calls it with no null check. The child is turned by
        // -35 degrees about y, so the model does not stand square to the camera.
        Json document = {{"name", "Runner"},
                         {"position", {position.x, position.y, position.z}},
                         {"components", Json::array({Json{{"type", "PlayerVisuals"}, {"_characterContainer", {{"ref", "character"}}}},
                                                     Json{{"type", "FaceAnimation"}}})},
                         {"children", Json::array({Json{{"name", "Character"}, {"id", "character"}, {"rotation", {0, -35, 0}}}})}};
        GameObject* runner = Prefab::Build(document, "render test runner");
        auto* visuals = runner ? runner->GetComponent<ZP::Player::PlayerVisuals>() : nullptr;
        if (!visuals) return nullptr;
        // Mariachi and skin are joined into one look name, so "tito" and "base" load "tito_base".
        visuals->LoadCharacter(mariachi + "_" + skin);
        // One frame runs between the two loads, so the character has been through an update by the
        // time its instrument arrives.
        Frames(1);
        visuals->LoadInstrument(instrument);
        // A pose is asked for only when a state was passed and the character has an Animator.
        // Without an Animator the pose is skipped silently and the runner still counts as dressed.
        if (state && visuals->Character())
            if (auto* animator = visuals->Character()->GetComponent<Animator>()) animator->Play(state, 0, 0.3f);
        // Both parts have to be there: a character whose instrument did not load gives null too,
        // so one ASSERT_NE in the caller covers both.
        return visuals->Character() && visuals->Instrument() ? visuals : nullptr;
    }

    // The real runner template with only its look (no body, core or input), wearing `look`.
    static ZP::Player::PlayerVisuals* StageRunner(const std::string& look, const std::string& instrument, glm::vec3 position)
    {
        std::ifstream in(Paths::ContentDir() / "resources" / "Player" / "StageRunner.json");
        Json document = Json::parse(in, nullptr, false);
        // Only the root's own component list is filtered, by type name. The template's children
        // stay as the file has them.
        Json components = Json::array();
        for (auto& component : document["components"])
            if (component["type"] == "PlayerVisuals" || component["type"] == "FaceAnimation") components.push_back(component);
        document["components"] = components;
        document["position"] = {position.x, position.y, position.z};
        GameObject* runner = Prefab::Build(document, "render test runner");
        auto* visuals = runner ? runner->GetComponent<ZP::Player::PlayerVisuals>() : nullptr;
        if (!visuals) return nullptr;
        visuals->LoadCharacter(look);
        Frames(1);
        visuals->LoadInstrument(instrument);
        // Unlike Dress, this does not check that the look or the instrument loaded. Null here
        // means only that the runner did not build or has no PlayerVisuals.
        return visuals;
    }

    Capture::Image Shoot(const std::string& name)
    {
        // Frames have to run before the capture so that what the test has just placed or started
        // is drawn. Animations and particles move on during these three frames as well.
        Frames(3);
        Capture::Image image = Capture::Frame();
        // The file name is fixed by the argument: "lineup" gives zp_characters_lineup.png, so a
        // later run writes to the same path.
        Capture::WritePng(image, std::filesystem::temp_directory_path() / ("zp_characters_" + name + ".png"));
        return image;
    }

    // Counts the pixels whose red, green and blue each lie within the tolerance of the wanted
    // colour, on the 0 to 255 scale. The columns run from x0 up to but not including x1. The right
    // end is held to the image's width but the left end is not, so x0 must not be negative.
    static int CountNear(const Capture::Image& image, Color color, int tolerance, int x0 = 0, int x1 = WIDTH)
    {
        int count = 0;
        for (int y = 0; y < image.Height; ++y)
            for (int x = x0; x < x1 && x < image.Width; ++x) {
                // Rows are stored one after another with three bytes per pixel, so the pixel at x
                // 10, y 2 of a 960 wide image starts at byte (2 * 960 + 10) * 3 = 5790.
                const uint8_t* p = &image.Rgb[(static_cast<size_t>(y) * image.Width + x) * 3];
                if (std::abs(p[0] - color.r * 255) <= tolerance && std::abs(p[1] - color.g * 255) <= tolerance &&
                    std::abs(p[2] - color.b * 255) <= tolerance)
                    ++count;
            }
        return count;
    }

    static void ExpectNoMagenta(const Capture::Image& image, const std::string& what)
    {
        // With a tolerance of 8 a pixel counts as magenta when red and blue are at least 247 and
        // green is at most 8. One such pixel fails the test, so no look, sky or effect may use
        // that colour on purpose.
        EXPECT_EQ(CountNear(image, Color(1, 0, 1), 8), 0) << what << " draws something with the missing material";
    }
};

TEST_F(OffscreenRenderCharacterTest, EachMariachiWearsItsOwnColour)
{
    // Colours are matched to MariachiIds by position, so both lists must keep the same order. The
    // loops run over the ids, so a new mariachi needs a colour here as well.
    const char* colors[] = {ZP::GlobalVariables::HEX_COLOR_TITO,    ZP::GlobalVariables::HEX_COLOR_ENRICO,
                            ZP::GlobalVariables::HEX_COLOR_PEDRO,   ZP::GlobalVariables::HEX_COLOR_JUANITO,
                            ZP::GlobalVariables::HEX_COLOR_LUPITA,  ZP::GlobalVariables::HEX_COLOR_CHUCHO};
    Camera& camera = Stage(0, 0.75f, 7.5f);
    auto mariachis = ZP::Characters::MariachiIds();
    // Six runners stand 1.5 apart from x -3.75 to 3.75, centred on the camera. The colour check
    // below repeats the same formula to find each one again, so the two must change together.
    for (size_t i = 0; i < mariachis.size(); ++i) {
        std::string mariachi(mariachis[i]);
        ASSERT_NE(Dress(mariachi, "base", std::string(ZP::Characters::BaseInstrumentOf(mariachi)),
                        {-3.75f + 1.5f * static_cast<float>(i), 0, 0}),
                  nullptr)
            << mariachi;
    }
    Capture::Image image = Shoot("lineup");
    ExpectNoMagenta(image, "the line-up");
    for (size_t i = 0; i < mariachis.size(); ++i) {
        // The jacket's lit side is close to the character colour.
        int x = static_cast<int>(camera.WorldToScreenPoint({-3.75f + 1.5f * static_cast<float>(i), 0.6f, 0}).x);
        // The colour constants get a leading # before they are parsed, and the result is used
        // without a check, so each constant must be a valid hex colour.
        Color own = *Color::FromHex(std::string("#") + colors[i]);
        // The search covers 90 columns around the runner over the full height of the frame. The
        // tolerance of 40 per channel leaves room for shading, and more than 40 matching pixels
        // are needed, so a few stray ones do not pass.
        EXPECT_GT(CountNear(image, own, 40, x - 45, x + 45), 40) << mariachis[i] << " does not show its colour";
    }
}

TEST_F(OffscreenRenderCharacterTest, SkinsAndPosesDrawWithoutMissingParts)
{
    // The camera stands further back than in the line-up because the row is wider: ten looks one
    // unit apart reach from x -4.5 to 4.5.
    Stage(0, 0.75f, 9.5f);
    auto skins = ZP::Characters::SkinIds();
    // Says who wears each skin, by position in SkinIds. It must hold at least as many names as
    // there are skins, and some mariachis appear twice because there are more skins than
    // mariachis.
    const char* owners[] = {"tito", "enrico", "pedro", "juanito", "lupita", "chucho", "tito", "pedro", "lupita", "chucho"};
    for (size_t i = 0; i < skins.size(); ++i) {
        std::string owner = owners[i];
        ASSERT_NE(Dress(owner, std::string(skins[i]), std::string(ZP::Characters::BaseInstrumentOf(owner)),
                        {-4.5f + 1.0f * static_cast<float>(i), 0, 0}),
                  nullptr);
    }
    ExpectNoMagenta(Shoot("skins"), "the skins");
}

TEST_F(OffscreenRenderCharacterTest, AnimationStatesPose)
{
    Stage(0, 0.75f, 7.5f);
    // The states, the names and the faces below are read with one index and need six entries each.
    // Index 4, for example, is lupita in "mistake" with the Dead face.
    const char* states[] = {"idle", "run", "jump", "fall", "mistake", "celebrate"};
    const char* who[] = {"tito", "enrico", "pedro", "juanito", "lupita", "chucho"};
    using Expression = void (ZP::Player::FaceAnimation::*)();
    const Expression faces[] = {&ZP::Player::FaceAnimation::Idle,     &ZP::Player::FaceAnimation::Happy,
                                &ZP::Player::FaceAnimation::Surprise, &ZP::Player::FaceAnimation::Sad,
                                &ZP::Player::FaceAnimation::Dead,     &ZP::Player::FaceAnimation::Happy};
    for (int i = 0; i < 6; ++i) {
        auto* visuals = Dress(who[i], "base", std::string(ZP::Characters::BaseInstrumentOf(who[i])),
                              {-3.75f + 1.5f * static_cast<float>(i), 0, 0}, states[i]);
        ASSERT_NE(visuals, nullptr);
        (visuals->GetComponent<ZP::Player::FaceAnimation>()->*faces[i])();
    }
    // Only the missing material is tested here. Whether a pose or a face looks right is left to
    // the eye, in the PNG.
    ExpectNoMagenta(Shoot("poses"), "the poses");
}

TEST_F(OffscreenRenderCharacterTest, FacesShowUpClose)
{
    Camera& camera = Stage(0, 1.0f, 3.2f);
    struct Look {
        const char* mariachi;
        const char* skin;
    };
    const Look looks[] = {{"tito", "base"}, {"chucho", "poncho"}, {"lupita", "calaverita"}};
    // The runners are kept because their faces are located only after the shot, when the frames
    // run by Shoot have moved the animation on.
    std::vector<ZP::Player::PlayerVisuals*> runners;
    for (int i = 0; i < 3; ++i) {
        runners.push_back(Dress(looks[i].mariachi, looks[i].skin, std::string(ZP::Characters::BaseInstrumentOf(looks[i].mariachi)),
                                {-1.3f + 1.3f * static_cast<float>(i), 0, 0}));
        ASSERT_NE(runners.back(), nullptr);
    }
    Capture::Image image = Shoot("faces");
    ExpectNoMagenta(image, "the faces");
    for (int i = 0; i < 3; ++i) {
        // Dark ink (the eyes) inside the head's outline on screen.
        auto* asset = runners[static_cast<size_t>(i)]->Character()->GetComponent<ZP::Player::CharacterAsset>();
        // Screen points count y upwards from the bottom while the image's rows count down from the
        // top, hence the flip when the pixel is read: screen y 250 is row 400 - 1 - 250 = 149.
        glm::vec3 face = camera.WorldToScreenPoint(asset->Face()->GetTransform().Position());
        int dark = 0;
        // Looks at a box of 50 by 50 pixels around the face's centre. Nothing clamps it, so the
        // camera must keep every face at least 25 pixels inside the frame.
        for (int y = static_cast<int>(face.y) - 25; y < static_cast<int>(face.y) + 25; ++y)
            for (int x = static_cast<int>(face.x) - 25; x < static_cast<int>(face.x) + 25; ++x) {
                const uint8_t* p = &image.Rgb[(static_cast<size_t>(HEIGHT - 1 - y) * WIDTH + x) * 3];
                // A pixel is dark when its three channels add up to less than 150 of 765, an
                // average below 50 each. The comparison adds 1 or 0 to the count.
                dark += p[0] + p[1] + p[2] < 150;
            }
        EXPECT_GT(dark, 40) << looks[i].mariachi << "'s face shows its eyes";
    }
}

TEST_F(OffscreenRenderCharacterTest, EffectsPlayAroundTheRunner)
{
    Stage(0.5f, 0.9f, 6.0f);
    // Uses the runner from the template file, because the one Dress makes has no child but
    // "Character" and this test also looks up "Dust".
    auto* visuals = StageRunner("juanito_enfuego", "trumpet_neon", {0, 0, 0});
    ASSERT_NE(visuals, nullptr);
    GameObject* runner = &visuals->GetGameObject();
    // The trail has to be on before the runner moves, or it would have no path to record.
    visuals->ToggleTrail(true);
    // Moves the runner one small step per frame so the trail gets many points. The arc flattens
    // towards its top: the last step, t = 0.95, puts it at about x 0.4, y 1.2.
    for (int frame = 0; frame < 20; ++frame) {
        float t = static_cast<float>(frame) / 20.0f;
        runner->GetTransform().SetPosition({-1.5f + 2.0f * t, 1.2f * t * (2.0f - t), 0});
        Frames(1);
    }
    // The bursts start after the flight, so only the three frames of Shoot pass before their
    // particles are counted.
    visuals->CreateDust();
    visuals->PlayShock();
    visuals->SetTrampolinePosition({-1.2f, 0, 0});
    visuals->CreateJumpWave();
    visuals->CreateTrampolineJump();
    visuals->CreateImpact({0.4f, 0.6f, 0});
    Capture::Image image = Shoot("effects");
    ExpectNoMagenta(image, "the effects");
    EXPECT_GT(visuals->Trail()->PositionCount(), 5);
    EXPECT_GT(visuals->Shock()->ParticleCount(), 0);
    // The child is found by its name with no null check, so renaming "Dust" in the template breaks
    // this test.
    auto* dust = runner->GetTransform().Find("Dust")->GetGameObject().GetComponent<ParticleSystem>();
    EXPECT_GT(dust->ParticleCount(), 0);
}

TEST_F(OffscreenRenderCharacterTest, RunnersReadAtTheStageCamerasDistance)
{
    Camera& camera = Stage(1.5f, 3.2f, 11.0f);
    camera.FieldOfView = 40;
    // Tilted down by 10 degrees, the view's centre meets the runners' plane at about y 1.3, since
    // 3.2 - 11 * tan(10°) is 1.26.
    camera.GetTransform().SetEulerAngles({10, 0, 0});
    auto* ground = GameObject::Create("Ground");
    // The box is one unit high, so with its centre at -0.5 its top lies at y 0, where the runners'
    // feet and the sampled points are.
    ground->GetTransform().SetPosition({0, -0.5f, 0});
    auto* floor = ground->AddComponent<MeshRenderer>();
    floor->SetPrimitive(PrimitiveType::Box, {30, 1, 3});
    floor->SetSharedMaterial(std::make_shared<Material>("Toon"));
    floor->SetColor(Color(0.93f, 0.72f, 0.45f));
    struct Look {
        const char* look;
        const char* instrument;
        const char* state;
        float x;
    };
    const Look looks[] = {{"tito_base", "guitar_base", "run", -1.5f}, {"lupita_pride", "harp_flores", "run", 1.5f},
                          {"chucho_gold", "vihuela_estrella", "run", 4.5f}};
    std::vector<ZP::Player::PlayerVisuals*> runners;
    for (const Look& l : looks) {
        auto* visuals = StageRunner(l.look, l.instrument, {l.x, 0, 0});
        ASSERT_NE(visuals, nullptr) << l.look;
        visuals->Character()->GetComponent<Animator>()->Play(l.state, 0, 0.25f);
        // What the movement does on the ground every frame.
        visuals->ShadowPlane()->GetGameObject().SetActive(true);
        visuals->ShadowPlane()->SetPosition({l.x, 0, 0});
        runners.push_back(visuals);
    }
    Capture::Image image = Shoot("stage_view");
    ExpectNoMagenta(image, "the stage view");
    for (size_t i = 0; i < runners.size(); ++i) {
        // The shadow darkens the ground beside the feet, compared with open ground.
        auto brightness = [&](glm::vec3 world) {
            // The sum of the three channels, 0 to 765, at the pixel where a world point lands,
            // with the same flip of y as for the faces. The point must be inside the frame.
            glm::vec3 at = camera.WorldToScreenPoint(world);
            const uint8_t* p = &image.Rgb[(static_cast<size_t>(HEIGHT - 1 - static_cast<int>(at.y)) * WIDTH + static_cast<int>(at.x)) * 3];
            return p[0] + p[1] + p[2];
        };
        float x = looks[i].x;
        // For the runner at x -1.5 this compares the ground at -1.4 with the ground at -0.3. Both
        // points share one depth, and the second is still 1.8 away from the next runner. The
        // shadow has to be darker by more than 60 of 765.
        EXPECT_LT(brightness({x + 0.1f, 0, -0.2f}), brightness({x + 1.2f, 0, -0.2f}) - 60) << looks[i].look << " casts a shadow";
    }
}

TEST_F(OffscreenRenderCharacterTest, InstrumentsDrawWithoutMissingParts)
{
    Stage(0, 0.25f, 7.0f);
    auto instruments = ZP::Characters::InstrumentIds();
    for (size_t i = 0; i < instruments.size(); ++i) {
        // Seven instruments fill a row from x -3.6 to 3.6, and each further row lies 0.8 lower.
        // The division is done on whole numbers before the cast, so index 7 starts the second row
        // at x -3.6, y 0.3.
        float x = -3.6f + 1.2f * static_cast<float>(i % 7), y = 1.1f - 0.8f * static_cast<float>(i / 7);
        ASSERT_NE(Place("Instruments/" + std::string(instruments[i]), {x, y, 0}), nullptr);
    }
    ExpectNoMagenta(Shoot("instruments"), "the instruments");
}

} // namespace
