#pragma once
// One entry of the stage list. It is released or selected: a press on a released entry selects
// it and grows its action button (Go, or the unlock button of a locked entry); a press on the
// selected entry, or on its action button, acts: a locked entry is released, an unlocked one
// starts its game through the play section. Presses reach it as "ButtonCallback" from its list
// item and its buttons, and count only while the section accepts input.
#include "core/Enums.h"
#include "core/GameData.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"

#include <string>

namespace ZP {
class ButtonBase;
class ButtonController;
class MenuItemController;
} // namespace ZP

namespace ZP::Mainmenu {

class MenuSectionPlay;

// How long action buttons grow and shrink.
inline constexpr float ACTION_BUTTON_TWEEN = 0.3f;

class StageButton : public Engine::Behaviour {
    ZP_COMPONENT(StageButton, Engine::Behaviour)
public:
    bool IsSelected = false;
    bool IsLocked = true;
    int StageIndex = 0;
    ZP::StageType StageType = ZP::StageType::normal;

    // `data` may be null (a wave mode on an empty catalog).
    virtual void StartUp(MenuSectionPlay& sectionPlay, const Gamedata::DataStageItem* data, ZP::StageType stageType,
                         int index);
    virtual void ClickHandler();
    virtual void ReleaseSelection();
    virtual void ButtonAction(bool animateActionButton);

    // The parts, for entries put together by code (PlayTemplates.cpp).
    void SetParts(MenuItemController* item, ButtonController* goButton, ButtonController* unlockButton);

    // Presses of the list item and of the buttons, by name.
    void ButtonCallback(ButtonBase* button);

    MenuItemController* Controller() const { return _itemController.Get(); }
    ButtonController* ActionButton() const { return _actionButton.Get(); }
    ButtonController* GoButton() const { return _goButton.Get(); }
    ButtonController* UnlockButton() const { return _unlockButton.Get(); }
    // What `last_played` names after this entry's game ("endless", "serenata", a stage's Resource).
    const std::string& Resource() const { return _resource; }

    void Reflect(Engine::Reflector& r) override;

protected:
    MenuSectionPlay* Section() const { return _sectionPlay.Get(); }
    bool AcceptsInput() const;
    // Whether the entry starts locked (its action button is then the unlock button).
    virtual bool IsEntryLocked(const Gamedata::DataStageItem* data) const;
    // Grows (shows) or shrinks a button that appears on selection.
    static void ToggleSelectionButton(ButtonBase* button, bool show);
    // Called when one of the entry's own extra buttons is pressed.
    virtual void OtherButtonPressed(ButtonBase&) {}
    // The entry's look while its game starts.
    void ShowPressedState();

    Engine::Ref<MenuSectionPlay> _sectionPlay;
    Engine::Ref<MenuItemController> _itemController;
    Engine::Ref<ButtonController> _actionButton;
    Engine::Ref<ButtonController> _goButton;
    Engine::Ref<ButtonController> _unlockButton;
    std::string _resource;
};

} // namespace ZP::Mainmenu
