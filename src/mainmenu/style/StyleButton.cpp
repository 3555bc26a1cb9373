/*
 * Runs a shop item from setup through selection, the sliding unlock panel and the purchase, and
 * supplies the free functions that animate those parts. SetParts fills in the references, Awake
 * measures rest positions from them, and StartUp then brings in the section, lock state and cost,
 * so they have to come in that order. Presses enter through ButtonCallback, which leads to
 * ClickHandler, ToggleUnlockPanel or UnLockButtonAction. IsSelected, IsToggled and IsLocked are
 * the state these share. A completed purchase clears IsLocked and empties the toggle, panel and
 * buy references, and later calls pass over the absent parts.
 */
#include "mainmenu/style/StyleButton.h"

#include "core/GameMaster.h"
#include "language/TextItem.h"
#include "mainmenu/MenuController.h"
#include "mainmenu/MenuInterfaceController.h"
#include "mainmenu/style/MenuSectionStyle.h"
#include "mainmenu/widgets/ButtonController.h"
#include "mainmenu/widgets/MenuItemController.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/Widgets.h"

namespace ZP::Mainmenu {

using Engine::Ease;
namespace Tween = Engine::Tween;

namespace {

constexpr glm::vec2 CANCEL_ICON_SIZE{41, 41};
constexpr glm::vec2 UNLOCK_ICON_SIZE{46, 46};
constexpr float CANCEL_ICON_SHIFT = 5.0f;
// One of the shake's three moves, so a refusal lasts 0.3 s in all.
constexpr float SHAKE_STEP = 0.1f;
// An open panel closes with the slide, and goes once the slide is over.
constexpr float PANEL_REMOVE_DELAY = 0.36f;
// Chosen in ToggleUnlockPanel, where a balance equal to the cost already counts as affordable.
constexpr Engine::Color PRICE_SHORT = Engine::Color::Red();
constexpr Engine::Color PRICE_AFFORDABLE = Engine::Color::White();

} // namespace

void ShowToggleLook(const UnlockToggleLook& look, bool open, bool instant)
{
    // A label with a text item is set by id and so follows the language; the fixed English words
    // serve a label that has none.
    if (look.LabelLanguage) look.LabelLanguage->SetID(open ? "buttons_7" : "buttons_6").CheckLanguageDictionay();
    else if (look.Label) look.Label->SetText(open ? "Cancel" : "Unlock");
    if (look.Icon) {
        look.Icon->Sprite = open ? look.CancelIcon : look.UnlockIcon;
        if (auto* rect = look.Icon->GetComponent<Engine::UI::RectTransform>()) {
            rect->SizeDelta = open ? CANCEL_ICON_SIZE : UNLOCK_ICON_SIZE;
            // Counted from the stored rest position, so the cancel icon's 5 units do not add up
            // over repeated openings.
            rect->AnchoredPosition = look.IconPosition + glm::vec2(open ? CANCEL_ICON_SHIFT : 0.0f, 0.0f);
        }
    }
    if (Engine::UI::Image* background = look.Background) {
        const float alpha = open ? 1.0f : 0.0f;
        if (instant) {
            // A fade still running would go on writing its own alpha over the one set here.
            Tween::Cancel(*background, Engine::TweenProperty::Alpha);
            background->SetColor(background->GetColor().WithAlpha(alpha));
        } else {
            Tween::Alpha(*background, alpha, TOGGLE_BACKGROUND_FADE);
        }
    }
}

Engine::TweenHandle SlideUnlockPanel(Engine::UI::RectTransform& panel, float closedY, bool open, bool instant)
{
    const float to = open ? 0.0f : closedY;
    // The instant move stops a running slide first, or that slide would pull the panel away again.
    // It returns an empty handle because no tween was started.
    if (instant) {
        Tween::Cancel(panel, Engine::TweenProperty::AnchoredPosition);
        panel.AnchoredPosition.y = to;
        return {};
    }
    return Tween::MoveAnchoredY(panel, to, UNLOCK_PANEL_SLIDE).SetEase(Ease::InOutQuint);
}

void ShakeRefused(Engine::UI::RectTransform& rect, glm::vec2 rest)
{
    // A second refusal during a shake starts from the true rest position, not from wherever the
    // first one had got to.
    Tween::Cancel(rect, Engine::TweenProperty::AnchoredPosition);
    rect.AnchoredPosition = rest;
    // The chained steps run later, when the rect may already be destroyed, so they hold a Ref and
    // test it each time. With rest.x at -30 the rect goes to -24, then -38, then back to -30.
    Engine::Ref<Engine::UI::RectTransform> target(&rect);
    Tween::MoveAnchoredX(rect, rest.x + 6.0f, SHAKE_STEP).OnComplete([target, rest] {
        if (auto* r = target.Get())
            Tween::MoveAnchoredX(*r, rest.x - 8.0f, SHAKE_STEP).OnComplete([target, rest] {
                if (auto* back = target.Get()) Tween::MoveAnchoredX(*back, rest.x, SHAKE_STEP);
            });
    });
}

void ToggleUnlockButton(ButtonBase* button, bool show, bool instant)
{
    if (!button) return;
    // Presses are switched before the tween starts, so a shrinking button stops taking them at
    // once, while it is still visible.
    if (Engine::UI::Button* press = button->Btn() ? button->Btn() : button->GetComponent<Engine::UI::Button>())
        press->SetInteractable(show);
    Engine::Transform& transform = button->GetTransform();
    if (instant) {
        Tween::Cancel(transform, Engine::TweenProperty::Scale);
        transform.SetLocalScale(glm::vec3(show ? 1.0f : 0.0f));
        return;
    }
    Tween::Scale(transform, show ? 1.0f : 0.0f, UNLOCK_BUTTON_TWEEN).SetEase(show ? Ease::OutBack : Ease::OutQuint);
}

// Alpha drops to 0 whichever way this is called, so switching on a shadow that is already lit
// fades it in afresh.
void FadeShadow(Engine::UI::CanvasGroup* shadow, bool on)
{
    if (!shadow) return;
    Tween::Cancel(*shadow, Engine::TweenProperty::Alpha);
    shadow->Alpha = 0.0f;
    if (on) Tween::Alpha(*shadow, 1.0f, SHADOW_FADE_IN);
}

// Lists what SetParts fills, together with the selection, lock and cost state. The positions Awake
// measures and the _main, _style and _special that StartUp hands in are left out; a new field in
// SetParts belongs here too.
void StyleButton::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("IsSelected", IsSelected);
    r.Field("IsToggled", IsToggled);
    r.Field("IsLocked", IsLocked);
    r.Field("_cost", _cost);
    r.Field("ItemIndex", ItemIndex);
    r.Field("_itemType", _itemType);
    r.Field("Controller", Controller);
    r.Field("_unlockButton", _unlockButton);
    r.Field("_buttonShadowImage", _buttonShadowImage);
    r.Field("_unlockedActive", _unlockedActive);
    r.Field("_unlockedBase", _unlockedBase);
    r.Field("_buttonShadow", _buttonShadow);
    r.Field("_padlock", _padlock);
    r.Field("_togglePanel", _togglePanel);
    r.Field("_togglePanelDescription", _togglePanelDescription);
    r.Field("_toggleButton", _toggleButton);
    r.Field("_toggleButtonBg", _toggleButtonBg);
    r.Field("_unlockIcon", _unlockIcon);
    r.Field("_cancelIcon", _cancelIcon);
    r.Field("_unlockedColor", _unlockedColor);
}

