// Pieces snap to the grid on the frame they were moved, and the block's entry and exit points
// follow its pieces.
#include "creator/CreatorBlock.h"
#include "creator/CreatorTestSupport.h"
#include "creator/DynablockEditor.h"
#include "creator/DynablockInfo.h"

#include <gtest/gtest.h>

using namespace ZP;
using Engine::Json;

namespace {

// Moves pieces by hand, runs frames and checks that they land on the grid, then checks that a
// block's entry and exit points follow its ground. Snapping is tested on a block without a
// DynablockEditor, so it does not depend on one. The editor is tested alone, fed through
// CheckBlock, and then in a whole block, where it writes its points into DynablockInfo.
class SnappingTest : public Testing::CreatorTest {};

// Positions round to whole columns and to rows of 0.74: y = 1.0 is 1.35 rows and becomes 0.74,
// while y = -0.4 is -0.54 rows and becomes -0.74. A ground scale of 0.3 would round to 0 and is
// held at 1 so the piece cannot vanish. For the slope, 3 beats 2 in size and the minus sign stays,
// giving (-3, 3).
TEST_F(SnappingTest, PiecesSnapToCellsAndWholeScales)
{
    struct Case {
        const char* What;
        Json Piece;
        glm::vec3 Position, Scale;       // moved to
        glm::vec3 SnappedPosition, SnappedScale;
    };
    const std::vector<Case> cases = {
        {"flat ground, scale x rounding to 0", Testing::Ground(0, 0, 3, 1), {3.4f, 1.0f, 0.5f}, {0.3f, 2.6f, 2},
         {3, 0.74f, 0}, {1, 3, 1}},
        {"platform keeps one row", Testing::Platform(0, 0, 2), {-1.6f, -0.4f, 0}, {2.4f, 3, 1}, {-2, -0.74f, 0}, {2, 1, 1}},
        {"slope takes the larger side, keeping its direction", Testing::Slope(0, 0, 1), {0, 0, 0}, {-2, 3, 1},
         {0, 0, 0}, {-3, 3, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Engine::GameObject& piece = Wave(Json::array({c.Piece}))->GetTransform().GetChild(0)->GetChild(0)->GetGameObject();
        // The piece lives through one frame before it is moved, so the next frame sees a change to
        // a running piece and not its first placement.
        Frames(1);
        piece.GetTransform().SetLocalPosition(c.Position);
        piece.GetTransform().SetLocalScale(c.Scale);
        piece.GetTransform().SetLocalEulerAngles({0, 0, 15});
        Frames(1);
        const glm::vec3 p = piece.GetTransform().LocalPosition();
        const glm::vec3 s = piece.GetTransform().LocalScale();
        EXPECT_NEAR(p.x, c.SnappedPosition.x, 1e-5f);
        EXPECT_NEAR(p.y, c.SnappedPosition.y, 1e-5f);
        EXPECT_EQ(p.z, 0.0f);
        EXPECT_EQ(s, c.SnappedScale);
        EXPECT_NEAR(piece.GetTransform().LocalEulerAngles().z, 0.0f, 1e-4f);
    }
}

// All three pieces end at x = 10: 7 + 3, 8 + 2 and 9 + 1. The grounds tie, and the higher top,
// 2.22, wins over 1.48; the platform at 4.44 would win if it counted.
TEST_F(SnappingTest, ExitPointTakesTheHigherGroundEndingThereAndNeverAPlatform)
{
    using Creator::BlockType;
    using Creator::GroundType;
    const Creator::CreatorBlockDataStruct low{"low", {7, 1.48f, 0}, {3, 1, 1}, GroundType::flat, BlockType::ground};
    const Creator::CreatorBlockDataStruct high{"high", {8, 2.22f, 0}, {2, 2, 1}, GroundType::flat, BlockType::ground};
    const Creator::CreatorBlockDataStruct platform{"platform", {9, 4.44f, 0}, {1, 1, 1}, GroundType::flat, BlockType::platform};
    // Both orders must give the same points, so the tie cannot be settled by whichever ground came
    // last. Each order gets a new editor because CheckBlock builds up its points from call to
    // call.
    for (const auto& order : {std::vector{low, high, platform}, std::vector{high, low, platform}}) {
        auto* editor = Engine::GameObject::Create("Block")->AddComponent<Dynablocks::DynablockEditor>();
        for (const auto& piece : order) editor->CheckBlock(piece);
        ASSERT_TRUE(editor->EndPoint());
        EXPECT_EQ(*editor->EndPoint(), glm::vec3(10, 2.22f, 0));
        EXPECT_EQ(*editor->StartPoint(), glm::vec3(7, 1.48f, 0));
    }
}

TEST_F(SnappingTest, MovingAPieceRewritesTheBlocksPoints)
{
    const Json document = {{"name", "Block"},
                           {"components", {{{"type", "DynablockInfo"}}, {{"type", "DynablockEditor"}}}},
                           {"children", {Testing::Slope(0, 0, 1), Testing::Ground(2, 0.74f, 4)}}};
    Engine::GameObject* block = Engine::Prefab::Build(document, "block");
    auto* info = block->GetComponent<Dynablocks::DynablockInfo>();
    Frames(2);
    // A rising slope enters at its foot; the ground leaves at its top right corner.
    EXPECT_EQ(info->StartPosition, glm::vec3(0, 0, 0));
    EXPECT_EQ(info->EndPosition, glm::vec3(6, 0.74f, 0));
    // The ground now ends at 2 + 6 = 8. Nothing calls the editor here; it has to notice the new
    // scale by itself within the frames that follow.
    block->GetTransform().GetChild(1)->SetLocalScale({6, 1, 1});
    Frames(2);
    EXPECT_EQ(info->EndPosition, glm::vec3(8, 0.74f, 0));
}

} // namespace
