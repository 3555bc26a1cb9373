// The backdrop tiles: every ambience's two tiles build cleanly and keep the contract the parallax
// relies on (a root renderer exactly one tile wide, nothing but the sky past the tile's edges,
// the picture at one edge carrying on at the other), and three tiles of each lane cover the
// widest views the stage cameras take wherever the wrap rule leaves them.
#include "ambience/Scenery.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Transform.h"
#include "support/EngineTest.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace Engine;
namespace Scenery = ZP::Ambience::Scenery;

namespace {

constexpr float EDGE = 1e-3f;

struct Tile {
    std::string Path;
    float Width;
    bool Background;
};

std::vector<Tile> AllTiles()
{
    std::vector<Tile> tiles;
    for (std::string_view name : Scenery::AMBIENCE_NAMES) {
        std::string base = std::string(Scenery::SCENERY_PREFIX) + std::string(name);
        tiles.push_back({base + std::string(Scenery::FOREGROUND_SUFFIX), Scenery::FOREGROUND_WIDTH, false});
        tiles.push_back({base + std::string(Scenery::BACKGROUND_SUFFIX), Scenery::BACKGROUND_WIDTH, true});
    }
    return tiles;
}

bool IsSky(const MeshRenderer& renderer) { return renderer.GetGameObject().Name() == "Sky"; }

// A renderer's vertices in its tile's space.
std::vector<glm::vec3> TileVertices(const MeshRenderer& renderer, const GameObject& root)
{
    std::vector<glm::vec3> points;
    if (!renderer.GetMesh()) return points;
    glm::mat4 toTile = glm::inverse(root.GetTransform().LocalToWorldMatrix()) * renderer.GetTransform().LocalToWorldMatrix();
    for (const auto& vertex : renderer.GetMesh()->Vertices) points.push_back(glm::vec3(toTile * glm::vec4(vertex.Position, 1)));
    return points;
}

class SceneryTemplatesTest : public ZP::Testing::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Scenery::RegisterTemplates();
    }
};

TEST_F(SceneryTemplatesTest, EveryTileBuildsCleanlyAndSpansExactlyItsWidth)
{
    for (const Tile& tile : AllTiles()) {
        SCOPED_TRACE(tile.Path);
        Log::Capture log;
        GameObject* root = Resources::Load(tile.Path);
        ASSERT_NE(root, nullptr);
        for (const auto& line : log.Lines()) EXPECT_FALSE(line.starts_with(Log::ERROR_PREFIX)) << line;

        // The parallax reads the tile's width from the root's mesh.
        auto* ground = root->GetComponent<MeshRenderer>();
        ASSERT_NE(ground, nullptr);
        ASSERT_NE(ground->GetMesh(), nullptr);
        const Bounds& bounds = ground->GetMesh()->LocalBounds();
        EXPECT_NEAR(bounds.Size().x * root->GetTransform().LocalScale().x, tile.Width, 1e-4f);
        EXPECT_NEAR(bounds.Center.x, 0.0f, 1e-4f);

        EXPECT_TRUE(root->GetComponentsInChildren<Collider>(true).empty()) << "scenery must never touch the runner";
        bool sky = false;
        float lowest = 0;
        for (Renderer* any : root->GetComponentsInChildren<Renderer>(true)) {
            auto* renderer = dynamic_cast<MeshRenderer*>(any);
            ASSERT_NE(renderer, nullptr) << "only meshes: " << any->GetGameObject().Name();
            EXPECT_EQ(renderer->GetGameObject().Layer(), 0);
            EXPECT_NE(renderer->SharedMaterial()->Shader().Name, "Hidden/Missing") << renderer->GetGameObject().Name();
            // Nothing that would cost a frame: one transform and one renderer per object.
            EXPECT_EQ(renderer->GetGameObject().Components().size(), 2u) << renderer->GetGameObject().Name();
            auto points = TileVertices(*renderer, *root);
            if (IsSky(*renderer)) {
                sky = true;
                EXPECT_FALSE(renderer->SharedMaterial()->IsTransparent()) << "a see-through sky costs a full-screen blend";
                EXPECT_EQ(renderer->SharedMaterial()->Shader().Name, "Unlit");
                for (const auto& p : points) EXPECT_NEAR(p.z, Scenery::SKY_DEPTH, 1e-4f);
                continue;
            }
            for (const auto& p : points) {
                ASSERT_LE(std::abs(p.x), tile.Width * 0.5f + EDGE)
                    << renderer->GetGameObject().Name() << " reaches past the tile";
                lowest = std::min(lowest, p.y);
            }
        }
        EXPECT_EQ(sky, tile.Background) << "the sky belongs to the background, once";
        if (!tile.Background) {
            EXPECT_LE(lowest, Scenery::GROUND_BOTTOM + EDGE) << "the ground must fill pits";
        }
    }
}