// Stores the references without measuring anything. Awake reads the rest positions from them, so
// swapping parts after Awake would leave those positions stale.
void StyleButton::SetParts(ItemType type, const Parts& parts)
{
    _itemType = type;
    Controller = parts.Controller;
    _unlockButton = parts.UnlockButton;
    _buttonShadowImage = parts.ButtonShadowImage;
    _buttonShadow = parts.ButtonShadow;
    _unlockedActive = parts.UnlockedActive;
    _unlockedBase = parts.UnlockedBase;
    _padlock = parts.Padlock;
    _togglePanel = parts.TogglePanel;
    _togglePanelDescription = parts.TogglePanelDescription;
    _toggleButton = parts.ToggleButton;
    _toggleButtonBg = parts.ToggleButtonBg;
    _unlockIcon = parts.UnlockIcon;
    _cancelIcon = parts.CancelIcon;
    _unlockedColor = parts.UnlockedColor;
}

// Takes the layout as built for the rest state, so it has to run before anything shakes the price
// or shifts the icon.
void StyleButton::Awake()
{
    // The parts below the named ones, found once the item is a live copy.
    if (auto* text = _togglePanelDescription.Get()) {
        _togglePanelDescriptionRect = text->GetComponent<Engine::UI::RectTransform>();
        if (auto* rect = _togglePanelDescriptionRect.Get()) _togglePanelDescriptionPosition = rect->AnchoredPosition;
    }
    if (ButtonController* toggle = _toggleButton.Get()) {
        _toggleButtonIcon = toggle->ContentIcon();
        _toggleButtonText = toggle->ContentText();
        if (auto* icon = _toggleButtonIcon.Get()) {
            _toggleBtnIconRectTransform = icon->GetComponent<Engine::UI::RectTransform>();
            if (auto* rect = _toggleBtnIconRectTransform.Get()) _toggleBtnIconPosition = rect->AnchoredPosition;
        }
        if (auto* text = _toggleButtonText.Get()) _toggleTextLanguage = text->GetComponent<Language::TextItem>();
    }
    // Closed means one panel height down: a panel 143 high rests at -143. Left at 0, closed and
    // open would be the same place.
    if (auto* panel = _togglePanel.Get()) _panelClosedY = -panel->SizeDelta.y;
}

