/*
 * Runs a menu section whose side buttons switch between pages. SubStateChange finds the entry for
 * the menu's current sub-state, blocks the side buttons, and starts the page fades and the header
 * slide; SubStateChangeDelay later gives the buttons their input back. _currentSubSectionContent
 * records which page is wanted, and a delayed fade-in compares itself with it before acting. GoIn
 * and GoOut share _sideHideId, so a quick return can cancel a pending hide.
 */
#include "mainmenu/sections/MenuSectionWithSubsections.h"

#include "language/TextItem.h"
#include "mainmenu/MenuController.h"
#include "mainmenu/widgets/ButtonBase.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Widgets.h"

namespace ZP::Mainmenu {

namespace Tween = Engine::Tween;
using Engine::Ease;

// A page starts transparent and inactive, so its first fade-in rises from zero. Null content is
// accepted and gives an entry with no page.
SubSectionItem::SubSectionItem(MenuSubState state, std::string header, ButtonBase* button, Engine::UI::CanvasGroup* content)
    : State(state), Header(std::move(header)), Button(button), Content(content)
{
    if (content) {
        MenuSection::SetCanvasGroupAlpha(*content, 0.0f);
        content->GetGameObject().SetActive(false);
    }
}

// Records the header's resting position, which SubStateChange uses as the end of its slide. It
// must run while the header is still at rest.
void MenuSectionWithSubsections::Start()
{
    if (auto* header = _sectionHeaderText.Get()) {
        _textItem = header->GetGameObject().GetComponent<Language::TextItem>();
        if (auto* rect = header->GetGameObject().GetComponent<Engine::UI::RectTransform>()) _headerPosition = rect->AnchoredPosition;
    }
}

void MenuSectionWithSubsections::GoIn()
{
    // A return within SECTION_HIDE_DELAY would otherwise let the pending callback blank the side
    // panel and close the section that has just come in.
    Tween::Cancel(_sideHideId);
    MenuSection::GoIn();
    if (auto* side = _sidePanel.Get()) SetCanvasGroupAlpha(*side, 1.0f);
    SideButtonFadeInOut(true);
    // Each visit starts with entry 0 on and the others off, whatever was on when the section was
    // left.
    for (size_t i = 0; i < _subSections.size(); ++i)
        if (auto* button = _subSections[i].Button.Get()) button->SetState(i == 0, i != 0);
}

void MenuSectionWithSubsections::GoOut()
{
    IsReady = false;
    SetSideButtonsInput(false);
    SideButtonFadeInOut(false);
    // Repeated calls leave one pending hide, timed from the latest call.
    Tween::Cancel(_sideHideId);
    _sideHideId = Tween::DelayedCall(*this, SECTION_HIDE_DELAY, [this] {
        if (auto* side = _sidePanel.Get()) SetCanvasGroupAlpha(*side, 0.0f);
        TogglePanel(false);
    });
}

void MenuSectionWithSubsections::SetSideButtonsInput(bool on)
{
    for (const SubSectionItem& item : _subSections)
        if (auto* button = item.Button.Get(); button && button->Canv())
            button->Canv()->Interactable = button->Canv()->BlocksRaycasts = on;
}

void MenuSectionWithSubsections::SubStateChange()
{
    MenuSection::SubStateChange();
    MenuController* menu = GetMain();
    if (!menu) return;
    if (auto* current = _currentSubSectionContent.Get()) ContentFadeInOut(*current, false);
    SetSideButtonsInput(false);
    const SubSectionItem* page = nullptr;
    for (const SubSectionItem& item : _subSections) {
        // If several entries share the state, the last one wins.
        if (item.State == menu->CurrentSubState) page = &item;
        else if (auto* button = item.Button.Get(); button && button->IsActive) button->SetState(false, false);
    }
    if (!page) return;
    _currentSubSectionContent = page->Content.Get();
    if (auto* content = page->Content.Get()) {
        Engine::Ref<Engine::UI::CanvasGroup> target(content);
        // The 0.33 s wait lets the old page's 0.3 s fade-out end first. If another page is chosen
        // meanwhile, the comparison fails and this fade-in is dropped.
        Tween::DelayedCall(*this, 0.33f, [this, target] {
            if (auto* shown = target.Get(); shown && shown == _currentSubSectionContent.Get()) ContentFadeInOut(*shown, true);
        });
    }
    // The header drops out of sight, takes the new title and rises back.
    Engine::UI::Text* header = _sectionHeaderText.Get();
    auto* rect = header ? header->GetGameObject().GetComponent<Engine::UI::RectTransform>() : nullptr;
    if (!rect) return;
    Engine::Ref<Engine::UI::RectTransform> headerRect(rect);
    // Copied because page points into _subSections, while the callbacks run later.
    const std::string title = page->Header;
    const glm::vec2 rest = _headerPosition;
    // With a resting y of -40 the header moves to 84, changes its title there and returns to -40.
    // Starting from the current y avoids a jump when an earlier slide was interrupted.
    Tween::Value(*this, rect->AnchoredPosition.y, rest.y + 124.0f, 0.3f, [headerRect](float y) {
        if (auto* r = headerRect.Get()) r->AnchoredPosition.y = y;
    })
        .SetEase(Ease::InQuart)
        .OnComplete([this, headerRect, title, rest] {
            if (auto* item = _textItem.Get()) item->SetID(title).CheckLanguageDictionay();
            else if (auto* text = _sectionHeaderText.Get()) text->SetText(title);
            Tween::Value(*this, rest.y + 124.0f, rest.y, 0.3f, [headerRect](float y) {
                if (auto* r = headerRect.Get()) r->AnchoredPosition.y = y;
            }).SetEase(Ease::OutQuart);
        });
}

// The button of the current page stays off so that page can't be chosen again. When the current
// content is null, entries without content also count as current.
void MenuSectionWithSubsections::SubStateChangeDelay()
{
    MenuSection::SubStateChangeDelay();
    for (const SubSectionItem& item : _subSections)
        if (auto* button = item.Button.Get(); button && button->Canv()) {
            const bool usable = item.Content.Get() != _currentSubSectionContent.Get();
            button->Canv()->Interactable = button->Canv()->BlocksRaycasts = usable;
        }
}

// The given position is the resting place: for (100, 50) a shown button moves from (100, 25) to
// (100, 50), and a hidden one goes back. Input returns after a completed show.
void MenuSectionWithSubsections::ButtonTweening(ButtonBase& button, glm::vec2 position, bool show)
{
    Engine::UI::RectTransform* rect = button.RecTrans();
    Engine::UI::CanvasGroup* group = button.Canv();
    if (!rect || !group) return;
    const glm::vec2 low = position - glm::vec2(0, 25);
    rect->AnchoredPosition = show ? low : position;
    group->Interactable = group->BlocksRaycasts = false;
    Engine::Ref<Engine::UI::RectTransform> target(rect);
    Engine::Ref<Engine::UI::CanvasGroup> fader(group);
    const Ease ease = show ? Ease::OutQuint : Ease::InQuint;
    Tween::Value(*this, show ? low : position, show ? position : low, 0.3f, [target](const glm::vec2& at) {
        if (auto* r = target.Get()) r->AnchoredPosition = at;
    }).SetEase(ease);
    Tween::Alpha(*group, show ? 1.0f : 0.0f, 0.3f).SetEase(ease).OnComplete([fader, show] {
        if (auto* g = fader.Get()) g->Interactable = g->BlocksRaycasts = show;
    });
}

// ContentToggleHandler gets the same flag at the start and again at the end of a fade, so
// overrides must bear the repeat.
void MenuSectionWithSubsections::ContentFadeInOut(Engine::UI::CanvasGroup& target, bool show)
{
    if (show) target.GetGameObject().SetActive(true);
    ContentToggleHandler(show);
    target.Interactable = target.BlocksRaycasts = false;
    Engine::Ref<Engine::UI::CanvasGroup> page(&target);
    Tween::Alpha(target, show ? 1.0f : 0.0f, 0.3f).OnComplete([this, page, show] {
        auto* shown = page.Get();
        if (!shown) return;
        shown->Interactable = shown->BlocksRaycasts = show;
        // Deactivation waits for the end, or the fade-out would not be seen.
        if (!show) shown->GetGameObject().SetActive(false);
        ContentToggleHandler(show);
    });
}

} // namespace ZP::Mainmenu

ZP_DEFINE_COMPONENT(ZP::Mainmenu::MenuSectionWithSubsections, "MenuSectionWithSubsections")
