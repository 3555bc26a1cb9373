#pragma once
// The shop's item buttons and what they share. Every item of the style section (a mariachi, a
// skin, an instrument) can be selected, also while locked, to preview it on the mariachi; a
// locked one then shows its Unlock toggle ("unlock_toggle"), which slides the unlock panel out
// of the item with the price and the buy button ("unlock_action"), or with the condition that
// unlocks it when it is not sold for coins (such an item never gets a buy action).
//
// StyleButton is the base of the skin and instrument buttons: both live in scroll lists, are
// made from templates by MenuSectionStyle, and report their presses to themselves through
// "ButtonCallback" (the list item, the toggle and the buy button all target the item's object).
#include "core/Enums.h"
#include "platform/core/Color.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <string>

namespace Engine::UI {
class CanvasGroup;
class Image;
class RectTransform;
class Text;
} // namespace Engine::UI

namespace ZP {
class ButtonBase;
class ButtonController;
class MenuItemController;
namespace Language {
class TextItem;
}
} // namespace ZP

namespace ZP::Mainmenu {

class MenuController;
class MenuSectionStyle;

enum class ItemType : int32_t { character = 0, skin = 1, instrument = 2 };

// Object names the item tells its two unlock buttons apart by.
inline constexpr const char* UNLOCK_TOGGLE_NAME = "unlock_toggle";
inline constexpr const char* UNLOCK_ACTION_NAME = "unlock_action";

// How the toggle and the panel move, in seconds.
inline constexpr float UNLOCK_BUTTON_TWEEN = 0.3f;
inline constexpr float UNLOCK_PANEL_SLIDE = 0.4f;
inline constexpr float TOGGLE_BACKGROUND_FADE = 0.25f;
inline constexpr float SHADOW_FADE_IN = 0.75f;

// What every item of the shop answers.
class IStyleButton {
public:
    virtual ~IStyleButton() = default;
    virtual void ToggleShadow(bool val) = 0;
    virtual void ToggleUnlockPanel(bool show, bool instant) = 0;
    virtual bool GetIsLocked() const = 0;
    virtual bool GetIsToggled() const = 0;
};

// The Unlock/Cancel toggle and the sliding panel, shared by the item buttons and the
// mariachis' info box. Any part may be missing; what is there is driven.
struct UnlockToggleLook {
    ButtonController* Toggle = nullptr;
    Engine::UI::Image* Background = nullptr;
    Engine::UI::Image* Icon = nullptr;
    glm::vec2 IconPosition{0.0f};
    Language::TextItem* LabelLanguage = nullptr;
    Engine::UI::Text* Label = nullptr;
    std::string UnlockIcon;
    std::string CancelIcon;
};
// The toggle's label, icon and background for an open (Cancel) or closed (Unlock) panel.
void ShowToggleLook(const UnlockToggleLook& look, bool open, bool instant);
// Slides `panel` between closed (its top edge `closedY`, below the item) and open (0); the
// tween ends by itself when the panel goes.
Engine::TweenHandle SlideUnlockPanel(Engine::UI::RectTransform& panel, float closedY, bool open, bool instant);
// The refusal's shake: +6 units, -8 units, back to `rest`, 0.1 s each.
void ShakeRefused(Engine::UI::RectTransform& rect, glm::vec2 rest);
// Grows (shows) or shrinks an Unlock button; it takes presses only while shown.
void ToggleUnlockButton(ButtonBase* button, bool show, bool instant = false);
// Shadow alpha: off at once, on from 0 to 1 over SHADOW_FADE_IN.
void FadeShadow(Engine::UI::CanvasGroup* shadow, bool on);

class StyleButton : public Engine::Behaviour, public IStyleButton {
    ZP_COMPONENT(StyleButton, Engine::Behaviour)
public:
    bool IsSelected = false;
    bool IsToggled = false;
    bool IsLocked = true;
    int32_t ItemIndex = 0;
    Engine::Ref<MenuItemController> Controller;

    void ToggleShadow(bool val) override;
    void ToggleUnlockPanel(bool show, bool instant) override;
    bool GetIsLocked() const override { return IsLocked; }
    bool GetIsToggled() const override { return IsToggled; }

