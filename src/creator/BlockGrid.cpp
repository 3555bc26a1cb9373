/*
 * Measures the tagged pieces, shoots one ray down the middle of each column and keeps the hits as
 * a sparse map of cells, which is then walked to build runs and markers. RainCheck must come
 * first, because it sets the origin, row and column counts and cell map that GridCheck reads;
 * GridCheck in turn fills the list that RenderSchematics draws. The cells carry a Processed flag
 * that keeps them out of a second run, so another GridCheck needs a fresh scan before it can find
 * runs again.
 */
#include "creator/BlockGrid.h"

#include "creator/CreatorValues.h"
#include "gameplay/stage/FlagController.h"
#include "gameplay/stage/ProgressPoint.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/physics/Physics.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace ZP::Creator {

namespace {
constexpr float W = CreatorValues::WIDTH;
constexpr float H = CreatorValues::HEIGHT;
constexpr const char* PIECE_TAG = "CreatorBlock";
} // namespace

// The theme is held as a bare pointer, so it must outlive the grid.
BlockGrid::BlockGrid(GridRules rules, const BlocksTheme* theme) : _rules(std::move(rules)), _theme(theme) {}

BlockGrid::~BlockGrid() = default;

// Rows count downwards from the top of the box: a higher y means a lower world position.
glm::vec3 BlockGrid::CellAnchor(int x, int y) const
{
    return {_initPoint.x + W * static_cast<float>(x), _initPoint.y - H * static_cast<float>(y), _initPoint.z};
}

std::shared_ptr<Quadrant> BlockGrid::Find(int x, int y) const
{
    auto found = _quadrants.find(QuadrantKey(x, y));
    return found == _quadrants.end() ? nullptr : found->second;
}

// Works in two passes, since the box that places the rays is known only after every piece is
// measured, and the rays can hit only pieces that already have colliders.
void BlockGrid::RainCheck(Engine::Transform& pieceParent)
{
    std::vector<IBlock*> pieces;
    // Stays empty until the first renderer is met, so the box is not stretched to the world
    // origin. A piece without a renderer still joins the scan but does not widen the box.
    std::optional<Engine::Bounds> box;
    for (Engine::GameObject* object : Engine::GameObject::FindGameObjectsWithTag(PIECE_TAG)) {
        IBlock* piece = _rules.PieceOf ? _rules.PieceOf(*object) : nullptr;
        if (!piece) {
            Engine::Log::Error("\"{}\" is tagged {} but has no piece component; left out of the grid", object->Name(),
                               PIECE_TAG);
            continue;
        }
        if (_rules.CreateCollider) _rules.CreateCollider(*piece);
        if (auto* renderer = object->GetComponent<Engine::MeshRenderer>()) {
            const Engine::Bounds bounds = renderer->WorldBounds();
            if (box) box->Encapsulate(bounds);
            else box = bounds;
        }
        object->GetTransform().SetParent(&pieceParent, true);
        pieces.push_back(piece);
    }

    _quadrants.clear();
    _rows = 0;
    // No pieces: a zero-size box, no columns and no cells.
    const glm::vec3 min = box ? box->Min() : glm::vec3(0.0f);
    const glm::vec3 max = box ? box->Max() : glm::vec3(0.0f);
    // Rounding absorbs float noise: a width of 11.9999 gives 12 columns, where a plain cast would
    // lose the last one.
    _columns = Engine::Mathf::RoundToInt(max.x - min.x);
    _initPoint = {min.x, max.y, 0.0f};

    const glm::vec3 down = -pieceParent.Up();
    // The ray starts RAY_LIFT above the box, so the same amount is added for it to reach the
    // bottom.
    const float length = (max.y - min.y) + RAY_LIFT;
    for (int x = 0; x < _columns; ++x) {
        // Half a cell in from the column's left edge keeps the ray off the borders shared with its
        // neighbours.
        const glm::vec3 origin{min.x + 0.5f * W + W * static_cast<float>(x), max.y + RAY_LIFT, 0.0f};
        std::vector<std::shared_ptr<Quadrant>> cells;
        for (const Engine::RaycastHit& hit :
             Engine::Physics::RaycastAll(origin, down, length, Engine::Physics::ALL_LAYERS, Engine::QueryTriggerInteraction::Ignore)) {
            Engine::GameObject* object = hit.Object();
            // The rays test every layer, so hits on anything that is not a piece are dropped here.
            IBlock* piece = object && _rules.PieceOf ? _rules.PieceOf(*object) : nullptr;
            if (!piece) continue;
            // The lift is part of the distance: a top two rows down gives 2H + 0.01, which floors
            // to row 2 even if noise takes a little off.
            const int row = static_cast<int>(std::floor(hit.Distance / H));
            cells.push_back(std::make_shared<Quadrant>(x, row, *piece, hit.Point));
        }
        // The loop below stops at the first ground, so the cells must run from the top down.
        std::stable_sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a->Y < b->Y; });
        for (const auto& cell : cells) {
            _quadrants[QuadrantKey(cell->X, cell->Y)] = cell;
            int depth = cell->Y;
            // A slope also counts its height: row 2 with a y scale of 3 gives a depth of 5.
            if (cell->IsSlope) depth += Engine::Mathf::RoundToInt(cell->Scale().y);
            _rows = std::max(_rows, depth);
            // Nothing under the first ground is seen.
            if (cell->IsGround) break;
        }
    }
    // The one extra turns the deepest row index into a count: a depth of 4 with 5 spare rows gives
    // 10 rows, 0 to 9.
    _rows += _rules.MinVerticalBlocks + 1;

    // Comes last because the rule may destroy the pieces, and the rays above need them.
    for (IBlock* piece : pieces)
        if (_rules.AfterScan) _rules.AfterScan(*piece);
}

