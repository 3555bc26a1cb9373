#pragma once
// The block creator's preview: the same grid steps as an endless wave over the "CreatorBlock"
// pieces in the scene, dressed with `_theme` into a new "Creator Result" object. The pieces
// are kept (their colliders go) under this object, which is then switched off.
#include "creator/BlockGrid.h"
#include "creator/IBuilder.h"
#include "platform/scene/Component.h"

#include <array>
#include <memory>

namespace ZP::Creator {

class BlocksTheme;

class CreatorManager : public Engine::Behaviour, public IBuilder {
    ZP_COMPONENT(CreatorManager, Engine::Behaviour)
public:
    // [0] "Start", [1] "Finish" of the last preview.
    std::array<Engine::Ref<Engine::GameObject>, 2> Markers;

    void SetTheme(BlocksTheme* theme) { _theme = theme; }
    // The result root, or null when there is no theme.
    Engine::GameObject* ApplyTheme();
    // The grid of the last preview (null before the first).
    const BlockGrid* Grid() const { return _grid.get(); }

    int GetPreBlocks() const override { return _preHorizontalBlocks; }
    const BlocksTheme* GetTheme() const override { return _theme.Get(); }
    int GetRows() const override { return _grid ? _grid->GetRows() : 0; }
    int GetColumns() const override { return _grid ? _grid->GetColumns() : 0; }
    const QuadrantMap& GetQuadrants() const override;

    void Reflect(Engine::Reflector& r) override;

private:
    int _preHorizontalBlocks = 5;
    int _minVerticalBlocks = 5;
    Engine::Ref<BlocksTheme> _theme;
    std::unique_ptr<BlockGrid> _grid;
};

} // namespace ZP::Creator
