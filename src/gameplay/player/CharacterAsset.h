#pragma once
// On every character model: where the instrument, the sombrero and the off-hand piece sit, the
// face renderer, and the receiver of the model's animation events. On its first frame it hands
// itself to the runner's visuals (when the model is worn by a runner).
#include "platform/scene/Component.h"

#include <glm/vec3.hpp>

#include <string>
#include <string_view>

namespace Engine {
class Renderer;
}

namespace ZP::Audio {
class SoundManager;
}

namespace ZP::Player {

class PlayerVisuals;

class CharacterAsset : public Engine::Behaviour {
    ZP_COMPONENT(CharacterAsset, Engine::Behaviour)
public:
    glm::vec3 ShockParticleOffset{0.0f};
    Engine::Ref<Engine::Transform> InstrumentHolder;
    glm::vec3 InstrumentOffset{0.0f};
    glm::vec3 InstrumentRotation{0.0f};
    // Also the character's head point.
    Engine::Ref<Engine::Transform> SombreroHolder;
    // The template of the sombrero that flies off (with its physics body).
    Engine::Ref<Engine::GameObject> Sombrero;
    glm::vec3 SombreroOffset{0.0f};
    glm::vec3 SombreroRotation{0.0f};
    Engine::Ref<Engine::Transform> OffhandHolder;
    glm::vec3 OffhandOffset{0.0f};
    glm::vec3 OffhandRotation{0.0f};
    // Which mariachi this model is: picks the base instrument when a saved one is unknown.
    std::string Mariachi;

    Engine::Renderer* Face() const { return _face.Get(); }
    // The renderer of the sombrero the character wears.
    Engine::Renderer* WornSombrero() const { return _sombrero.Get(); }
    void SetFace(Engine::Renderer* face) { _face.Reset(face); }
    void SetWornSombrero(Engine::Renderer* sombrero) { _sombrero.Reset(sombrero); }

    // Animation events.
    void StepSound();
    void SombreroOff();
    void InstrumentOff();
    void OffhandOff();

    void Reflect(Engine::Reflector& r) override;
    void Start() override;


private:
    Engine::Ref<Engine::Renderer> _face;
    Engine::Ref<Engine::Renderer> _sombrero;
    Engine::Ref<PlayerVisuals> _visuals;
    Engine::Ref<Audio::SoundManager> _snd;
};

} // namespace ZP::Player
