/*
 * Registers the tuning values of endless waves with the reflector, the base class's fields first,
 * each under a string key equal to its member name. Values pass through unchecked, so a range such
 * as additiveMin not above additiveMax has to be kept by whoever sets them.
 */
#include "endless/EndlessShufflerParams.h"

#include "platform/scene/Reflect.h"

namespace ZP::Dynablocks {

void EndlessShufflerParams::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("baseBlocks", baseBlocks);
    r.Field("maxBlocks", maxBlocks);
    r.Field("additiveMin", additiveMin);
    r.Field("additiveMax", additiveMax);
    r.Field("clampedMin", clampedMin);
    r.Field("clampedMax", clampedMax);
    r.Field("mediumMultiplier", mediumMultiplier);
    r.Field("giftChance", giftChance);
    r.Field("mediumSwapAt", mediumSwapAt);
    r.Field("pickupMaxCount", pickupMaxCount);
    r.Field("pickupMinPercent", pickupMinPercent);
    r.Field("pickupMaxPercent", pickupMaxPercent);
    r.Field("pickupPercentMultiplier", pickupPercentMultiplier);
    r.Field("pickupIncreasePerWave", pickupIncreasePerWave);
}

} // namespace ZP::Dynablocks

ZP_DEFINE_COMPONENT(ZP::Dynablocks::EndlessShufflerParams, "EndlessShufflerParams")
