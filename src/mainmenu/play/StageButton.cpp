/*
 * Runs the behaviour shared by the entries of the play list: a first press selects an entry and
 * reveals its action button, a second press on the entry or a press on that button starts the
 * game. StartUp must come after SetParts, since it wires the parts and picks the go or the unlock
 * button as the action button. Presses then arrive in ButtonCallback, which asks the section
 * whether input is allowed before acting. The section holds the selection across entries and
 * launches the scene; the entry keeps its own IsSelected and IsLocked in step with what it shows.
 */
#include "mainmenu/play/StageButton.h"

#include "core/GameUtilities.h"
#include "mainmenu/play/MenuSectionPlay.h"
#include "mainmenu/widgets/ButtonController.h"
#include "mainmenu/widgets/MenuItemController.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Selectables.h"

namespace ZP::Mainmenu {

using Engine::Ease;
namespace Tween = Engine::Tween;

void StageButton::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("IsSelected", IsSelected);
    r.Field("IsLocked", IsLocked);
    r.Field("StageIndex", StageIndex);
    r.Field("StageType", StageType);
    r.Field("_sectionPlay", _sectionPlay);
    r.Field("_itemController", _itemController);
    r.Field("_actionButton", _actionButton);
    r.Field("_goButton", _goButton);
    r.Field("_unlockButton", _unlockButton);
}

void StageButton::SetParts(MenuItemController* item, ButtonController* goButton, ButtonController* unlockButton)
{
    _itemController = item;
    _goButton = goButton;
    _unlockButton = unlockButton;
}

// An entry without a record counts as unlocked.
bool StageButton::IsEntryLocked(const Gamedata::DataStageItem* data) const
{
    return data && data->State == Gamedata::ItemState::locked;
}

void StageButton::StartUp(MenuSectionPlay& sectionPlay, const Gamedata::DataStageItem* data, ZP::StageType stageType,
                          int index)
{
    _sectionPlay = &sectionPlay;
    StageType = stageType;
    StageIndex = index;
    IsLocked = IsEntryLocked(data);
    switch (stageType) {
    // The two wave modes have fixed resources and names. Stage entries take the resource from
    // their record, or an empty one when there is no record.
    case ZP::StageType::endless:
        _resource = std::string(GameUtilities::ENDLESS_RESOURCE);
        GetGameObject().SetName("stage_button_endless");
        break;
    case ZP::StageType::serenata:
        _resource = std::string(GameUtilities::SERENATA_RESOURCE);
        GetGameObject().SetName("stage_button_serenata");
        break;
    case ZP::StageType::normal:
    case ZP::StageType::master:
        _resource = data ? data->Resource : std::string();
        GetGameObject().SetName("stage_button_" + std::to_string(index));
        break;
    }

    if (MenuItemController* item = _itemController.Get()) item->SetCallbackTarget(&GetGameObject());
    if (IsLocked) {
        // A locked entry keeps both buttons but hides go, so that unlock becomes its action
        // button.
        if (ButtonController* go = _goButton.Get()) go->GetGameObject().SetActive(false);
        _actionButton = _unlockButton;
    } else {
        if (ButtonController* unlock = _unlockButton.Get()) {
            unlock->GetGameObject().SetActive(false);
            Engine::Destroy(unlock->GetGameObject());
        }
        // Cleared because the object was just destroyed; an unlocked entry has no unlock button
        // from here on.
        _unlockButton.Reset();
        _actionButton = _goButton;
    }
    if (ButtonController* action = _actionButton.Get()) {
        action->SetCallbackTarget(&GetGameObject());
        // The action button starts at zero scale and disabled, and ToggleSelectionButton brings it
        // up when the entry is selected.
        action->GetTransform().SetLocalScale(glm::vec3(0.0f));
        if (Engine::UI::Button* button = action->GetComponent<Engine::UI::Button>()) button->SetInteractable(false);
    }
}

bool StageButton::AcceptsInput() const
{
    // An entry not yet attached to a section refuses input.
    const MenuSectionPlay* section = _sectionPlay.Get();
    return section && section->AcceptsInput();
}

void StageButton::ButtonCallback(ButtonBase* button)
{
    if (!button) return;
    MenuItemController* item = _itemController.Get();
    if (!AcceptsInput()) {
        // The item toggled its look on the press; a press the section refuses leaves no trace.
        if (item && button == item && item->IsActive != IsSelected) item->SetState(IsSelected, true);
        return;
    }
    if (item && button == item) ClickHandler();
    else if (button == _actionButton.Get()) ButtonAction(false);
    else OtherButtonPressed(*button);
}

void StageButton::ClickHandler()
{
    if (IsSelected) {
        ButtonAction(true);
        return;
    }
    IsSelected = true;
    // Lets the section release the entry selected before, so two entries don't show their action
    // buttons at once.
    if (MenuSectionPlay* section = _sectionPlay.Get()) section->SelectStage(*this);
    ToggleSelectionButton(_actionButton.Get(), true);
}

void StageButton::ReleaseSelection()
{
    IsSelected = false;
    if (MenuItemController* item = _itemController.Get()) item->SetState(false, false);
    ToggleSelectionButton(_actionButton.Get(), false);
}

void StageButton::ButtonAction(bool animateActionButton)
{
    if (animateActionButton)
        if (ButtonController* action = _actionButton.Get()) action->SetState(true, false);
    // A locked entry never reaches GoToStage: pressing its action just deselects it and shrinks
    // the button again.
    if (IsLocked) {
        ReleaseSelection();
        return;
    }
    ShowPressedState();
    if (MenuSectionPlay* section = _sectionPlay.Get()) section->GoToStage(false);
}

// A press on an already selected item has toggled its look off; this turns it back on while the
// game starts.
void StageButton::ShowPressedState()
{
    if (MenuItemController* item = _itemController.Get())
        if (!item->IsActive) item->SetState(true, false);
}

void StageButton::ToggleSelectionButton(ButtonBase* button, bool show)
{
    if (!button) return;
    // Takes effect at once, ahead of the scaling, so a button that is still shrinking no longer
    // accepts a press.
    if (Engine::UI::Button* press = button->GetComponent<Engine::UI::Button>()) press->SetInteractable(show);
    if (show)
        Tween::Scale(button->GetTransform(), 1.0f, ACTION_BUTTON_TWEEN).SetEase(Ease::OutBack);
    else
        Tween::Scale(button->GetTransform(), 0.0f, ACTION_BUTTON_TWEEN).SetEase(Ease::OutQuint);
}

} // namespace ZP::Mainmenu

ZP_DEFINE_COMPONENT(ZP::Mainmenu::StageButton, "StageButton", ZP_METHOD(ZP::Mainmenu::StageButton, ButtonCallback))