TEST_F(SceneryTemplatesTest, EveryTileCarriesOnAtItsLeftEdgeWhereItEndsOnTheRight)
{
    // Per colour, the cut through the scenery at the right edge is the cut at the left edge:
    // the same heights and depths, so neighbouring tiles join without a step.
    auto key = [](const glm::vec3& p) { return glm::vec2(p.y, p.z); };
    // The first point of `from` with no partner in `to`, as text; empty when all have one.
    auto unmatched = [&](const std::vector<glm::vec2>& from, const std::vector<glm::vec2>& to) -> std::string {
        for (const auto& a : from)
            if (std::none_of(to.begin(), to.end(),
                             [&](const glm::vec2& b) { return glm::all(glm::lessThan(glm::abs(a - b), glm::vec2(2e-3f))); }))
                return "y " + std::to_string(a.x) + ", z " + std::to_string(a.y);
        return {};
    };
    for (const Tile& tile : AllTiles()) {
        SCOPED_TRACE(tile.Path);
        GameObject* root = Resources::Load(tile.Path);
        ASSERT_NE(root, nullptr);
        int cut = 0;
        for (MeshRenderer* renderer : root->GetComponentsInChildren<MeshRenderer>(true)) {
            if (IsSky(*renderer)) continue;
            std::vector<glm::vec2> left, right;
            // On the edge itself, where the scenery is cut (not merely close to it).
            for (const auto& p : TileVertices(*renderer, *root)) {
                if (std::abs(p.x + tile.Width * 0.5f) < 1e-5f) left.push_back(key(p));
                if (std::abs(p.x - tile.Width * 0.5f) < 1e-5f) right.push_back(key(p));
            }
            cut += !left.empty();
            EXPECT_EQ(unmatched(left, right), "") << renderer->GetGameObject().Name() << ": a step at the left edge";
            EXPECT_EQ(unmatched(right, left), "") << renderer->GetGameObject().Name() << ": a step at the right edge";
        }
        EXPECT_GT(cut, 0) << "the ground runs from edge to edge";
    }
}

TEST_F(SceneryTemplatesTest, AnUnknownAmbienceIsLoggedAndDrawnAsTheDay)
{
    Log::Capture log;
    GameObject* root = GameObject::Create("tile");
    Scenery::BuildBackground(*root, "Teatime");
    EXPECT_TRUE(log.Contains("Teatime"));
    auto* ground = root->GetComponent<MeshRenderer>();
    ASSERT_NE(ground, nullptr);
    EXPECT_NEAR(ground->GetMesh()->LocalBounds().Size().x, Scenery::BACKGROUND_WIDTH, 1e-4f);
}

// ---- Coverage -------------------------------------------------------------------------------

// The stage's camera rig: the camera's parent ("CameraWrapper") and the camera's local pose.
struct Rig {
    const char* Name;
    glm::vec3 Local;
    glm::vec3 Rotation;
    float FieldOfView;
    glm::vec3 WrapperOffset; // the wrapper's move away from the runner for this pose
};

constexpr Rig RIGS[] = {
    {"farthest zoom", {0, 0, -14.5f}, {-6, 0, 0}, 40, {0, 0, 0}},
    {"start", {0, 0, -11}, {-6, 0, 0}, 40, {0, 0, 0}},
    {"rhythm", {0, 0.4f, -8.5f}, {4, -6, 0}, 42, {1.2f, 1.4f, 0}},
    {"ending", {0, 0.3f, -6}, {3, 0, 0}, 38, {0, 1.1f, 0}},
};

class SceneryCoverageTest : public ZP::Testing::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Scenery::RegisterTemplates();
    }
    void TearDown() override
    {
        Screen::SetSize(1280, 720);
        EngineTest::TearDown();
    }

    // Where the view meets the plane z = depth: its x range and y range.
    static std::pair<glm::vec2, glm::vec2> ViewAt(const Camera& camera, float depth)
    {
        glm::vec2 x(1e9f, -1e9f), y(1e9f, -1e9f);
        for (float u : {0.0f, 1.0f})
            for (float v : {0.0f, 1.0f}) {
                Ray ray = camera.ViewportPointToRay({u, v, 0});
                float t = (depth - ray.Origin.z) / ray.Direction.z;
                glm::vec3 p = ray.GetPoint(t);
                x = {std::min(x[0], p.x), std::max(x[1], p.x)};
                y = {std::min(y[0], p.y), std::max(y[1], p.y)};
            }
        return {x, y};
    }
};

