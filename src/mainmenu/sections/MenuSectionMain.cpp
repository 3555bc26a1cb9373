/*
 * Builds and animates the title section, which has two substates: a splash whose tap label blinks,
 * and a menu with the small logo and four buttons. BuildSection creates the objects, Awake finds
 * them by name, Start stores the resting positions and hides the parts, and StartUp adds the
 * presses that switch substates. SubStateChange then swaps the two looks with tweens, while
 * GoToSection hands a button's state to the controller and fades the menu out. IsReady gates the
 * presses, and tween handles are kept so that a newer animation can cancel an older one.
 */
#include "mainmenu/sections/MenuSectionMain.h"

#include "core/Boot.h"
#include "core/GameMaster.h"
#include "mainmenu/MenuController.h"
#include "mainmenu/MenuInterfaceController.h"
#include "mainmenu/MenuLayout.h"
#include "mainmenu/MenuPictures.h"
#include "mainmenu/widgets/MenuWidgets.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Prefab.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/Widgets.h"

namespace ZP::Mainmenu {

namespace {

using Engine::Ease;
namespace Tween = Engine::Tween;

constexpr const char* TEMPLATE_PATH = "UI/Menu/SectionMain";
// The button index is shared: states, names, labels, icons, delays and _buttons follow the order
// play, style, achievements, info. Reordering one list means reordering the others, and also the
// fixed _buttons[0], [1] and [3] used for the exclamation marks.
constexpr MenuState BUTTON_STATES[] = {MenuState::play, MenuState::style, MenuState::achievements, MenuState::info};
constexpr const char* BUTTON_NAMES[] = {"PlayButton", "StyleButton", "AchievementsButton", "InfoButton"};

void BuildSection(Engine::GameObject& root)
{
    using namespace Engine::UI::Build;
    Layout::SectionPanel(root);
    root.AddComponent<MenuSectionMain>();

    // The splash: a full-screen button under the big logo.
    Engine::GameObject& big = Child(root, "BigButton");
    Rect(big, {0, 0}, {1, 1});
    AddImage(big, Engine::Color{0, 0, 0, 0}, {}, true);
    big.AddComponent<Engine::UI::Button>()->Transition = Engine::UI::Transition::None;
    big.AddComponent<Engine::UI::CanvasGroup>();
    Layout::Label(big, "TapToStart", "menu_7", {0.5f, 0}, {0, 190}, {1200, 90}, 60, Layout::CREAM,
                  Engine::UI::TextAnchor::MiddleCenter, Layout::TITLE_FONT);
    Engine::GameObject& logoBig = Child(root, "LogoBig");
    Rect(logoBig, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 120}, {1100, 550});
    AddImage(logoBig, Engine::Color::White(), std::string(MENU_LOGO_BIG));
    // The logo lies over the full-screen button, so it must let presses through; otherwise a tap
    // on the picture wouldn't open the menu.
    logoBig.AddComponent<Engine::UI::CanvasGroup>()->BlocksRaycasts = false;

    // The menu: the small logo at the top left and the four buttons along the bottom.
    Engine::GameObject& logoSmall = Child(root, "LogoSmall");
    Rect(logoSmall, {0, 1}, {0, 1}, {250, -130}, {420, 210});
    AddImage(logoSmall, Engine::Color::White(), std::string(MENU_LOGO_SMALL), true);
    logoSmall.AddComponent<Engine::UI::Button>()->Transition = Engine::UI::Transition::None;
    logoSmall.AddComponent<Engine::UI::CanvasGroup>();

    const char* labels[] = {"menu_0", "menu_1", "menu_2", "menu_3"};
    const std::string icons[] = {"UI/Play", MariachiPortraitPicture("tito"), "achievements/achievement_01", "UI/Note"};
    for (int i = 0; i < 4; ++i) {
        StrongButtonController& button = MakeStrongButton(root, BUTTON_NAMES[i], {400, 150}, labels[i], icons[i]);
        Engine::UI::RectTransform* rect = button.GetComponent<Engine::UI::RectTransform>();
        rect->AnchorMin = rect->AnchorMax = {0.5f, 0};
        // Offsets from the bottom centre: x is -645, -215, 215 and 645. The row is symmetric, and
        // 430 per step leaves 30 units between buttons 400 wide.
        rect->AnchoredPosition = {-645.0f + 430.0f * static_cast<float>(i), 150};
    }
}

const StartupRegistration REGISTER_TEMPLATE{3, [] { Engine::Resources::RegisterBuilder(TEMPLATE_PATH, BuildSection); }};

void SetGroup(Engine::UI::CanvasGroup* group, float alpha, bool input)
{
    if (!group) return;
    group->Alpha = alpha;
    group->Interactable = input;
    group->BlocksRaycasts = input;
}

} // namespace

