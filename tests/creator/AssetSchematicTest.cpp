// How a run is dressed: pieces counted by the theme template they were copied from.
#include "creator/CreatorTestSupport.h"
#include "creator/EndlessVisualBuilder.h"
#include "platform/physics/Collider.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace ZP;
using Engine::Json;
using Testing::Ground;
using Testing::Platform;
using Testing::Slope;

namespace {

// Reads the result back from the object tree: the builder puts each run under Blocks in the wave,
// with its theme pieces below `visuals` and its collider beside them. The two numbers in a run's
// name are its column and its depth in rows of 0.74, so ground at column 0 and height -0.74 is
// "horizontal: 0_1".
class AssetSchematicTest : public Testing::CreatorTest {
protected:
    // Theme pieces directly under `parent`, by name.
    static std::map<std::string, int> Pieces(const Engine::Transform& parent)
    {
        // Looks at direct children only, so parts inside a copied piece are not counted. Comparing
        // the whole map therefore also fails on a piece that should not be there.
        std::map<std::string, int> count;
        for (Engine::Transform* child : parent.Children()) ++count[child->GetGameObject().Name()];
        return count;
    }
    static Engine::Transform* Visuals(Engine::GameObject& wave, const std::string& run)
    {
        // Null when the run was not built, so callers assert on it before use.
        return wave.GetTransform().Find("Blocks/" + run + "/visuals");
    }
    static std::vector<Engine::Transform*> Named(const Engine::Transform& parent, const std::string& name)
    {
        std::vector<Engine::Transform*> found;
        for (Engine::Transform* child : parent.Children())
            if (child->GetGameObject().Name() == name) found.push_back(child);
        return found;
    }
};

TEST_F(AssetSchematicTest, OneCellInTheFirstColumnGetsThePreBlocks)
{
    Engine::GameObject* wave = Wave(Json::array({Ground(0, 0)}));
    // The last argument matters: with 1 this run at column 0 gets pre-blocks, while the slope
    // test, also at column 0, passes 2 and counts no large pieces.
    Dynablocks::EndlessVisualBuilder builder(*wave, *Theme, 1);
    ASSERT_EQ(builder.GetPreBlocks(), 6);
    Engine::Transform* visuals = Visuals(*wave, "horizontal: 0_0");
    ASSERT_NE(visuals, nullptr);
    // Six pre-blocks are two large pieces; the run's own single cell has no group.
    EXPECT_EQ(Pieces(*visuals), (std::map<std::string, int>{{"horizontalLarge", 2}, {"horizontalSmall", 1}, {"fillerSquare", 2}}));
    const int rows = builder.GetRows();
    bool preFiller = false;
    // Both fillers share a name, so the one under the pre-blocks is told apart by its scale: 6
    // wide and as tall as the builder's rows. It starts at x = -6 and so ends where the run
    // begins.
    for (Engine::Transform* filler : Named(*visuals, "fillerSquare"))
        if (filler->LocalScale() == glm::vec3(6.0f, static_cast<float>(rows), 1.0f)) {
            preFiller = true;
            EXPECT_NEAR(filler->LocalPosition().x, -6.0f, 1e-5f);
        }
    EXPECT_TRUE(preFiller);
    // The surface collider covers the pre-blocks too.
    auto* collider = wave->GetTransform().Find("Blocks/horizontal: 0_0/collider");
    ASSERT_NE(collider, nullptr);
    auto* box = collider->GetGameObject().GetComponent<Engine::BoxCollider>();
    // Six pre-blocks and one cell make 7. Centred at 3.5 - 6 = -2.5, the box spans x from -6 to 1.
    EXPECT_NEAR(box->Size().x, 7.0f, 1e-5f);
    EXPECT_NEAR(box->Center().x, 3.5f - 6.0f, 1e-5f);
    EXPECT_EQ(collider->GetGameObject().Layer(), 8);
}

TEST_F(AssetSchematicTest, FourCellsInTheMiddleGetOneLargePieceAndWallsDownToLowerGround)
{
    // The middle run covers columns 2 to 5, with its neighbours two rows lower (2 * 0.74 = 1.48).
    // Its walls are named by the columns of its ends, 2 and 2 + 4 = 6.
    Engine::GameObject* wave = Wave(Json::array({Ground(0, -1.48f, 2), Ground(2, 0, 4), Ground(6, -1.48f, 2)}));
    Dynablocks::EndlessVisualBuilder builder(*wave, *Theme, 2);
    Engine::Transform* visuals = Visuals(*wave, "horizontal: 2_0");
    ASSERT_NE(visuals, nullptr);
    EXPECT_EQ(Pieces(*visuals), (std::map<std::string, int>{{"horizontalLarge", 1}, {"fillerSquare", 1}}));
    // Lower ground on both sides: a wall at each end, capped, reaching down to it (one open row).
    for (const char* wall : {"Blocks/vertical: 2_0/visuals", "Blocks/vertical: 6_0/visuals"}) {
        SCOPED_TRACE(wall);
        Engine::Transform* wallVisuals = wave->GetTransform().Find(wall);
        ASSERT_NE(wallVisuals, nullptr);
        // Indexing the temporary map gives 0 for a piece that is absent, so a missing cap shows as
        // a wrong count.
        EXPECT_EQ(Pieces(*wallVisuals)["horizontalCornerOut"], 1);
        EXPECT_EQ(Pieces(*wallVisuals)["verticalSmall"], 2);
    }
    EXPECT_EQ(Named(*wave->GetTransform().Find("Blocks/vertical: 6_0/visuals"), "horizontalCornerOut")[0]->LocalScale().x, -1.0f)
        << "flipped at the right end";
}

TEST_F(AssetSchematicTest, ASlopeOfWidthFourHasTwoSteps)
{
    // The slope rises two rows over four columns, so each step is two columns long and one row
    // high.
    Engine::GameObject* wave = Wave(Json::array({Slope(0, 0, 2)}));
    Dynablocks::EndlessVisualBuilder builder(*wave, *Theme, 2);
    ASSERT_EQ(builder.Schematics().size(), 1u);
    EXPECT_EQ(builder.Schematics()[0]->Size().y, 2.0f);
    Engine::Transform* visuals = Visuals(*wave, "horizontal: 0_0");
    ASSERT_NE(visuals, nullptr);
    // A middle piece comes with each step, but the top piece only with the first and the bottom
    // piece only with the second.
    EXPECT_EQ(Pieces(*visuals), (std::map<std::string, int>{
                                    {"fillerSlope", 1}, {"slopeMiddle", 2}, {"slopeTop", 1}, {"slopeBottom", 1}, {"fillerSquare", 1}}));
    // First step: middle and top at the low end; second: bottom and middle one step up.
    auto top = Named(*visuals, "slopeTop");
    auto bottom = Named(*visuals, "slopeBottom");
    // The first step sits at the foot, two rows down at -1.48. The second starts two columns on
    // and one row up: -1.48 + 0.74 = -0.74.
    EXPECT_EQ(top[0]->LocalPosition(), glm::vec3(0.0f, -1.48f, 0.0f));
    EXPECT_NEAR(bottom[0]->LocalPosition().x, 2.0f, 1e-5f);
    EXPECT_NEAR(bottom[0]->LocalPosition().y, -0.74f, 1e-5f);
    // The collider lies along the slope, its low end at the slope's foot.
    auto* collider = wave->GetTransform().Find("Blocks/horizontal: 0_0/collider");
    ASSERT_NE(collider, nullptr);
    // The tolerance is tight enough to tell this angle from the arctangent of 1.48 / 4, about
    // 20.30 degrees, which would fail here.
    EXPECT_NEAR(collider->LocalEulerAngles().z, 20.3333f, 1e-3f);
    EXPECT_NEAR(collider->LocalPosition().y, -1.48f, 1e-5f);
}

TEST_F(AssetSchematicTest, AStepUpGetsACornerInAndTheStepDownAWallWithACap)
{
    // The left run is a row lower than the right one, which meets it at the joint.
    Engine::GameObject* wave = Wave(Json::array({Ground(0, -0.74f, 3, 2), Ground(3, 0, 3, 3)}));
    Dynablocks::EndlessVisualBuilder builder(*wave, *Theme, 2);
    Engine::Transform* low = Visuals(*wave, "horizontal: 0_1");
    ASSERT_NE(low, nullptr);
    auto corners = Named(*low, "horizontalCornerIn");
    ASSERT_EQ(corners.size(), 1u);
    // The low run covers columns 0 to 2 and meets the higher one at x = 3; the corner sits half a
    // cell before that joint.
    EXPECT_NEAR(corners[0]->LocalPosition().x, 3.0f - 0.5f, 1e-5f);
    // The wall belongs to the higher run, so it carries that run's first column, 3, and the cap is
    // on its upper side.
    Engine::Transform* wall = wave->GetTransform().Find("Blocks/vertical: 3_0/visuals");
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(Pieces(*wall)["horizontalCornerOut"], 1);
}

TEST_F(AssetSchematicTest, AThemeWithMissingPiecesSkipsThem)
{
    // Emptied before the builder is made, since building happens in its constructor.
    Theme->horizontalLarge.Reset();
    Theme->fillerSquare.Reset();
    // Eight cells are plenty for a large piece, as four already get one with the full theme, so
    // its absence comes from the theme and not from the width.
    Engine::GameObject* wave = Wave(Json::array({Ground(0, 0, 8)}));
    Dynablocks::EndlessVisualBuilder builder(*wave, *Theme, 2);
    Engine::Transform* visuals = Visuals(*wave, "horizontal: 0_0");
    ASSERT_NE(visuals, nullptr);
    EXPECT_EQ(Pieces(*visuals).count("horizontalLarge"), 0u);
    EXPECT_EQ(Pieces(*visuals).count("fillerSquare"), 0u);
    // Small pieces are still placed, so a missing template leaves out its own pieces without
    // stopping the rest of the run.
    EXPECT_GT(Pieces(*visuals)["horizontalSmall"], 0);
}

} // namespace
