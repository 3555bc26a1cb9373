#pragma once
// Ready-made menu widgets, put together by code under a parent, for the sections and their
// templates. Each widget's root is a rectangle of `size` canvas units centred on the parent's
// anchors at (0, 0): place it afterwards through RecTrans() (anchors, pivot, position). The
// root carries the engine Button (no colour transition: the widget animates itself), a
// CanvasGroup and the widget component; it catches pointers over its whole rectangle.
//
// Texts are localised: `textId` is a language text id (a TextItem fills the label whenever the
// language changes); an empty id leaves the label empty, and ContentText()->SetText writes a
// plain text instead. `icon` is a sprite name; empty hides the icon. With both, the icon sits
// left of the text; alone, either is centred.
//
//   auto& go = Mainmenu::MakeButton(entry, "go_button", {220, 96}, "buttons_2", std::string(MENU_PLAY_ARROW));
//   go.SetCallbackTarget(&entry).RecTrans()->AnchoredPosition = {300, -40};
//   auto& item = Mainmenu::MakeMenuItem(list, "Skin_3", {900, 230});
//   Mainmenu::MakeLabel(item.Content()->GetGameObject(), "title", {600, 60}, "skins_charro", 44);
//   item.AddExclamationMark(Mainmenu::ExclamationMarkTemplate());
#include "mainmenu/MenuPictures.h"
#include "mainmenu/widgets/ButtonController.h"
#include "mainmenu/widgets/MenuItemController.h"
#include "mainmenu/widgets/StrongButtonController.h"
#include "platform/core/Color.h"

#include <glm/vec2.hpp>

#include <string>
#include <string_view>

namespace Engine {
class GameObject;
namespace UI {
class Text;
}
} // namespace Engine

namespace ZP::Mainmenu {

// The exclamation-mark template, registered as a resource at start-up.
inline constexpr std::string_view EXCLAMATION_MARK_TEMPLATE = "UI/Menu/ExclamationMark";
inline constexpr float EXCLAMATION_MARK_SIZE = 56.0f;

// The widgets' colours, for sections that match them.
inline constexpr Engine::Color MENU_TEXT_LIGHT{1.0f, 0.98f, 0.93f, 1.0f};
inline constexpr Engine::Color MENU_TEXT_DARK{0.29f, 0.13f, 0.13f, 1.0f};
inline constexpr Engine::Color MENU_ACTIVE_YELLOW{1.0f, 0.86f, 0.25f, 1.0f};
inline constexpr Engine::Color MENU_BORDER_RED{0.86f, 0.12f, 0.20f, 1.0f};

// A one-shot button (back, Go, unlock, watch credits) on the rounded base "menu/button_base";
// its press flashes the base pale yellow.
ButtonController& MakeButton(Engine::GameObject& parent, std::string name, glm::vec2 size, std::string textId,
                             std::string icon = {});

// A main or side button on "menu/button_base", with the active image "menu/button_active" and
// the pressed image "menu/button_pressed"; active, its icon and text turn yellow. A button that
// is not `selectable` never stays highlighted.
StrongButtonController& MakeStrongButton(Engine::GameObject& parent, std::string name, glm::vec2 size,
                                         std::string textId, std::string icon = {}, bool selectable = true);

// A list item: the off and on backgrounds (sprite names), an empty Content() rectangle that
// stretches over the item for the caller's labels and pictures, and, with `border`, the red
// border of "menu/border_corner" and "menu/border_edge" made on its first frame. Not
// `selectable`: its press only reaches Btn()'s listeners and the callback target's
// "ButtonCallback" is not sent.
MenuItemController& MakeMenuItem(Engine::GameObject& parent, std::string name, glm::vec2 size,
                                 std::string_view offImage = MENU_ITEM_OFF, std::string_view onImage = MENU_ITEM_ON,
                                 bool selectable = true, bool border = true);

// A mark object for AddExclamationMark, built inactive under `parent` (a template: the button
// gets a copy). Most callers use ExclamationMarkTemplate() instead.
Engine::GameObject& MakeExclamationMark(Engine::GameObject& parent, float size = EXCLAMATION_MARK_SIZE);
// The registered template (EXCLAMATION_MARK_TEMPLATE); null only if it cannot be built.
Engine::GameObject* ExclamationMarkTemplate();

// A localised label under `parent`, centred, in the menu's title font; `textId` empty leaves it
// for SetText. It takes no pointers.
Engine::UI::Text& MakeLabel(Engine::GameObject& parent, std::string name, glm::vec2 size, std::string textId,
                            float fontSize, Engine::Color color = MENU_TEXT_DARK);

// Registers EXCLAMATION_MARK_TEMPLATE (harmless to call again); a start-up registration calls it.
void RegisterMenuWidgetTemplates();

} // namespace ZP::Mainmenu
