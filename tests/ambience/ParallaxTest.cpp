// The backdrop in the real frame loop: a camera rig and a runner like the stage's, box tiles of
// known width, the camera moved the way a run moves it.
#include "ambience/ParallaxTestSupport.h"

#include "core/GlobalVariables.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Runtime.h"

#include <algorithm>
#include <vector>

using namespace Engine;
using ZP::Ambience::ParallaxController;

namespace {

constexpr float FG_WIDTH = 40.0f;
constexpr float BG_WIDTH = 48.0f; // the lane's spacing is this less the overlap

// Keeps the camera's wrapper a fixed height above the runner, as the stage camera does in a fall.
class FollowRunner : public Behaviour {
    ZP_COMPONENT(FollowRunner, Behaviour)
public:
    Ref<Transform> Runner;
    float Height = 0.6f;
    void Update() override
    {
        if (!Runner) return;
        glm::vec3 position = GetTransform().Position();
        position.y = Runner->Position().y + Height;
        GetTransform().SetPosition(position);
    }
};

ZP_DEFINE_COMPONENT(FollowRunner, "ParallaxTestFollowRunner")

class Parallax : public ZP::Testing::AmbienceTest {
protected:
    ParallaxController& StartWithTiles()
    {
        return StartParallax(Tile("fg", FG_WIDTH), Tile("bg", BG_WIDTH));
    }

    static std::vector<float> Xs(const std::vector<Transform*>& tiles)
    {
        std::vector<float> xs;
        for (Transform* tile : tiles) xs.push_back(tile->LocalPosition().x);
        return xs;
    }

    // Left to right, a width apart, and together reaching at least a width past the container's
    // centre on both sides: wider than any view of the lane.
    static void ExpectCovers(const std::vector<Transform*>& tiles, float width)
    {
        ASSERT_EQ(tiles.size(), 3u);
        for (size_t i = 1; i < tiles.size(); ++i)
            EXPECT_NEAR(tiles[i]->LocalPosition().x - tiles[i - 1]->LocalPosition().x, width, 1e-3f);
        EXPECT_LE(tiles.front()->LocalPosition().x - width * 0.5f, -width + 1e-3f);
        EXPECT_GE(tiles.back()->LocalPosition().x + width * 0.5f, width - 1e-3f);
    }

