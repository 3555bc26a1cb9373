/*
 * Turns key and gamepad presses into focus moves and button presses, judged by where controls
 * stand on screen. Update first lets the pointer hide the focus, then handles at most one move,
 * then a press. Move and the press both build a fresh candidate list, so a control that has faded
 * out or been disabled drops out without any notification. The stored focus counts only while
 * _visible is set and the control is still in that list; Show and Hide keep the ring and the flag
 * in step.
 */
#include "mainmenu/MenuFocus.h"

#include "mainmenu/MenuController.h"
#include "mainmenu/MenuInterfaceController.h"
#include "mainmenu/sections/MenuSectionMain.h"
#include "mainmenu/widgets/ButtonBase.h"
#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/Widgets.h"

#include <glm/glm.hpp>

#include <limits>

namespace ZP::Mainmenu {

namespace {

using Engine::Input::GamepadButton;
using Engine::Input::Key;

// Whether a player sees a control whole: not shrunk to nothing, the alphas of the groups above
// it multiplying to about 1, and every group letting pointers (and so presses) through.
bool Shown(const Engine::GameObject& object)
{
    float alpha = 1.0f;
    // Starts at the control itself and climbs to the root, so a shrunken or faded parent hides
    // what is below it.
    for (const Engine::Transform* at = &object.GetTransform(); at; at = at->Parent()) {
        // Shrunk away (an entry's Go button while it is not selected).
        if (std::abs(at->LocalScale().x) < 0.01f || std::abs(at->LocalScale().y) < 0.01f) return false;
        const auto* group = at->GetGameObject().GetComponent<Engine::UI::CanvasGroup>();
        if (!group) continue;
        // One such group is enough, whatever its alpha. ToggleBackButton switches this flag off
        // for the length of its fade, so controls under that group stay out until the fade ends.
        if (!group->BlocksRaycasts) return false;
        alpha *= group->Alpha;
        if (group->IgnoreParentGroups) break;
    }
    // The small margin accepts a fade resting at 0.995, while a page at 0.5 under a full parent
    // gives 0.5 and is left out.
    return alpha > 0.99f;
}

glm::vec2 ScreenCentre(const Engine::GameObject& object)
{
    const auto* rect = object.GetComponent<Engine::UI::RectTransform>();
    if (!rect) return glm::vec2(object.GetTransform().Position());
    glm::vec3 corners[4];
    rect->GetWorldCorners(corners);
    // Corners 0 and 2 are opposite each other, so their mean is the middle: (0, 0) and (200, 80)
    // give (100, 40).
    return glm::vec2(corners[0] + corners[2]) * 0.5f;
}

// The menu's buttons have a focus ring; any other control (the drop-down) is tinted gold.
void SetRing(Engine::UI::Selectable* control, bool on)
{
    // Null is accepted because Show and Hide pass the stored focus, which may be empty.
    if (!control) return;
    if (auto* widget = control->GetGameObject().GetComponent<ButtonBase>()) {
        widget->SetFocused(on);
        return;
    }
    if (auto* image = control->GetGameObject().GetComponent<Engine::UI::Image>())
        image->SetColor(on ? Engine::Color{1.0f, 0.86f, 0.35f, 1.0f} : Engine::Color::White());
}

} // namespace

std::vector<MenuFocus::Candidate> MenuFocus::Candidates() const
{
    std::vector<Candidate> found;
    for (Engine::UI::Selectable* control : GetGameObject().GetComponentsInChildren<Engine::UI::Selectable>()) {
        // These are the two kinds Activate can handle; a control of another kind would take the
        // focus and then ignore the press.
        const bool kind = dynamic_cast<Engine::UI::Button*>(control) || dynamic_cast<Engine::UI::Dropdown*>(control);
        if (!kind || !control->IsActiveAndEnabled() || !control->IsInteractable() || !Shown(control->GetGameObject())) continue;
        found.push_back({control, ScreenCentre(control->GetGameObject())});
    }
    return found;
}

// The score is the distance ahead plus twice the distance to the side. Moving right, an offset of
// (100, 0) scores 100 and one of (60, 30) scores 60 + 2 * 30 = 120, so the first wins although the
// second is closer in a straight line. On a tie the earlier candidate stays.
std::optional<size_t> MenuFocus::Nearest(const std::vector<Candidate>& candidates, glm::vec2 from, glm::vec2 direction)
{
    std::optional<size_t> best;
    float bestScore = std::numeric_limits<float>::max();
    for (size_t i = 0; i < candidates.size(); ++i) {
        const glm::vec2 offset = candidates[i].Centre - from;
        const float along = glm::dot(offset, direction);
        // Drops what lies behind or level, and also the focused control itself, whose offset is
        // zero.
        if (along <= 1.0f) continue;
        // Straight ahead counts more than off to the side.
        const float across = std::abs(direction.x * offset.y - direction.y * offset.x);
        const float score = along + 2.0f * across;
        if (score < bestScore) {
            bestScore = score;
            best = i;
        }
    }
    return best;
}

void MenuFocus::Update()
{
    using namespace Engine::Input;
    const glm::vec2 mouse = MousePosition();
    if (_visible && (mouse != _lastMouse || TouchCount() > 0)) Hide();
    // Stored even while the focus is hidden; otherwise old mouse travel would hide the focus one
    // frame after a key had shown it.
    _lastMouse = mouse;

    const std::pair<bool, glm::vec2> moves[] = {
        {GetKeyDown(Key::Up) || GetGamepadButtonDown(GamepadButton::DPadUp), {0, 1}},
        {GetKeyDown(Key::Down) || GetGamepadButtonDown(GamepadButton::DPadDown), {0, -1}},
        {GetKeyDown(Key::Left) || GetGamepadButtonDown(GamepadButton::DPadLeft), {-1, 0}},
        {GetKeyDown(Key::Right) || GetGamepadButtonDown(GamepadButton::DPadRight), {1, 0}},
    };
    // The first pressed entry wins, so Up and Right in the same frame move up only, and a press in
    // that frame is not handled.
    for (const auto& [pressed, direction] : moves)
        if (pressed) {
            Move(direction);
            return;
        }
    const bool press = GetKeyDown(Key::Return) || GetKeyDown(Key::Space) || GetGamepadButtonDown(GamepadButton::A);
    if (!press) return;
    // The title screen's button blinks, so it is never "fully shown": any press key starts.
    if (const auto* menu = GetComponent<MenuController>();
        menu && menu->CurrentState == MenuState::main && menu->CurrentSubState == MenuSubState::splash) {
        if (menu->Interface() && menu->Interface()->MainPanel())
            if (Engine::UI::Button* big = menu->Interface()->MainPanel()->BigButton()) big->Press();
        // Returns even when no button was found, so a press on the title never reaches the general
        // search below.
        return;
    }
    Engine::UI::Selectable* target = _visible ? _focused.Get() : nullptr;
    const std::vector<Candidate> candidates = Candidates();
    // The page may have changed since the focus was set, so the control must still be among the
    // candidates before it is pressed.
    if (target) {
        bool stillThere = false;
        for (const Candidate& c : candidates) stillThere |= c.Control == target;
        if (!stillThere) target = nullptr;
    }
    // Nothing focused yet: the only control there is, or show the focus first.
    if (!target) {
        if (candidates.size() == 1) target = candidates.front().Control;
        else {
            Move({0, 0});
            return;
        }
    }
    Activate(*target);
}

void MenuFocus::Activate(Engine::UI::Selectable& control)
{
    if (auto* button = dynamic_cast<Engine::UI::Button*>(&control)) {
        button->Press();
        return;
    }
    // The modulo wraps the last option to the first: with 3 options, value 2 becomes (2 + 1) % 3 =
    // 0. An empty list is excluded because it would divide by zero.
    if (auto* dropdown = dynamic_cast<Engine::UI::Dropdown*>(&control); dropdown && !dropdown->Options.empty())
        dropdown->SetValue((dropdown->Value() + 1) % static_cast<int>(dropdown->Options.size()));
}

void MenuFocus::Move(glm::vec2 direction)
{
    const std::vector<Candidate> candidates = Candidates();
    if (candidates.empty()) return;
    // A hidden focus is not resumed: after pointer use, the next arrow starts again from the
    // page's first button.
    Engine::UI::Selectable* current = _visible ? _focused.Get() : nullptr;
    std::optional<glm::vec2> from;
    for (const Candidate& c : candidates)
        if (c.Control == current) from = c.Centre;
    if (!from || direction == glm::vec2(0.0f)) {
        // The first key shows the focus on the page's top-left button, where reading starts;
        // the menu's own buttons go before plain ones (the small logo).
        const auto widget = [&candidates](size_t i) {
            return candidates[i].Control->GetGameObject().GetComponent<ButtonBase>() != nullptr;
        };
        size_t first = 0;
        for (size_t i = 1; i < candidates.size(); ++i) {
            const glm::vec2 a = candidates[i].Centre, b = candidates[first].Centre;
            // Kind is compared before position, so a ButtonBase wins over a plain control even
            // from lower on the page.
            if (widget(i) != widget(first)) {
                if (widget(i)) first = i;
                continue;
            }
            // Heights within 1 unit count as one row, where the leftmost wins: (100, 500.5) beats
            // (300, 500). Otherwise the larger y, which is higher on screen, goes first.
            if (a.y > b.y + 1.0f || (std::abs(a.y - b.y) <= 1.0f && a.x < b.x)) first = i;
        }
        Show(candidates[first].Control);
        return;
    }
    // With nothing in that direction the focus stays where it is.
    if (auto next = Nearest(candidates, *from, direction)) Show(candidates[*next].Control);
}

void MenuFocus::Show(Engine::UI::Selectable* control)
{
    // The old ring goes off before _focused is overwritten, since afterwards nothing would
    // remember which control still had it.
    if (_focused.Get() != control) SetRing(_focused.Get(), false);
    _focused = control;
    _visible = true;
    SetRing(control, true);
    if (control) ScrollIntoView(*control);
}

void MenuFocus::Hide()
{
    SetRing(_focused.Get(), false);
    _visible = false;
}

// Scrolls vertically, and just far enough to bring the nearest edge into view. The closest
// ScrollRect above the button is used; without one nothing moves.
void MenuFocus::ScrollIntoView(Engine::UI::Selectable& button)
{
    Engine::UI::ScrollRect* scroll = nullptr;
    for (Engine::Transform* at = button.GetGameObject().GetTransform().Parent(); at && !scroll; at = at->Parent())
        scroll = at->GetGameObject().GetComponent<Engine::UI::ScrollRect>();
    if (!scroll || !scroll->Content || !scroll->Viewport) return;
    glm::vec3 item[4], view[4];
    const auto* rect = button.GetGameObject().GetComponent<Engine::UI::RectTransform>();
    if (!rect) return;
    rect->GetWorldCorners(item);
    scroll->Viewport->GetWorldCorners(view);
    // World units here are screen pixels; the content moves in its own canvas units.
    const float unitsPerPixel = scroll->Viewport->Size().y / std::max(1.0f, view[1].y - view[0].y);
    float shift = 0.0f;
    if (item[1].y > view[1].y) shift = item[1].y - view[1].y;      // above the view: bring it down
    else if (item[0].y < view[0].y) shift = item[0].y - view[0].y; // below: bring it up
    if (shift == 0.0f) return;
    // Stops a scroll in progress so that it does not carry the content on from its new place.
    scroll->StopMovement();
    scroll->Content->AnchoredPosition.y -= shift * unitsPerPixel;
}

} // namespace ZP::Mainmenu

ZP_DEFINE_COMPONENT(ZP::Mainmenu::MenuFocus, "MenuFocus")
