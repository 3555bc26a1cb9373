#pragma once
// The paid continue's preview: a ghost of the runner flies back to the respawn point while the
// continue toggle is held, the camera panning along; releasing the toggle plays it backwards.
#include "gameplay/player/IController.h"
#include "platform/scene/Component.h"

#include <glm/vec3.hpp>

#include <memory>
#include <string>

namespace Engine {
class Animator;
class Material;
} // namespace Engine

namespace ZP::Stage {

class StageController;

class ContinueRewind : public Engine::Behaviour, public IRewindController {
    ZP_COMPONENT(ContinueRewind, Engine::Behaviour)
public:
    bool IsLocked = false;
    bool IsRewinding() const { return _isRewinding; }

    void StartUp(Engine::GameObject& character) override;
    void SetPoints(glm::vec3 start, glm::vec3 finish);
    ContinueRewind& ToggleGhost(bool on);
    void Destroy();
    glm::vec3 GhostPosition() const;

    float RewindTimer() const { return _rewindTimer; }
    float RewindDuration() const { return _rewindDuration; }
    Engine::GameObject* Ghost() const;
    float GhostOpacity() const;

    void Reflect(Engine::Reflector& r) override;
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    Engine::Transform* CameraWrapper();
    void Apply(float t);
    bool ToggleOn() const;

    bool _isRewinding = false;
    float _rewindDuration = 1.0f;
    float _ghostOffset = 0.25f;
    float _rewindTimer = 0.0f;
    glm::vec3 _ghostStart{0.0f};
    glm::vec3 _ghostFinish{0.0f};
    glm::vec3 _cameraStart{0.0f};
    glm::vec3 _cameraFinish{0.0f};
    Engine::Ref<Engine::Transform> _ghost;
    Engine::Ref<Engine::Transform> _camera;
    Engine::Ref<Engine::Animator> _ghostAnimator;
    Engine::Ref<StageController> _stage;
    std::string _ghostMaterialName = "ghost";
    std::shared_ptr<Engine::Material> _ghostMaterial;
    std::string _opacity = "Vector1_6045CF49";
};

} // namespace ZP::Stage
