#pragma once
// The info section: the credits page (with the button that plays the credits scene once the
// base stages are done), how to play, and the language selector.
#include "mainmenu/sections/MenuSectionWithSubsections.h"

#include <array>

namespace ZP {
class ButtonController;
class StrongButtonController;
} // namespace ZP

namespace ZP::Mainmenu {

class DropdownController;

// The text of the notice shown while the credits are not yet available.
inline constexpr const char* CREDITS_NOTICE_TEXT_ID = "menu_36";

class MenuSectionInfo : public MenuSectionWithSubsections {
    ZP_COMPONENT(MenuSectionInfo, MenuSectionWithSubsections)
public:
    void StartUp(MenuController& main) override;
    void GoIn() override;
    void GoOut() override;
    void SubStateChange() override;
    void SideButtonFadeInOut(bool show) override;

    void GoToCredits();
    void ShowLanguageSelector(bool show);
    bool LanguageSelectorShown() const { return _showLanguageSelector; }
    DropdownController* LanguageSelector() const { return _languageSelector.Get(); }
    ButtonController* WatchCreditsButton() const { return _watchCreditsBtn.Get(); }
    Engine::GameObject* CreditsNotice() const { return _creditsMsg.Get(); }

    void Awake() override;
    void Start() override;

private:
    std::array<glm::vec2, 3> _sidePositions{};
    Engine::Ref<StrongButtonController> _creditsBtn;
    Engine::Ref<Engine::UI::CanvasGroup> _creditsContent;
    Engine::Ref<StrongButtonController> _howToPlayBtn;
    Engine::Ref<Engine::UI::CanvasGroup> _howToPlayContent;
    Engine::Ref<StrongButtonController> _connectBtn;
    Engine::Ref<ButtonController> _watchCreditsBtn;
    Engine::Ref<Engine::GameObject> _creditsMsg;
    Engine::TweenHandle _creditsMsgTweenId;
    bool _showLanguageSelector = false;
    Engine::Ref<DropdownController> _languageSelector;
};

} // namespace ZP::Mainmenu
