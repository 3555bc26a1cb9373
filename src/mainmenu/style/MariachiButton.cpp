/*
 * Handles one mariachi in the shop list: its portrait, selection and purchase. StartUp binds the
 * data and selects the mariachi in use; ClickHandler passes a selection to the info box and to
 * MenuSectionStyle, and ReleaseSelection undoes the button's part of it. The info box opens this
 * button's panel along with its own. A purchase begun there arrives in UnLock, which reports back
 * to the info box once the item is bought.
 */
#include "mainmenu/style/MariachiButton.h"

#include "core/GameMaster.h"
#include "language/TextItem.h"
#include "mainmenu/MenuController.h"
#include "mainmenu/MenuInterfaceController.h"
#include "mainmenu/MenuPictures.h"
#include "mainmenu/style/CharacterInfoController.h"
#include "mainmenu/style/MenuSectionStyle.h"
#include "mainmenu/widgets/MenuItemController.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Runtime.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/Widgets.h"

namespace ZP::Mainmenu {

namespace {

// A locked mariachi shows as a dark silhouette.
constexpr Engine::Color LOCKED_PORTRAIT{0.16f, 0.10f, 0.16f, 1.0f};
// Leaves time for the closing slide before the panel's object is destroyed.
constexpr float PANEL_REMOVE_DELAY = 0.41f;

} // namespace

void MariachiButton::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("IsSelected", IsSelected);
    r.Field("Controller", Controller);
    r.Field("_portrait", _portrait);
    r.Field("_unlockedActive", _unlockedActive);
    r.Field("_unlockedBase", _unlockedBase);
    r.Field("_togglePanel", _togglePanel);
    r.Field("_buttonShadow", _buttonShadow);
    r.Field("_infoBox", _infoBox);
    r.Field("_buttonShadowImage", _buttonShadowImage);
    r.Field("_name", _name);
    r.Field("_padlock", _padlock);
    r.Field("_togglePanelCost", _togglePanelCost);
}

void MariachiButton::SetParts(const Parts& parts)
{
    Controller = parts.Controller;
    _portrait = parts.Portrait;
    _name = parts.Name;
    _padlock = parts.Padlock;
    _unlockedActive = parts.UnlockedActive;
    _unlockedBase = parts.UnlockedBase;
    _togglePanel = parts.TogglePanel;
    _togglePanelCost = parts.TogglePanelCost;
    _buttonShadow = parts.ButtonShadow;
    _buttonShadowImage = parts.ButtonShadowImage;
    _infoBox = parts.InfoBox;
}

// Needs the panel assigned beforehand: a height of 60 gives a closed y of -60, while a missing
// panel leaves the default.
void MariachiButton::Awake()
{
    if (auto* panel = _togglePanel.Get()) _panelClosedY = -panel->SizeDelta.y;
}

void MariachiButton::OnDestroy() { Engine::Tween::Cancel(_toggleTweenId); }

// With null data the later calls to ClickHandler and UnLock do nothing, as both test CharacterData
// first.
void MariachiButton::StartUp(MenuSectionStyle& main, std::shared_ptr<Gamedata::DataCharacterItem> data)
{
    _main = &main;
    CharacterData = std::move(data);
    if (!CharacterData) return;
    // The enum name serves as the key for both pictures and is compared below with the player's
    // current character.
    const std::string id = Gamedata::EnumName(CharacterData->Mariachi);
    _medalSprite = MariachiMedalPicture(id);
    _unlockedPortrait = MariachiPortraitPicture(id);
    if (MenuItemController* item = Controller.Get()) item->SetCallbackTarget(&GetGameObject());
    if (auto* text = _name ? _name->GetComponent<Language::TextItem>() : nullptr)
        text->SetID(CharacterData->NameTextId).CheckLanguageDictionay();
    if (CharacterData->Locked) {
        ShowPortrait(false);
        ToggleUnlockPanel(false, true);
        const bool forCoins = CharacterData->UnlockType == Gamedata::UnlockableType::coins;
        if (Engine::UI::Text* cost = _togglePanelCost.Get())
            cost->SetText(forCoins ? Engine::UI::FormatN0(int64_t{CharacterData->Cost}) : std::string());
    } else {
        // An owned mariachi takes the instant path, which buys nothing and removes the unlock
        // panel outright.
        UnLock(true);
    }
    const GameMaster* master = main.Master();
    // Comes last because selecting hands the medal picture and the lock state to the info box, so
    // both must be settled.
    if (master && master->PlayerCharacterResource() == id) ClickHandler(false);
}