void MenuSectionMain::Awake()
{
    Super::Awake();
    Engine::GameObject& root = GetGameObject();
    _logoBig = Layout::PartAt<Engine::UI::CanvasGroup>(root, "LogoBig");
    _bigButton = Layout::PartAt<Engine::UI::CanvasGroup>(root, "BigButton");
    _bigButtonPress = Layout::PartAt<Engine::UI::Button>(root, "BigButton");
    _logoSmall = Layout::PartAt<Engine::UI::RectTransform>(root, "LogoSmall");
    _logoSmallImage = Layout::PartAt<Engine::UI::CanvasGroup>(root, "LogoSmall");
    _logoSmallButton = Layout::PartAt<Engine::UI::Button>(root, "LogoSmall");
    for (int i = 0; i < 4; ++i) _buttons[i] = Layout::PartAt<StrongButtonController>(root, BUTTON_NAMES[i]);
}

void MenuSectionMain::Start()
{
    // The start position lies _deltaY, 25 units, below the resting one: a logo resting at y -130
    // slides in from -155. Both are stored because the tweens move the rect itself, which then no
    // longer tells where it belongs.
    if (auto* rect = _logoSmall.Get()) {
        _logoSmallRest = rect->AnchoredPosition;
        _logoSmallStart = _logoSmallRest - glm::vec2(0, _deltaY);
    }
    SetGroup(_logoBig.Get(), 0.0f, false);
    SetGroup(_logoSmallImage.Get(), 0.0f, false);
    SetGroup(_bigButton.Get(), 0.0f, false);
    for (int i = 0; i < 4; ++i) {
        StrongButtonController* button = _buttons[i].Get();
        if (!button) continue;
        _buttonsRest[i] = button->RecTrans()->AnchoredPosition;
        _buttonsStart[i] = _buttonsRest[i] - glm::vec2(0, _deltaY);
        SetGroup(button->Canv(), 0.0f, false);
        const MenuState state = BUTTON_STATES[i];
        Engine::Ref<StrongButtonController> ref(button);
        if (auto* press = button->Btn())
            press->OnClick.AddListener([this, ref, state] {
                if (auto* pressed = ref.Get()) GoToSection(*pressed, state);
            });
    }
}

void MenuSectionMain::OnDestroy()
{
    // The blink chain captures this and restarts itself, so it is stopped before the section goes
    // away.
    StopBlink();
    Super::OnDestroy();
}

void MenuSectionMain::StartUp(MenuController& main)
{
    Super::StartUp(main);
    for (auto& button : _buttons)
        if (auto* b = button.Get()) b->SetCallbackTarget(&main.GetGameObject());
    if (auto* big = _bigButtonPress.Get())
        big->OnClick.AddListener([this] {
            if (IsReady)
                if (MenuController* menu = GetMain()) menu->ChangeSubState(MenuSubState::menu);
        });
    if (auto* logo = _logoSmallButton.Get())
        logo->OnClick.AddListener([this] {
            if (IsReady)
                if (MenuController* menu = GetMain()) menu->ChangeSubState(MenuSubState::splash);
        });
    const GameMaster* master = main.Master();
    // The info section leads to the credits, so its button carries the mark while the credits are
    // new; ViewCredits takes it off.
    if (main.BaseStagesCompleted && master && master->ViewCreditsButtonNew())
        if (auto* info = _buttons[3].Get(); info && main.Interface())
            info->AddExclamationMark(main.Interface()->ExclamationMarkTemplate());
}

// Returns null for a state that isn't in BUTTON_STATES, and also if the button itself is missing.
StrongButtonController* MenuSectionMain::Button(MenuState state) const
{
    for (int i = 0; i < 4; ++i)
        if (BUTTON_STATES[i] == state) return _buttons[i].Get();
    return nullptr;
}

