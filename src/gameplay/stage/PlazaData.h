#pragma once
// The rhythm plaza placed at the finish marker: where the runner stops and the mariachi plays,
// the spot the prize appears on, and the plaza's particle effects the rhythm phase switches
// (sparkles on screen while the health is great, sweat over the head while it is in danger,
// notes rising while hits land).
#include "core/Enums.h"
#include "platform/scene/Component.h"

#include <glm/vec3.hpp>

namespace Engine {
class ParticleSystem;
}

namespace ZP::Stage {

class PlazaData : public Engine::Behaviour {
    ZP_COMPONENT(PlazaData, Engine::Behaviour)
public:
    // The runner's standing point; the plaza's own transform when none is set.
    Engine::Transform& SerenataPoint() const;

    void CreateFX(glm::vec3 sweatPosition);
    void TogglePerfectFX(bool on);
    void ToggleSweatFX(bool on);
    // Returns the prize made (null without a template).
    Engine::GameObject* SpawnPrize(SerenataResult result);
    void StopParticles();
    void PlayingNotesFX();
    void StopNotesFX();

    Engine::ParticleSystem* PerfectFX() const { return _perfectFX.Get(); }
    Engine::ParticleSystem* NotesFX() const { return _playingNotesFX.Get(); }
    Engine::ParticleSystem* SweatFX() const { return _sweatFX.Get(); }
    Engine::Transform* PrizeSpawner() const { return _prizeSpawner.Get(); }

    void Reflect(Engine::Reflector& r) override;

private:
    static void Toggle(Engine::ParticleSystem* effect, bool on);

    Engine::Ref<Engine::GameObject> _serenata;
    Engine::Ref<Engine::Transform> _prizeSpawner;
    Engine::Ref<Engine::GameObject> _failed;
    Engine::Ref<Engine::GameObject> _good;
    Engine::Ref<Engine::GameObject> _excellent;
    Engine::Ref<Engine::GameObject> _perfect;
    Engine::Ref<Engine::ParticleSystem> _perfectFX;
    Engine::Ref<Engine::ParticleSystem> _playingNotesFX;
    Engine::Ref<Engine::ParticleSystem> _sweatFX;
};

} // namespace ZP::Stage
