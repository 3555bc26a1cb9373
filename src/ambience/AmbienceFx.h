#pragma once
// Base of an ambience's decorative effects (light rays, wind, water, bells): the effects
// template of a StageAmbience carries one, and the stage resource or the endless visuals start
// it once the backdrop exists. Subclasses add their own start-up on top of this one.
#include "ambience/IAmbientable.h"
#include "platform/scene/Component.h"

namespace ZP::Ambience {

class AmbienceFx : public Engine::Behaviour {
    ZP_COMPONENT(AmbienceFx, Engine::Behaviour)
public:
    static constexpr const char* OBJECT_NAME = "AmbienceFx";

    // Remembers the stage and its backdrop container, renames the object and puts it under
    // `parent` when one is given.
    virtual void StartUp(IAmbientable& stage, Engine::Transform* parent);

    IAmbientable* Stage() const { return _stage.Get(); }
    Engine::Transform* Backdrop() const { return _backdrop.Get(); }

protected:
    Engine::Ref<IAmbientable> _stage;
    Engine::Ref<Engine::Transform> _backdrop;
};

} // namespace ZP::Ambience
