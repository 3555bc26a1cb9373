/*
 * Fills the info box for the selected mariachi and runs its unlock controls. SetValues updates the
 * main texts at once and leaves the panel's details to a delayed FillLockedDetails, while button
 * presses arrive through ButtonCallback. Buying needs both _buyReady and IsToggled, which
 * SetBuyUsable combines. A purchase goes from UnLockButtonAction to the selected button's UnLock,
 * which calls back into Unlock here when it succeeds. Awake has to measure the parts before
 * StartUp puts the controls in their closed state.
 */
#include "mainmenu/style/CharacterInfoController.h"

#include "core/GameMaster.h"
#include "language/TextItem.h"
#include "mainmenu/MenuController.h"
#include "mainmenu/MenuInterfaceController.h"
#include "mainmenu/style/MariachiButton.h"
#include "mainmenu/style/MenuSectionStyle.h"
#include "mainmenu/widgets/ButtonController.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/Widgets.h"

namespace ZP::Mainmenu {

namespace Tween = Engine::Tween;

namespace {

// A null label, or one without a TextItem, is passed over, so callers need not check for
// unassigned parts.
void SetTextId(Engine::UI::Text* label, const std::string& id)
{
    if (auto* item = label ? label->GetComponent<Language::TextItem>() : nullptr) item->SetID(id).CheckLanguageDictionay();
}

void SetUsable(ButtonController* button, bool usable)
{
    if (auto* press = button ? button->GetComponent<Engine::UI::Button>() : nullptr) press->SetInteractable(usable);
}

} // namespace

void CharacterInfoController::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("IsToggled", IsToggled);
    r.Field("_lockedImage", _lockedImage);
    r.Field("_lockedColor", _lockedColor);
    r.Field("_unlockedColor", _unlockedColor);
    r.Field("_infoName", _infoName);
    r.Field("_infoDesc", _infoDesc);
    r.Field("_medal", _medal);
    r.Field("_buttonShadow", _buttonShadow);
    r.Field("_toggleButton", _toggleButton);
    r.Field("_unlockIcon", _unlockIcon);
    r.Field("_cancelIcon", _cancelIcon);
    r.Field("_toggleButtonBg", _toggleButtonBg);
    r.Field("_togglePanel", _togglePanel);
    r.Field("_infoNameLock", _infoNameLock);
    r.Field("_medalLock", _medalLock);
    r.Field("_togglePanelCoins", _togglePanelCoins);
    r.Field("_togglePanelCost", _togglePanelCost);
    r.Field("_condition", _condition);
    r.Field("_unlockButton", _unlockButton);
}

// Stores the references and nothing more. Awake reads the toggle's icon and label, the cost
// position and the panel height from them, so parts given after Awake leave those values unset.
void CharacterInfoController::SetParts(const Parts& parts)
{
    _lockedImage = parts.LockedImage;
    _lockedColor = parts.LockedColor;
    _unlockedColor = parts.UnlockedColor;
    _infoName = parts.InfoName;
    _infoDesc = parts.InfoDesc;
    _medal = parts.Medal;
    _buttonShadow = parts.ButtonShadow;
    _toggleButton = parts.ToggleButton;
    _unlockIcon = parts.UnlockIcon;
    _cancelIcon = parts.CancelIcon;
    _toggleButtonBg = parts.ToggleButtonBg;
    _togglePanel = parts.TogglePanel;
    _infoNameLock = parts.InfoNameLock;
    _medalLock = parts.MedalLock;
    _togglePanelCoins = parts.TogglePanelCoins;
    _togglePanelCost = parts.TogglePanelCost;
    _condition = parts.Condition;
    _unlockButton = parts.UnlockButton;
}

// Takes the resting positions before anything moves. The refusal shake and the toggle look are
// given these values instead of current ones, which may be mid-movement.
void CharacterInfoController::Awake()
{
    if (ButtonController* toggle = _toggleButton.Get()) {
        _toggleButtonIcon = toggle->ContentIcon();
        _toggleButtonText = toggle->ContentText();
        if (auto* icon = _toggleButtonIcon.Get())
            if (auto* rect = icon->GetComponent<Engine::UI::RectTransform>()) _toggleIconPosition = rect->AnchoredPosition;
        if (auto* text = _toggleButtonText.Get()) _toggleTextLanguage = text->GetComponent<Language::TextItem>();
    }
    if (auto* cost = _togglePanelCost.Get())
        if (auto* rect = cost->GetComponent<Engine::UI::RectTransform>()) _costPosition = rect->AnchoredPosition;
    // A panel with a height of 180 gets a closed y of -180.
    if (auto* panel = _togglePanel.Get()) _panelClosedY = -panel->SizeDelta.y;
}

// The delayed fill captures this object, so it must not run after the members are gone.
void CharacterInfoController::OnDestroy()
{
    Tween::Cancel(_fillDelayId);
    Tween::Cancel(_toggleTweenId);
}

