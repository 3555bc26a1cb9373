#pragma once
// Keyboard and controller play of the menu: the arrows or the D-pad move a visible focus to
// the nearest button in that direction, Return, Space or A presses it (Escape and B are the
// back key, handled by the interface); on a drop-down (the language selector) the press picks
// its next option. The focus shows only while keys are in use: a mouse move or a touch hides it
// again, so pointer players never see it.
#include "platform/scene/Component.h"

#include <glm/vec2.hpp>

#include <optional>
#include <vector>

namespace Engine::UI {
class Selectable;
class ScrollRect;
} // namespace Engine::UI

namespace ZP::Mainmenu {

class MenuFocus : public Engine::Behaviour {
    ZP_COMPONENT(MenuFocus, Engine::Behaviour)
public:
    // The button a key press would act on; null while the focus is hidden.
    Engine::UI::Selectable* Focused() const { return _focused.Get(); }
    bool Visible() const { return _visible; }

    // The buttons that take a press now, under the menu's canvas, with their screen centres.
    struct Candidate {
        Engine::UI::Selectable* Control;
        glm::vec2 Centre;
    };
    std::vector<Candidate> Candidates() const;
    // From `from`, the candidate nearest in `direction` (a unit step on screen, y up); none when
    // nothing lies that way.
    static std::optional<size_t> Nearest(const std::vector<Candidate>& candidates, glm::vec2 from, glm::vec2 direction);

    void Update() override;

private:
    void Move(glm::vec2 direction);
    void Show(Engine::UI::Selectable* control);
    void Hide();
    void ScrollIntoView(Engine::UI::Selectable& control);
    void Activate(Engine::UI::Selectable& control);

    Engine::Ref<Engine::UI::Selectable> _focused;
    bool _visible = false;
    glm::vec2 _lastMouse{0.0f};
};

} // namespace ZP::Mainmenu
