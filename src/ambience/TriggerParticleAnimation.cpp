/*
 * Lets animation events, bound by the method names registered at the end, start a particle system
 * from a reflected list or play the water sound. The two calls share no state and may come in any
 * order.
 */
#include "ambience/TriggerParticleAnimation.h"

#include "ambience/SceneSounds.h"
#include "audio/SoundManager.h"
#include "platform/core/Log.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Reflect.h"

namespace ZP::Ambience {

void TriggerParticleAnimation::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_particles", _particles);
}

void TriggerParticleAnimation::PlayAnimation(int index)
{
    // An index outside the list and an empty reference both end up as null, so a mistimed or
    // wrongly numbered event is logged and otherwise ignored.
    Engine::ParticleSystem* system =
        index >= 0 && index < static_cast<int>(_particles.size()) ? _particles[static_cast<size_t>(index)].Get() : nullptr;
    if (!system) {
        Engine::Log::Info("TriggerParticleAnimation \"{}\": no particle system {} of {}", GetGameObject().Name(), index,
                          _particles.size());
        return;
    }
    system->Play();
}

void TriggerParticleAnimation::PlayWater()
{
    // Without a sound manager the splash is simply silent.
    if (Audio::SoundManager* sounds = SceneSounds("TriggerParticleAnimation")) sounds->PlayWater();
}

} // namespace ZP::Ambience

ZP_DEFINE_COMPONENT(ZP::Ambience::TriggerParticleAnimation, "TriggerParticleAnimation",
                    ZP_METHOD(ZP::Ambience::TriggerParticleAnimation, PlayAnimation),
                    ZP_METHOD(ZP::Ambience::TriggerParticleAnimation, PlayWater))