// Both buttons report to this object, and ButtonCallback tells them apart. Until a mariachi is
// selected, the toggle has its not-locked state, buying is off and the panel is closed without a
// slide.
void CharacterInfoController::StartUp(MenuSectionStyle& style, MenuController& main)
{
    _style = &style;
    _main = &main;
    Engine::GameObject* self = &GetGameObject();
    if (ButtonController* toggle = _toggleButton.Get()) toggle->SetCallbackTarget(self);
    if (ButtonController* buy = _unlockButton.Get()) buy->SetCallbackTarget(self);
    ToggleUnlockButton(_toggleButton.Get(), false, true);
    SetUsable(_unlockButton.Get(), false);
    ToggleUnlockPanel(false, true);
}

// The result holds plain pointers taken at this moment, so use it at once and don't keep it.
UnlockToggleLook CharacterInfoController::ToggleLook() const
{
    UnlockToggleLook look;
    look.Toggle = _toggleButton.Get();
    look.Background = _toggleButtonBg.Get();
    look.Icon = _toggleButtonIcon.Get();
    look.IconPosition = _toggleIconPosition;
    look.LabelLanguage = _toggleTextLanguage.Get();
    look.Label = _toggleButtonText.Get();
    look.UnlockIcon = _unlockIcon;
    look.CancelIcon = _cancelIcon;
    return look;
}

// False while no mariachi has been selected. Callers rely on this and read _currentCharacterData
// without another null check once it returns true.
bool CharacterInfoController::IsForSale() const
{
    return _currentCharacterData && _currentCharacterData->Locked &&
           _currentCharacterData->UnlockType == Gamedata::UnlockableType::coins;
}

void CharacterInfoController::SetTextColour(Engine::Color colour)
{
    for (Engine::UI::Text* label : {_infoName.Get(), _infoDesc.Get()})
        if (label) label->SetColor(colour);
}

void CharacterInfoController::FadeLockedBackdrop(bool locked, bool instant)
{
    Engine::UI::Image* backdrop = _lockedImage.Get();
    if (!backdrop) return;
    const float alpha = locked ? 1.0f : 0.0f;
    if (instant) {
        // A fade still running would overwrite the alpha set on the next line.
        Tween::Cancel(*backdrop, Engine::TweenProperty::Alpha);
        backdrop->SetColor(backdrop->GetColor().WithAlpha(alpha));
    } else {
        Tween::Alpha(*backdrop, alpha, BACKDROP_FADE);
    }
}

// Null data leaves the box as it was. Otherwise the new mariachi becomes current at once, while
// the panel's details follow after FILL_DELAY.
void CharacterInfoController::SetValues(std::shared_ptr<Gamedata::DataCharacterItem> data, MariachiButton& button,
                                        const std::string& medal)
{
    if (!data) return;
    _currentButton = &button;
    _currentCharacterData = std::move(data);
    SetTextId(_infoName.Get(), _currentCharacterData->NameTextId);
    SetTextId(_infoDesc.Get(), _currentCharacterData->DescTextId);
    if (Engine::UI::Image* image = _medal.Get()) image->Sprite = medal;
    const bool locked = _currentCharacterData->Locked;
    // The new mariachi is already current, but the panel still shows the previous one's price.
    // Buying stays off until the fill has run, so a press can't buy something other than what is
    // shown.
    _buyReady = false;
    SetUsable(_unlockButton.Get(), false);
    if (IsToggled) ToggleUnlockPanel(false, false);
    FadeLockedBackdrop(locked, false);
    SetTextColour(locked ? _lockedColor : _unlockedColor);
    ToggleUnlockButton(_toggleButton.Get(), locked);
    // Drops the fill of an earlier selection. With selections at 0 s and 0.2 s, a single fill runs
    // at about 0.61 s, with the second medal.
    Tween::Cancel(_fillDelayId);
    _fillDelayId = Tween::DelayedCall(*this, FILL_DELAY, [this, medal] {
        // The mariachi may have been bought during the wait, and then there are no locked details
        // to fill in.
        if (!_currentCharacterData || !_currentCharacterData->Locked) return;
        if (Engine::UI::Image* image = _medalLock.Get()) image->Sprite = medal;
        FillLockedDetails();
    });
}

// Expects a current mariachi, which its caller has checked. With UnlockType coins, the coins,
// price and buy button appear and the condition is hidden; with another type it is the reverse,
// and AltText supplies the condition.
void CharacterInfoController::FillLockedDetails()
{
    SetTextId(_infoNameLock.Get(), _currentCharacterData->NameTextId);
    const bool forCoins = _currentCharacterData->UnlockType == Gamedata::UnlockableType::coins;
    if (Engine::GameObject* coins = _togglePanelCoins.Get()) coins->SetActive(forCoins);
    if (Engine::UI::Text* cost = _togglePanelCost.Get()) {
        cost->GetGameObject().SetActive(forCoins);
        cost->SetText(Engine::UI::FormatN0(int64_t{_currentCharacterData->Cost}));
    }
    // Not sold for coins: the condition instead of a price, and never a buy action.
    if (Engine::UI::Text* condition = _condition.Get()) {
        condition->GetGameObject().SetActive(!forCoins);
        if (!forCoins) SetTextId(condition, _currentCharacterData->AltText);
    }
    if (ButtonController* buy = _unlockButton.Get()) buy->GetGameObject().SetActive(forCoins);
    _buyReady = forCoins;
    SetBuyUsable();
}

