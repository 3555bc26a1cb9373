// The bot in the menu: it presses what a player presses to start a stage, once each thing has
// come in and takes input, and waits between presses as a player would.
#include "autoplay/StageAutoplay.h"

#include "core/StageLayers.h"
#include "mainmenu/MenuController.h"
#include "mainmenu/MenuInterfaceController.h"
#include "mainmenu/play/MenuSectionPlay.h"
#include "mainmenu/play/StageButton.h"
#include "mainmenu/sections/MenuSectionMain.h"
#include "mainmenu/widgets/ButtonController.h"
#include "mainmenu/widgets/MenuItemController.h"
#include "mainmenu/widgets/StrongButtonController.h"
#include "platform/core/Log.h"
#include "platform/scene/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/Widgets.h"

namespace ZP::Autoplay {

namespace {

// How long the bot looks at a page before it presses on it.
constexpr double MENU_PRESS_GAP = 0.5;
constexpr double MENU_TIMEOUT = 120.0;

bool Usable(const ButtonBase* button)
{
    if (!button || !button->Btn() || !button->GetGameObject().ActiveInHierarchy()) return false;
    const Engine::UI::CanvasGroup* group = button->Canv();
    return button->IsUsable() && (!group || group->Alpha > 0.99f) &&
           button->GetGameObject().GetTransform().LocalScale().x > 0.99f;
}

} // namespace

void StageAutoplay::PilotMenu()
{
    using namespace Mainmenu;
    const double now = Engine::Time::TimeAsDouble();
    if (now > MENU_TIMEOUT) {
        Finish("the menu did not start the stage");
        return;
    }
    if (_menuPressTime >= 0.0 && now - _menuPressTime < MENU_PRESS_GAP) return;
    Engine::GameObject* object = Engine::GameObject::FindWithTag(Stage::TAG_GAME_CONTROLLER);
    MenuController* menu = object ? object->GetComponent<MenuController>() : nullptr;
    MenuInterfaceController* ui = menu ? menu->Interface() : nullptr;
    MenuSection* section = ui ? ui->CurrentSection() : nullptr;
    if (!menu || !ui || !section || !section->IsReady || menu->GoingOut()) return;

    const auto press = [this, now](Engine::UI::Button* button, const std::string& what) {
        Engine::Log::Info("Autoplay: pressing {}", what);
        button->Press();
        _menuPressTime = now;
    };
    MenuSectionMain* main = ui->MainPanel();
    if (menu->CurrentState == MenuState::main && main) {
        if (menu->CurrentSubState == MenuSubState::splash) {
            if (main->BigButton()) press(main->BigButton(), "the title screen");
        } else if (StrongButtonController* play = main->Button(MenuState::play); play && Usable(play)) {
            press(play->Btn(), "Play");
        }
        return;
    }
    if (menu->CurrentState != MenuState::play) {
        // Anywhere else, back to the main buttons.
        if (ButtonController* back = ui->BackButton(); back && Usable(back)) press(back->Btn(), "Back");
        return;
    }
    auto* list = dynamic_cast<MenuSectionPlay*>(section);
    if (!list || !list->AcceptsInput()) return;
    const StageChoice& choice = *_settings.Stage;
    for (StageButton* entry : list->Buttons()) {
        if (!entry || entry->StageType != choice.Set || entry->StageIndex != choice.Index) continue;
        if (entry->IsLocked) {
            Finish("the stage is locked in the menu");
            return;
        }
        if (!entry->IsSelected) {
            if (MenuItemController* item = entry->Controller(); item && item->Btn())
                press(item->Btn(), entry->GetGameObject().Name());
        } else if (ButtonController* go = entry->ActionButton(); go && Usable(go)) {
            press(go->Btn(), entry->GetGameObject().Name() + " Go");
        }
        return;
    }
    Finish("the stage is not in the menu's list");
}

} // namespace ZP::Autoplay
