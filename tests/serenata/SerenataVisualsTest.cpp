// The serenata's set in the real frame loop: the "Serenata/Set" template (or a copy of its
// document with other ambience and block lists), started with a bare controller that never
// runs, the scenery rebuilt as the waves rebuild it, the lanes scrolled frame by frame.
#include "ambience/SunsetFxController.h"
#include "core/Boot.h"
#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "core/StageAmbience.h"
#include "gameplay/player/CharacterAsset.h"
#include "gameplay/player/InstrumentAsset.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Capture.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneManager.h"
#include "serenata/SerenataController.h"
#include "serenata/SerenataParallax.h"
#include "serenata/SerenataVisuals.h"
#include "support/GameTest.h"
#include "support/OffscreenVideo.h"

#include <filesystem>
#include <string>
#include <vector>

using namespace Engine;
using ZP::Serenata::SerenataController;
using ZP::Serenata::SerenataParallax;
using ZP::Serenata::SerenataVisuals;

namespace {

// Used both to look the document up and as the label given to Prefab::Build, so an edited copy is
// still built under the authored set's name.
constexpr const char* SET = "Serenata/Set";

// Two ways in: BuildSet instantiates the set without starting it, StartSet also hands it a
// controller and runs the frames around that. Tests that edit the lists pass them by pointer,
// where null keeps the authored list and an empty vector replaces it with nothing.
class SerenataSet : public ZP::Testing::GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        ZP::RegisterScenes(); // templates and materials, as the boot makes them
    }
    void TearDown() override
    {
        // The scenes registered in SetUp are dropped before the base fixture tears down, so they
        // do not carry over into the next test.
        SceneManager::ClearRegistrations();
        GameTest::TearDown();
    }

    // The controller the set reports to, on an inactive object: it never starts a run.
    SerenataController& BareController()
    {
        GameObject* holder = GameObject::Create("Serenata");
        // Deactivated before the component is added: the other way round the controller would join
        // an active object and could begin its own start-up.
        holder->SetActive(false);
        return *holder->AddComponent<SerenataController>();
    }

    // The set as authored, or with its ambience and front-block lists replaced.
    static SerenataVisuals& BuildSet(const std::vector<std::string>* ambiences = nullptr,
                                     const std::vector<std::string>* blocks = nullptr)
    {
        // The lists are swapped in the JSON before anything is built, so the set reads them as if
        // they had been authored that way. The fields are those of the first component in the
        // document, which has to stay the SerenataVisuals for the replacement to reach it.
        auto document = Resources::ReadDocument(SET);
        EXPECT_TRUE(document.has_value());
        Json& fields = (*document)["components"][0];
        // Turns paths into resource references: {"Ambience/Day"} becomes [{"resource":
        // "Ambience/Day"}]. Starting from an explicit array makes no paths come out as an empty
        // list.
        auto resources = [](const std::vector<std::string>& paths) {
            Json list = Json::array();
            for (const std::string& path : paths) list.push_back({{"resource", path}});
            return list;
        };
        if (ambiences) fields["_ambiences"] = resources(*ambiences);
        if (blocks) fields["_frontBlocks"] = resources(*blocks);
        GameObject* set = Prefab::Build(*document, SET);
        EXPECT_NE(set, nullptr);
        return *set->GetComponent<SerenataVisuals>();
    }

    // One frame passes between building and StartUp and another after it, so a test receives the
    // set with its first scenery already chosen and settled. LastAmbience is therefore valid
    // before the test's first CreateScenario.
    SerenataVisuals& StartSet(const std::vector<std::string>* ambiences = nullptr,
                              const std::vector<std::string>* blocks = nullptr)
    {
        SerenataVisuals& visuals = BuildSet(ambiences, blocks);
        Frames(1);
        visuals.StartUp(BareController());
        Frames(1);
        return visuals;
    }

    // Counts the captured lines that begin with the error prefix; other log lines do not affect
    // the result. The capture has to exist before the set is started if start-up errors are to be
    // counted.
    static size_t Errors(const Log::Capture& log)
    {
        size_t count = 0;
        for (const std::string& line : log.Lines())
            if (line.starts_with(Log::ERROR_PREFIX)) ++count;
        return count;
    }
};