// The two halves can change in either order: the panel may open before the fill has run, or the
// fill may end with the panel closed. Code that changes one of them has to reach this call
// afterwards.
void CharacterInfoController::SetBuyUsable() { SetUsable(_unlockButton.Get(), _buyReady && IsToggled); }

void CharacterInfoController::ToggleUnlockPanel(bool show, bool instant)
{
    Engine::UI::RectTransform* panel = _togglePanel.Get();
    // Without a panel this stays false even when show is true. It is set before the calls below
    // because the toggle look and the buy button follow it.
    IsToggled = panel && show;
    if (show && IsForSale())
        if (Engine::UI::Text* cost = _togglePanelCost.Get()) {
            const GameMaster* master = _style ? _style->Master() : nullptr;
            // The balance is read at each opening. For a cost of 1000, 999 coins give a red price
            // and 1000 a white one; a missing master counts as 0 coins.
            const int32_t coins = master ? master->PlayerCoins() : 0;
            cost->SetColor(coins < _currentCharacterData->Cost ? Engine::Color::Red() : Engine::Color::White());
        }
    ShowToggleLook(ToggleLook(), IsToggled, instant);
    SetBuyUsable();
    if (!panel) return;
    // Reversing halfway must not leave two slides moving the same panel.
    Tween::Cancel(_toggleTweenId);
    _toggleTweenId = SlideUnlockPanel(*panel, _panelClosedY, show, instant);
}

void CharacterInfoController::ToggleShadow(bool val) { FadeShadow(_buttonShadow.Get(), val); }

// Presses are dropped until the section is ready. Buttons are matched by object name, so the scene
// names must agree with the two constants.
void CharacterInfoController::ButtonCallback(ButtonBase* button)
{
    const MenuSectionStyle* style = _style.Get();
    if (!button || !style || !style->IsReady) return;
    const std::string& name = button->GetGameObject().Name();
    MenuInterfaceController* ui = _main ? _main->Interface() : nullptr;
    if (name == UNLOCK_TOGGLE_NAME) {
        // The sound is chosen before the flag flips, so an open panel gives the deselect sound as
        // it closes.
        if (ui) ui->PlayButtonSound(IsToggled ? ButtonSound::deselect : ButtonSound::select);
        // Taken once, because ToggleUnlockPanel changes IsToggled and the mariachi button's panel
        // must move the same way.
        const bool show = !IsToggled;
        ToggleUnlockPanel(show, false);
        if (MariachiButton* current = _currentButton.Get()) current->ToggleUnlockPanel(show, false);
    } else if (name == UNLOCK_ACTION_NAME) {
        UnLockButtonAction();
    }
}

// Tries to buy the shown mariachi through its list button. Both too few coins and a refused
// purchase end in the shake, the invalid sound and NotEnoughCoins.
void CharacterInfoController::UnLockButtonAction()
{
    MariachiButton* button = _currentButton.Get();
    MenuSectionStyle* style = _style.Get();
    if (!button || !style || !IsForSale()) return;
    const GameMaster* master = style->Master();
    const int32_t coins = master ? master->PlayerCoins() : 0;
    const int32_t cost = _currentCharacterData->Cost;
    if (coins >= cost) {
        button->UnLock(false);
        // UnLock returns no result, so success is read from the data shared with the button: still
        // locked means refused.
        if (!_currentCharacterData->Locked) return;
    }
    if (auto* rect = _togglePanelCost ? _togglePanelCost->GetComponent<Engine::UI::RectTransform>() : nullptr)
        ShakeRefused(*rect, _costPosition);
    if (MenuInterfaceController* ui = _main ? _main->Interface() : nullptr) ui->PlayButtonSound(ButtonSound::invalid);
    // With 700 coins and a cost of 1000 the shortfall is 300; a purchase refused despite enough
    // coins reports 0.
    style->NotEnoughCoins(coins < cost ? cost - coins : 0);
}

void CharacterInfoController::Unlock(bool instant)
{
    SetTextColour(_unlockedColor);
    FadeLockedBackdrop(false, instant);
    ToggleUnlockButton(_toggleButton.Get(), false, instant);
    // Cleared before the panel closes, so the SetBuyUsable call inside ToggleUnlockPanel leaves
    // the buy button off.
    _buyReady = false;
    ToggleUnlockPanel(false, instant);
}

} // namespace ZP::Mainmenu

ZP_DEFINE_COMPONENT(ZP::Mainmenu::CharacterInfoController, "CharacterInfoController",
                    ZP_METHOD(ZP::Mainmenu::CharacterInfoController, ButtonCallback))
