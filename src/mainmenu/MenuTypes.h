#pragma once
// The main menu's states (which section panel shows) and sub-states (which page inside it).
#include <cstdint>
#include <string_view>

namespace ZP::Mainmenu {

enum class MenuState : int32_t { intro = 0, main = 1, play = 2, style = 3, achievements = 4, info = 5 };

enum class MenuSubState : int32_t {
    splash = 0,
    menu = 1,
    credits = 2,
    howToPlay = 3,
    mariachi = 4,
    skin = 5,
    instrument = 6,
};

std::string_view MenuStateName(MenuState state);

} // namespace ZP::Mainmenu