TEST_F(SerenataSet, TwoAmbiencesAlternateEveryWaveAndEachSetsItsLook)
{
    const std::vector<std::string> ambiences = {"Ambience/Day", "Ambience/Night"};
    SerenataVisuals& visuals = StartSet(&ambiences);
    SerenataParallax* parallax = visuals.Parallax();
    ASSERT_NE(parallax, nullptr);
    int last = visuals.LastAmbience();
    // Start-up has already picked one of the two, and either is accepted. The loop below depends
    // on this range, because 1 - last swaps 0 and 1 and nothing else.
    ASSERT_TRUE(last == 0 || last == 1);
    for (int wave = 0; wave < 12; ++wave) {
        visuals.CreateScenario();
        Frames(1);
        // With two entries, not repeating the last one means strict alternation. Twelve waves make
        // luck unlikely: an even pick with no memory would pass about once in 4096 runs.
        ASSERT_EQ(visuals.LastAmbience(), 1 - last) << "wave " << wave;
        last = visuals.LastAmbience();
        // The same asset is loaded again by index and its templates are compared by pointer, so
        // the parallax must hold the very objects that this ambience refers to.
        const auto* look = Resources::Load<ZP::Stage::StageAmbience>(ambiences[static_cast<size_t>(last)]);
        ASSERT_NE(look, nullptr);
        EXPECT_EQ(RenderSettings::AmbientLight(), look->ambientColor);
        EXPECT_EQ(parallax->ForegroundTemplate(), look->foreGround.Get());
        EXPECT_EQ(parallax->BackgroundTemplate(), look->backGround.Get());
        // The front blocks come from the set's own list, not from the ambience, so there is
        // nothing in the look to compare them with.
        EXPECT_NE(parallax->FrontBlocksTemplate(), nullptr);
    }
}

TEST_F(SerenataSet, OneAmbienceRepeatsAndNoneKeepsTheLookWithOneLogLine)
{
    // Expected is the index LastAmbience must report after each rebuild, with -1 when there was
    // nothing to choose. ErrorLines covers the whole case, start-up included.
    struct Case {
        const char* Name;
        std::vector<std::string> Ambiences;
        int Expected;
        size_t ErrorLines;
    };
    const Case cases[] = {{"one", {"Ambience/Dusk"}, 0, 0}, {"none", {}, -1, 1}};
    const std::vector<std::string> noBlocks;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ResetWorld();
        // Opened before StartSet so that anything start-up logs is in the count.
        Log::Capture log;
        // A recognisable colour set before the start. With no ambience it must still be there
        // after all the rebuilds, which shows that the look was left alone and not reset to a
        // default.
        RenderSettings::SetAmbientLight(Color(0.1f, 0.2f, 0.3f));
        SerenataVisuals& visuals = StartSet(&c.Ambiences, &noBlocks);
        for (int wave = 0; wave < 5; ++wave) {
            visuals.CreateScenario();
            Frames(1);
            EXPECT_EQ(visuals.LastAmbience(), c.Expected);
        }
        EXPECT_TRUE(visuals.Ready);
        // For "none" this is one line in total over the start and five rebuilds, so the complaint
        // must not be repeated with each wave.
        EXPECT_EQ(Errors(log), c.ErrorLines);
        EXPECT_TRUE(visuals.Parallax()->FrontBlockCopies().empty()) << "no blocks configured, no front lane";
        if (c.Expected < 0) {
            EXPECT_EQ(RenderSettings::AmbientLight(), Color(0.1f, 0.2f, 0.3f));
        }
    }
}

TEST_F(SerenataSet, TheSunsetHangsItsRaysOnTheRaysHolderOnlyWhileItLasts)
{
    const std::vector<std::string> ambiences = {"Ambience/Sunset", "Ambience/Day"};
    SerenataVisuals& visuals = StartSet(&ambiences);
    Transform* rays = visuals.GetGameObject().GetTransform().Find("RaysHolder");
    ASSERT_NE(rays, nullptr);
    for (int wave = 0; wave < 4; ++wave) {
        // Checked before the rebuild, so the first pass looks at the scenery made by start-up. As
        // the two ambiences alternate, four passes see the sunset twice whichever came first: the
        // rays must go away with the day and come back as a single child, not pile up.
        const bool sunset = visuals.LastAmbience() == 0;
        EXPECT_EQ(rays->ChildCount(), sunset ? 1 : 0) << "wave " << wave;
        if (sunset) {
            EXPECT_NE(rays->GetGameObject().GetComponentInChildren<ZP::Ambience::SunsetFxController>(true), nullptr);
        }
        visuals.CreateScenario();
        Frames(1);
    }
}

