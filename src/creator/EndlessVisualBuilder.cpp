/*
 * Turns the laid-out blocks of an endless wave into themed terrain. The constructor hands
 * BlockGrid the rules for reading DynablockPiece objects, then ApplyTheme gathers the block
 * instances, makes the two holder objects, moves the interactive objects out, scans and finally
 * draws. The order matters: the scan reads pieces that live inside the blocks, so the blocks are
 * destroyed only after GridCheck.
 */
#include "creator/EndlessVisualBuilder.h"

#include "creator/CreatorValues.h"
#include "creator/DynablockInfo.h"
#include "creator/DynablockPiece.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"

#include <vector>

namespace ZP::Dynablocks {

namespace {

Creator::GridRules EndlessRules(int wave)
{
    Creator::GridRules rules;
    rules.PieceOf = [](Engine::GameObject& object) -> Creator::IBlock* { return object.GetComponent<DynablockPiece>(); };
    // The cast relies on PieceOf above handing out nothing but DynablockPiece objects.
    rules.CreateCollider = [](Creator::IBlock& piece) { static_cast<DynablockPiece&>(piece).CreateCollider(); };
    rules.AfterScan = [](Creator::IBlock& piece) { Engine::Destroy(piece.GetSceneObject()); };
    // Negative, so the finish moves back by 17 cells times the cell width.
    rules.FinishOffset = -EndlessVisualBuilder::FINISH_COLUMNS_BACK * Creator::CreatorValues::WIDTH;
    rules.PreBlocks = EndlessVisualBuilder::PreBlocksForWave(wave);
    rules.MinVerticalBlocks = EndlessVisualBuilder::MIN_VERTICAL_BLOCKS;
    return rules;
}

Engine::GameObject* EmptyAtOrigin(const char* name, Engine::Transform& parent)
{
    Engine::GameObject* object = Engine::GameObject::Create(name);
    object->GetTransform().SetParent(&parent, true);
    return object;
}

} // namespace

EndlessVisualBuilder::EndlessVisualBuilder(Engine::GameObject& target, const Creator::BlocksTheme& theme, int wave)
    : BlockGrid(EndlessRules(wave), &theme), _target(&target)
{
    ApplyTheme();
}

void EndlessVisualBuilder::ApplyTheme()
{
    Engine::Transform& root = _target->GetTransform();
    // Only direct children with a DynablockInfo count as blocks; the list is kept so they can be
    // destroyed after the scan.
    std::vector<Engine::GameObject*> blockInstances;
    for (Engine::Transform* child : root.Children())
        if (child->GetGameObject().GetComponent<DynablockInfo>()) blockInstances.push_back(&child->GetGameObject());

    Engine::GameObject* blocks = EmptyAtOrigin("Blocks", root);
    Engine::GameObject* interactives = EmptyAtOrigin("Interactives", root);
    _blocks = blocks;
    _interactives = interactives;
    // Out of the blocks before they go, keeping their place.
    for (Engine::GameObject* object : Engine::GameObject::FindGameObjectsWithTag("Interactive"))
        object->GetTransform().SetParent(&interactives->GetTransform(), true);

    RainCheck(root);
    GridCheck(*_target, blocks->GetTransform());
    for (Engine::GameObject* block : blockInstances) Engine::Destroy(block);
    RenderSchematics();
}

} // namespace ZP::Dynablocks
