#pragma once
// The main menu's pictures, drawn by code on first use: the game's logo, the medals of the
// stage list and their empty sockets, the list-item backgrounds and the border pieces, the
// button bases, the exclamation mark, small icons and a portrait per mariachi. Every name is
// "menu/<what>"; MenuPictureNames() lists them all.
#include <string>
#include <string_view>
#include <vector>

namespace ZP::Mainmenu {

// The title: a badge with the lettering, a sombrero and papel picado (big: the splash; small:
// the corner logo of the main page).
inline constexpr std::string_view MENU_LOGO_BIG = "menu/logo_big";
inline constexpr std::string_view MENU_LOGO_SMALL = "menu/logo_small";
inline constexpr std::string_view MENU_EXCLAMATION_MARK = "menu/exclamation_mark";

// Stage medals and their empty sockets.
inline constexpr std::string_view MENU_MEDAL_RUN = "menu/medal_run";
inline constexpr std::string_view MENU_MEDAL_RUN_SOCKET = "menu/medal_run_socket";
inline constexpr std::string_view MENU_MEDAL_RHYTHM = "menu/medal_rhythm";
inline constexpr std::string_view MENU_MEDAL_RHYTHM_SOCKET = "menu/medal_rhythm_socket";
// The frame of a stage with both medals.
inline constexpr std::string_view MENU_PERFECT_FRAME = "menu/perfect_frame";

// List-item backgrounds, normal (off) and pressed/active (on): an unlocked, a locked, a
// perfect and a master entry. Sliced: they stretch to any item size.
inline constexpr std::string_view MENU_ITEM_OFF = "menu/item_off";
inline constexpr std::string_view MENU_ITEM_ON = "menu/item_on";
inline constexpr std::string_view MENU_ITEM_LOCKED_OFF = "menu/item_locked_off";
inline constexpr std::string_view MENU_ITEM_LOCKED_ON = "menu/item_locked_on";
inline constexpr std::string_view MENU_ITEM_PERFECT_OFF = "menu/item_perfect_off";
inline constexpr std::string_view MENU_ITEM_PERFECT_ON = "menu/item_perfect_on";
inline constexpr std::string_view MENU_ITEM_MASTER_OFF = "menu/item_master_off";
inline constexpr std::string_view MENU_ITEM_MASTER_ON = "menu/item_master_on";

// The border round an active list item: a top-left corner (mirrored for the others) and a
// horizontal edge piece (rotated for the sides), both white to be tinted.
inline constexpr std::string_view MENU_BORDER_CORNER = "menu/border_corner";
inline constexpr std::string_view MENU_BORDER_EDGE = "menu/border_edge";

// Rounded button bases (sliced) and the keyboard focus ring.
inline constexpr std::string_view MENU_BUTTON_BASE = "menu/button_base";
inline constexpr std::string_view MENU_BUTTON_ACTIVE = "menu/button_active";
inline constexpr std::string_view MENU_BUTTON_PRESSED = "menu/button_pressed";
inline constexpr std::string_view MENU_FOCUS_RING = "menu/focus_ring";

// Icons, white where they are meant to be tinted.
inline constexpr std::string_view MENU_BACK_ARROW = "menu/back_arrow";
inline constexpr std::string_view MENU_PLAY_ARROW = "menu/play_arrow";
inline constexpr std::string_view MENU_NOTE = "menu/note";
inline constexpr std::string_view MENU_PADLOCK = "menu/padlock";
inline constexpr std::string_view MENU_COIN = "menu/coin";

// Per mariachi (tito, enrico, pedro, juanito, lupita, chucho): "menu/medal_<id>",
// "menu/medal_<id>_socket" and "menu/portrait_<id>". An unknown id gives tito's name.
std::string MariachiMedalPicture(std::string_view mariachi);
std::string MariachiMedalSocketPicture(std::string_view mariachi);
std::string MariachiPortraitPicture(std::string_view mariachi);

// Every picture above, the per-mariachi ones included.
std::vector<std::string> MenuPictureNames();

// Registers the painters (harmless to call again); a start-up registration calls it.
void RegisterMenuPictures();

} // namespace ZP::Mainmenu