// Turning input on affects only what is fully shown: alpha must be exactly 1, so with one button
// at 1 and another at 0.6 just the first becomes pressable. Turning it off applies whatever the
// alpha. That is why ButtonIn calls this again as each fade ends.
void MenuSectionMain::SetButtonsInput(bool on)
{
    if (auto* logo = _logoSmallImage.Get()) logo->Interactable = logo->BlocksRaycasts = on && logo->Alpha == 1.0f;
    for (auto& button : _buttons)
        if (auto* b = button.Get(); b && b->Canv()) b->Canv()->Interactable = b->Canv()->BlocksRaycasts = on && b->Canv()->Alpha == 1.0f;
}

void MenuSectionMain::ButtonIn(StrongButtonController& button, int index, float delay, float duration)
{
    Engine::UI::RectTransform* rect = button.GetComponent<Engine::UI::RectTransform>();
    Engine::UI::CanvasGroup* group = button.Canv();
    if (!rect || !group) return;
    // Placed and hidden right away, so the button doesn't show in its old place during the delay.
    rect->AnchoredPosition = _buttonsStart[index];
    SetGroup(group, 0.0f, false);
    Engine::Ref<Engine::UI::RectTransform> target(rect);
    const glm::vec2 from = _buttonsStart[index], to = _buttonsRest[index];
    // Both running tweens are cancelled first; an earlier ButtonOut would otherwise go on writing
    // the same position and alpha.
    Tween::Cancel(_buttonMoveIds[index]);
    Tween::Cancel(_buttonAlphaIds[index]);
    _buttonMoveIds[index] = Tween::Value(*this, from, to, duration, [target](const glm::vec2& at) {
                                if (auto* r = target.Get()) r->AnchoredPosition = at;
                            })
                                .SetDelay(delay)
                                .SetEase(Ease::OutQuint);
    _buttonAlphaIds[index] = Tween::Alpha(*group, 1.0f, duration).SetDelay(delay).SetEase(Ease::OutQuint).OnComplete([this] {
        // The fades end at different times, so each one asks for input anew. The substate and
        // IsReady are checked at that moment, as the player may have returned to the splash or
        // chosen a section in the meantime.
        if (MenuController* menu = GetMain(); menu && menu->CurrentSubState == MenuSubState::menu && IsReady)
            SetButtonsInput(true);
    });
}

void MenuSectionMain::ButtonOut(StrongButtonController& button, int index, float delay, float duration)
{
    Engine::UI::RectTransform* rect = button.GetComponent<Engine::UI::RectTransform>();
    Engine::UI::CanvasGroup* group = button.Canv();
    if (!rect || !group) return;
    // Input goes off at once, not after the delay, so a leaving button can't be pressed.
    group->Interactable = group->BlocksRaycasts = false;
    Engine::Ref<Engine::UI::RectTransform> target(rect);
    const glm::vec2 from = _buttonsRest[index], to = _buttonsStart[index];
    Tween::Cancel(_buttonMoveIds[index]);
    Tween::Cancel(_buttonAlphaIds[index]);
    _buttonMoveIds[index] = Tween::Value(*this, from, to, duration, [target](const glm::vec2& at) {
                                if (auto* r = target.Get()) r->AnchoredPosition = at;
                            })
                                .SetDelay(delay)
                                .SetEase(Ease::InQuint);
    _buttonAlphaIds[index] = Tween::Alpha(*group, 0.0f, duration).SetDelay(delay).SetEase(Ease::InQuint);
}

void MenuSectionMain::ButtonsIn()
{
    // Delay plus duration ends the fades at 0.5, 0.6, 0.7 and 0.8 seconds, so the row appears from
    // left to right.
    const float delays[] = {0.1f, 0.3f, 0.4f, 0.5f};
    const float durations[] = {0.4f, 0.3f, 0.3f, 0.3f};
    for (int i = 0; i < 4; ++i)
        if (auto* button = _buttons[i].Get()) ButtonIn(*button, i, delays[i], durations[i]);
}

