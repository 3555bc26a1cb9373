#pragma once
// The info box beside the mariachi list: the selected mariachi's name, description and medal,
// and, while it is locked, its unlock controls: the Unlock/Cancel toggle and the panel with
// the price and the buy button (or the unlock condition of a mariachi not sold for coins).
// The toggle opens the selected mariachi button's panel together with its own.
#include "core/GameData.h"
#include "mainmenu/style/StyleButton.h"

#include <memory>

namespace ZP::Mainmenu {

class MariachiButton;

class CharacterInfoController : public Engine::Behaviour {
    ZP_COMPONENT(CharacterInfoController, Engine::Behaviour)
public:
    static constexpr float BACKDROP_FADE = 0.3f;
    // The locked details are filled in once the toggle has grown and an open panel has closed.
    static constexpr float FILL_DELAY = 0.41f;

    bool IsToggled = false;

    void StartUp(MenuSectionStyle& style, MenuController& main);
    // Every mariachi selection: the box shows `data` (selected through `button`).
    void SetValues(std::shared_ptr<Gamedata::DataCharacterItem> data, MariachiButton& button, const std::string& medal);
    // The shown mariachi was bought.
    void Unlock(bool instant);
    void ToggleUnlockPanel(bool show, bool instant);
    void ToggleShadow(bool val);
    void ButtonCallback(ButtonBase* button);
    void UnLockButtonAction();

    ButtonController* ToggleButton() const { return _toggleButton.Get(); }
    ButtonController* UnlockButton() const { return _unlockButton.Get(); }
    MariachiButton* CurrentButton() const { return _currentButton.Get(); }
    Engine::UI::Text* CostText() const { return _togglePanelCost.Get(); }
    // Whether the shown mariachi can be bought here (locked and sold for coins).
    bool IsForSale() const;

    struct Parts {
        Engine::UI::Image* LockedImage = nullptr;
        Engine::Color LockedColor{0.5f, 0.5f, 0.5f, 1.0f};
        Engine::Color UnlockedColor{0.5f, 0.5f, 0.5f, 1.0f};
        Engine::UI::Text* InfoName = nullptr;
        Engine::UI::Text* InfoDesc = nullptr;
        Engine::UI::Image* Medal = nullptr;
        Engine::UI::CanvasGroup* ButtonShadow = nullptr;
        ButtonController* ToggleButton = nullptr;
        std::string UnlockIcon, CancelIcon;
        Engine::UI::Image* ToggleButtonBg = nullptr;
        Engine::UI::RectTransform* TogglePanel = nullptr;
        Engine::UI::Text* InfoNameLock = nullptr;
        Engine::UI::Image* MedalLock = nullptr;
        Engine::GameObject* TogglePanelCoins = nullptr;
        Engine::UI::Text* TogglePanelCost = nullptr;
        Engine::UI::Text* Condition = nullptr;
        ButtonController* UnlockButton = nullptr;
    };
    void SetParts(const Parts& parts);

    void Reflect(Engine::Reflector& r) override;
    void Awake() override;
    void OnDestroy() override;

private:
    UnlockToggleLook ToggleLook() const;
    void SetTextColour(Engine::Color colour);
    void FadeLockedBackdrop(bool locked, bool instant);
    void FillLockedDetails();
    void SetBuyUsable();

    Engine::Ref<Engine::UI::Image> _lockedImage;
    Engine::Color _lockedColor{0.5f, 0.5f, 0.5f, 1.0f};
    Engine::Color _unlockedColor{0.5f, 0.5f, 0.5f, 1.0f};
    Engine::Ref<Engine::UI::Text> _infoName;
    Engine::Ref<Engine::UI::Text> _infoDesc;
    Engine::Ref<Engine::UI::Image> _medal;
    Engine::Ref<Engine::UI::CanvasGroup> _buttonShadow;
    Engine::Ref<ButtonController> _toggleButton;
    Engine::Ref<Engine::UI::Image> _toggleButtonIcon;
    std::string _unlockIcon;
    std::string _cancelIcon;
    Engine::Ref<Engine::UI::Text> _toggleButtonText;
    Engine::Ref<Engine::UI::Image> _toggleButtonBg;
    Engine::Ref<Engine::UI::RectTransform> _togglePanel;
    Engine::Ref<Engine::UI::Text> _infoNameLock;
    Engine::Ref<Engine::UI::Image> _medalLock;
    Engine::Ref<Engine::GameObject> _togglePanelCoins;
    Engine::Ref<Engine::UI::Text> _togglePanelCost;
    Engine::Ref<Engine::UI::Text> _condition;
    Engine::Ref<ButtonController> _unlockButton;
    Engine::TweenHandle _fillDelayId;
    Engine::TweenHandle _toggleTweenId;
    Engine::Ref<MariachiButton> _currentButton;
    std::shared_ptr<Gamedata::DataCharacterItem> _currentCharacterData;

    Engine::Ref<MenuSectionStyle> _style;
    Engine::Ref<MenuController> _main;
    Engine::Ref<Language::TextItem> _toggleTextLanguage;
    glm::vec2 _toggleIconPosition{0.0f};
    glm::vec2 _costPosition{0.0f};
    float _panelClosedY = 0.0f;
    // The buy button may act (the delayed fill has run for a mariachi sold for coins).
    bool _buyReady = false;
};

} // namespace ZP::Mainmenu
