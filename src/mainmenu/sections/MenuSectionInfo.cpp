/*
 * Builds the info section's panel in code and runs it: a column of three side buttons, two pages
 * and a language selector that pops up by scaling. BuildSection creates the objects, Awake finds
 * them again by path, Start records where the side buttons rest, and StartUp wires the presses and
 * lists the two pages as subsections. Credits and how to play go through the controller's
 * ChangeSubState, while the language button just toggles the selector. These presses act only
 * while IsReady is set, and GoToCredits clears it before handing over to the controller.
 */
#include "mainmenu/sections/MenuSectionInfo.h"

#include "core/Boot.h"
#include "core/GameMaster.h"
#include "language/LanguageManager.h"
#include "mainmenu/MenuController.h"
#include "mainmenu/MenuInterfaceController.h"
#include "mainmenu/MenuLayout.h"
#include "mainmenu/sections/DropdownController.h"
#include "mainmenu/sections/MenuSectionMain.h"
#include "mainmenu/widgets/MenuWidgets.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Prefab.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/Widgets.h"

namespace ZP::Mainmenu {

namespace {

namespace Tween = Engine::Tween;
using Engine::Ease;
using namespace Engine::UI::Build;

constexpr const char* TEMPLATE_PATH = "UI/Menu/SectionInfo";
constexpr glm::vec2 PAGE_SIZE{1240, 720};
constexpr glm::vec2 PAGE_POSITION{160, -40};

Engine::UI::CanvasGroup& Page(Engine::GameObject& root, const char* name)
{
    Engine::GameObject& page = Layout::Backdrop(root, name, {0.5f, 0.5f}, PAGE_POSITION, PAGE_SIZE);
    return *page.AddComponent<Engine::UI::CanvasGroup>();
}

// The object names given here are the paths Awake searches for, so a name has to change in both
// places.
void BuildSection(Engine::GameObject& root)
{
    Layout::SectionPanel(root);
    root.AddComponent<MenuSectionInfo>();
    Layout::Header(root, "menu_10", {160, -90});

    Engine::GameObject& side = Child(root, "SidePanel");
    Rect(side, {0, 0.5f}, {0, 0.5f}, {260, -40}, {420, 720});
    side.AddComponent<Engine::UI::CanvasGroup>();
    const char* names[] = {"CreditsButton", "HowToPlayButton", "LanguageButton"};
    const char* labels[] = {"menu_11", "menu_12", "menu_13"};
    const char* icons[] = {"UI/Star", "UI/Play", "UI/Chevron"};
    for (int i = 0; i < 3; ++i) {
        // The language button opens the selector: it never stays highlighted.
        StrongButtonController& button = MakeStrongButton(side, names[i], {380, 130}, labels[i], icons[i], i < 2);
        // The column steps down 180 units per button: y is 200, 20 and -160, which leaves 50 units
        // between buttons 130 high.
        button.GetComponent<Engine::UI::RectTransform>()->AnchoredPosition = {0, 200.0f - 180.0f * static_cast<float>(i)};
    }

    Engine::UI::CanvasGroup& credits = Page(root, "CreditsContent");
    Engine::GameObject& creditsPage = credits.GetGameObject();
    Layout::Label(creditsPage, "Thanks", "credits_0", {0.5f, 1}, {0, -110}, {1100, 90}, 64, Layout::GOLD,
                  Engine::UI::TextAnchor::MiddleCenter, Layout::TITLE_FONT);
    Layout::Label(creditsPage, "Tagline", "credits_2", {0.5f, 1}, {0, -200}, {1100, 70}, 40, Layout::CREAM);
    Layout::Label(creditsPage, "Love", "menu_34", {0.5f, 1}, {0, -280}, {1100, 70}, 36, Layout::CREAM);
    ButtonController& watch = MakeButton(creditsPage, "WatchCreditsButton", {520, 120}, "menu_14", "UI/Play");
    auto* watchRect = watch.GetComponent<Engine::UI::RectTransform>();
    watchRect->AnchorMin = watchRect->AnchorMax = {0.5f, 0};
    watchRect->AnchoredPosition = {0, 170};
    Engine::GameObject& notice = Layout::Backdrop(creditsPage, "CreditsNotice", {0.5f, 0}, {0, 320}, {1000, 110});
    Layout::Label(notice, "Text", CREDITS_NOTICE_TEXT_ID, {0.5f, 0.5f}, {0, 0}, {960, 100}, 34, Layout::CREAM);

    Engine::UI::CanvasGroup& howTo = Page(root, "HowToPlayContent");
    // Seven lines use the consecutive text ids menu_18 to menu_24. Their y runs from -80 for the
    // first to -620 for the last, and steps of 90 leave 6 units between labels 84 high.
    for (int i = 0; i < 7; ++i)
        Layout::Label(howTo.GetGameObject(), "Line" + std::to_string(i), "menu_" + std::to_string(18 + i), {0.5f, 1},
                      {0, -80.0f - 90.0f * static_cast<float>(i)}, {1140, 84}, 34, Layout::CREAM,
                      Engine::UI::TextAnchor::MiddleLeft);

    // The language selector opens beside its button.
    Engine::GameObject& selector = Child(root, "LanguageSelector");
    Rect(selector, {0, 0.5f}, {0, 0.5f}, {760, -200}, {520, 96});
    Engine::UI::Image& box = AddImage(selector, Engine::Color::White(), "UI/Panel", true);
    box.Type = Engine::UI::ImageType::Sliced;
    auto* dropdown = selector.AddComponent<Engine::UI::Dropdown>();
    Engine::GameObject& caption = Child(selector, "Label");
    Rect(caption, {0, 0}, {1, 1}, {0, 0}, {-40, 0});
    dropdown->CaptionText = &AddText(caption, LANGUAGE_BASEFONT_AMERICA_EUROPE, 40, Layout::INK,
                                     Engine::UI::TextAnchor::MiddleCenter);
    selector.AddComponent<DropdownController>();
}

const StartupRegistration REGISTER_TEMPLATE{3, [] { Engine::Resources::RegisterBuilder(TEMPLATE_PATH, BuildSection); }};

} // namespace

void MenuSectionInfo::Awake()
{
    Super::Awake();
    Engine::GameObject& root = GetGameObject();
    _sectionHeaderText = Layout::PartAt<Engine::UI::Text>(root, "Header");
    _sidePanel = Layout::PartAt<Engine::UI::CanvasGroup>(root, "SidePanel");
    _creditsBtn = Layout::PartAt<StrongButtonController>(root, "SidePanel/CreditsButton");
    _howToPlayBtn = Layout::PartAt<StrongButtonController>(root, "SidePanel/HowToPlayButton");
    _connectBtn = Layout::PartAt<StrongButtonController>(root, "SidePanel/LanguageButton");
    _creditsContent = Layout::PartAt<Engine::UI::CanvasGroup>(root, "CreditsContent");
    _howToPlayContent = Layout::PartAt<Engine::UI::CanvasGroup>(root, "HowToPlayContent");
    _watchCreditsBtn = Layout::PartAt<ButtonController>(root, "CreditsContent/WatchCreditsButton");
    // Held as a game object, not as a component, because GoToCredits switches the whole object on
    // and off. If the path isn't found the reference stays empty.
    if (Engine::Transform* notice = root.GetTransform().Find("CreditsContent/CreditsNotice")) _creditsMsg = &notice->GetGameObject();
    _languageSelector = Layout::PartAt<DropdownController>(root, "LanguageSelector");
    if (auto* side = _sidePanel.Get()) SetCanvasGroupAlpha(*side, 0.0f);
}

void MenuSectionInfo::Start()
{
    Super::Start();
    // The laid-out positions are kept as the resting places that SideButtonFadeInOut hands to
    // ButtonTweening. A button that is missing keeps the default of zero and is skipped there as
    // well.
    StrongButtonController* buttons[] = {_creditsBtn.Get(), _howToPlayBtn.Get(), _connectBtn.Get()};
    for (int i = 0; i < 3; ++i)
        if (buttons[i] && buttons[i]->RecTrans()) _sidePositions[i] = buttons[i]->RecTrans()->AnchoredPosition;
    if (auto* watch = _watchCreditsBtn.Get(); watch && watch->Btn())
        watch->Btn()->OnClick.AddListener([this] { GoToCredits(); });
    if (auto* notice = _creditsMsg.Get()) {
        notice->GetTransform().SetLocalScale(glm::vec3(0.0f));
        notice->SetActive(false);
    }
}

void MenuSectionInfo::StartUp(MenuController& main)
{
    Super::StartUp(main);
    Engine::GameObject* controller = &main.GetGameObject();
    for (StrongButtonController* button : {_creditsBtn.Get(), _howToPlayBtn.Get(), _connectBtn.Get()})
        if (button) {
            button->SetCallbackTarget(controller);
            if (auto* group = button->Canv()) SetCanvasGroupAlpha(*group, 0.0f);
        }
    if (auto* selector = _languageSelector.Get()) selector->StartUp(main);
    // Readiness is tested when the button is pressed, not when the listener is added, so a press
    // while the section isn't ready is dropped.
    const auto onPress = [this](StrongButtonController* button, std::function<void()> action) {
        if (button && button->Btn()) button->Btn()->OnClick.AddListener([this, action] {
            if (IsReady) action();
        });
    };
    onPress(_creditsBtn.Get(), [this] {
        if (MenuController* menu = GetMain()) menu->ChangeSubState(MenuSubState::credits);
    });
    onPress(_howToPlayBtn.Get(), [this] {
        if (MenuController* menu = GetMain()) menu->ChangeSubState(MenuSubState::howToPlay);
    });
    onPress(_connectBtn.Get(), [this] { ShowLanguageSelector(!_showLanguageSelector); });
    // The list is cleared before it is filled, so entries don't pile up. The language button has
    // no entry because it has no page: it opens the selector without changing the substate.
    _subSections.clear();
    _subSections.emplace_back(MenuSubState::credits, "menu_10", _creditsBtn.Get(), _creditsContent.Get());
    _subSections.emplace_back(MenuSubState::howToPlay, "menu_17", _howToPlayBtn.Get(), _howToPlayContent.Get());
    const GameMaster* master = main.Master();
    // Both the side button and the button inside the page are marked, provided the credits can be
    // watched and the game master still reports them as new. GoToCredits takes both marks off.
    if (main.BaseStagesCompleted && master && master->ViewCreditsButtonNew()) {
        const Engine::GameObject* mark = ExclamationMarkTemplate();
        if (auto* credits = _creditsBtn.Get()) credits->AddExclamationMark(mark);
        if (auto* watch = _watchCreditsBtn.Get()) watch->AddExclamationMark(mark);
    }
    ShowLanguageSelector(false);
    // ShowLanguageSelector closes through a 0.25 second tween, so the scale is also set to zero
    // directly to have the selector hidden from the start.
    if (auto* selector = _languageSelector.Get()) selector->GetGameObject().GetTransform().SetLocalScale(glm::vec3(0.0f));
}

// The dropdown is locked while the box is scaling and unlocked by the completion callback, which
// needs both an opening call and a loaded language catalog. With no catalog the box still opens,
// but its dropdown stays locked.
void MenuSectionInfo::ShowLanguageSelector(bool show)
{
    _showLanguageSelector = show;
    DropdownController* selector = _languageSelector.Get();
    if (!selector) return;
    if (auto* dropdown = selector->DropDown()) {
        dropdown->SetInteractable(false);
        if (!show) dropdown->Hide();
    }
    Engine::Ref<DropdownController> target(selector);
    Tween::Scale(selector->GetGameObject().GetTransform(), show ? 1.0f : 0.0f, 0.25f)
        .SetEase(Ease::InOutBack)
        .OnComplete([target, show] {
            if (auto* s = target.Get(); s && s->DropDown())
                s->DropDown()->SetInteractable(show && Language::Manager().LanguageCatalog.has_value());
        });
}

void MenuSectionInfo::GoIn()
{
    ShowLanguageSelector(false);
    Super::GoIn();
}

void MenuSectionInfo::GoOut()
{
    ShowLanguageSelector(false);
    Super::GoOut();
}

void MenuSectionInfo::SubStateChange()
{
    Super::SubStateChange();
    // The language button isn't one of the subsections, so it is switched on after the base class
    // has run: whatever that does to input, this button can be pressed on either page.
    if (auto* language = _connectBtn.Get(); language && language->Canv())
        language->Canv()->Interactable = language->Canv()->BlocksRaycasts = true;
    DropdownController* selector = _languageSelector.Get();
    const auto& catalog = Language::Manager().LanguageCatalog;
    // Options are rebuilt only when their count differs from the catalog's: 3 options against a
    // catalog of 5 are filled again, 5 against 5 are kept. Without a catalog the list is left
    // alone.
    if (selector && catalog && selector->OptionCount() != static_cast<int>(catalog->Catalog.size()))
        selector->SetDropDownOptions();
}

void MenuSectionInfo::SideButtonFadeInOut(bool show)
{
    StrongButtonController* buttons[] = {_creditsBtn.Get(), _howToPlayBtn.Get(), _connectBtn.Get()};
    const float delays[] = {0.0f, 0.15f, 0.3f};
    for (int i = 0; i < 3; ++i) {
        if (!buttons[i]) continue;
        Engine::Ref<StrongButtonController> button(buttons[i]);
        const glm::vec2 at = _sidePositions[i];
        // The first button moves at once and the others follow 0.15 and 0.3 seconds after it. The
        // delayed call captures the position and direction by value and the button by Ref, since
        // the button may be gone when it fires.
        if (delays[i] == 0.0f) ButtonTweening(*buttons[i], at, show);
        else
            Tween::DelayedCall(*this, delays[i], [this, button, at, show] {
                if (auto* b = button.Get()) ButtonTweening(*b, at, show);
            });
    }
}

void MenuSectionInfo::GoToCredits()
{
    MenuController* menu = GetMain();
    if (!menu || !IsReady) return;
    MenuInterfaceController* ui = menu->Interface();
    // Until the base stages are completed a press shows a notice instead of the credits. IsReady
    // stays set on this path, so the section can still be used while the notice is up.
    if (!menu->BaseStagesCompleted) {
        if (ui) ui->PlayButtonSound(ButtonSound::invalid);
        Engine::GameObject* notice = _creditsMsg.Get();
        if (!notice) return;
        // A repeated press starts the notice over. The callback stores the shrinking tween in the
        // same handle, so this cancels whichever stage is running. One full run takes 0.33 seconds
        // to grow, 1.17 to wait and 0.33 to shrink, so the object is switched off after about 1.83
        // seconds.
        Tween::Cancel(_creditsMsgTweenId);
        notice->SetActive(true);
        notice->GetTransform().SetLocalScale(glm::vec3(0.0f));
        Engine::Ref<Engine::GameObject> target(notice);
        _creditsMsgTweenId = Tween::Scale(notice->GetTransform(), 1.0f, 0.33f).SetEase(Ease::OutBack).OnComplete([this, target] {
            if (auto* n = target.Get())
                _creditsMsgTweenId = Tween::Scale(n->GetTransform(), 0.0f, 0.33f)
                                         .SetDelay(1.17f)
                                         .SetEase(Ease::InCubic)
                                         .OnComplete([target] {
                                             if (auto* gone = target.Get()) gone->SetActive(false);
                                         });
        });
        return;
    }
    if (ui) {
        ui->PlayButtonSound(ButtonSound::select);
        ui->ViewCredits();
    }
    if (auto* credits = _creditsBtn.Get()) credits->RemoveExclamationMark(false);
    if (auto* watch = _watchCreditsBtn.Get()) watch->RemoveExclamationMark(false);
    if (GameMaster* master = menu->Master()) master->SetViewMenuCredits();
    // From here the section is leaving: clearing IsReady stops a second press from starting the
    // credits again, and the canvas stops taking input before the controller takes over.
    IsReady = false;
    if (auto* canvas = Canvas()) canvas->Interactable = false;
    menu->GoToCredits();
}

} // namespace ZP::Mainmenu

ZP_DEFINE_COMPONENT(ZP::Mainmenu::MenuSectionInfo, "MenuSectionInfo")
