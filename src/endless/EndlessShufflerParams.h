#pragma once
// The tuning of endless waves: how many body blocks a wave has and how fast it grows, how much
// of it is medium and hard, the easy "gift", and how many optional pickup markers get a coin.
// A component on the endless controller's object (or a data template); the shuffler copies the
// composition fields when the scene starts, the pickup fields are read where pickups spawn.
#include "platform/scene/Component.h"

#include <cstdint>

namespace ZP::Dynablocks {

class EndlessShufflerParams : public Engine::Component {
    ZP_COMPONENT(EndlessShufflerParams, Engine::Component)
public:
    int32_t baseBlocks = 10;
    int32_t maxBlocks = 30;
    float additiveMin = 0.2f;
    float additiveMax = 0.3f;
    float clampedMin = 2.0f;
    float clampedMax = 3.0f;
    float mediumMultiplier = 0.5f;
    float giftChance = 0.1f;
    float mediumSwapAt = 0.3f;
    int32_t pickupMaxCount = 100;
    float pickupMinPercent = 0.5f;
    float pickupMaxPercent = 0.8f;
    float pickupPercentMultiplier = 0.5f;
    float pickupIncreasePerWave = 0.1f;

    void Reflect(Engine::Reflector& r) override;
};

} // namespace ZP::Dynablocks
