/*
 * Drives a button that folds and unfolds, and turns a second press into the purchase. IsToggled is
 * the state the handlers share: they set it first and then call ToggleOn, which moves the sprites,
 * floating buttons and drawer to match. ShowButton puts everything back to folded without
 * animation, and HideButton folds an open button before the base hides it. StartUpContinueButton
 * has to run before the first ShowButton, because it records the cost label's resting colour and
 * position that later calls restore.
 */
#include "ui/ingame/ContinueButton.h"

#include "core/GameMaster.h"
#include "core/GlobalVariables.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/Widgets.h"
#include "ui/ingame/StageUI.h"

namespace ZP::Gameplay {

using Engine::Ease;
namespace Tween = Engine::Tween;

namespace {

// Also the wait before the floating buttons accept presses, so they become usable just as they
// reach full size.
constexpr float FLOATING_GROW_TIME = 0.35f;
constexpr float FLOATING_SHRINK_TIME = 0.3f;
constexpr float DRAWER_OPEN_TIME = 0.5f;
constexpr float DRAWER_CLOSE_TIME = 0.75f;
constexpr float PULSE_TIME = 0.08f;
constexpr float SHAKE_STEP = 0.1f;
// The floating buttons sit a quarter of the overlay's height below its centre.
constexpr float FLOATING_Y_SHARE = -0.25f;

} // namespace

void ContinueButton::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_innerPanel", _innerPanel);
    r.Field("_background", _background);
    r.Field("_availableBg", _availableBg);
    r.Field("_unavailableBg", _unavailableBg);
    r.Field("_costText", _costText);
    r.Field("_costRedColor", _costRedColor);
    r.Field("_buttonToggle", _buttonToggle);
    r.Field("_buttonToggleBg", _buttonToggleBg);
    r.Field("_buttonToggleBgOff", _buttonToggleBgOff);
    r.Field("_buttonToggleBgOn", _buttonToggleBgOn);
    r.Field("_buttonToggleOff", _buttonToggleOff);
    r.Field("_buttonToggleOn", _buttonToggleOn);
    r.Field("_retryFloatingButtons", _retryFloatingButtons);
    r.Field("_floatingButtonGo", _floatingButtonGo);
    r.Field("_floatingGoButton", _floatingGoButton);
    r.Field("_floatingButtonCancel", _floatingButtonCancel);
    r.Field("_floatingCancelButton", _floatingCancelButton);
}

void ContinueButton::Awake()
{
    // Set ahead of the base Awake, so whatever runs there already sees the continue type.
    _type = StageUIButtonsType::btnContinue;
    Super::Awake();
}

void ContinueButton::OnDestroy()
{
    Tween::Cancel(_coinsTweenId);
    Tween::Cancel(_toggleTweenId);
    Tween::Cancel(_floatingTween);
}

// Call once per button: the listeners are added without removing earlier ones, so a second call
// would make one press toggle twice and end where it began.
void ContinueButton::StartUpContinueButton(GameMaster& master, Stage::StageUI& hud)
{
    _master = master;
    _hud = hud;
    if (auto* toggle = _buttonToggle.Get()) toggle->OnClick.AddListener([this] { ButtonToggle(); });
    if (auto* cancel = _floatingCancelButton.Get()) cancel->OnClick.AddListener([this] { ButtonToggle(); });
    if (auto* go = _floatingGoButton.Get()) go->OnClick.AddListener([this] { ClickHandlerToggled(); });
    // Zero scale is the folded look of the floating buttons. Their holder stays inactive until the
    // first unfold; later folds shrink the buttons but leave the holder active.
    if (auto* holder = _retryFloatingButtons.Get()) {
        for (auto* button : {_floatingButtonGo.Get(), _floatingButtonCancel.Get()})
            if (button) button->GetTransform().SetLocalScale(glm::vec3(0.0f));
        holder->GetGameObject().SetActive(false);
    }
    SetFloatingUsable(false);
    if (auto* cost = _costText.Get()) {
        // The label's colour and place are read here, before a shake or a red tint can change
        // them.
        _costBaseColor = cost->GetColor();
        _costTextRect = cost->GetComponent<Engine::UI::RectTransform>();
        if (_costTextRect) _costTextPosition = _costTextRect->AnchoredPosition;
    }
}

// Without a game master the wallet counts as empty.
int ContinueButton::PlayerCoins() const
{
    const GameMaster* master = _master.Get();
    return master ? master->PlayerCoins() : 0;
}

