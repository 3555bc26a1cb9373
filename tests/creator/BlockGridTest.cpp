// The grid an endless wave is measured on: cells from one ray per column, runs of like cells,
// the "Start" and "Finish" markers and the column count; and the creator's twin of it.
#include "creator/CreatorManager.h"
#include "creator/CreatorTestSupport.h"
#include "creator/EndlessVisualBuilder.h"
#include "creator/CreatorBlock.h"
#include "gameplay/stage/FlagController.h"
#include "gameplay/stage/ProgressPoint.h"
#include "platform/core/Log.h"
#include "platform/scene/Runtime.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ZP;
using Engine::Json;
using Testing::Ground;
using Testing::Platform;
using Testing::Slope;

namespace {

// Builds small waves from hand-written pieces, scans them with an EndlessVisualBuilder or a
// CreatorManager, and reads back the cells, runs, markers and column count. The endless builder
// scans in its constructor, so the wave has to be complete before the builder is made. Cells are
// keyed "column_row", counted from the left and from the top, with rows 0.74 high. Tests that
// build several waves call ResetWorld and then SetUp between them, which also loads a new Theme.
class BlockGridTest : public Testing::CreatorTest {
protected:
    // Widths of the runs in the row, left to right, as (first column, width).
    static std::vector<std::pair<int, int>> RunsInRow(const Creator::BlockGrid& grid, int row)
    {
        std::vector<std::pair<int, int>> runs;
        // The result keeps the order of Schematics(), and callers compare the whole list, so that
        // order matters too. A run belongs to the row of its first cell; one that starts in
        // another row and reaches into this one is left out.
        for (const auto& s : grid.Schematics())
            if (s->FirstCell().Y == row) runs.emplace_back(s->FirstCell().X, static_cast<int>(s->Size().x));
        return runs;
    }
};

// The tops lie at 2.22, 0 and -2.22. With rows of 0.74 the middle ground starts 2.22 / 0.74 = 3
// rows under the platform, hence the key "0_3".
TEST_F(BlockGridTest, PlatformAndTheGroundUnderItAreRecordedButNothingBelowTheGround)
{
    Engine::GameObject* wave = Wave(Json::array({Platform(0, 2.22f), Ground(0, 0, 1, 2), Ground(0, -2.22f)}));
    Dynablocks::EndlessVisualBuilder builder(*wave, *Theme, 1);
    const auto& cells = builder.GetQuadrants();
    ASSERT_TRUE(cells.contains("0_0"));
    EXPECT_EQ(cells.at("0_0")->GetBlockType(), Creator::BlockType::platform);
    ASSERT_TRUE(cells.contains("0_3"));
    EXPECT_TRUE(cells.at("0_3")->IsGround);
    EXPECT_EQ(cells.size(), 2u) << "the second ground, below the first, is not seen";
    EXPECT_EQ(builder.GetRows(), 3 + 5 + 1);
}

// A slope of m > 0 is placed by its low end, covers 2m columns and rises m rows. So Slope(1, 0, 1)
// fills columns 1 and 2 with its top at 0.74, level with the ground before it, which puts both in
// row 0. Two equal slopes in a line have like cells but come from different pieces, so the run
// breaks at column 2.
TEST_F(BlockGridTest, RunsJoinOnlyLikeCellsAndSlopesOfOnePiece)
{
    struct Case {
        const char* What;
        Json Pieces;
        std::vector<std::pair<int, int>> Runs; // in row 0
    };
    const std::vector<Case> cases = {
        {"two flat grounds side by side", Json::array({Ground(0, 0), Ground(1, 0), Ground(2, 0)}), {{0, 3}}},
        {"flat ground then a ground slope", Json::array({Ground(0, 0.74f), Slope(1, 0, 1)}), {{0, 1}, {1, 2}}},
        {"flat ground then a platform", Json::array({Ground(0, 0), Platform(1, 0)}), {{0, 1}, {1, 1}}},
        {"one slope piece", Json::array({Slope(0, 0, 2)}), {{0, 4}}},
        {"two slope pieces rising alike", Json::array({Slope(0, 0, 1), Slope(2, 0, 1)}), {{0, 2}, {2, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        ResetWorld();
        // SetUp has to follow the reset because Theme is a plain pointer to a component in the
        // world just cleared.
        SetUp();
        Engine::GameObject* wave = Wave(c.Pieces);
        Dynablocks::EndlessVisualBuilder builder(*wave, *Theme, 2);
        EXPECT_EQ(RunsInRow(builder, 0), c.Runs);
    }
}

TEST_F(BlockGridTest, MarkersSitOnTheFirstAndLastColumns)
{
    // A rising slope first: "Start" at its low end, one slope height below the cell's top.
    Engine::GameObject* wave = Wave(Json::array({Slope(0, 0, 1), Ground(2, 0.74f, 18)}));
    Dynablocks::EndlessVisualBuilder builder(*wave, *Theme, 1);
    // Two columns of slope and 18 of ground. The expected place of "Finish" is worked out from the
    // last column being 19, so a wrong count ends the test here.
    ASSERT_EQ(builder.GetColumns(), 20);
    auto* start = builder.Markers()[0].Get();
    auto* finish = builder.Markers()[1].Get();
    ASSERT_NE(start, nullptr);
    ASSERT_NE(finish, nullptr);
    EXPECT_TRUE(start->CompareTag("Start"));
    EXPECT_NEAR(start->GetTransform().Position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(start->GetTransform().Position().y, 0.0f, 1e-4f);
    // Endless: 17 units left of the last column's left edge, with the finish line on it.
    EXPECT_NEAR(finish->GetTransform().Position().x, 19.0f - 17.0f, 1e-4f);
    EXPECT_NEAR(finish->GetTransform().Position().y, 0.74f, 1e-4f);
    EXPECT_NE(finish->GetComponent<Stage::ProgressPointFinish>(), nullptr);
    EXPECT_EQ(start->GetTransform().Parent(), &wave->GetTransform());
}

// Ground of width 8 fills columns 0 to 7, so "Finish" belongs at 7 + 1 = 8, the right edge of the
// last column.
TEST_F(BlockGridTest, TheCreatorPutsFinishOneUnitPastTheLastColumnAndKeepsItsPieces)
{
    Engine::GameObject* block = Wave(Json::array({Ground(0, 0, 8)}));
    auto* creator = Engine::GameObject::Create("Creator")->AddComponent<Creator::CreatorManager>();
    creator->SetTheme(Theme);
    Engine::GameObject* result = creator->ApplyTheme();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->Name(), "Creator Result");
    EXPECT_NE(result->GetTransform().Find("Blocks"), nullptr);
    ASSERT_TRUE(creator->Markers[1]);
    EXPECT_NEAR(creator->Markers[1]->GetTransform().Position().x, 7.0f + 1.0f, 1e-4f);
    EXPECT_EQ(creator->GetPreBlocks(), 5);
    // The creator is inactive from here on, which is why the search for its pieces passes true to
    // include inactive objects.
    EXPECT_FALSE(creator->GetGameObject().ActiveSelf());
    Frames(1);
    // The pieces stay (under the switched-off creator), without their scan colliders.
    auto pieces = creator->GetGameObject().GetComponentsInChildren<Creator::CreatorBlock>(true);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0]->Collider(), nullptr);
    EXPECT_NE(block, nullptr);
}

// Both widths are exact in binary, so they are true ties. Rounding halves up would turn 12.5 into
// 13, and dropping the fraction would turn 13.5 into 13; the pair together rules out both.
TEST_F(BlockGridTest, ColumnsAreTheBoxWidthRoundedTiesToEven)
{
    for (auto [width, columns] : {std::pair{12.5f, 12}, std::pair{13.5f, 14}}) {
        SCOPED_TRACE(width);
        ResetWorld();
        SetUp();
        Engine::GameObject* wave = Wave(Json::array({Ground(0, 0, width)}));
        Dynablocks::EndlessVisualBuilder builder(*wave, *Theme, 1);
        EXPECT_EQ(builder.GetColumns(), columns);
    }
}

TEST_F(BlockGridTest, EndlessBuilderDestroysBlocksAndPiecesAndKeepsInteractives)
{
    Json pieces = Json::array({Ground(0, 0, 6)});
    pieces.push_back({{"name", "Thorns"}, {"tag", "Interactive"}, {"position", {3, 0.5f, 0}}});
    Engine::GameObject* wave = Wave(pieces);
    Dynablocks::EndlessVisualBuilder builder(*wave, *Theme, 1);
    // The removed objects are looked for after a frame, when their destruction has taken effect.
    // The builder's own runs must outlast them, as the Schematics() check shows.
    Frames(1);
    EXPECT_EQ(wave->GetTransform().Find("Block"), nullptr);
    EXPECT_TRUE(Engine::GameObject::FindGameObjectsWithTag("CreatorBlock").empty());
    Engine::Transform* thorns = wave->GetTransform().Find("Interactives/Thorns");
    ASSERT_NE(thorns, nullptr);
    // Thorns gets a new parent, yet its world position has to stay where the wave's author put it.
    EXPECT_NEAR(thorns->Position().x, 3.0f, 1e-4f);
    EXPECT_EQ(builder.Schematics().size(), 1u);
    EXPECT_NE(wave->GetTransform().Find("Blocks/horizontal: 0_0"), nullptr);
}

TEST_F(BlockGridTest, NoPiecesOrAnEmptyEdgeColumnGiveNoRunsOrMarkersAndNoCrash)
{
    // The wave still has its block, only without children, so there is nothing to measure and no
    // column to put a marker on.
    Engine::GameObject* empty = Wave(Json::array());
    Dynablocks::EndlessVisualBuilder nothing(*empty, *Theme, 1);
    EXPECT_EQ(nothing.GetColumns(), 0);
    EXPECT_TRUE(nothing.Schematics().empty());
    EXPECT_FALSE(nothing.Markers()[0]);
    EXPECT_FALSE(nothing.Markers()[1]);

    ResetWorld();
    SetUp();
    // A sliver at the left edge that the column's ray passes by: no cell there, no "Start".
    Engine::GameObject* wave = Wave(Json::array({Ground(0, 0, 0.4f), Ground(1, 0, 3)}));
    Dynablocks::EndlessVisualBuilder builder(*wave, *Theme, 1);
    // The box spans 0 to 4 with the sliver included, so column 0 counts even though its ray finds
    // nothing. The empty edge costs that side's marker alone.
    EXPECT_EQ(builder.GetColumns(), 4);
    EXPECT_FALSE(builder.Markers()[0]);
    EXPECT_TRUE(builder.Markers()[1]);
}

// 600 pieces of 5 units give 3000 like cells in one row. Joining them with one nested call per
// cell would go thousands of calls deep and could exhaust the stack.
TEST_F(BlockGridTest, AVeryLongRunIsJoinedWithoutRecursion)
{
    // As long as the longest waves, in pieces of an ordinary size.
    Json pieces = Json::array();
    for (int i = 0; i < 600; ++i) pieces.push_back(Ground(5.0f * static_cast<float>(i), 0, 5));
    Engine::GameObject* wave = Wave(pieces);
    Dynablocks::EndlessVisualBuilder builder(*wave, *Theme, 2);
    ASSERT_EQ(builder.Schematics().size(), 1u);
    EXPECT_EQ(builder.Schematics()[0]->Size().x, 3000.0f);
}

} // namespace