// The character ---------------------------------------------------------------------------------

TEST_F(SerenataSet, TheMariachiWearsTheSavedSkinAndInstrumentAndRunsInPlace)
{
    // The choices are stored before the set starts, since start-up is where the model and the
    // instrument are made from them.
    ZP::GameMaster& master = ZP::GameUtilities::GetGameMaster();
    master.SetCharacter("pedro");
    master.SetSkin("poncho", true, "");
    master.SetInstrument("violin_rosa", true, "");
    SerenataVisuals& visuals = StartSet();

    EXPECT_TRUE(visuals.Ready);
    GameObject* model = visuals.Character();
    ASSERT_NE(model, nullptr);
    auto* asset = model->GetComponent<ZP::Player::CharacterAsset>();
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->Mariachi, "pedro");
    // The model is identified by name: character "pedro" with skin "poncho" must give the same
    // name as the resource pedro_poncho.
    EXPECT_EQ(Resources::Load("Characters/pedro_poncho")->Name(), model->Name());
    GameObject* instrument = visuals.Instrument();
    ASSERT_NE(instrument, nullptr);
    EXPECT_EQ(instrument->Name(), Resources::Load("Instruments/violin_rosa")->Name());
    // The instrument hangs from the holder named by the character's own asset, and the bow below
    // from a second one, so both follow whichever model is loaded.
    EXPECT_EQ(instrument->GetTransform().Parent(), asset->InstrumentHolder.Get());
    auto* info = instrument->GetComponent<ZP::Player::InstrumentAsset>();
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->offHand.Get(), nullptr) << "the violin comes with its bow";
    ASSERT_NE(visuals.Offhand(), nullptr);
    EXPECT_EQ(visuals.Offhand()->GetTransform().Parent(), asset->OffhandHolder.Get());
    // The head position is where the hat is held. The coin burst is placed from this point.
    EXPECT_EQ(visuals.CharacterHeadPosition(), asset->SombreroHolder->Position());

    Animator* animator = visuals.CharacterAnimator();
    ASSERT_NE(animator, nullptr);
    EXPECT_TRUE(animator->GetBool("isGrounded"));
    // ToggleMovement starts the run and the parallax together, ToggleRun then stops the run while
    // the lanes go on, and FreezeVisuals halts both by disabling the animator. The half seconds
    // leave the animator time to finish its transition before the state name is read.
    visuals.ToggleMovement(true);
    RunSeconds(0.5);
    EXPECT_TRUE(animator->GetBool("isRunPlaying"));
    EXPECT_TRUE(animator->GetCurrentStateInfo(0).IsName("run_in_place"));
    EXPECT_TRUE(visuals.Parallax()->IsMoving());
    visuals.ToggleRun(false);
    RunSeconds(0.5);
    EXPECT_TRUE(animator->GetCurrentStateInfo(0).IsName("idle"));
    EXPECT_TRUE(visuals.Parallax()->IsMoving()) << "the run alone stops";
    visuals.FreezeVisuals();
    EXPECT_FALSE(animator->IsEnabled());
    EXPECT_FALSE(visuals.Parallax()->IsMoving());
}

TEST_F(SerenataSet, ASetThatCannotShowTheMariachiStillReportsReady)
{
    // Built by hand because BuildSet can only replace the two lists, while this case removes the
    // reference to the character's holder.
    auto document = Resources::ReadDocument(SET);
    ASSERT_TRUE(document.has_value());
    (*document)["components"][0].erase("CharacterHolder");
    GameObject* set = Prefab::Build(*document, SET);
    ASSERT_NE(set, nullptr);
    auto& visuals = *set->GetComponent<SerenataVisuals>();
    Log::Capture log;
    visuals.StartUp(BareController());
    // Read straight after StartUp with no frame in between, so Ready has to be set within the call
    // even on this path. Anything waiting for the flag would otherwise wait for good.
    EXPECT_TRUE(visuals.Ready);
    EXPECT_EQ(visuals.Character(), nullptr);
    EXPECT_TRUE(log.Contains("the waves play without the mariachi"));
    visuals.ToggleMovement(true); // nothing to animate: no harm
    // With no character there is no hat holder to ask, so the head position itself must also cope
    // with the empty set.
    visuals.CreateGainCoins(visuals.CharacterHeadPosition());
    visuals.PlayParticles();
    // A few frames run so that work left over from the calls above is exercised too, not just the
    // calls themselves.
    Frames(3);
}

