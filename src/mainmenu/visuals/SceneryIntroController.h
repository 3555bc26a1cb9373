#pragma once
// The intro of a fresh start: the template "Props/intro_animation", made under the camera's
// rig, borrows the rig's first two children (the strings of papel picado over the plaza) and
// plays its animation "Intro" on them and on its own pieces. It waits frozen on the first frame
// until the menu is ready, plays once, hands the borrowed strings back where they rest, tells
// the visuals and removes itself. The end comes from the animation's last event, or from a
// timer a little past the clip's length should the event never fire.
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <string>
#include <vector>

namespace Engine {
class Animator;
}

namespace ZP::Mainmenu {

class MenuVisualsController;

class SceneryIntroController : public Engine::Behaviour {
    ZP_COMPONENT(SceneryIntroController, Engine::Behaviour)
public:
    static constexpr const char* CLIP_STATE = "Intro";
    // How long past the clip's end the timer waits for the closing event.
    static constexpr float FALLBACK_MARGIN = 1.0f;

    SceneryIntroController& StartUp(const std::string& name, std::vector<Engine::Transform*> children,
                                    MenuVisualsController& visuals);
    void PrepareAnimationClip();
    void Go();
    // The event at the end of "Intro".
    void AnimationCompleted();

    bool IsPlaying() const { return _playing; }
    bool IsCompleted() const { return _completed; }
    // Seconds of "Intro" (0 without the clip).
    float ClipLength() const;

    void Reflect(Engine::Reflector& r) override;
    void Awake() override;

private:
    struct Lent {
        Engine::Ref<Engine::Transform> Child;
        int SiblingIndex = 0;
        glm::vec3 Position{0.0f};
        glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 Scale{1.0f};
    };
    void GiveBack();

    std::vector<Engine::Ref<Engine::Transform>> _children;
    Engine::Ref<Engine::Animator> _anim;
    Engine::Ref<MenuVisualsController> _visuals;
    std::vector<Lent> _lent;
    Engine::TweenHandle _fallbackId;
    bool _playing = false;
    bool _completed = false;
};

} // namespace ZP::Mainmenu
