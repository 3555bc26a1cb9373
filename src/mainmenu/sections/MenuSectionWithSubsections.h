#pragma once
// A section with side buttons and pages: one page shows at a time, its side button stays
// highlighted, and the header drops, changes to the page's title and rises again.
#include "mainmenu/MenuSection.h"
#include "mainmenu/MenuTypes.h"

#include <glm/vec2.hpp>

#include <string>
#include <vector>

namespace Engine::UI {
class CanvasGroup;
class RectTransform;
class Text;
} // namespace Engine::UI

namespace ZP {
class ButtonBase;
namespace Language {
class TextItem;
}
} // namespace ZP

namespace ZP::Mainmenu {

struct SubSectionItem {
    MenuSubState State = MenuSubState::menu;
    std::string Header; // text id of the page title
    Engine::Ref<ButtonBase> Button;
    Engine::Ref<Engine::UI::CanvasGroup> Content;

    SubSectionItem(MenuSubState state, std::string header, ButtonBase* button, Engine::UI::CanvasGroup* content);
};

class MenuSectionWithSubsections : public MenuSection {
    ZP_COMPONENT(MenuSectionWithSubsections, MenuSection)
public:
    void GoIn() override;
    void GoOut() override;
    void SubStateChange() override;
    void SubStateChangeDelay() override;
    virtual void SideButtonFadeInOut(bool show) {}
    virtual void ContentToggleHandler(bool show) {}

    void ButtonTweening(ButtonBase& button, glm::vec2 position, bool show);
    void ContentFadeInOut(Engine::UI::CanvasGroup& target, bool show);

    const std::vector<SubSectionItem>& SubSections() const { return _subSections; }

    void Start() override;

protected:
    void SetSideButtonsInput(bool on);

    glm::vec2 _headerPosition{0.0f};
    Engine::Ref<Engine::UI::CanvasGroup> _currentSubSectionContent;
    std::vector<SubSectionItem> _subSections;
    Engine::Ref<Engine::UI::Text> _sectionHeaderText;
    Engine::Ref<Engine::UI::CanvasGroup> _sidePanel;
    Engine::Ref<Language::TextItem> _textItem;
    Engine::TweenHandle _sideHideId;
};

} // namespace ZP::Mainmenu
