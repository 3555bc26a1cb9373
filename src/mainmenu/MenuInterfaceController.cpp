/*
 * Shows the menu section that matches the controller's state and runs what the sections share: the
 * back button, the bottom text, the sliding mask and the interface sounds. Awake finds the panels,
 * and StartUp, called by MenuController, starts them and reports the interface ready. On a state
 * change the old section goes out, _currentSection switches at once, and the new section enters
 * after a delay through GoIn. Tween ids are kept for the pending entry, the back button and the
 * mask, so that a newer request can cancel the older one.
 */
#include "mainmenu/MenuInterfaceController.h"

#include "core/GameData.h"
#include "core/GameMaster.h"
#include "mainmenu/MenuController.h"
#include "mainmenu/MenuSection.h"
#include "mainmenu/sections/MenuSectionAchievements.h"
#include "mainmenu/sections/MenuSectionInfo.h"
#include "mainmenu/sections/MenuSectionMain.h"
#include "mainmenu/widgets/ButtonController.h"
#include "mainmenu/widgets/MenuWidgets.h"
#include "platform/assets/RemoteAssets.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/Widgets.h"

namespace ZP::Mainmenu {

namespace {

constexpr float MASK_TWEEN_SECONDS = 0.6f;
// The back button rises 25 units, from 59 to 84, as it fades in, and sinks by the same amount as
// it fades out.
constexpr float BACK_BUTTON_SHOWN_Y = 84.0f;
constexpr float BACK_BUTTON_HIDDEN_Y = 59.0f;
constexpr float BACK_BUTTON_SECONDS = 0.5f;
constexpr float BOTTOM_TEXT_HIDDEN_Y = -30.0f;
constexpr float BOTTOM_TEXT_SECONDS = 0.2f;

// Sound effects by their asset keys (the content build makes them).
struct ClipKey {
    // A pointer to member lets one loop fill a different field for each key.
    std::shared_ptr<Engine::Audio::AudioClip> MenuInterfaceController::*Field;
    const char* Key;
};

template <class T>
T* FindBelow(Engine::GameObject& root)
{
    return root.GetComponentInChildren<T>(true);
}

} // namespace

// A lookup that fails leaves its reference empty, and the methods below test for that, so a scene
// lacking one of these objects loses that part alone.
void MenuInterfaceController::Awake()
{
    _main = GetComponent<MenuController>();
    Engine::GameObject& root = GetGameObject();
    _mainPanel = FindBelow<MenuSectionMain>(root);
    _infoPanel = FindBelow<MenuSectionInfo>(root);
    _achievementsPanel = FindBelow<MenuSectionAchievements>(root);
    // The stage list and the shop are found by their registered names, so this file needs
    // neither header.
    for (MenuSection* section : root.GetComponentsInChildren<MenuSection>(true)) {
        // The text must match the registered name exactly. If a section were registered under
        // another name, its panel would stay empty and ChangeState would log the state as invalid.
        const std::string& type = section->GetType().Name();
        if (type == "MenuSectionPlay") _playPanel = section;
        else if (type == "MenuSectionStyle") _stylePanel = section;
    }
    if (Engine::Transform* found = root.GetTransform().Find("MenuCanvas/BackButton"))
        _backButton = found->GetGameObject().GetComponent<ButtonController>();
    if (Engine::Transform* found = root.GetTransform().Find("MenuCanvas/BottomText")) _bottomText = found;
    if (Engine::Transform* found = root.GetTransform().Find("MenuCanvas/BottomText/Version"))
        _gameVersion = found->GetGameObject().GetComponent<Engine::UI::Text>();
    if (Engine::Transform* found = root.GetTransform().Find("MenuCanvas/MaskOverlay")) _maskOverlay = found;
    // A first, short text; StartUp replaces it with one that adds the catalogue's bundle version.
    if (auto* version = _gameVersion.Get()) version->SetText("v" + Engine::Application().Version);
    LoadClips();
}

Engine::GameObject* MenuInterfaceController::ExclamationMarkTemplate() const { return Mainmenu::ExclamationMarkTemplate(); }

// The clips arrive one by one and in no fixed order. Until its clip is there a field is null, and
// the play methods skip it, so an early press is silent.
void MenuInterfaceController::LoadClips()
{
    static const ClipKey CLIPS[] = {
        {&MenuInterfaceController::_selectSound, "sfx_select"},
        {&MenuInterfaceController::_deselectSound, "sfx_deselect"},
        {&MenuInterfaceController::_goToPlaySound, "sfx_go_to_play"},
        {&MenuInterfaceController::_unlockSound, "sfx_unlock"},
        {&MenuInterfaceController::_invalidSound, "sfx_invalid"},
        {&MenuInterfaceController::_buyCoinsSound, "sfx_buy_coins"},
        {&MenuInterfaceController::_petChuchoSound, "sfx_pet_chucho"},
    };
    // The loads may outlast the menu, so the callbacks hold a Ref and give up when it is empty.
    // The field is copied out of the table entry for the same reason.
    Engine::Ref<MenuInterfaceController> self(this);
    for (const ClipKey& clip : CLIPS)
        Engine::Assets::Loader().LoadAsset(clip.Key, [self, field = clip.Field](const Engine::Assets::AssetRequest& request) {
            if (!self) return;
            if (request.Succeeded()) (self.Get()->*field) = request.As<Engine::Audio::AudioClip>();
            else Engine::Log::Info("Menu sound \"{}\" could not be fetched ({})", request.Key(), request.Error());
        });
}

void MenuInterfaceController::Start()
{
    if (auto* back = _backButton.Get()) {
        back->SetCallbackTarget(&GetGameObject());
        back->SetButtonSound(ButtonSound::deselect);
        if (auto* button = back->Btn())
            button->OnClick.AddListener([this] {
                // The section is looked up at the moment of the press, so this single listener
                // serves whichever section is current.
                if (auto* section = _currentSection.Get()) section->GoBack();
            });
    }
}

// The sections start first and CheckAssetsReady comes last, because that call can run Go at once,
// and Go may open the stage list. By then the panels must be started, the back button hidden and
// IsUIReady set, or the readiness check would fail.
void MenuInterfaceController::StartUp()
{
    MenuController* main = _main.Get();
    if (!main) return;
    for (MenuSection* section : {static_cast<MenuSection*>(_mainPanel.Get()), _playPanel.Get(), _stylePanel.Get(),
                                 _achievementsPanel.Get(), static_cast<MenuSection*>(_infoPanel.Get())})
        if (section) section->StartUp(*main);
    ToggleBackButton(false, true);
    ToggleBottomText(false, true);
    IsUIReady = true;
    if (auto* version = _gameVersion.Get())
        version->SetText("v" + Engine::Application().Version + ", (b" + main->Catalog().BundleVersion + ")");
    main->CheckAssetsReady();
}

// Can run more than once, as CheckAssetsReady calls it each time its conditions hold. The test for
// a current section keeps a repeat from sending the stage list out and in again.
void MenuInterfaceController::Go()
{
    MenuController* main = _main.Get();
    const GameMaster* master = main ? main->Master() : nullptr;
    if (!main || !master) return;
    if (master->ShowIntro) ToggleBottomText(true, false);
    // Without the intro the controller starts in the play state without calling ChangeState, so
    // the first section has to be opened here.
    if (main->CurrentState == MenuState::play && !_currentSection) ChangeState();
}

// Null means either the intro, which has no section, or a panel that Awake did not find;
// ChangeState treats both alike.
MenuSection* MenuInterfaceController::SectionFor(MenuState state) const
{
    switch (state) {
    case MenuState::main: return _mainPanel.Get();
    case MenuState::play: return _playPanel.Get();
    case MenuState::style: return _stylePanel.Get();
    case MenuState::achievements: return _achievementsPanel.Get();
    case MenuState::info: return _infoPanel.Get();
    case MenuState::intro: break;
    }
    return nullptr;
}

// Takes no argument: the controller must already have stored the new CurrentState. For a state
// without a panel it returns before anything moves, so the previous section stays current.
void MenuInterfaceController::ChangeState()
{
    MenuController* main = _main.Get();
    if (!main) return;
    MenuSection* previous = _currentSection.Get();
    MenuSection* next = SectionFor(main->CurrentState);
    if (!next) {
        Engine::Log::Info("Invalid Panel: {}", MenuStateName(main->CurrentState));
        return;
    }
    if (previous) {
        previous->GoOut();
        if (previous->_isAnchored) {
            // Set before the mask moves, because MoveMaskOverlay reads it to know which section to
            // hold still. Here that is still the section going out.
            _anchoredSection = &previous->GetGameObject().GetTransform();
            MoveMaskOverlay(_maskOverlayRestPosition);
        }
    }
    _currentSection = next;
    // A pending entry of an earlier change would bring in the wrong page.
    Engine::Tween::Cancel(_goInId);
    // The first section has nothing to wait for and enters immediately. Later ones wait
    // _timerBetweenPanels, so going from main to play and on to info within that time brings in
    // info alone.
    if (!previous) GoIn();
    else _goInId = Engine::Tween::DelayedCall(*this, _timerBetweenPanels, [this] { GoIn(); });
}

void MenuInterfaceController::GoIn()
{
    // Read when the delay ends rather than when it was scheduled, so this is the current section
    // at that moment.
    MenuSection* section = _currentSection.Get();
    if (!section) return;
    section->GoIn();
    if (section->_isAnchored) {
        _anchoredSection = &section->GetGameObject().GetTransform();
        MoveMaskOverlay(section->_maskTraverse);
    }
}

void MenuInterfaceController::ChangeSubState()
{
    if (auto* section = _currentSection.Get()) section->SubStateChange();
}

void MenuInterfaceController::GoToOut()
{
    // A section still waiting to enter would otherwise come in during the scene's fade.
    Engine::Tween::Cancel(_goInId);
    ToggleBackButton(false, false);
    MoveMaskOverlay(_maskOverlayRestPosition);
    if (auto* section = _currentSection.Get()) {
        // Update ignores the back key while IsReady is false, and turning off Interactable stops
        // the section's own controls.
        section->IsReady = false;
        if (auto* canvas = section->Canvas()) canvas->Interactable = false;
    }
}

void MenuInterfaceController::ButtonCallback(ButtonBase* button)
{
    if (button) PlayButtonSound(button->GetButtonSound());
}

// Select, deselect and go-to-play sounds pass through the game master, the others through the
// menu's own audio source. In both routes a missing target or a clip that has not loaded means
// silence.
void MenuInterfaceController::PlayButtonSound(ButtonSound sound)
{
    MenuController* main = _main.Get();
    GameMaster* master = main ? main->Master() : nullptr;
    const auto throughMaster = [master](const std::shared_ptr<Engine::Audio::AudioClip>& clip) {
        if (master && clip) master->PlaySound(clip);
    };
    const auto oneShot = [main](const std::shared_ptr<Engine::Audio::AudioClip>& clip) {
        if (main && clip) main->PlaySoundOneShot(clip);
    };
    switch (sound) {
    case ButtonSound::deselect: throughMaster(_deselectSound); break;
    case ButtonSound::goToPlay: throughMaster(_goToPlaySound); break;
    case ButtonSound::unlock: oneShot(_unlockSound); break;
    case ButtonSound::buyCoins: oneShot(_buyCoinsSound); break;
    case ButtonSound::invalid: oneShot(_invalidSound); break;
    // Shares its case with default, so a value without a case of its own sounds like a selection.
    case ButtonSound::select:
    default: throughMaster(_selectSound); break;
    }
}

void MenuInterfaceController::PlayPetChuchoSound()
{
    MenuController* main = _main.Get();
    if (GameMaster* master = main ? main->Master() : nullptr; master && _petChuchoSound) master->PlaySound(_petChuchoSound);
}

// Opens no dialog: it quits directly. The configuration is saved first, before QuitApp starts the
// scene change, and it is saved even if QuitApp refuses because another exit is running.
void MenuInterfaceController::ShowQuitGameModal()
{
    MenuController* main = _main.Get();
    if (!main) return;
    if (GameMaster* master = main->Master()) master->SavePlayerConfiguration();
    main->QuitApp();
}

void MenuInterfaceController::ViewCredits()
{
    if (auto* main = _mainPanel.Get()) main->ViewCredits();
}

void MenuInterfaceController::InterfaceCreateAchievements()
{
    if (auto* achievements = _achievementsPanel.Get())
        static_cast<MenuSectionAchievements*>(achievements)->CreateAchievementItems();
}

// Moves and fades the button together. Interactable takes its new value at the start, but
// BlocksRaycasts is off during the fade in either direction and becomes true only when a show
// completes. The instant form writes the final values with no tween.
void MenuInterfaceController::ToggleBackButton(bool show, bool instant)
{
    ButtonController* back = _backButton.Get();
    if (!back) return;
    Engine::UI::CanvasGroup* group = back->Canv();
    if (group) group->BlocksRaycasts = false;
    // Both running tweens are dropped first, or an unfinished hide would pull against the new
    // show.
    Engine::Tween::Cancel(_backButtonTweenId);
    Engine::Tween::Cancel(_backButtonMoveId);
    const float seconds = instant ? 0.0f : BACK_BUTTON_SECONDS;
    const Engine::Ease ease = show ? Engine::Ease::OutQuint : Engine::Ease::InQuint;
    if (auto* rect = back->RecTrans(); rect && instant) {
        rect->AnchoredPosition.y = show ? BACK_BUTTON_SHOWN_Y : BACK_BUTTON_HIDDEN_Y;
    } else if (auto* rect = back->RecTrans()) {
        Engine::Ref<Engine::UI::RectTransform> target(rect);
        // Starts from the present height, so a hide interrupted at 70 turns into a show from 70 to
        // 84 without a jump.
        const float from = rect->AnchoredPosition.y;
        _backButtonMoveId = Engine::Tween::Value(*this, from, show ? BACK_BUTTON_SHOWN_Y : BACK_BUTTON_HIDDEN_Y, seconds,
                                                 [target](float y) {
                                                     if (auto* r = target.Get()) r->AnchoredPosition.y = y;
                                                 })
                                .SetEase(ease);
    }
    // Without a CanvasGroup the button still moves, but there is nothing to fade.
    if (!group) return;
    Engine::Ref<Engine::UI::CanvasGroup> target(group);
    if (instant) {
        group->Alpha = show ? 1.0f : 0.0f;
        group->BlocksRaycasts = show;
        group->Interactable = show;
        return;
    }
    group->Interactable = show;
    _backButtonTweenId = Engine::Tween::Alpha(*group, show ? 1.0f : 0.0f, seconds).SetEase(ease).OnComplete([target, show] {
        if (auto* g = target.Get()) g->BlocksRaycasts = show;
    });
}

// The two forms count differently. The instant one adds to the present height, so a hide from 0
// gives -30 and a second would give -60: StartUp calls it once. The animated one heads for a fixed
// height, 0 or -30, from wherever the strip is.
void MenuInterfaceController::ToggleBottomText(bool show, bool instant)
{
    Engine::Transform* strip = _bottomText.Get();
    if (!strip) return;
    auto* rect = strip->GetGameObject().GetComponent<Engine::UI::RectTransform>();
    if (!rect) return;
    if (instant) {
        // Moved by the hidden offset from where it stands, as the layout placed it.
        rect->AnchoredPosition.y += show ? 0.0f : BOTTOM_TEXT_HIDDEN_Y;
        return;
    }
    Engine::Ref<Engine::UI::RectTransform> target(rect);
    Engine::Tween::Value(*this, rect->AnchoredPosition.y, show ? 0.0f : BOTTOM_TEXT_HIDDEN_Y, BOTTOM_TEXT_SECONDS,
                         [target](float y) {
                             if (auto* r = target.Get()) r->AnchoredPosition.y = y;
                         });
}

// Slides the mask while the anchored section keeps its place on screen: its position is noted
// before the slide and written back on each update.
void MenuInterfaceController::MoveMaskOverlay(float position)
{
    Engine::Transform* overlay = _maskOverlay.Get();
    if (!overlay) return;
    // An earlier slide would go on moving the mask and holding its own section in place.
    Engine::Tween::Cancel(_maskOverlayTweenId);
    Engine::Transform* anchored = _anchoredSection.Get();
    _anchoredSectionPosition = anchored ? anchored->Position() : glm::vec3(0.0f);
    // The callbacks use copies, not the members, because a later call may change _anchoredSection
    // and its position. With no anchored section the Ref is empty and the zero vector is never
    // applied.
    Engine::Ref<Engine::Transform> held(anchored);
    const glm::vec3 heldAt = _anchoredSectionPosition;
    _maskOverlayTweenId = Engine::Tween::MoveLocalX(*overlay, position, MASK_TWEEN_SECONDS)
                              .SetEase(Engine::Ease::InOutCubic)
                              .OnUpdate([held, heldAt] {
                                  if (auto* section = held.Get()) section->SetPosition(heldAt);
                              })
                              .OnComplete([held, position] {
                                  // Ends on an exact local offset opposite to the mask's: a mask
                                  // at x = 500 leaves the section at -500, and the two cancel out
                                  // when the section sits under the mask.
                                  if (auto* section = held.Get()) section->SetLocalPosition({-position, 0, 0});
                              });
}

// Handles the back key only when the current section is ready, so a press is ignored after GoToOut
// has cleared IsReady.
void MenuInterfaceController::Update()
{
    MenuController* main = _main.Get();
    MenuSection* section = _currentSection.Get();
    if (!main || !section || main->CurrentState == MenuState::intro || !section->IsReady) return;
    if (!Engine::Input::GetBackKeyDown()) return;
    // Outside main the key imitates the on-screen back button, with its state change and sound,
    // since no click takes place to cause them.
    if (main->CurrentState != MenuState::main) {
        if (auto* back = _backButton.Get()) back->SetState(true, false);
        PlayButtonSound(ButtonSound::deselect);
    }
    // Ends in the same GoBack as the button's listener, so the section itself decides what going
    // back means, in main as well.
    section->GoBack();
}

} // namespace ZP::Mainmenu

ZP_DEFINE_COMPONENT(ZP::Mainmenu::MenuInterfaceController, "MenuInterfaceController",
                    ZP_METHOD(ZP::Mainmenu::MenuInterfaceController, ButtonCallback),
                    ZP_METHOD(ZP::Mainmenu::MenuInterfaceController, GoIn))