// The parallax -----------------------------------------------------------------------------------

class SerenataLanes : public ZP::Testing::GameTest {
protected:
    // With STEP these give distances that can be followed by hand. The front blocks move 0.5 and
    // the foreground 0.25 a frame, which add up exactly in floats and can be compared with ==. The
    // background's 0.15 has no exact binary form, so its checks use tolerances or wide bounds.
    static constexpr float FG_WIDTH = 20.0f;
    static constexpr float BG_WIDTH = 30.0f;
    static constexpr float STEP = 0.1f; // seconds per frame: 0.5 units at speed 5

    // A tile whose root mesh spans `width`, as the backdrop's contract asks.
    static GameObject* Tile(const std::string& name, float width)
    {
        // The tile is left inactive as a template, so its width has to be found from the mesh
        // without the object being active.
        GameObject* tile = GameObject::Create(name);
        tile->AddComponent<MeshRenderer>()->SetPrimitive(PrimitiveType::Box, {width, 1, 1});
        tile->SetActive(false);
        return tile;
    }

    SerenataParallax& Parallax()
    {
        GameObject* holder = GameObject::Create("Parallax");
        auto* parallax = holder->AddComponent<SerenataParallax>();
        Frames(1);
        return *parallax;
    }

    // Keeps the order of the list, which runs from left to right even after a wrap: the copy that
    // jumps to the right end also moves to the back. Hence front() is the leftmost copy and back()
    // the rightmost.
    static std::vector<float> Xs(const std::vector<Transform*>& copies)
    {
        std::vector<float> xs;
        for (Transform* copy : copies) xs.push_back(copy->LocalPosition().x);
        return xs;
    }
};

TEST_F(SerenataLanes, ACopyWrapsExactlyWhenTheRightmostPassesHalfAWidthLeftOfTheCentre)
{
    SerenataParallax& parallax = Parallax();
    // The block has no mesh, yet its copies stand 12 apart: the front lane uses a fixed spacing,
    // while the other two are spaced by the measured width of their tile.
    parallax.CreateScenario(Tile("fg", FG_WIDTH), Tile("bg", BG_WIDTH), GameObject::Create("block"));
    EXPECT_EQ(Xs(parallax.FrontBlockCopies()), (std::vector<float>{-12, 0, 12}));
    EXPECT_EQ(Xs(parallax.ForegroundCopies()), (std::vector<float>{-FG_WIDTH, 0, FG_WIDTH}));
    EXPECT_FLOAT_EQ(parallax.ForegroundCopies()[0]->LocalPosition().z, SerenataParallax::FOREGROUND_Z);
    EXPECT_FLOAT_EQ(parallax.BackgroundCopies()[0]->LocalPosition().z, SerenataParallax::BACKGROUND_Z);
    EXPECT_FLOAT_EQ(parallax.FrontBlockCopies()[0]->LocalPosition().z, SerenataParallax::FRONT_BLOCKS_Z);

    Frames(5, STEP);
    EXPECT_EQ(Xs(parallax.FrontBlockCopies()), (std::vector<float>{-12, 0, 12})) << "still until it moves";
    parallax.ToggleScenarioMovement(true);
    // Front blocks move 0.5 a frame: after 12 frames the rightmost stands at 6, half a width.
    Frames(12, STEP);
    // The rightmost copy stands exactly on the limit and nothing has wrapped yet, so the
    // comparison must be strict.
    EXPECT_EQ(Xs(parallax.FrontBlockCopies()), (std::vector<float>{-18, -6, 6}));
    Frames(1, STEP);
    // At frame 13 the copies reach -18.5, -6.5 and 5.5. Now 5.5 is below 6, so the leftmost is
    // placed one width beyond the rightmost, at 5.5 + 12 = 17.5. Measuring from the neighbour
    // keeps the spacing free of gaps.
    EXPECT_EQ(Xs(parallax.FrontBlockCopies()), (std::vector<float>{-6.5f, 5.5f, 17.5f}));
    // The foreground moves at half that: its rightmost reaches half its width after 40 frames.
    Frames(27, STEP);
    // 12 + 1 + 27 = 40 frames at 0.25 make 10 units, again exactly on the limit with no wrap.
    EXPECT_EQ(Xs(parallax.ForegroundCopies()), (std::vector<float>{-30, -10, 10}));
    Frames(1, STEP);
    // One frame later the rightmost is at 9.75, so the copy at -30.25 goes to 9.75 + 20 = 29.75.
    EXPECT_EQ(Xs(parallax.ForegroundCopies()), (std::vector<float>{-10.25f, 9.75f, 29.75f}));
    // The background at 0.3: 0.15 a frame, half its width after 100 frames.
    Frames(58, STEP);
    // After 99 frames the background has moved 14.85, leaving its rightmost at 15.15, just short
    // of the wrap at 15. Frame 100 lands on the limit itself, where rounding could decide either
    // way, so the test steps over it.
    EXPECT_GE(parallax.BackgroundCopies().back()->LocalPosition().x, BG_WIDTH * 0.5f - 1e-3f);
    EXPECT_LT(parallax.BackgroundCopies().front()->LocalPosition().x, -BG_WIDTH);
    Frames(2, STEP);
    // At frame 101 the rightmost had come to 14.85, so the leftmost was moved to 44.85. The former
    // middle copy, now at -15.15, leads the list.
    EXPECT_GT(parallax.BackgroundCopies().back()->LocalPosition().x, BG_WIDTH);
    EXPECT_NEAR(parallax.BackgroundCopies().front()->LocalPosition().x, -15.15f, 1e-3f);

    parallax.ToggleScenarioMovement(false);
    // Stopping must hold the lanes where they are, not return them to their starting places.
    const std::vector<float> stopped = Xs(parallax.FrontBlockCopies());
    Frames(10, STEP);
    EXPECT_EQ(Xs(parallax.FrontBlockCopies()), stopped);
}