// Both states use the same picture; the tint and the padlock make the difference.
void MariachiButton::ShowPortrait(bool owned)
{
    if (Engine::UI::Image* portrait = _portrait.Get()) {
        portrait->Sprite = _unlockedPortrait;
        portrait->SetColor(owned ? Engine::Color::White() : LOCKED_PORTRAIT);
    }
    if (Engine::GameObject* padlock = _padlock.Get()) padlock->SetActive(!owned);
}

void MariachiButton::ButtonCallback(ButtonBase* button)
{
    MenuItemController* item = Controller.Get();
    // Past this test the item can't be null, since a non-null button equals it.
    if (!button || button != item) return;
    const MenuSectionStyle* style = _main.Get();
    if (!style || !style->IsReady) {
        // The press may already have changed the item's look. If it is active while IsSelected is
        // false, it is set back to inactive.
        if (item->IsActive != IsSelected) item->SetState(IsSelected, true);
        return;
    }
    if (MenuController* menu = _main->GetMain())
        if (MenuInterfaceController* ui = menu->Interface()) ui->PlayButtonSound(button->GetButtonSound());
    ClickHandler(true);
}

void MariachiButton::ClickHandler(bool loadCharacterAssets)
{
    if (IsSelected || !CharacterData) return;
    // Set before the calls below, so a click that comes back here during them stops at the test
    // above.
    IsSelected = true;
    if (MenuItemController* item = Controller.Get()) {
        if (!item->IsActive) item->SetState(true, false);
        // The selected item can't be pressed again until ReleaseSelection turns it back on.
        if (auto* press = item->Btn()) press->SetInteractable(false);
    }
    if (CharacterInfoController* info = _infoBox.Get()) info->SetValues(CharacterData, *this, _medalSprite);
    if (MenuSectionStyle* style = _main.Get()) style->SelectCharacter(CharacterData->OrderIndex, loadCharacterAssets);
}

void MariachiButton::ReleaseSelection()
{
    IsSelected = false;
    if (MenuItemController* item = Controller.Get()) {
        item->SetState(false, false);
        if (auto* press = item->Btn()) press->SetInteractable(true);
    }
    // An open panel closes with its slide, so it isn't left open beside a mariachi that is no
    // longer selected.
    if (_isToggled) ToggleUnlockPanel(false, false);
}

void MariachiButton::ToggleShadow(bool val) { FadeShadow(_buttonShadow.Get(), val); }

void MariachiButton::ToggleUnlockPanel(bool show, bool instant)
{
    Engine::UI::RectTransform* panel = _togglePanel.Get();
    // Stays false without a panel, which is also the case once UnLock has removed it.
    _isToggled = panel && show;
    if (!panel) return;
    Engine::Tween::Cancel(_toggleTweenId);
    _toggleTweenId = SlideUnlockPanel(*panel, _panelClosedY, show, instant);
}

// With instant true this only shows ownership and takes no payment. Otherwise a locked mariachi is
// bought first, and a refusal returns before the button has changed.
void MariachiButton::UnLock(bool instant)
{
    if (!CharacterData) return;
    if (!instant && CharacterData->Locked) {
        MenuSectionStyle* style = _main.Get();
        const std::string id = Gamedata::EnumName(CharacterData->Mariachi);
        if (!style || !style->BuyItem(ItemType::character, CharacterData->Cost, id)) return;
    }
    // Without a base picture the item keeps its present images.
    if (MenuItemController* item = Controller.Get(); item && !_unlockedBase.empty())
        item->SetImages(_unlockedBase, _unlockedActive);
    if (Engine::UI::RectTransform* panel = _togglePanel.Get()) {
        if (instant) {
            panel->GetGameObject().SetActive(false);
            Engine::Destroy(panel->GetGameObject());
            _togglePanel.Reset();
        } else if (_isToggled) {
            // The slide must start before the reference is reset, because ToggleUnlockPanel
            // reaches the panel through it. The object itself stays alive for another 0.41 s.
            ToggleUnlockPanel(false, false);
            Engine::Destroy(panel->GetGameObject(), PANEL_REMOVE_DELAY);
            _togglePanel.Reset();
        }
    }
    _isToggled = false;
    // During set-up the info box is not told, as it may be showing another mariachi.
    if (!instant)
        if (CharacterInfoController* info = _infoBox.Get()) info->Unlock(false);
    ShowPortrait(true);
}

} // namespace ZP::Mainmenu

ZP_DEFINE_COMPONENT(ZP::Mainmenu::MariachiButton, "MariachiButton",
                    ZP_METHOD(ZP::Mainmenu::MariachiButton, ButtonCallback))