void MenuSectionMain::ButtonsOut()
{
    // The last button starts leaving at 0.3 seconds and is gone at 0.6.
    const float delays[] = {0.05f, 0.15f, 0.25f, 0.3f};
    for (int i = 0; i < 4; ++i)
        if (auto* button = _buttons[i].Get()) ButtonOut(*button, i, delays[i], 0.3f);
}

void MenuSectionMain::Blink()
{
    MenuController* menu = GetMain();
    Engine::UI::CanvasGroup* big = _bigButton.Get();
    if (!big || !menu || menu->CurrentSubState != MenuSubState::splash) {
        _blinking = false;
        return;
    }
    _blinking = true;
    // The handle is overwritten with the fade-out later, so StopBlink cancels whichever half is
    // running; the pause has its own handle.
    _bigButtonId = Tween::Alpha(*big, 1.0f, 0.75f).OnComplete([this] {
        if (auto* group = _bigButton.Get())
            _bigButtonId = Tween::Alpha(*group, 0.0f, 0.9f).OnComplete([this] {
                _blinkDelayId = Tween::DelayedCall(*this, 0.33f, [this] { Blink(); });
            });
    });
}

void MenuSectionMain::StopBlink()
{
    _blinking = false;
    Tween::Cancel(_bigButtonId);
    Tween::Cancel(_blinkDelayId);
}

void MenuSectionMain::SubStateChange()
{
    Super::SubStateChange();
    // Input is off during the change; SubStateChangeDelay and the ends of the button fades turn it
    // on again.
    SetButtonsInput(false);
    MenuController* menu = GetMain();
    if (!menu) return;
    Engine::UI::RectTransform* logoRect = _logoSmall.Get();
    Engine::UI::CanvasGroup* logo = _logoSmallImage.Get();
    const Engine::Ref<Engine::UI::RectTransform> logoRef(logoRect);
    if (menu->CurrentSubState == MenuSubState::menu) {
        if (logoRect && logo) {
            Tween::Cancel(_logoMoveId);
            _logoMoveId = Tween::Value(*this, _logoSmallStart, _logoSmallRest, 0.4f, [logoRef](const glm::vec2& at) {
                              if (auto* r = logoRef.Get()) r->AnchoredPosition = at;
                          }).SetEase(Ease::OutCubic);
            _logoAlphaId = Tween::Alpha(*logo, 1.0f, 0.4f).SetEase(Ease::OutCubic);
        }
        ButtonsIn();
        if (auto* big = _logoBig.Get(); big && big->Alpha > 0.0f) Tween::Alpha(*big, 0.0f, 0.3f);
        // StopBlink has to come before the new fade is stored: it cancels _bigButtonId, and in the
        // other order it would kill the fade that hides the label.
        StopBlink();
        if (auto* button = _bigButton.Get()) {
            button->Interactable = button->BlocksRaycasts = false;
            _bigButtonId = Tween::Alpha(*button, 0.0f, 0.3f);
        }
    } else if (menu->CurrentSubState == MenuSubState::splash) {
        if (auto* button = _bigButton.Get()) button->Interactable = button->BlocksRaycasts = true;
        if (auto* big = _logoBig.Get()) Tween::Alpha(*big, 1.0f, 0.8f);
        StopBlink();
        // The first blink waits 0.9 seconds, just past the big logo's 0.8 second fade.
        _blinkDelayId = Tween::DelayedCall(*this, 0.9f, [this] { Blink(); });
        // Read before the fade below changes it. Start leaves the small logo at alpha 0, so a
        // first splash has no menu to take away and skips ButtonsOut; coming back from the menu
        // runs it.
        const bool logoShown = logo && logo->Alpha > 0.0f;
        if (logoRect && logo) {
            logoRect->AnchoredPosition = _logoSmallRest;
            Tween::Cancel(_logoMoveId);
            _logoMoveId = Tween::Value(*this, _logoSmallRest, _logoSmallStart, 0.25f, [logoRef](const glm::vec2& at) {
                              if (auto* r = logoRef.Get()) r->AnchoredPosition = at;
                          }).SetEase(Ease::OutCubic);
            _logoAlphaId = Tween::Alpha(*logo, 0.0f, 0.25f).SetEase(Ease::OutCubic);
        }
        if (logoShown) ButtonsOut();
    }
}