TEST_F(SerenataLanes, RebuildingLeavesExactlyThreeCopiesPerLane)
{
    SerenataParallax& parallax = Parallax();
    GameObject* fg = Tile("fg", FG_WIDTH);
    GameObject* bg = Tile("bg", BG_WIDTH);
    GameObject* block = GameObject::Create("block");
    block->SetActive(false);
    parallax.ToggleScenarioMovement(true);
    for (int wave = 0; wave < 4; ++wave) {
        parallax.CreateScenario(fg, bg, block);
        // Three half-second frames at speed 5 amount to 7.5 units, beyond the 6 at which a front
        // copy wraps, so rebuilds are also tried on lanes whose order has changed.
        Frames(3, 0.5f);
        // Removing one foreground copy leaves 8 children for this wave. The next rebuild then
        // starts from a lane with a gone copy and must still end with 9.
        if (wave == 1) Destroy(parallax.ForegroundCopies()[1]->GetGameObject()); // a lane no longer whole
        Frames(1);
        EXPECT_EQ(parallax.GetTransform().ChildCount(), wave == 1 ? 8 : 9) << "wave " << wave;
    }
    parallax.CreateScenario(fg, bg, block);
    // The old copies are counted after a frame, once their removal has gone through.
    Frames(1);
    EXPECT_EQ(parallax.GetTransform().ChildCount(), 9);
    EXPECT_EQ(parallax.ForegroundCopies().size(), 3u);
    EXPECT_EQ(parallax.BackgroundCopies().size(), 3u);
    EXPECT_EQ(parallax.FrontBlockCopies().size(), 3u);
}

TEST_F(SerenataLanes, LanesWithoutTemplateOrWidthStayEmptyAndTheOthersStillScroll)
{
    SerenataParallax& parallax = Parallax();
    Log::Capture log;
    GameObject* flat = GameObject::Create("flat"); // no mesh: no width
    flat->SetActive(false);
    // Covers both reasons for an empty lane at once: a template without width in the foreground,
    // and no template at all in the other two.
    parallax.CreateScenario(flat, nullptr, nullptr);
    parallax.ToggleScenarioMovement(true);
    Frames(30, STEP);
    EXPECT_EQ(parallax.GetTransform().ChildCount(), 0);
    EXPECT_TRUE(log.Contains("has no width"));

    parallax.CreateScenario(nullptr, Tile("bg", BG_WIDTH), nullptr);
    // Movement is not switched on again after this second CreateScenario, so the wrap also shows
    // that the setting outlives a rebuild. 101 frames at 0.15 make 15.15 units, just past half of
    // the 30 wide tile.
    Frames(101, STEP);
    EXPECT_EQ(parallax.BackgroundCopies().size(), 3u);
    EXPECT_GT(parallax.BackgroundCopies().back()->LocalPosition().x, BG_WIDTH) << "the one lane wrapped";
    EXPECT_EQ(parallax.GetTransform().ChildCount(), 3);
}