    // `special`: the item is not sold for coins, so its panel names the condition and it never
    // gets a buy action.
    virtual void StartUp(int32_t i, MenuController& main, MenuSectionStyle& style, bool isLocked, int32_t cost,
                         bool special = false);
    virtual void ClickHandler(bool loadCharacterAssets);
    // The purchase through the section, only while still locked; true when it went through.
    virtual bool BuyItem();
    virtual std::string GetId() const { return {}; }
    // Owned from now on: the owned images, and the Unlock button and panel go (animated unless
    // `instant`). Not instant, the purchase runs first and a refused one changes nothing.
    virtual void UnLock(bool instant);
    virtual void ButtonCallback(ButtonBase* button);
    virtual void UnLockButtonAction();
    virtual void AnimateCoinsBalance() {}

    // Another item was chosen: the look goes back, a locked item's Unlock button and panel close.
    void ReleaseSelection();
    ItemType GetItemType() const { return _itemType; }
    int32_t Cost() const { return _cost; }
    bool IsForSale() const { return !_special; }
    ButtonController* UnlockButton() const { return _unlockButton.Get(); }
    ButtonController* ToggleButton() const { return _toggleButton.Get(); }
    Engine::UI::RectTransform* TogglePanel() const { return _togglePanel.Get(); }
    Engine::UI::Text* TogglePanelDescription() const { return _togglePanelDescription.Get(); }

    // The parts, for items put together by code (StyleTemplates.cpp).
    struct Parts {
        MenuItemController* Controller = nullptr;
        ButtonController* UnlockButton = nullptr;
        Engine::UI::Image* ButtonShadowImage = nullptr;
        Engine::UI::CanvasGroup* ButtonShadow = nullptr;
        std::string UnlockedActive, UnlockedBase;
        Engine::GameObject* Padlock = nullptr;
        Engine::UI::RectTransform* TogglePanel = nullptr;
        Engine::UI::Text* TogglePanelDescription = nullptr;
        ButtonController* ToggleButton = nullptr;
        Engine::UI::Image* ToggleButtonBg = nullptr;
        std::string UnlockIcon, CancelIcon;
        Engine::Color UnlockedColor{0.5f, 0.5f, 0.5f, 1.0f};
    };
    void SetParts(ItemType type, const Parts& parts);

    void Reflect(Engine::Reflector& r) override;
    void Awake() override;
    void OnDestroy() override;

protected:
    MenuSectionStyle* Style() const { return _style.Get(); }
    MenuController* Main() const { return _main.Get(); }
    // The refusal: the price shakes, the invalid sound plays, the notice shows.
    void Refuse(int32_t missingCoins);
    // False (and a log line) while the section takes no input; the item's look is put back.
    bool AcceptsPress(ButtonBase& button);
    void PlaySound(ButtonSound sound) const;
    UnlockToggleLook ToggleLook() const;
    void RemovePart(Engine::GameObject* part, float delay);

    int32_t _cost = 0;
    ItemType _itemType = ItemType::skin;
    bool _special = false;
    Engine::Ref<MenuController> _main;
    Engine::Ref<MenuSectionStyle> _style;
    Engine::Ref<ButtonController> _unlockButton;
    Engine::Ref<Engine::UI::Image> _buttonShadowImage;
    std::string _unlockedActive;
    std::string _unlockedBase;
    Engine::Ref<Engine::UI::CanvasGroup> _buttonShadow;
    Engine::Ref<Engine::GameObject> _padlock;
    Engine::Ref<Engine::UI::RectTransform> _togglePanel;
    Engine::Ref<Engine::UI::Text> _togglePanelDescription;
    Engine::Ref<Engine::UI::RectTransform> _togglePanelDescriptionRect;
    glm::vec2 _togglePanelDescriptionPosition{0.0f};
    Engine::Ref<ButtonController> _toggleButton;
    Engine::Ref<Engine::UI::Image> _toggleButtonBg;
    std::string _unlockIcon;
    std::string _cancelIcon;
    Engine::Ref<Engine::UI::Image> _toggleButtonIcon;
    Engine::Ref<Engine::UI::RectTransform> _toggleBtnIconRectTransform;
    glm::vec2 _toggleBtnIconPosition{0.0f};
    Engine::Ref<Engine::UI::Text> _toggleButtonText;
    Engine::Ref<Language::TextItem> _toggleTextLanguage;
    Engine::Color _unlockedColor{0.5f, 0.5f, 0.5f, 1.0f};
    Engine::TweenHandle _coinsTweenId;
    Engine::TweenHandle _toggleTweenId;
    // Where the panel's top edge rests while closed (below the item, out of its clip).
    float _panelClosedY = 0.0f;
};

} // namespace ZP::Mainmenu
