#pragma once
// One of the six mariachis on the shop's first page: a portrait card, dark while the mariachi
// is locked. Selecting it shows the mariachi in the info box beside the list (which carries
// the unlock controls) and puts it on the plaza; a locked one is a preview until bought.
#include "core/GameData.h"
#include "mainmenu/style/StyleButton.h"

#include <memory>

namespace ZP::Mainmenu {

class CharacterInfoController;

class MariachiButton : public Engine::Behaviour, public IStyleButton {
    ZP_COMPONENT(MariachiButton, Engine::Behaviour)
public:
    bool IsSelected = false;
    Engine::Ref<MenuItemController> Controller;
    std::shared_ptr<Gamedata::DataCharacterItem> CharacterData;

    void StartUp(MenuSectionStyle& main, std::shared_ptr<Gamedata::DataCharacterItem> data);
    void ClickHandler(bool loadCharacterAssets);
    void ReleaseSelection();
    // Owned from now on; not instant, the purchase runs first and a refused one changes nothing.
    void UnLock(bool instant);
    void ButtonCallback(ButtonBase* button);

    void ToggleShadow(bool val) override;
    void ToggleUnlockPanel(bool show, bool instant) override;
    bool GetIsLocked() const override { return CharacterData && CharacterData->Locked; }
    bool GetIsToggled() const override { return _isToggled; }

    const std::string& MedalSprite() const { return _medalSprite; }
    Engine::UI::Image* Portrait() const { return _portrait.Get(); }

    struct Parts {
        MenuItemController* Controller = nullptr;
        Engine::UI::Image* Portrait = nullptr;
        Engine::UI::Text* Name = nullptr;
        Engine::GameObject* Padlock = nullptr;
        std::string UnlockedActive, UnlockedBase;
        Engine::UI::RectTransform* TogglePanel = nullptr;
        Engine::UI::Text* TogglePanelCost = nullptr;
        Engine::UI::CanvasGroup* ButtonShadow = nullptr;
        Engine::UI::Image* ButtonShadowImage = nullptr;
        CharacterInfoController* InfoBox = nullptr;
    };
    void SetParts(const Parts& parts);

    void Reflect(Engine::Reflector& r) override;
    void Awake() override;
    void OnDestroy() override;

private:
    void ShowPortrait(bool owned);

    Engine::Ref<Engine::UI::Image> _portrait;
    std::string _medalSprite;
    std::string _unlockedActive;
    std::string _unlockedBase;
    std::string _unlockedPortrait;
    Engine::Ref<Engine::UI::RectTransform> _togglePanel;
    Engine::Ref<Engine::UI::CanvasGroup> _buttonShadow;
    Engine::Ref<CharacterInfoController> _infoBox;
    bool _isToggled = false;
    Engine::Ref<Engine::UI::Image> _buttonShadowImage;
    Engine::Ref<MenuSectionStyle> _main;
    Engine::TweenHandle _toggleTweenId;
    Engine::Ref<Engine::UI::Text> _name;
    Engine::Ref<Engine::GameObject> _padlock;
    Engine::Ref<Engine::UI::Text> _togglePanelCost;
    float _panelClosedY = 0.0f;
};

} // namespace ZP::Mainmenu