TEST_F(SceneryCoverageTest, ThreeTilesCoverEveryStageViewWhereverTheWrapLeavesThem)
{
    // The wrap keeps a lane's rightmost tile between half a width and one and a half widths
    // right of the container, which stands at the camera's x and the runner's starting height
    // (the wrapper starts 0.6 above it), lagging the camera by up to 15 when the level climbs or falls.
    Screen::SetSize(1680, 720); // 21:9, the widest screen
    GameObject* wrapper = GameObject::Create("CameraWrapper");
    GameObject* eye = GameObject::Create("Main Camera", &wrapper->GetTransform());
    auto* camera = eye->AddComponent<Camera>();
    const float startHeight = 0.6f;

    float fgBottom = 0, skyBottom = 1e9f, skyTop = -1e9f;
    struct Lane {
        const char* Name;
        float Width, Spacing, Z, Near, Far;
    };
    std::vector<Lane> lanes;
    for (const Tile& tile : AllTiles()) {
        GameObject* root = Resources::Load(tile.Path);
        ASSERT_NE(root, nullptr);
        float width = root->GetComponent<MeshRenderer>()->GetMesh()->LocalBounds().Size().x;
        float nearest = 1e9f, farthest = -1e9f;
        for (MeshRenderer* renderer : root->GetComponentsInChildren<MeshRenderer>(true))
            for (const auto& p : TileVertices(*renderer, *root)) {
                nearest = std::min(nearest, p.z);
                farthest = std::max(farthest, p.z);
                if (IsSky(*renderer)) {
                    skyBottom = std::min(skyBottom, p.y);
                    skyTop = std::max(skyTop, p.y);
                } else if (!tile.Background) {
                    fgBottom = std::min(fgBottom, p.y);
                }
            }
        // Lanes as the parallax lays them: foreground tiles one width apart at z 10, the
        // background a hair closer at z 12.
        lanes.push_back(tile.Background ? Lane{"background", width, width - 0.01f, 12, nearest, farthest}
                                        : Lane{"foreground", width, width, 10, nearest, farthest});
    }

    for (const Rig& rig : RIGS)
        for (float lag : {-15.0f, 0.0f, 15.0f}) {
            SCOPED_TRACE(std::string(rig.Name) + ", lag " + std::to_string(lag));
            wrapper->GetTransform().SetPosition(glm::vec3(0, startHeight, 0) + rig.WrapperOffset);
            eye->GetTransform().SetLocalPosition(rig.Local);
            eye->GetTransform().SetLocalEulerAngles(rig.Rotation);
            camera->FieldOfView = rig.FieldOfView;
            const glm::vec3 container(eye->GetTransform().Position().x, wrapper->GetTransform().Position().y - startHeight + lag,
                                      0);
            for (const Lane& lane : lanes)
                for (int step = 0; step <= 20; ++step) {
                    float rightmost = lane.Width * (0.5f + static_cast<float>(step) / 20.0f);
                    float from = container.x + rightmost - 2 * lane.Spacing - lane.Width * 0.5f;
                    float to = container.x + rightmost + lane.Width * 0.5f;
                    for (float depth : {lane.Near, lane.Far}) {
                        auto [x, y] = ViewAt(*camera, container.z + lane.Z + depth);
                        EXPECT_LE(from, x[0]) << lane.Name << " at depth " << depth;
                        EXPECT_GE(to, x[1]) << lane.Name << " at depth " << depth;
                    }
                }
            auto [x, y] = ViewAt(*camera, container.z + 12 + Scenery::SKY_DEPTH);
            EXPECT_LE(container.y + skyBottom, y[0]) << "the sky ends above the bottom of the view";
            EXPECT_GE(container.y + skyTop, y[1]) << "the sky ends below the top of the view";
            auto [fx, fy] = ViewAt(*camera, container.z + 10);
            EXPECT_LE(container.y + fgBottom, fy[0]) << "the ground ends above the bottom of the view";
        }
}

} // namespace
