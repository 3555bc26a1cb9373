#pragma once
// The face: a texture atlas on the model's face quad, moved by the atlas offset. Idle faces
// blink every few seconds; an expression (surprise, happy, sad, dead) holds until Idle.
//
// Atlas tiles (offset x, y): bottom row idle (0, 0) and the blink steps (0.25, 0), (0.5, 0),
// (0.75, 0); top row surprise (0, -0.5), happy (0.25, -0.5), sad (0.5, -0.5), dead (0.75, -0.5).
#include "platform/scene/Component.h"

#include <glm/vec2.hpp>

#include <memory>
#include <string_view>

namespace Engine {
class Renderer;
class Material;
} // namespace Engine

namespace ZP::Player {

class FaceAnimation : public Engine::Behaviour {
    ZP_COMPONENT(FaceAnimation, Engine::Behaviour)
public:
    static constexpr std::string_view FACE_OFFSET_PROPERTY = "Vector2_1385370D";

    const std::shared_ptr<Engine::Material>& OriginalFaceMaterial() const { return _originalFaceMaterial; }
    glm::vec2 Offset() const { return _offset; }
    bool IsIdle() const { return _isIdle; }
    bool IsBlinking() const { return _isBlinking; }

    void StartUp(Engine::Renderer* face);
    void Idle();
    void Surprise();
    void Happy();
    void Sad();
    void Dead();
    void NotIdle(glm::vec2 offset);
    void ResetBlinkingValues();

    void Reflect(Engine::Reflector& r) override;
    void Update() override;

private:
    void Blink();
    void ApplyBlinkStep();
    void ApplyOffset(glm::vec2 offset);

    float _blinkSpeed = 0.25f;
    float _blinkIntervals = 5.0f;
    bool _isIdle = false;
    bool _isBlinking = false;
    float _blinkTimer = 0.0f;
    float _stepSpeed = 0.05f;
    float _stepTimer = 0.0f;
    int _blinkStep = 0;
    glm::vec2 _offset{0.0f};
    Engine::Ref<Engine::Renderer> _face;
    std::shared_ptr<Engine::Material> _faceMaterial;
    std::shared_ptr<Engine::Material> _originalFaceMaterial;
};

} // namespace ZP::Player
