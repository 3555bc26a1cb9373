/*
 * Settles an effects template into its stage when StartUp runs. StartUp stores the stage and
 * backdrop first, because PlacePieces then reads the backdrop back to hang the distant pieces, and
 * looks up the finish marker for the plaza ones. A missing backdrop or marker is logged and the
 * remaining pieces are still handled.
 */
#include "ambience/AmbienceFx.h"

#include "ambience/ParallaxController.h"
#include "core/StageLayers.h"
#include "platform/core/Log.h"
#include "platform/scene/Reflect.h"

namespace ZP::Ambience {

void AmbienceFx::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_backdropPieces", _backdropPieces);
    r.Field("_plazaPieces", _plazaPieces);
}

void AmbienceFx::StartUp(IAmbientable& stage, Engine::Transform* parent)
{
    _stage = &stage;
    ParallaxController* parallax = stage.GetParallax();
    _backdrop = parallax ? &parallax->GetTransform() : nullptr;
    GetGameObject().SetName(OBJECT_NAME);
    if (parent) GetTransform().SetParent(parent, false);
    PlacePieces();
}

Engine::Transform* AmbienceFx::FindFinish() const
{
    Engine::GameObject* finish = Engine::GameObject::FindWithTag(Stage::TAG_FINISH);
    if (!finish)
        Engine::Log::Info("{} \"{}\": no object tagged \"{}\" to stand at; what stands at the plaza is left out",
                           GetType().Name(), GetGameObject().Name(), Stage::TAG_FINISH);
    return finish ? &finish->GetTransform() : nullptr;
}

void AmbienceFx::PlacePieces()
{
    Engine::Transform* backdrop = Backdrop();
    for (auto& piece : _backdropPieces) {
        Engine::GameObject* object = piece.Get();
        if (!object) continue;
        if (backdrop) object->GetTransform().SetParent(backdrop, false);
        else Engine::Log::Info("{}: no backdrop to hang \"{}\" on; it stays in place", GetType().Name(), object->Name());
    }
    if (_plazaPieces.empty()) return;
    // Looked up only when there are plaza pieces, so a template without them logs nothing about a
    // missing marker.
    Engine::Transform* finish = FindFinish();
    for (auto& piece : _plazaPieces) {
        Engine::GameObject* object = piece.Get();
        if (!object) continue;
        if (!finish) {
            object->SetActive(false);
            continue;
        }
        Engine::Transform& transform = object->GetTransform();
        // The local position is read as the offset before being overwritten: a finish at (40, 0,
        // 0) and an offset of (2, 1, 0) give (42, 1, 0). Placing twice would add the finish again.
        transform.SetPosition(finish->Position() + transform.LocalPosition());
    }
}

} // namespace ZP::Ambience

ZP_DEFINE_COMPONENT(ZP::Ambience::AmbienceFx, "AmbienceFx")
