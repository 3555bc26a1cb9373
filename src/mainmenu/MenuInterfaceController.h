#pragma once
// The interface side of the menu's states: which section panel shows, the back button and the
// back key, the bottom text strip, the mask overlay that slides between sections, the version
// label and the button sounds.
#include "core/Enums.h"
#include "mainmenu/MenuTypes.h"
#include "platform/audio/AudioClip.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"

#include <glm/vec3.hpp>

#include <any>
#include <memory>
#include <string>

namespace Engine {
class Transform;
namespace UI {
class Text;
}
} // namespace Engine

namespace ZP {
class ButtonBase;
class ButtonController;
} // namespace ZP

namespace ZP::Mainmenu {

class MenuController;
class MenuSection;
class MenuSectionMain;
class MenuSectionPlay;
class MenuSectionAchievements;
class MenuSectionInfo;

// Where the mask overlay rests when no anchored section shows.
inline constexpr float MASK_OVERLAY_REST_POSITION = 1131.0f;
// The old section goes out at once, the new one comes in this long after.
inline constexpr float TIMER_BETWEEN_PANELS = 1.0f;

class MenuInterfaceController : public Engine::Behaviour {
    ZP_COMPONENT(MenuInterfaceController, Engine::Behaviour)
public:
    bool IsUIReady = false;

    void StartUp();
    void Go();
    void ChangeState();
    void GoIn();
    void ChangeSubState();
    void GoToOut();

    // The message every menu button whose target is this object sends when pressed.
    void ButtonCallback(ButtonBase* button);
    void PlayButtonSound(ButtonSound sound);
    void PlayPetChuchoSound();
    // Saves the player's configuration and quits at once: the splash asks no question.
    void ShowQuitGameModal();
    void ViewCredits();
    void InterfaceCreateAchievements();
    void ToggleBackButton(bool show, bool instant);
    void ToggleBottomText(bool show, bool instant);
    void MoveMaskOverlay(float position);

    MenuSection* CurrentSection() const { return _currentSection.Get(); }
    MenuSectionMain* MainPanel() const { return _mainPanel.Get(); }
    MenuSection* PlayPanel() const { return _playPanel.Get(); }
    MenuSection* StylePanel() const { return _stylePanel.Get(); }
    MenuSection* AchievementsPanel() const { return _achievementsPanel.Get(); }
    MenuSectionInfo* InfoPanel() const { return _infoPanel.Get(); }
    ButtonController* BackButton() const { return _backButton.Get(); }
    // The pulsing mark that flags new things on menu buttons.
    Engine::GameObject* ExclamationMarkTemplate() const;

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    MenuSection* SectionFor(MenuState state) const;
    void LoadClips();

    Engine::TweenHandle _backButtonTweenId;
    Engine::TweenHandle _backButtonMoveId;
    Engine::TweenHandle _maskOverlayTweenId;
    Engine::TweenHandle _goInId;
    float _maskOverlayRestPosition = MASK_OVERLAY_REST_POSITION;
    glm::vec3 _anchoredSectionPosition{0.0f};
    Engine::Ref<Engine::Transform> _anchoredSection;
    Engine::Ref<MenuSection> _currentSection;
    Engine::Ref<MenuController> _main;
    float _timerBetweenPanels = TIMER_BETWEEN_PANELS;
    Engine::Ref<MenuSectionMain> _mainPanel;
    Engine::Ref<MenuSection> _playPanel;
    Engine::Ref<MenuSection> _stylePanel;
    Engine::Ref<MenuSection> _achievementsPanel;
    Engine::Ref<MenuSectionInfo> _infoPanel;
    std::shared_ptr<Engine::Audio::AudioClip> _selectSound, _deselectSound, _goToPlaySound, _unlockSound, _invalidSound,
        _buyCoinsSound, _petChuchoSound;
    Engine::Ref<Engine::UI::Text> _gameVersion;
    Engine::Ref<Engine::Transform> _bottomText;
    Engine::Ref<Engine::Transform> _maskOverlay;
    Engine::Ref<ButtonController> _backButton;
};

} // namespace ZP::Mainmenu