// Changes only whether the buttons take presses; their visibility comes from their scale, which
// ToggleOn animates.
void ContinueButton::SetFloatingUsable(bool usable)
{
    for (auto* button : {_floatingGoButton.Get(), _floatingCancelButton.Get()})
        if (button) button->SetInteractable(usable);
}

void ContinueButton::ShowButton(float delayCallTimer)
{
    Super::ShowButton(delayCallTimer);
    IsToggled = false;
    // A drawer tween still running would overwrite the closed position set on the next line.
    Tween::Cancel(_toggleTweenId);
    SetDrawerTop(ClosedDrawerTop());
    if (_buttonToggleBg) _buttonToggleBg->Sprite = _buttonToggleBgOff;
    if (_buttonToggleOff) _buttonToggleOff->SetActive(true);
    if (_buttonToggleOn) _buttonToggleOn->SetActive(false);
    Tween::Cancel(_floatingTween);
    SetFloatingUsable(false);
    for (auto* button : {_floatingButtonGo.Get(), _floatingButtonCancel.Get()})
        if (button) button->GetTransform().SetLocalScale(glm::vec3(0.0f));
    if (auto* cost = _costText.Get()) {
        Tween::Cancel(_coinsTweenId);
        // A shake cancelled midway leaves the label off its place, so it is put back by hand.
        if (auto* rect = _costTextRect.Get()) rect->AnchoredPosition = _costTextPosition;
        // The test is strict: a wallet holding exactly the cost keeps the normal colour, and
        // ClickHandlerToggled lets it buy.
        cost->SetColor(PlayerCoins() < GlobalVariables::RUN_BUY_CONTINUE_COST_COINS ? _costRedColor : _costBaseColor);
    }
    const Stage::StageUI* hud = _hud.Get();
    // With no HUD this counts as having no checkpoint: the button and its toggle are disabled and
    // the unavailable background shows.
    const bool hasCheckpoint = hud && hud->HasCheckpoint();
    SetUsable(hasCheckpoint);
    if (auto* toggle = _buttonToggle.Get()) toggle->SetInteractable(hasCheckpoint);
    if (auto* background = _background.Get()) background->Sprite = hasCheckpoint ? _availableBg : _unavailableBg;
}

void ContinueButton::HideButton(float delayCallTimer)
{
    if (IsToggled) {
        IsToggled = false;
        ToggleOn(false);
    }
    Super::HideButton(delayCallTimer);
}

// The main button has two meanings: folded, a press unfolds it; unfolded, the same press acts as
// the go button.
void ContinueButton::ClickHandler()
{
    if (IsToggled) {
        ClickHandlerToggled();
        return;
    }
    IsToggled = true;
    ToggleOn(true);
    ClickAnimation();
}

void ContinueButton::ButtonToggle()
{
    if (!IsToggled) {
        IsToggled = true;
        ToggleOn(true);
        ClickAnimation();
        return;
    }
    IsToggled = false;
    ToggleOn(false);
    // Folding gives a small dip instead of the click animation: down to 0.9 and back to 1 in 0.08
    // s each, 0.16 s in all.
    Engine::Transform& transform = GetTransform();
    Tween::Scale(transform, glm::vec3(0.9f, 0.9f, 1.0f), PULSE_TIME).OnComplete([&transform] {
        Tween::Scale(transform, 1.0f, PULSE_TIME);
    });
}

void ContinueButton::ClickHandlerToggled()
{
    // Ignores a repeated go while an earlier press still holds the button.
    if (IsPressed()) return;
    // A short wallet leaves the button unfolded, so the player can still cancel.
    if (PlayerCoins() < GlobalVariables::RUN_BUY_CONTINUE_COST_COINS) {
        ClickAnimation();
        ShakeCost();
        if (Stage::StageUI* hud = _hud.Get()) hud->AnimateCoinBag();
        return;
    }
    IsToggled = false;
    ToggleOn(false);
    // Named with its class to bypass the override above. IsToggled is already false here, so a
    // virtual call would unfold the button again instead of passing the press on.
    StageUIButton::ClickHandler();
}

// Moves the label 6 units right of rest, then 8 left, then back, 0.1 s each. With rest at x = 100
// it visits 106, 92 and 100. Each leg stores its own handle in _coinsTweenId, so one cancel stops
// the chain at whichever leg it has reached.
void ContinueButton::ShakeCost()
{
    Engine::UI::RectTransform* rect = _costTextRect.Get();
    if (!rect) return;
    Tween::Cancel(_coinsTweenId);
    rect->AnchoredPosition = _costTextPosition;
    const glm::vec2 rest = _costTextPosition;
    _coinsTweenId = Tween::MoveAnchored(*rect, rest + glm::vec2(6.0f, 0.0f), SHAKE_STEP).OnComplete([this, rect, rest] {
        _coinsTweenId = Tween::MoveAnchored(*rect, rest + glm::vec2(-8.0f, 0.0f), SHAKE_STEP).OnComplete([this, rect, rest] {
            _coinsTweenId = Tween::MoveAnchored(*rect, rest, SHAKE_STEP);
        });
    });
}