void MenuSectionMain::SubStateChangeDelay()
{
    Super::SubStateChangeDelay();
    MenuController* menu = GetMain();
    SetButtonsInput(menu && menu->CurrentSubState == MenuSubState::menu);
}

void MenuSectionMain::GoToSection(StrongButtonController& pressed, MenuState newState)
{
    if (!IsReady) return;
    MenuController* menu = GetMain();
    if (!menu) return;
    IsReady = false;
    SetButtonsInput(false);
    menu->ChangeState(newState);
    if (auto* logo = _logoSmallImage.Get()) {
        Engine::Ref<Engine::UI::RectTransform> logoRef(_logoSmall.Get());
        _logoMoveId = Tween::Value(*this, _logoSmallRest, _logoSmallStart, 0.25f, [logoRef](const glm::vec2& at) {
                          if (auto* r = logoRef.Get()) r->AnchoredPosition = at;
                      }).SetEase(Ease::OutCubic);
        _logoAlphaId = Tween::Alpha(*logo, 0.0f, 0.25f).SetEase(Ease::OutCubic);
    }
    // With all four buttons present the other three leave at 0.1, 0.2 and 0.3 seconds, and the
    // pressed one starts fading at 0.4 and ends at 0.8, the same 0.8 after which GoOut hides the
    // panel.
    float delay = 0.1f;
    for (int i = 0; i < 4; ++i) {
        StrongButtonController* button = _buttons[i].Get();
        if (!button || button == &pressed) continue;
        ButtonOut(*button, i, delay, 0.3f);
        delay += 0.1f;
    }
    // The pressed one fades where it stands once the others have started going.
    if (auto* group = pressed.Canv()) Tween::Alpha(*group, 0.0f, 0.4f).SetDelay(delay);
}

void MenuSectionMain::GoIn()
{
    for (auto& button : _buttons)
        if (auto* b = button.Get()) {
            b->SetState(false, true);
            if (auto* group = b->Canv()) group->Interactable = group->BlocksRaycasts = true;
        }
    Super::GoIn();
}

// The panel is hidden late so that the fades of GoToSection can be seen to their end. Cancelling
// the previous call leaves at most one hide pending.
void MenuSectionMain::GoOut()
{
    IsReady = false;
    Tween::Cancel(_hideDelayId);
    _hideDelayId = Tween::DelayedCall(*this, 0.8f, [this] { TogglePanel(false); });
}

// Steps back one level: from the menu to the splash, and from the splash to the quit question. In
// any other substate it does nothing.
void MenuSectionMain::GoBack()
{
    if (!IsReady) return;
    MenuController* menu = GetMain();
    if (!menu) return;
    if (menu->CurrentSubState == MenuSubState::menu) menu->ChangeSubState(MenuSubState::splash);
    else if (menu->CurrentSubState == MenuSubState::splash)
        if (MenuInterfaceController* ui = menu->Interface()) ui->ShowQuitGameModal();
}

// Adding needs the interface, which supplies the mark's template; without it nothing changes.
// Removing needs just the button.
void MenuSectionMain::AddRemovePlayExclamationMark(bool hasNewItems)
{
    StrongButtonController* play = _buttons[0].Get();
    MenuController* menu = GetMain();
    if (!play) return;
    if (hasNewItems && menu && menu->Interface()) play->AddExclamationMark(menu->Interface()->ExclamationMarkTemplate());
    else if (!hasNewItems) play->RemoveExclamationMark(true);
}

void MenuSectionMain::AddRemoveStyleExclamationMark(bool hasNewItems)
{
    StrongButtonController* style = _buttons[1].Get();
    MenuController* menu = GetMain();
    if (!style) return;
    if (hasNewItems && menu && menu->Interface()) style->AddExclamationMark(menu->Interface()->ExclamationMarkTemplate());
    else if (!hasNewItems) style->RemoveExclamationMark(true);
}

// Undoes the mark that StartUp may have put on the info button.
void MenuSectionMain::ViewCredits()
{
    if (auto* info = _buttons[3].Get()) info->RemoveExclamationMark(true);
}

} // namespace ZP::Mainmenu

ZP_DEFINE_COMPONENT(ZP::Mainmenu::MenuSectionMain, "MenuSectionMain")
