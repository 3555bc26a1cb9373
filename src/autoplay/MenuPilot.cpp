// The bot in the menu: it presses what a player presses to start a stage, once each thing has
// come in and takes input, and waits between presses as a player would.
#include "autoplay/StageAutoplay.h"

#include "core/CharacterIds.h"
#include "core/GameMaster.h"
#include "core/StageLayers.h"
#include "mainmenu/MenuController.h"
#include "mainmenu/MenuInterfaceController.h"
#include "mainmenu/play/MenuSectionPlay.h"
#include "mainmenu/play/StageButton.h"
#include "mainmenu/sections/MenuSectionMain.h"
#include "mainmenu/style/CharacterInfoController.h"
#include "mainmenu/style/InstrumentButton.h"
#include "mainmenu/style/MariachiButton.h"
#include "mainmenu/style/MenuSectionStyle.h"
#include "mainmenu/style/SkinButton.h"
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
// Compared with the engine clock itself, not with the moment the menu opened, so time spent before
// the menu counts too.
constexpr double MENU_TIMEOUT = 120.0;

// A button counts only once it has finished coming in: active, usable by its own account, opaque
// and at full size. The 0.99 thresholds accept an animation that ends a hair short of 1, while a
// button at alpha 0.5 is still refused. Without a canvas group the opacity test is skipped.
bool Usable(const ButtonBase* button)
{
    if (!button || !button->Btn() || !button->GetGameObject().ActiveInHierarchy()) return false;
    const Engine::UI::CanvasGroup* group = button->Canv();
    return button->IsUsable() && (!group || group->Alpha > 0.99f) &&
           button->GetGameObject().GetTransform().LocalScale().x > 0.99f;
}

} // namespace

// Makes at most one press per call and reads the menu's state afresh each time, so the route is
// never stored: title screen, Play, the stage's entry, its Go button. Whatever is not ready yet is
// simply tried again on a later call. The run is ended here on the timeout, a locked stage or a
// stage that is not listed.
void StageAutoplay::PilotMenu()
{
    using namespace Mainmenu;
    const double now = Engine::Time::TimeAsDouble();
    if (now > MENU_TIMEOUT) {
        Finish("the menu did not start the stage");
        return;
    }
    // A negative time means nothing has been pressed yet. After a press at 10.0, a call at 10.3
    // returns here and one at 10.5 goes on.
    if (_menuPressTime >= 0.0 && now - _menuPressTime < MENU_PRESS_GAP) return;
    Engine::GameObject* object = Engine::GameObject::FindWithTag(Stage::TAG_GAME_CONTROLLER);
    MenuController* menu = object ? object->GetComponent<MenuController>() : nullptr;
    MenuInterfaceController* ui = menu ? menu->Interface() : nullptr;
    MenuSection* section = ui ? ui->CurrentSection() : nullptr;
    if (!menu || !ui || !section || !section->IsReady || menu->GoingOut()) return;

    // Callers must have checked the button for null. Recording the time here is what starts the
    // gap before the next press.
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
        // Returns whether or not anything was pressed, since the page may change as a result and
        // has to be read again.
        return;
    }
    if (menu->CurrentState != MenuState::play) {
        // Anywhere else, back to the main buttons.
        if (ButtonController* back = ui->BackButton(); back && Usable(back)) press(back->Btn(), "Back");
        return;
    }
    // The cast gives null when the current section is not the play list, which is treated as not
    // ready rather than as an error.
    auto* list = dynamic_cast<MenuSectionPlay*>(section);
    if (!list || !list->AcceptsInput()) return;
    // Needs a stage in the settings: the optional is read without a test.
    const StageChoice& choice = *_settings.Stage;
    for (StageButton* entry : list->Buttons()) {
        if (!entry || entry->StageType != choice.Set || entry->StageIndex != choice.Index) continue;
        if (entry->IsLocked) {
            Finish("the stage is locked in the menu");
            return;
        }
        // Starting takes two presses on separate calls: the first selects the entry, and a later
        // call that finds it selected presses its action button.
        if (!entry->IsSelected) {
            if (MenuItemController* item = entry->Controller(); item && item->Btn())
                press(item->Btn(), entry->GetGameObject().Name());
        } else if (ButtonController* go = entry->ActionButton(); go && Usable(go)) {
            press(go->Btn(), entry->GetGameObject().Name() + " Go");
        }
        return;
    }
    // Reached only when no entry matched, because a match returns from inside the loop.
    Finish("the stage is not in the menu's list");
}

} // namespace ZP::Autoplay

