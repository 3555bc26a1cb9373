#pragma once
// Turning the preview with a finger in the style section, and petting the dog. On the touch
// area, an invisible rectangle of the set's own canvas (drawn under the menu's panels): a
// press there starts a drag; while it holds, sideways motion turns the character holder and,
// when the dog is selected, a long enough pull downwards pets it. Let go, the holder eases
// back to where it stood. Shown only in the style state; hidden, it lets every touch through.
#include "platform/scene/Component.h"
#include "platform/ui/EventSystem.h"

namespace ZP::Mainmenu {

class CharacterManager;
class MenuVisualsController;

class CharacterInspector : public Engine::Behaviour, public Engine::UI::IPointerDownHandler {
    ZP_COMPONENT(CharacterInspector, Engine::Behaviour)
public:
    // Share of the screen height a pull must cover to pet the dog.
    static constexpr float PET_PULL_SHARE = 0.15f;
    // Touch area's left edge on narrow screens (aspect ratio below NARROW_ASPECT).
    static constexpr float NARROW_LEFT_OFFSET = 300.0f;
    static constexpr float NARROW_ASPECT = 1.45f;
    // Within this many degrees of its base the holder snaps back.
    static constexpr float SNAP_DEGREES = 1.0f;

    void StartUp(CharacterManager& character, MenuVisualsController& main);
    void Show(bool shown);
    bool IsShown() const { return _shown; }
    bool IsDragging() const { return _touchDown; }
    float PetThreshold() const { return _petChuchoMinMovement; }
    float CurrentRotation() const { return _currentRotation; }
    float BaseRotation() const { return _baseRotation; }

    void OnPointerDown(Engine::UI::PointerEventData& event) override;

    void Reflect(Engine::Reflector& r) override;
    void Start() override;
    void Update() override;

private:
    void Drag(glm::vec2 position);
    void ReturnToBase(float deltaTime);
    void ApplyRotation();
    // Sideways positions in hundredths of the screen width, so a swipe turns the mariachi as far
    // on any screen.
    static float Across(float pixels);

    bool _touchDown = false;
    float _xVal = 0.0f;
    float _yVal = 0.0f;
    float _petChuchoMinMovement = 0.0f;
    float _baseRotation = 0.0f;    // the holder's y rotation, degrees
    float _currentRotation = 0.0f;
    Engine::Ref<Engine::Transform> _characterHolder;
    float _rotationSpeed = 5.0f;
    float _autoRotationSpeed = 10.0f;

    int _pointerId = 0;
    bool _shown = true;
    Engine::Ref<MenuVisualsController> _main;
};

} // namespace ZP::Mainmenu