// Real frames ----------------------------------------------------------------------------------

class OffscreenRenderSerenataSetTest : public ZP::Testing::OffscreenVideoTest<SerenataSet> {};

int CountNear(const Capture::Image& image, Color color, int tolerance)
{
    int count = 0;
    for (size_t i = 0; i + 2 < image.Rgb.size(); i += 3)
        if (std::abs(image.Rgb[i] - color.r * 255) <= tolerance && std::abs(image.Rgb[i + 1] - color.g * 255) <= tolerance &&
            std::abs(image.Rgb[i + 2] - color.b * 255) <= tolerance)
            ++count;
    return count;
}

TEST_F(OffscreenRenderSerenataSetTest, TheMariachiRunsLeftOfCentreBeforeAFullScenery)
{
    // 16:9, a tall phone (19.5:9) and a tablet (4:3), each ambience of the set in turn.
    struct View {
        const char* Name;
        int Width;
        int Height;
    };
    const View views[] = {{"16x9", 1280, 720}, {"19x9", 1560, 720}, {"4x3", 960, 720}};
    for (const View& view : views) {
        // The previous size is shut down before the next one starts, and the world is reset after
        // that, so the set is built anew for the new screen shape.
        ZP::Testing::StopOffscreenVideo();
        if (!ZP::Testing::StartOffscreenVideo(view.Width, view.Height)) GTEST_SKIP() << ZP::Testing::NO_OFFSCREEN_GL;
        ResetWorld();
        SerenataVisuals& visuals = StartSet();
        Camera* camera = visuals.MainCamera();
        ASSERT_NE(camera, nullptr);
        // Any gap between or beside the tiles lets this colour through, which turns a hole in the
        // scenery into pixels that can be counted.
        camera->BackgroundColor = Color(0.0f, 1.0f, 0.0f); // a green no scenery uses
        visuals.ToggleMovement(true);
        for (int wave = 0; wave < 3; ++wave) {
            SCOPED_TRACE(std::string(view.Name) + " wave " + std::to_string(wave));
            visuals.CreateScenario();
            RunSeconds(1.3);
            visuals.PlayParticles();
            visuals.CreateGainCoins(visuals.CharacterHeadPosition());
            // Looked up before any further frame runs, while the new burst is still the last child
            // and has not had time to move.
            const std::vector<Transform*> underCamera = camera->GetTransform().Children();
            ASSERT_FALSE(underCamera.empty()) << "the coin burst hangs under the camera";
            EXPECT_NEAR(glm::distance(underCamera.back()->Position(), visuals.CharacterHeadPosition() + glm::vec3(-0.221f, 0.11f, 0)),
                        0.0f, 1e-3f);
            Frames(6);
            Capture::Image image = Capture::Frame();
            // Written before the colour and position checks, so a picture that fails them is on
            // disk to be looked at. The ambience is part of the name because which one a wave gets
            // is not fixed by the test.
            Capture::WritePng(image, std::filesystem::temp_directory_path() /
                                         ("zp_serenata_set_" + std::string(view.Name) + "_" + std::to_string(wave) + "_ambience" +
                                          std::to_string(visuals.LastAmbience()) + ".png"));
            EXPECT_EQ(CountNear(image, Color(0, 1, 0), 6), 0) << "the camera's clear colour shows through";
            EXPECT_EQ(CountNear(image, Color(1, 0, 1), 8), 0) << "something draws with the missing material";
            // Head and feet on screen, left of the centre where the lanes begin.
            const glm::vec3 head = camera->WorldToScreenPoint(visuals.CharacterHeadPosition());
            // The model's own origin stands for the feet. At 1280 x 720 both points must lie
            // between 128 and 537.6 across, left of the centre at 640, and between 72 and 504 in
            // height.
            const glm::vec3 feet = camera->WorldToScreenPoint(visuals.Character()->GetTransform().Position());
            for (const glm::vec3& point : {head, feet}) {
                EXPECT_GT(point.x, view.Width * 0.1f);
                EXPECT_LT(point.x, view.Width * 0.42f);
                EXPECT_GT(point.y, view.Height * 0.1f);
                EXPECT_LT(point.y, view.Height * 0.7f);
            }
        }
    }
}

} // namespace
