/*
 * Shows and hides a menu page through its CanvasGroup and keeps its input gate, IsReady, with two
 * delayed calls. GoIn shows the panel at once and opens the gate after a delay; GoOut shuts the
 * gate at once and hides the panel after a delay. Each side first cancels the other's pending
 * call, so quick switching cannot let a stale callback hide a page that is back or wake one that
 * has left.
 */
#include "mainmenu/MenuSection.h"

#include "core/StageLayers.h"
#include "mainmenu/MenuController.h"
#include "mainmenu/MenuInterfaceController.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Widgets.h"

namespace ZP::Mainmenu {

std::string_view MenuStateName(MenuState state)
{
    switch (state) {
    case MenuState::intro: return "intro";
    case MenuState::main: return "main";
    case MenuState::play: return "play";
    case MenuState::style: return "style";
    case MenuState::achievements: return "achievements";
    case MenuState::info: return "info";
    }
    return "unknown";
}

void MenuSection::Awake()
{
    _canvas = GetComponent<Engine::UI::CanvasGroup>();
    if (!_canvas) _canvas = GetGameObject().AddComponent<Engine::UI::CanvasGroup>();
    TogglePanel(false);
}

void MenuSection::Reflect(Engine::Reflector& r)
{
    r.Field("_isAnchored", _isAnchored);
    r.Field("_maskTraverse", _maskTraverse);
}

void MenuSection::OnDestroy()
{
    Engine::Tween::Cancel(_goOutDelayId);
    Engine::Tween::Cancel(_hideDelayId);
}

void MenuSection::StartUp(MenuController& main) { _main = &main; }

MenuController* MenuSection::GetMain()
{
    // The lookup result is kept in _main; while nothing is found it stays empty and the next call
    // searches again.
    if (!_main)
        if (Engine::GameObject* controller = Engine::GameObject::FindWithTag(Stage::TAG_GAME_CONTROLLER))
            _main = controller->GetComponent<MenuController>();
    return _main.Get();
}

void MenuSection::TogglePanel(bool value)
{
    if (auto* canvas = _canvas.Get()) SetCanvasGroupAlpha(*canvas, value ? 1.0f : 0.0f);
}

void MenuSection::SetCanvasGroupAlpha(Engine::UI::CanvasGroup& canvas, float alpha)
{
    canvas.Alpha = alpha;
    // Input needs alpha to be exactly 1, so a panel at 0.5 is drawn but takes no presses.
    canvas.Interactable = alpha == 1.0f;
    canvas.BlocksRaycasts = alpha == 1.0f;
}

void MenuSection::GoIn()
{
    Engine::Tween::Cancel(_hideDelayId);
    MenuController* main = GetMain();
    // CurrentState must already name the page coming in, since the back button is turned on here
    // for pages other than main.
    if (main && main->CurrentState != MenuState::main)
        if (MenuInterfaceController* ui = main->Interface()) ui->ToggleBackButton(true, false);
    TogglePanel(true);
    SubStateChange();
}

void MenuSection::GoOut()
{
    // A section on its way out takes no more input, so the back key cannot act on it.
    IsReady = false;
    Engine::Tween::Cancel(_goOutDelayId);
    Engine::Tween::Cancel(_hideDelayId);
    _hideDelayId = Engine::Tween::DelayedCall(*this, SECTION_HIDE_DELAY, [this] { TogglePanel(false); });
}

void MenuSection::SubStateChange()
{
    IsReady = false;
    // Cancelling restarts the wait: two changes 0.3 s apart leave the section ready 0.94 s after
    // the first.
    Engine::Tween::Cancel(_goOutDelayId);
    _goOutDelayId = Engine::Tween::DelayedCall(*this, SECTION_READY_DELAY, [this] { SubStateChangeDelay(); });
}

void MenuSection::SubStateChangeDelay() { IsReady = true; }

void MenuSection::GoBack()
{
    if (!IsReady) return;
    MenuController* main = GetMain();
    if (!main) return;
    main->ChangeState(MenuState::main);
    if (MenuInterfaceController* ui = main->Interface()) ui->ToggleBackButton(false, false);
}

} // namespace ZP::Mainmenu

ZP_DEFINE_COMPONENT(ZP::Mainmenu::MenuSection, "MenuSection")