void BlockGrid::GridCheck(Engine::GameObject& output, Engine::Transform& blocks)
{
    _hasStart = false;
    _hasFinish = false;
    _schematics.clear();
    _markers = {};
    // Left to right, so a run is met at its leftmost cell first; top down, so the highest cell of
    // an end column gets the marker.
    for (int x = 0; x < _columns; ++x)
        for (int y = 0; y < _rows; ++y)
            if (auto cell = Find(x, y)) {
                QuadProcessing(cell, x, y, blocks, nullptr);
                CheckAndCreateMarkers(*cell, x, y, output);
            }
}

bool BlockGrid::JoinsRun(const Quadrant& quad, const Quadrant& neighbour) const
{
    if (neighbour.GetBlockType() != quad.GetBlockType() || neighbour.GetGroundType() != quad.GetGroundType()) return false;
    const bool quadSlope = quad.GetGroundType() == GroundType::slope;
    const bool neighbourSlope = neighbour.GetGroundType() == GroundType::slope;
    if (!neighbourSlope || !quadSlope) return true;
    // Flat cells join across separate pieces, but slope cells join only within one piece that
    // leans one way, so two slopes side by side stay two runs.
    return CreatorValues::SameSign(static_cast<int>(quad.Scale().x), static_cast<int>(neighbour.Scale().x)) &&
           quad.SamePiece(neighbour);
}

// Walks right along the row instead of recursing, so a long run costs no stack.
std::shared_ptr<Quadrant> BlockGrid::QuadProcessing(const std::shared_ptr<Quadrant>& quad, int x, int y,
                                                    Engine::Transform& output, AssetSchematic* schematic)
{
    // A cell already taken into a run from its left ends here, which lets GridCheck call this for
    // every cell.
    if (quad->Processed) return quad;
    quad->Processed = true;
    std::unique_ptr<AssetSchematic> made;
    if (!schematic) {
        made = std::make_unique<AssetSchematic>(CellAnchor(x, y), quad, output, *this);
        schematic = made.get();
    }
    std::shared_ptr<Quadrant> at = quad;
    for (int column = x + 1;; ++column) {
        auto neighbour = Find(column, y);
        // Compares with the last cell joined, not the first. A gap, a taken cell or an unlike one
        // ends the run.
        if (!neighbour || neighbour->Processed || !JoinsRun(*at, *neighbour)) break;
        neighbour->Processed = true;
        glm::vec3 size = schematic->Size();
        size.x += 1.0f;
        schematic->SetSize(size);
        at = neighbour;
    }
    // Only a run started here is stored; a schematic passed in stays with the caller.
    if (made) _schematics.push_back(std::move(made));
    return quad;
}

void BlockGrid::CheckAndCreateMarkers(const Quadrant& quad, int x, int y, Engine::GameObject& output)
{
    const bool first = x == 0;
    const bool last = x == _columns - 1;
    if (!first && !last) return;
    const glm::vec3 anchor = CellAnchor(x, y);
    float py = anchor.y;
    const bool slope = quad.GetGroundType() == GroundType::slope;
    // One cell never gets both markers: in a grid one column wide the top cell takes "Start" and a
    // second cell below it would take "Finish".
    if (first && !_hasStart) {
        // A rising slope enters at its low end, its height below the cell's top.
        if (slope && quad.Scale().x > 0.0f) py -= quad.Scale().y * H;
        _markers[0] = CreateMarker("Start", {anchor.x, py, anchor.z}, output.GetTransform());
        _hasStart = true;
    } else if (!_hasFinish && last) {
        if (slope && quad.Scale().x < 0.0f) py -= quad.Scale().y * H;
        Engine::GameObject* finish = CreateMarker("Finish", {anchor.x + _rules.FinishOffset, py, anchor.z}, output.GetTransform());
        finish->AddComponent<Stage::ProgressPointFinish>();
        _markers[1] = finish;
        _hasFinish = true;
    }
}

Engine::GameObject* BlockGrid::CreateMarker(std::string_view name, const glm::vec3& position, Engine::Transform& parent)
{
    Engine::GameObject* marker = Engine::GameObject::Create(std::string(name));
    marker->SetTag(std::string(name));
    // Placed in world space before parenting, and the parent then keeps that placement, so the
    // parent's own offset does not shift the marker.
    marker->GetTransform().SetPosition(position);
    marker->GetTransform().SetParent(&parent, true);
    return marker;
}

void BlockGrid::RenderSchematics()
{
    for (const auto& schematic : _schematics) schematic->Render();
}

} // namespace ZP::Creator
