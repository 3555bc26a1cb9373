#pragma once
// The rhythm phase as the stage sees it: the stage resource hands it the beat map's notes, the
// run phase the plaza, and the stage controller begins and freezes it. RhythmPhase implements it,
// so the stage never includes the rhythm folder.
#include "audio/Beat.h"
#include "platform/scene/Object.h"

#include <glm/vec3.hpp>

namespace ZP::Stage {

class PlazaData;

class IRhythmPhase {
public:
    virtual ~IRhythmPhase() = default;

    // The plaza the rhythm part plays on, handed over by the run phase once it has built it.
    Engine::Ref<PlazaData> Plaza;

    virtual void SetNotes(const Audio::NoteLanes& notes) = 0;
    // Seconds a note takes from the spawn line to the hit line.
    virtual void SetNoteDuration(float offset) = 0;
    virtual void Begin(glm::vec3 finishLinePosition) = 0;
    virtual void StopAnimation() = 0;
    virtual bool PhaseCompleted() const = 0;
};

} // namespace ZP::Stage