namespace ZP::Autoplay {

namespace {

// Allowed per purchase, not for the whole list: the start time is cleared after each one bought.
constexpr double BUY_TIMEOUT = 30.0;

// One entry of the shopping list, split into what sort of thing it is and which one.
struct Purchase {
    std::string Kind;
    std::string Id;
};

// Splits at the first colon: "skin:red" gives "skin" and "red", and any further colon stays in the
// id. Without a colon the whole text becomes the kind and the id is empty.
Purchase ParsePurchase(const std::string& text)
{
    const auto colon = text.find(':');
    return {text.substr(0, colon), colon == std::string::npos ? std::string() : text.substr(colon + 1)};
}

// Position of the first item with this resource, or -1. Null entries are skipped but still
// counted, so the result remains a valid index into the list.
template <class List>
int IndexOf(const List& items, const std::string& resource)
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] && items[i]->Resource == resource) return static_cast<int>(i);
    return -1;
}

} // namespace

// Works through the shopping list one press at a time. True means the shop still has the turn,
// even when this call only waited or ended the run; false means everything is bought, or nothing
// was asked for. Progress between calls lives in _bought, _buyStarted, _buyingLocked and
// _menuPressTime.
bool StageAutoplay::PilotShop()
{
    using namespace Mainmenu;
    if (_bought >= _settings.Buy.size()) return false;
    const double now = Engine::Time::TimeAsDouble();
    // Negative marks a purchase whose clock has not started.
    if (_buyStarted < 0.0) _buyStarted = now;
    const Purchase purchase = ParsePurchase(_settings.Buy[_bought]);
    if (now - _buyStarted > BUY_TIMEOUT) {
        Finish("the shop did not sell " + _settings.Buy[_bought]);
        return true;
    }
    if (_menuPressTime >= 0.0 && now - _menuPressTime < MENU_PRESS_GAP) return true;
    Engine::GameObject* object = Engine::GameObject::FindWithTag(Stage::TAG_GAME_CONTROLLER);
    MenuController* menu = object ? object->GetComponent<MenuController>() : nullptr;
    MenuInterfaceController* ui = menu ? menu->Interface() : nullptr;
    MenuSection* section = ui ? ui->CurrentSection() : nullptr;
    if (!menu || !ui || !section || !section->IsReady || menu->GoingOut()) return true;
    // Tests the button itself, null included, so callers can pass whatever they find. A button
    // that is not usable leaves the press time alone, and the next call tries again without
    // waiting out the gap.
    const auto press = [this, now](ButtonBase* button, const std::string& what) {
        if (!Usable(button)) return;
        Engine::Log::Info("Autoplay: pressing {}", what);
        button->Btn()->Press();
        _menuPressTime = now;
    };
    if (menu->CurrentState == MenuState::main) {
        if (menu->CurrentSubState == MenuSubState::splash) {
            if (ui->MainPanel() && ui->MainPanel()->BigButton()) {
                ui->MainPanel()->BigButton()->Press();
                _menuPressTime = now;
            }
        } else if (ui->MainPanel()) {
            press(ui->MainPanel()->Button(MenuState::style), "Style");
        }
        return true;
    }
    MenuSectionStyle* style = MenuSectionStyle::Instance();
    // From any other page the way to the shop is Back until the main state, where the branch above
    // presses Style.
    if (menu->CurrentState != MenuState::style || !style) {
        press(ui->BackButton(), "Back");
        return true;
    }
    const Gamedata::GameData& catalog = menu->Catalog();
    // Owned already when first seen: nothing to buy, and the run says so.
    const auto owned = [this, &purchase](bool locked) {
        // Remembers that the item was seen locked. When it later turns unlocked, that is read as
        // our purchase going through; an item unlocked at first sight ends the run instead.
        if (locked) _buyingLocked = true;
        if (!locked && !_buyingLocked) {
            Finish("the " + purchase.Kind + " " + purchase.Id + " is owned already");
            return true;
        }
        return false;
    };
    // Clears the lock memory and the clock so that the next purchase is judged on its own.
    const auto done = [this, now, &purchase] {
        _buyingLocked = false;
        Engine::Log::Info("Autoplay: bought {} {}", purchase.Kind, purchase.Id);
        _report.Bought.push_back(purchase.Kind + ":" + purchase.Id);
        ++_bought;
        _buyStarted = -1.0;
        _menuPressTime = now;
    };
    // One step of buying `item` on `page`: the page, the item, its unlock panel, the buy button.
    const auto buyOn = [&](MenuSubState page, StyleButton* item) {
        if (!item) {
            Finish("the shop has no " + purchase.Kind + " " + purchase.Id);
            return;
        }
        if (menu->CurrentSubState != page) {
            press(style->SideButton(page), "the shop's page");
            return;
        }
        // Has to come before the test below: it ends the run for an item never seen locked, so an
        // unlocked item that gets past it was bought here.
        if (owned(item->IsLocked)) return;
        if (!item->IsLocked) {
            done();
            return;
        }
        // Each call climbs one rung: select the item, open its unlock panel, buy. If buying does
        // not unlock the item, Buy is pressed again until the purchase times out.
        if (!item->IsSelected) press(item->Controller.Get(), purchase.Id);
        else if (!item->IsToggled) press(item->ToggleButton(), "Unlock");
        else press(item->UnlockButton(), "Buy");
    };
    if (purchase.Kind == "skin") {
        const int index = IndexOf(catalog.Skins, purchase.Id);
        // An unknown skin becomes null, which buyOn reports as not in the shop.
        buyOn(MenuSubState::skin, index < 0 ? nullptr : style->SkinButtonAt(index));
    } else if (purchase.Kind == "instrument") {
        // Another mariachi's instrument: that mariachi's card first, as a player would.
        const std::string owner(Characters::OwnerOf(purchase.Id));
        // The detour is skipped when no owner is known for the instrument or its owner is already
        // the player's character.
        if (!owner.empty() && menu->Master() && menu->Master()->PlayerCharacterResource() != owner) {
            int index = -1;
            for (size_t i = 0; i < catalog.Characters.size(); ++i)
                if (catalog.Characters[i] && Gamedata::EnumName(catalog.Characters[i]->Mariachi) == owner) index = static_cast<int>(i);
            MariachiButton* card = index < 0 ? nullptr : style->MariachiButtonAt(index);
            if (!card || card->GetIsLocked()) {
                Finish("the instrument " + purchase.Id + " needs " + owner + ", who is not owned");
                return true;
            }
            if (menu->CurrentSubState != MenuSubState::mariachi) press(style->SideButton(MenuSubState::mariachi), "the shop's page");
            else press(card->Controller.Get(), owner);
            // Later calls keep coming through here until the chosen character is the owner; only
            // then is the instrument itself looked for.
            return true;
        }
        InstrumentButton* found = nullptr;
        // Instrument buttons are grouped by mariachi, so the groups are searched in turn until one
        // holds the resource.
        for (int mariachi = 0; mariachi < static_cast<int>(catalog.Characters.size()) && !found; ++mariachi)
            for (InstrumentButton* button : style->InstrumentButtons(mariachi))
                if (button && button->InstrumentData && button->InstrumentData->Resource == purchase.Id) found = button;
        buyOn(MenuSubState::instrument, found);
    } else {
        // Characters are named by their mariachi ("enrico").
        int index = -1;
        // Every kind other than skin and instrument ends up here, so the id alone decides which
        // character is meant.
        for (size_t i = 0; i < catalog.Characters.size(); ++i)
            if (catalog.Characters[i] && Gamedata::EnumName(catalog.Characters[i]->Mariachi) == purchase.Id)
                index = static_cast<int>(i);
        MariachiButton* mariachi = index < 0 ? nullptr : style->MariachiButtonAt(index);
        CharacterInfoController* info = style->MariachiInfo();
        if (!mariachi || !info) {
            Finish("the shop has no character " + purchase.Id);
            return true;
        }
        // The same ladder as buyOn, written out because the unlock and buy buttons belong to the
        // shared info panel and not to the card. The card is therefore selected before the panel
        // is used.
        if (menu->CurrentSubState != MenuSubState::mariachi) press(style->SideButton(MenuSubState::mariachi), "the shop's page");
        else if (owned(mariachi->GetIsLocked())) return true;
        else if (!mariachi->GetIsLocked()) done();
        else if (!mariachi->IsSelected) press(mariachi->Controller.Get(), purchase.Id);
        else if (!info->IsToggled) press(info->ToggleButton(), "Unlock");
        else press(info->UnlockButton(), "Buy");
    }
    return true;
}

} // namespace ZP::Autoplay
