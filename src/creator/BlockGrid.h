#pragma once
// The grid builder's steps, shared by the endless wave builder (EndlessVisualBuilder) and the
// block creator's preview (CreatorManager): scan the "CreatorBlock" pieces column by column
// into cells, join like cells of a row into runs, place the "Start" and "Finish" markers and
// dress every run with the theme. GridRules holds what the two builders do differently.
#include "creator/AssetSchematic.h"
#include "creator/IBuilder.h"

#include <glm/vec3.hpp>

#include <array>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace Engine {
class GameObject;
class Transform;
} // namespace Engine

namespace ZP::Creator {

struct GridRules {
    // The piece on a scanned object; null leaves the object (and every ray hit on it) out.
    std::function<IBlock*(Engine::GameObject&)> PieceOf;
    // Gives the piece its scan collider.
    std::function<void(IBlock&)> CreateCollider;
    // After the scan: the endless builder destroys the pieces, the creator keeps them.
    std::function<void(IBlock&)> AfterScan;
    // "Finish" sits this far right of the last column's left edge.
    float FinishOffset = 0.0f;
    int PreBlocks = 0;
    int MinVerticalBlocks = 5;
};

class BlockGrid : public IBuilder {
public:
    static constexpr float RAY_LIFT = 0.01f;

    BlockGrid(GridRules rules, const BlocksTheme* theme);
    ~BlockGrid() override;

    // Scan: every active "CreatorBlock" piece gets a collider and goes under `pieceParent`
    // (world placement kept); one ray per column records its cells.
    void RainCheck(Engine::Transform& pieceParent);
    // Runs and markers: markers go under `output`, runs under `blocks`.
    void GridCheck(Engine::GameObject& output, Engine::Transform& blocks);
    // Marks the cell and joins it and the like cells to its right into one run.
    std::shared_ptr<Quadrant> QuadProcessing(const std::shared_ptr<Quadrant>& quad, int x, int y, Engine::Transform& output,
                                             AssetSchematic* schematic);
    void CheckAndCreateMarkers(const Quadrant& quad, int x, int y, Engine::GameObject& output);
    static Engine::GameObject* CreateMarker(std::string_view name, const glm::vec3& position, Engine::Transform& parent);
    // Dresses every run, in the order they were found.
    void RenderSchematics();

    // The top-left corner of cell (x, y).
    glm::vec3 CellAnchor(int x, int y) const;
    const glm::vec3& InitPoint() const { return _initPoint; }
    // [0] "Start", [1] "Finish"; empty where the first or last column has no cell.
    const std::array<Engine::Ref<Engine::GameObject>, 2>& Markers() const { return _markers; }
    const std::vector<std::unique_ptr<AssetSchematic>>& Schematics() const { return _schematics; }

    int GetPreBlocks() const override { return _rules.PreBlocks; }
    const BlocksTheme* GetTheme() const override { return _theme; }
    int GetRows() const override { return _rows; }
    int GetColumns() const override { return _columns; }
    const QuadrantMap& GetQuadrants() const override { return _quadrants; }

private:
    bool JoinsRun(const Quadrant& quad, const Quadrant& neighbour) const;
    std::shared_ptr<Quadrant> Find(int x, int y) const;

    GridRules _rules;
    const BlocksTheme* _theme = nullptr;
    bool _hasStart = false;
    bool _hasFinish = false;
    int _rows = 0;
    int _columns = 0;
    glm::vec3 _initPoint{0.0f};
    std::array<Engine::Ref<Engine::GameObject>, 2> _markers;
    std::vector<std::unique_ptr<AssetSchematic>> _schematics;
    QuadrantMap _quadrants;
};

} // namespace ZP::Creator