void StyleButton::OnDestroy()
{
    Tween::Cancel(_coinsTweenId);
    Tween::Cancel(_toggleTweenId);
}

// Gathered anew for each call, so parts that have gone since the last one come through as null and
// are skipped.
UnlockToggleLook StyleButton::ToggleLook() const
{
    UnlockToggleLook look;
    look.Toggle = _toggleButton.Get();
    look.Background = _toggleButtonBg.Get();
    look.Icon = _toggleButtonIcon.Get();
    look.IconPosition = _toggleBtnIconPosition;
    look.LabelLanguage = _toggleTextLanguage.Get();
    look.Label = _toggleButtonText.Get();
    look.UnlockIcon = _unlockIcon;
    look.CancelIcon = _cancelIcon;
    return look;
}

// The fields are stored first because UnLock and ToggleUnlockPanel read them further down.
void StyleButton::StartUp(int32_t i, MenuController& main, MenuSectionStyle& style, bool isLocked, int32_t cost,
                          bool special)
{
    _main = &main;
    _style = &style;
    _cost = cost;
    ItemIndex = i;
    IsLocked = isLocked;
    _special = special;
    Engine::GameObject* self = &GetGameObject();
    if (MenuItemController* item = Controller.Get()) item->SetCallbackTarget(self);
    if (ButtonController* toggle = _toggleButton.Get()) toggle->SetCallbackTarget(self);
    if (ButtonController* buy = _unlockButton.Get()) {
        buy->SetCallbackTarget(self);
        // No purchase can be pressed until ToggleUnlockPanel opens the panel and enables the
        // button.
        if (auto* press = buy->GetComponent<Engine::UI::Button>()) press->SetInteractable(false);
    }
    // An owned item takes the instant path of UnLock, which skips the purchase and strips the
    // unlock parts.
    if (!IsLocked) {
        UnLock(true);
        return;
    }
    // A locked item begins with its toggle at scale 0; ClickHandler grows it once the item is
    // selected.
    ToggleUnlockButton(_toggleButton.Get(), false, true);
    ToggleUnlockPanel(false, true);
    if (_special)
        if (ButtonController* buy = _unlockButton.Get()) {
            // Not sold for coins: no buy action at all, whatever the panel shows.
            buy->GetGameObject().SetActive(false);
            Engine::Destroy(buy->GetGameObject());
            // Emptied so that ToggleUnlockPanel finds no buy button to enable.
            _unlockButton.Reset();
        }
}

