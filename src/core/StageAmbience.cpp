/*
 * Binds an ambience's light, colour and template fields to the keys used in its data asset, and
 * registers the component under the type name those assets give.
 */
#include "core/StageAmbience.h"

#include "platform/scene/Reflect.h"

namespace ZP::Stage {

void StageAmbience::Reflect(Engine::Reflector& r)
{
    // Base fields are reflected first.
    Super::Reflect(r);
    r.Field("lightIntensity", lightIntensity);
    r.Field("lightRotation", lightRotation);
    r.Field("lightColor", lightColor);
    r.Field("scenarioColor", scenarioColor);
    r.Field("ambientColor", ambientColor);
    r.Field("foreGround", foreGround);
    r.Field("backGround", backGround);
    r.Field("fxManager", fxManager);
}

} // namespace ZP::Stage

ZP_DEFINE_COMPONENT(ZP::Stage::StageAmbience, "StageAmbience")
