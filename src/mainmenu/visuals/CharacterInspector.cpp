/*
 * Turns the character holder about its y axis while a finger drags over the touch area, and eases
 * it back once the finger is gone. StartUp has to come first, since it stores the holder and its
 * resting angle; until then Update does nothing. OnPointerDown records the finger and its starting
 * point, and Update then follows that finger through Drag or calls ReturnToBase, both of which
 * write the angle through ApplyRotation.
 */
#include "mainmenu/visuals/CharacterInspector.h"

#include "mainmenu/visuals/CharacterManager.h"
#include "mainmenu/visuals/MenuVisualsController.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Widgets.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace ZP::Mainmenu {

namespace {

// The signed difference a - b folded into -180 ... 180.
float DeltaAngle(float a, float b)
{
    // fmod leaves a value between -360 and 360, so one correction is enough: 350 and 10 give 340,
    // which becomes -20.
    float delta = std::fmod(a - b, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    if (delta < -180.0f) delta += 360.0f;
    return delta;
}

} // namespace

void CharacterInspector::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_characterHolder", _characterHolder);
    r.Field("_rotationSpeed", _rotationSpeed);
    r.Field("_autoRotationSpeed", _autoRotationSpeed);
}

void CharacterInspector::StartUp(CharacterManager& character, MenuVisualsController& main)
{
    _main = &main;
    _characterHolder = &character.GetTransform();
    const float aspect = static_cast<float>(Engine::Screen::Width()) / static_cast<float>(std::max(1, Engine::Screen::Height()));
    if (aspect < NARROW_ASPECT)
        if (auto* area = GetComponent<Engine::UI::RectTransform>())
            area->SetOffsetMin({NARROW_LEFT_OFFSET, area->OffsetMin().y});
    // Taken once as the angle to return to, so the holder must already stand in its resting pose
    // here.
    _baseRotation = _characterHolder->LocalEulerAngles().y;
    _currentRotation = _baseRotation;
    Show(false);
}

void CharacterInspector::Show(bool shown)
{
    _shown = shown;
    // Hiding drops a running drag, and the next Update starts easing the holder back.
    if (!shown) _touchDown = false;
    if (auto* group = GetComponent<Engine::UI::CanvasGroup>()) {
        group->BlocksRaycasts = shown;
        group->Interactable = shown;
    }
}

void CharacterInspector::Start() { _petChuchoMinMovement = PET_PULL_SHARE * static_cast<float>(Engine::Screen::Height()); }

void CharacterInspector::OnPointerDown(Engine::UI::PointerEventData& event)
{
    if (!_shown) return;
    _touchDown = true;
    _pointerId = event.PointerId;
    // x is kept in hundredths of the width for turning, y in pixels because the pull is compared
    // with a threshold in pixels.
    _xVal = Across(event.Position.x);
    _yVal = event.Position.y;
}

float CharacterInspector::Across(float pixels)
{
    return pixels * 100.0f / static_cast<float>(std::max(1, Engine::Screen::Width()));
}

void CharacterInspector::Update()
{
    if (!_characterHolder) return;
    if (_touchDown) {
        const std::optional<Engine::Input::Touch> touch = Engine::Input::FindTouch(_pointerId);
        const bool held = touch && touch->Phase != Engine::Input::TouchPhase::Ended &&
                          touch->Phase != Engine::Input::TouchPhase::Canceled;
        if (held) {
            Drag(touch->Position);
            return;
        }
        _touchDown = false;
    }
    ReturnToBase(Engine::Time::DeltaTime());
}

void CharacterInspector::Drag(glm::vec2 position)
{
    const float x = Across(position.x);
    // A swipe to the right over a tenth of the width moves x by 10, which at the default speed of
    // 5 turns the holder by -50 degrees.
    _currentRotation += _rotationSpeed * (_xVal - x);
    _xVal = x;
    ApplyRotation();
    if (!_main || !_main->ChuchoSelected()) return;
    const float y = std::clamp(position.y, 0.0f, static_cast<float>(Engine::Screen::Height()));
    if (_yVal - y < _petChuchoMinMovement) return;
    // The pull is measured anew from here, so petting again takes another full threshold of
    // downward motion.
    _yVal = y;
    _main->PetChucho();
}

void CharacterInspector::ReturnToBase(float deltaTime)
{
    if (_currentRotation == _baseRotation) return;
    // The share is capped at 1 so a long frame cannot overshoot: at speed 10, a frame of 0.02 s
    // covers a fifth of the way left and one of 0.1 s or more covers it whole.
    _currentRotation += DeltaAngle(_baseRotation, _currentRotation) * std::min(1.0f, _autoRotationSpeed * deltaTime);
    if (std::abs(DeltaAngle(_baseRotation, _currentRotation)) < SNAP_DEGREES) _currentRotation = _baseRotation;
    ApplyRotation();
}

void CharacterInspector::ApplyRotation()
{
    Engine::Transform& holder = *_characterHolder;
    glm::vec3 euler = holder.LocalEulerAngles();
    euler.y = _currentRotation;
    holder.SetLocalEulerAngles(euler);
}

} // namespace ZP::Mainmenu

ZP_DEFINE_COMPONENT(ZP::Mainmenu::CharacterInspector, "CharacterInspector")