void StyleButton::ToggleShadow(bool val) { FadeShadow(_buttonShadow.Get(), val); }

// Without a panel IsToggled stays false, so the item cannot report an open panel it does not have.
// This is also where calls end up after UnLock has removed the panel.
void StyleButton::ToggleUnlockPanel(bool show, bool instant)
{
    Engine::UI::RectTransform* panel = _togglePanel.Get();
    if (!panel) {
        IsToggled = false;
        return;
    }
    IsToggled = show;
    // The balance can change between openings, so the colour is chosen at each one. At a cost of
    // 300, 120 coins give red and 300 give white.
    if (show && !_special)
        if (Engine::UI::Text* price = _togglePanelDescription.Get()) {
            const GameMaster* master = Style() ? Style()->Master() : nullptr;
            const int32_t coins = master ? master->PlayerCoins() : 0;
            price->SetColor(coins < _cost ? PRICE_SHORT : PRICE_AFFORDABLE);
        }
    ShowToggleLook(ToggleLook(), show, instant);
    if (ButtonController* buy = _unlockButton.Get())
        if (auto* press = buy->GetComponent<Engine::UI::Button>()) press->SetInteractable(show);
    // The old slide is dropped before the new one starts, so quick presses never leave two of them
    // moving the panel.
    Tween::Cancel(_toggleTweenId);
    _toggleTweenId = SlideUnlockPanel(*panel, _panelClosedY, show, instant);
}

// Presses are refused while the section is not ready, and also when it is gone.
bool StyleButton::AcceptsPress(ButtonBase& button)
{
    const MenuSectionStyle* style = _style.Get();
    if (style && style->IsReady) return true;
    // The list item toggled its look on the press; a refused press leaves no trace.
    if (MenuItemController* item = Controller.Get(); item && &button == item && item->IsActive != IsSelected)
        item->SetState(IsSelected, true);
    return false;
}

void StyleButton::PlaySound(ButtonSound sound) const
{
    if (const MenuController* main = _main.Get())
        if (MenuInterfaceController* ui = main->Interface()) ui->PlayButtonSound(sound);
}

void StyleButton::ButtonCallback(ButtonBase* button)
{
    if (!button || !AcceptsPress(*button)) return;
    // The list item is recognised by pointer, the other two by object name, so renaming those
    // objects in the templates would cut them off. Other names do nothing.
    if (button == Controller.Get()) {
        PlaySound(button->GetButtonSound());
        ClickHandler(true);
        return;
    }
    const std::string& name = button->GetGameObject().Name();
    if (name == UNLOCK_TOGGLE_NAME) {
        // IsToggled still holds the state before the press, so closing an open panel plays the
        // deselect sound.
        PlaySound(IsToggled ? ButtonSound::deselect : ButtonSound::select);
        ToggleUnlockPanel(!IsToggled, false);
    } else if (name == UNLOCK_ACTION_NAME) {
        UnLockButtonAction();
    }
}

// Selecting a selected item does nothing. Its list button stays disabled until ReleaseSelection
// enables it again. The flag is ignored here and serves overrides.
void StyleButton::ClickHandler(bool)
{
    if (IsSelected) return;
    IsSelected = true;
    if (MenuItemController* item = Controller.Get()) {
        if (!item->IsActive) item->SetState(true, false);
        if (auto* press = item->Btn()) press->SetInteractable(false);
    }
    if (IsLocked) ToggleUnlockButton(_toggleButton.Get(), true);
}

