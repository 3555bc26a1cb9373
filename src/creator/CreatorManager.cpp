/*
 * Builds a themed preview from the creator pieces in the scene. ApplyTheme fills in the rules for
 * a new BlockGrid, runs its steps in order into a fresh result object and keeps the grid, which
 * the row, column and quadrant getters then read.
 */
#include "creator/CreatorManager.h"

#include "creator/BlocksTheme.h"
#include "creator/CreatorBlock.h"
#include "creator/CreatorValues.h"
#include "platform/core/Log.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Transform.h"

namespace ZP::Creator {

ZP_DEFINE_COMPONENT(CreatorManager, "CreatorManager")

void CreatorManager::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_preHorizontalBlocks", _preHorizontalBlocks);
    r.Field("_minVerticalBlocks", _minVerticalBlocks);
    r.Field("_theme", _theme);
}

const QuadrantMap& CreatorManager::GetQuadrants() const
{
    // Static because a reference is returned; it stands in until a first preview exists.
    static const QuadrantMap none;
    return _grid ? _grid->GetQuadrants() : none;
}

Engine::GameObject* CreatorManager::ApplyTheme()
{
    if (!_theme) {
        Engine::Log::Error("the block creator has no theme to dress the block with");
        // Leaves the previous grid and markers as they were, and this object switched on.
        return nullptr;
    }
    GridRules rules;
    // Anything hit that is no creator piece is left out rather than taken for one.
    rules.PieceOf = [](Engine::GameObject& object) -> IBlock* { return object.GetComponent<CreatorBlock>(); };
    // The casts here and below rely on PieceOf handing out nothing but CreatorBlock components.
    rules.CreateCollider = [](IBlock& piece) { static_cast<CreatorBlock&>(piece).CreateCollider(); };
    rules.AfterScan = [](IBlock& piece) { static_cast<CreatorBlock&>(piece).DestroyCollider(); };
    rules.FinishOffset = CreatorValues::WIDTH;
    rules.PreBlocks = _preHorizontalBlocks;
    rules.MinVerticalBlocks = _minVerticalBlocks;
    // Replaces the last preview's grid, so pointers obtained from Grid() before this call no
    // longer hold.
    _grid = std::make_unique<BlockGrid>(std::move(rules), _theme.Get());

    // Created without a parent, so switching this object off at the end does not hide the result.
    Engine::GameObject* result = Engine::GameObject::Create("Creator Result");
    Engine::GameObject* blocks = Engine::GameObject::Create("Blocks", &result->GetTransform());
    _grid->RainCheck(GetTransform());
    _grid->GridCheck(*result, blocks->GetTransform());
    Markers = _grid->Markers();
    _grid->RenderSchematics();
    GetGameObject().SetActive(false);
    return result;
}

} // namespace ZP::Creator
