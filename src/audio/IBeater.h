#pragma once
// What the beat tracker needs of the scene controller on its object (the stage and endless
// controllers implement it): the objects that react to beats, and the scene's effects manager.
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"

#include <vector>

namespace ZP::Audio {

// The effects manager as the tracker sees it: pulsed once per beat, before the objects hear it.
class IBeatEffects {
public:
    virtual ~IBeatEffects() = default;
    virtual void BeatSignal() = 0;
};

class IBeater {
public:
    virtual ~IBeater() = default;
    // Objects sent "BeatSignal" on every beat; entries whose object is gone are passed over.
    virtual const std::vector<Engine::Ref<Engine::GameObject>>& GetInteractiveObjects() = 0;
    // Null when the scene has none.
    virtual IBeatEffects* GetFxManager() = 0;
};

} // namespace ZP::Audio