// The top offset at which the drawer is shut. With a button 200 high and a panel whose bottom
// offset is 40, the result is -160; for a panel stretched over the button that leaves 200 - 160 -
// 40 = 0 height. Returns 0, the open position, when either rectangle is absent.
float ContinueButton::ClosedDrawerTop() const
{
    const Engine::UI::RectTransform* panel = _innerPanel.Get();
    const Engine::UI::RectTransform* rect = Rect();
    if (!panel || !rect) return 0.0f;
    return -(rect->Size().y - panel->OffsetMin().y);
}

void ContinueButton::SetDrawerTop(float top)
{
    Engine::UI::RectTransform* panel = _innerPanel.Get();
    if (!panel) return;
    // Only the top edge moves; the right offset is passed back unchanged.
    panel->SetOffsetMax(glm::vec2(panel->OffsetMax().x, top));
}

// Runs once per unfold, so the buttons keep the ghost's x from that moment. x stays 0 when there
// is no parent rectangle, no ghost on screen or no convertible point. An overlay 1080 high gives y
// = -270.
void ContinueButton::PlaceFloatingButtons()
{
    Engine::UI::RectTransform* holder = _retryFloatingButtons.Get();
    const Stage::StageUI* hud = _hud.Get();
    if (!holder || !hud) return;
    const float overlayHeight = hud->OverlaySize().y;
    float x = 0.0f;
    Engine::Transform* parent = holder->GetTransform().Parent();
    auto* parentRect = parent ? parent->GetComponent<Engine::UI::RectTransform>() : nullptr;
    if (parentRect)
        if (auto ghost = hud->RewindGhostOnScreen())
            if (auto local = parentRect->ScreenPointToLocal(*ghost)) x = local->x;
    holder->AnchoredPosition = glm::vec2(x, FLOATING_Y_SHARE * overlayHeight);
}

// Reads the wanted state from its argument and does not write IsToggled; callers set that first,
// since the delayed call below checks it.
void ContinueButton::ToggleOn(bool on)
{
    if (_buttonToggleBg) _buttonToggleBg->Sprite = on ? _buttonToggleBgOn : _buttonToggleBgOff;
    if (_buttonToggleOff) _buttonToggleOff->SetActive(!on);
    if (_buttonToggleOn) _buttonToggleOn->SetActive(on);
    Tween::Cancel(_floatingTween);
    Engine::UI::RectTransform* holder = _retryFloatingButtons.Get();
    if (on) {
        if (holder) {
            holder->GetGameObject().SetActive(true);
            PlaceFloatingButtons();
        }
        SetFloatingUsable(false);
        for (auto* button : {_floatingButtonGo.Get(), _floatingButtonCancel.Get()})
            if (button) _floatingTween = Tween::Scale(button->GetTransform(), 1.0f, FLOATING_GROW_TIME).SetEase(Ease::OutBack);
        // _floatingTween ends up holding this delayed call, so a fold within 0.35 s cancels it and
        // the buttons stay unusable.
        _floatingTween = Tween::DelayedCall(*this, FLOATING_GROW_TIME, [this] {
            if (IsToggled) SetFloatingUsable(true);
        });
    } else {
        SetFloatingUsable(false);
        for (auto* button : {_floatingButtonGo.Get(), _floatingButtonCancel.Get()})
            if (button) Tween::Scale(button->GetTransform(), 0.0f, FLOATING_SHRINK_TIME).SetEase(Ease::InOutCubic);
    }
    Engine::UI::RectTransform* panel = _innerPanel.Get();
    if (!panel) return;
    Tween::Cancel(_toggleTweenId);
    // Starting from the current edge lets a drawer reversed halfway continue without a jump.
    const float from = panel->OffsetMax().y;
    const float to = on ? 0.0f : ClosedDrawerTop();
    _toggleTweenId = Tween::Value(*this, from, to, on ? DRAWER_OPEN_TIME : DRAWER_CLOSE_TIME, [this](float top) {
                         SetDrawerTop(top);
                     }).SetEase(on ? Ease::InOutQuint : Ease::InOutCubic);
}

} // namespace ZP::Gameplay

ZP_DEFINE_COMPONENT(ZP::Gameplay::ContinueButton, "ContinueButton")