    void MoveCamera(glm::vec3 by) { Wrapper().SetPosition(Wrapper().Position() + by); }
};

TEST_F(Parallax, StartsAsTwoLanesOfThreeAroundTheCameraAtTheRunnersGround)
{
    ParallaxController& parallax = StartWithTiles();
    EXPECT_EQ(_stage->GetParallax(), &parallax);
    EXPECT_FLOAT_EQ(parallax.ForegroundWidth(), FG_WIDTH);
    EXPECT_FLOAT_EQ(parallax.BackgroundWidth(), BG_WIDTH - ParallaxController::BACKGROUND_OVERLAP);
    const float bg = parallax.BackgroundWidth();
    EXPECT_EQ(Xs(parallax.ForegroundTiles()), (std::vector<float>{-FG_WIDTH, 0.0f, FG_WIDTH}));
    EXPECT_EQ(Xs(parallax.BackgroundTiles()), (std::vector<float>{-bg, 0.0f, bg}));
    EXPECT_FLOAT_EQ(parallax.ForegroundTiles()[0]->LocalPosition().z, ParallaxController::FOREGROUND_Z);
    EXPECT_FLOAT_EQ(parallax.BackgroundTiles()[0]->LocalPosition().z, ParallaxController::BACKGROUND_Z);
    // Local y 0 is the runner's ground: the wrapper's height less its height above the runner.
    EXPECT_NEAR(parallax.GetTransform().Position().y, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(parallax.GetTransform().Position().x, WRAPPER_START.x);
}

TEST_F(Parallax, AStillCameraMovesNoTileEvenOnTheFirstFrame)
{
    // The camera starts away from the world's origin: the first frame must not take its whole
    // position for a movement.
    ParallaxController& parallax = StartWithTiles();
    const auto fg = Xs(parallax.ForegroundTiles());
    const auto bg = Xs(parallax.BackgroundTiles());
    const auto order = parallax.ForegroundTiles();
    Frames(90);
    EXPECT_EQ(Xs(parallax.ForegroundTiles()), fg);
    EXPECT_EQ(Xs(parallax.BackgroundTiles()), bg);
    EXPECT_EQ(parallax.ForegroundTiles(), order);
    EXPECT_NEAR(parallax.GetTransform().Position().y, 0.0f, 1e-5f);
}

TEST_F(Parallax, LayersDriftAtTheirShareOfTheCameraAndWrapAhead)
{
    ParallaxController& parallax = StartWithTiles();
    Transform* firstFg = parallax.ForegroundTiles().front();
    const float step = 5.0f / 60.0f; // the runner's speed
    for (int frame = 0; frame < 60 * 30; ++frame) {
        MoveCamera({step, 0.0f, 0.0f});
        Frames(1);
        ExpectCovers(parallax.ForegroundTiles(), parallax.ForegroundWidth());
        ExpectCovers(parallax.BackgroundTiles(), parallax.BackgroundWidth());
        if (HasFailure()) return;
    }
    // 150 units run: the container kept with the camera, the near layer drifted back by half of
    // that (so its first tile went round to the front), the far one by 30 %.
    EXPECT_NEAR(parallax.GetTransform().Position().x, Wrapper().Position().x, 1e-3f);
    const float run = Wrapper().Position().x - WRAPPER_START.x;
    const float fgDrift = run * ZP::GlobalVariables::PARALLAX_FG_SPEED_MULTIPLIER;
    EXPECT_NE(parallax.ForegroundTiles().front(), firstFg);
    const float fgPhase = std::fmod(parallax.ForegroundTiles()[1]->LocalPosition().x + fgDrift, FG_WIDTH);
    EXPECT_TRUE(std::abs(fgPhase) < 0.05f || std::abs(std::abs(fgPhase) - FG_WIDTH) < 0.05f) << fgPhase;
    const float bgWidth = parallax.BackgroundWidth();
    const float bgDrift = run * ZP::GlobalVariables::PARALLAX_BG_SPEED_MULTIPLIER;
    const float bgPhase = std::fmod(parallax.BackgroundTiles()[1]->LocalPosition().x + bgDrift, bgWidth);
    EXPECT_TRUE(std::abs(bgPhase) < 0.05f || std::abs(std::abs(bgPhase) - bgWidth) < 0.05f) << bgPhase;
}

TEST_F(Parallax, ACameraJumpWiderThanATileStillCoversTheView)
{
    // A continue's rewind flies the camera hundreds of units back; the flight to the plaza and
    // a retry jump it forward.
    ParallaxController& parallax = StartWithTiles();
    for (float jump : {-420.0f, 260.0f, 3.5f * FG_WIDTH / 0.3f, -0.6f * FG_WIDTH}) {
        SCOPED_TRACE(jump);
        MoveCamera({jump, 0.0f, 0.0f});
        Frames(1);
        ExpectCovers(parallax.ForegroundTiles(), parallax.ForegroundWidth());
        ExpectCovers(parallax.BackgroundTiles(), parallax.BackgroundWidth());
    }
}

TEST_F(Parallax, AFastFallKeepsTheBackdropAFixedDistanceAboveTheCamera)
{
    auto* body = _player->AddComponent<Rigidbody>(); // falls under gravity, nothing below
    auto* follow = _wrapper->AddComponent<FollowRunner>();
    follow->Runner = Runner();
    ParallaxController& parallax = StartWithTiles();
    auto gap = [&] { return parallax.GetTransform().Position().y - Wrapper().Position().y; };

    int frames = 0;
    while (gap() <= ParallaxController::FALL_HOLD_DISTANCE && frames < 600) {
        Frames(1);
        ++frames;
    }
    ASSERT_GT(gap(), ParallaxController::FALL_HOLD_DISTANCE) << "the spring never lagged behind the fall";
    ASSERT_LT(body->Velocity().y, ParallaxController::FALL_HOLD_SPEED);
    const float held = gap();
    const float cameraBefore = Wrapper().Position().y;
    for (int frame = 0; frame < 60; ++frame) {
        Frames(1);
        EXPECT_NEAR(gap(), held, 1e-3f);
    }
    EXPECT_LT(Wrapper().Position().y, cameraBefore - 10.0f);

    // Landing: the hold lets go and the spring brings the backdrop down to the runner's ground.
    body->SetUseGravity(false);
    body->SetVelocity(glm::vec3(0.0f));
    Frames(300);
    EXPECT_NEAR(parallax.GetTransform().Position().y, Runner().Position().y, 0.05f);
}

TEST_F(Parallax, TheHeightFollowsOnlyALiveOrRewindingRunner)
{
    ParallaxController& parallax = StartWithTiles();
    _stage->Dead = true;
    MoveCamera({0.0f, -6.0f, 0.0f});
    Frames(120);
    EXPECT_NEAR(parallax.GetTransform().Position().y, 0.0f, 1e-5f);
    // The continue preview pans the camera: the backdrop goes along.
    _stage->Rewinding = true;
    Frames(180);
    EXPECT_NEAR(parallax.GetTransform().Position().y, -6.0f, 0.05f);
}

TEST_F(Parallax, TheFinishApproachReachesThePlazasHeightExactlyAtThePlaza)
{
    ParallaxController& parallax = StartWithTiles();
    const float startHeight = parallax.GetTransform().Position().y;
    const glm::vec3 serenata{103.0f, -4.0f, 0.0f};
    parallax.FinishLineReached(serenata);
    const float distance = serenata.x - Runner().Position().x;
    for (int step = 1; step <= 40; ++step) {
        Runner().SetPosition({3.0f + distance * static_cast<float>(step) / 40.0f, 0.0f, 0.0f});
        Frames(1);
        const float share = static_cast<float>(step) / 40.0f;
        EXPECT_NEAR(parallax.GetTransform().Position().y, startHeight + (serenata.y - startHeight) * share, 1e-4f);
    }
    EXPECT_FLOAT_EQ(parallax.GetTransform().Position().y, serenata.y);
    // Running on past the point does not carry it beyond.
    Runner().SetPosition({serenata.x + 5.0f, 0.0f, 0.0f});
    Frames(1);
    EXPECT_FLOAT_EQ(parallax.GetTransform().Position().y, serenata.y);

    parallax.StopMovement();
    EXPECT_FALSE(parallax.IsMoving());
    EXPECT_EQ(parallax.GetTransform().Position(), glm::vec3(parallax.GetTransform().Position().x, serenata.y, 0.0f));
    const auto fg = Xs(parallax.ForegroundTiles());
    MoveCamera({30.0f, 2.0f, 0.0f});
    Frames(10);
    EXPECT_EQ(Xs(parallax.ForegroundTiles()), fg);
}

TEST_F(Parallax, AFinishAlreadyReachedGoesToThePlazasHeightAtOnce)
{
    ParallaxController& parallax = StartWithTiles();
    parallax.FinishLineReached({Runner().Position().x, 3.0f, 0.0f}); // no way left to cover
    Frames(1);
    EXPECT_FLOAT_EQ(parallax.GetTransform().Position().y, 3.0f);
}

TEST_F(Parallax, ResetBringsTheLanesBackAroundTheCamera)
{
    ParallaxController& parallax = StartWithTiles();
    for (int frame = 0; frame < 200; ++frame) {
        MoveCamera({0.4f, 0.0f, 0.0f});
        Frames(1);
    }
    MoveCamera({0.0f, 3.0f, 0.0f});
    // A retry: the camera snaps back to the start, then the backdrop is reset.
    Wrapper().SetPosition(WRAPPER_START);
    parallax.ResetParallax();
    Frames(2); // the old tiles go at the end of the frame
    EXPECT_EQ(Xs(parallax.ForegroundTiles()), (std::vector<float>{-FG_WIDTH, 0.0f, FG_WIDTH}));
    EXPECT_EQ(parallax.GetTransform().ChildCount(), 6);
    EXPECT_NEAR(parallax.GetTransform().Position().y, 0.0f, 1e-5f);
}

TEST_F(Parallax, ATileWithoutWidthBuildsNoLaneAndSaysSoOnce)
{
    struct Case {
        const char* name;
        GameObject* (*make)();
    };
    const Case cases[] = {
        {"no mesh", [] { return GameObject::Create("flat"); }},
        {"zero width", [] { return Tile("thin", 0.0f); }},
        {"narrower than the overlap", [] { return Tile("sliver", 0.005f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::Capture log;
        ParallaxController& parallax = StartParallax(Tile("fg", FG_WIDTH), c.make());
        for (int frame = 0; frame < 30; ++frame) {
            MoveCamera({2.0f, 0.0f, 0.0f});
            Frames(1);
        }
        parallax.ResetParallax();
        Frames(1);
        EXPECT_TRUE(parallax.BackgroundTiles().empty());
        EXPECT_EQ(parallax.ForegroundTiles().size(), 3u);
        EXPECT_EQ(std::count_if(log.Lines().begin(), log.Lines().end(),
                                [](const std::string& line) { return line.find("has no width") != std::string::npos; }),
                  1);
        GameObject::Find("Parallax")->SetActive(false);
    }
}

TEST_F(Parallax, WithoutTemplatesTheBackdropIsEmpty)
{
    ParallaxController& parallax = StartParallax(nullptr, nullptr);
    MoveCamera({10.0f, 0.0f, 0.0f});
    Frames(5);
    EXPECT_TRUE(parallax.ForegroundTiles().empty());
    EXPECT_TRUE(parallax.BackgroundTiles().empty());
    EXPECT_FLOAT_EQ(parallax.GetTransform().Position().x, Wrapper().Position().x);
}

TEST_F(Parallax, WithoutACameraItSaysSoAndStandsStill)
{
    GameObject::Find("Main Camera")->SetActive(false);
    Log::Capture log;
    ParallaxController& parallax = StartWithTiles();
    const glm::vec3 placed = parallax.GetTransform().Position();
    Frames(5);
    parallax.FinishLineReached({50.0f, 0.0f, 0.0f});
    Frames(5);
    parallax.StopMovement();
    EXPECT_TRUE(log.Contains("no main camera"));
    EXPECT_EQ(parallax.GetTransform().Position().x, placed.x);
}

} // namespace
