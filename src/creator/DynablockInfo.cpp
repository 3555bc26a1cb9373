/*
 * Registers the two template components with the scene system and lists the fields each one
 * exchanges through the reflector, after those of its base class.
 */
#include "creator/DynablockInfo.h"

#include "platform/scene/Reflect.h"

namespace ZP::Dynablocks {

ZP_DEFINE_COMPONENT(DynablockInfo, "DynablockInfo")
ZP_DEFINE_COMPONENT(DynablockPickup, "DynablockPickup")

void DynablockInfo::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("StartPosition", StartPosition);
    r.Field("EndPosition", EndPosition);
}

void DynablockPickup::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_forcedSpawn", _forcedSpawn);
}

} // namespace ZP::Dynablocks