void StyleButton::ReleaseSelection()
{
    IsSelected = false;
    if (MenuItemController* item = Controller.Get()) {
        item->SetState(false, false);
        if (auto* press = item->Btn()) press->SetInteractable(true);
    }
    if (!IsLocked) return;
    ToggleUnlockButton(_toggleButton.Get(), false);
    if (IsToggled) ToggleUnlockPanel(false, false);
}

// The id comes from GetId, which is empty in this class, so the section depends on the override to
// know what is bought.
bool StyleButton::BuyItem()
{
    MenuSectionStyle* style = _style.Get();
    if (!IsLocked || !style) return false;
    return style->BuyItem(_itemType, _cost, GetId());
}

void StyleButton::RemovePart(Engine::GameObject* part, float delay)
{
    if (!part) return;
    // Hidden right away, so the part is out of view whenever the destruction takes effect.
    if (delay <= 0.0f) part->SetActive(false);
    Engine::Destroy(*part, delay);
}

void StyleButton::UnLock(bool instant)
{
    // The purchase has to precede the clearing of IsLocked, because BuyItem turns down an item
    // that is no longer locked.
    if (!instant && IsLocked && !BuyItem()) return;
    IsLocked = false;
    if (MenuItemController* item = Controller.Get(); item && !_unlockedBase.empty())
        item->SetImages(_unlockedBase, _unlockedActive);
    if (Engine::GameObject* padlock = _padlock.Get()) padlock->SetActive(false);
    ButtonController* toggle = _toggleButton.Get();
    if (instant) {
        RemovePart(toggle ? &toggle->GetGameObject() : nullptr, 0.0f);
        RemovePart(_togglePanel ? &_togglePanel->GetGameObject() : nullptr, 0.0f);
    } else {
        if (toggle) {
            ToggleUnlockButton(toggle, false);
            RemovePart(&toggle->GetGameObject(), UNLOCK_BUTTON_TWEEN);
        }
        // Saved first, because ToggleUnlockPanel clears IsToggled and the delay below depends on
        // it.
        const bool open = IsToggled;
        if (open) ToggleUnlockPanel(false, false);
        RemovePart(_togglePanel ? &_togglePanel->GetGameObject() : nullptr, open ? PANEL_REMOVE_DELAY : 0.0f);
    }
    IsToggled = false;
    _toggleButton.Reset();
    _togglePanel.Reset();
    _unlockButton.Reset();
}

// Takes 0 when something other than a shortage of coins stopped the purchase.
void StyleButton::Refuse(int32_t missingCoins)
{
    if (auto* rect = _togglePanelDescriptionRect.Get()) ShakeRefused(*rect, _togglePanelDescriptionPosition);
    PlaySound(ButtonSound::invalid);
    if (MenuSectionStyle* style = _style.Get()) style->NotEnoughCoins(missingCoins);
}

void StyleButton::UnLockButtonAction()
{
    MenuSectionStyle* style = _style.Get();
    if (!IsLocked || !style) return;
    if (_special) {
        Engine::Log::Info("Shop: {} is not sold for coins; no purchase", GetId());
        return;
    }
    const GameMaster* master = style->Master();
    const int32_t coins = master ? master->PlayerCoins() : 0;
    // With a cost of 300 and 120 coins the refusal reports 180 missing. Without a GameMaster the
    // balance counts as 0.
    if (coins < _cost) {
        Refuse(_cost - coins);
        return;
    }
    UnLock(false);
    // The store refused what the coin check let through (a full store, an item no longer sold).
    if (IsLocked) Refuse(0);
}

} // namespace ZP::Mainmenu

// ButtonCallback is registered by name, since the item's buttons are given just a target object to
// call it on.
ZP_DEFINE_COMPONENT(ZP::Mainmenu::StyleButton, "StyleButton", ZP_METHOD(ZP::Mainmenu::StyleButton, ButtonCallback))
