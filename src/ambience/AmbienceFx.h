#pragma once
// Base of an ambience's decorative effects (light rays, wind, water, bells): the effects
// template of a StageAmbience carries one, and the stage resource or the endless visuals start
// it once the backdrop exists. Subclasses add their own start-up on top of this one.
//
// Two lists place the template's pieces when it starts:
//   "_backdropPieces"  distant bodies (the sun, the moon, a generator of wind gusts): moved
//                      under the backdrop container, keeping their local placement, so they
//                      follow the camera;
//   "_plazaPieces"     things that stand at the plaza (a bell gable, a fountain's water): their
//                      local position is an offset from the object tagged "Finish".
#include "ambience/IAmbientable.h"
#include "platform/scene/Component.h"

#include <vector>

namespace ZP::Ambience {

class AmbienceFx : public Engine::Behaviour {
    ZP_COMPONENT(AmbienceFx, Engine::Behaviour)
public:
    static constexpr const char* OBJECT_NAME = "AmbienceFx";

    // Remembers the stage and its backdrop container, renames the object, puts it under
    // `parent` when one is given and places its pieces.
    virtual void StartUp(IAmbientable& stage, Engine::Transform* parent);

    IAmbientable* Stage() const { return _stage.Get(); }
    Engine::Transform* Backdrop() const { return _backdrop.Get(); }

    void Reflect(Engine::Reflector& r) override;

protected:
    // The level's finish marker (the plaza stands on it); logs when there is none.
    Engine::Transform* FindFinish() const;

    Engine::Ref<IAmbientable> _stage;
    Engine::Ref<Engine::Transform> _backdrop;
    std::vector<Engine::Ref<Engine::GameObject>> _backdropPieces;
    std::vector<Engine::Ref<Engine::GameObject>> _plazaPieces;

private:
    void PlacePieces();
};

} // namespace ZP::Ambience
