#pragma once
// The language selector: one option per language of the catalog, each drawn in the Latin base
// font so every language's name reads whatever the current language's script.
#include "platform/scene/Component.h"

namespace Engine::UI {
class Dropdown;
class Text;
} // namespace Engine::UI

namespace ZP::Mainmenu {

class MenuController;

inline constexpr const char* LANGUAGE_BASEFONT_AMERICA_EUROPE = "Nunito-Black";

class DropdownController : public Engine::Behaviour {
    ZP_COMPONENT(DropdownController, Engine::Behaviour)
public:
    void StartUp(MenuController& main);
    void SetDropDownOptions();
    void ChangeDropDownValue(int source);
    // Option rows of an opened list take the base font.
    void ApplyBaseFontToOpenList();

    Engine::UI::Dropdown* DropDown() const { return _languageSelector.Get(); }
    int OptionCount() const;

    void Awake() override;

private:
    Engine::Ref<Engine::UI::Dropdown> _languageSelector;
    Engine::Ref<Engine::UI::Text> _languageSelectorLabel;
    Engine::Ref<MenuController> _main;
};

} // namespace ZP::Mainmenu
