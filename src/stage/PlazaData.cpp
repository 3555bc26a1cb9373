#include "stage/PlazaData.h"

#include "platform/scene/Reflect.h"
#include "platform/scene/Transform.h"

namespace ZP::Stage {

void PlazaData::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_serenataPoint", _serenataPoint);
}

Engine::Transform& PlazaData::SerenataPoint() const
{
    if (Engine::GameObject* point = _serenataPoint.Get()) return point->GetTransform();
    return GetTransform();
}

// The plaza's feedback effects arrive with the rhythm section; the calls already reach here.
void PlazaData::CreateFX(glm::vec3) {}
void PlazaData::SetPerfectFx(bool) {}
void PlazaData::SetSweatFx(bool) {}
void PlazaData::SpawnPrize(SerenataResult) {}
void PlazaData::StopAllParticles() {}

} // namespace ZP::Stage

ZP_DEFINE_COMPONENT(ZP::Stage::PlazaData, "PlazaData")
