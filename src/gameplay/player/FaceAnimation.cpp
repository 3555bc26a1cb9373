/*
 * Shows a face by writing an atlas offset into a private copy of the face material. StartUp makes
 * that copy, and before it runs offsets are only stored. An expression clears the idle flag, which
 * keeps Update from blinking until Idle is called. While idle, one timer counts up to the next
 * blink and a second one paces the steps within it.
 */
#include "gameplay/player/FaceAnimation.h"

#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Time.h"

#include <algorithm>

namespace ZP::Player {

namespace {

constexpr glm::vec2 IDLE_FACE{0.0f, 0.0f};
constexpr glm::vec2 SURPRISE_FACE{0.0f, -0.5f};
constexpr glm::vec2 HAPPY_FACE{0.25f, -0.5f};
constexpr glm::vec2 SAD_FACE{0.5f, -0.5f};
constexpr glm::vec2 DEAD_FACE{0.75f, -0.5f};
constexpr int LAST_BLINK_STEP = 4;
constexpr int STEPS_PER_BLINK = 5;

} // namespace

void FaceAnimation::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_blinkSpeed", _blinkSpeed);
    r.Field("_blinkIntervals", _blinkIntervals);
}

void FaceAnimation::StartUp(Engine::Renderer* face)
{
    _face.Reset(face);
    _originalFaceMaterial = face ? face->SharedMaterial() : nullptr;
    // A copy, so this face's offset does not move every face that shares the material.
    _faceMaterial = _originalFaceMaterial ? std::make_shared<Engine::Material>(*_originalFaceMaterial) : nullptr;
    if (face && _faceMaterial) face->SetSharedMaterial(_faceMaterial);
    // Negative settings are raised to zero. A zero speed turns blinking off in Update, while a
    // zero interval starts a new blink on the update after the last one ended.
    _blinkSpeed = std::max(_blinkSpeed, 0.0f);
    _blinkIntervals = std::max(_blinkIntervals, 0.0f);
    // The blink speed is the length of a whole blink: the default 0.25 over five steps gives 0.05
    // seconds a step.
    _stepSpeed = _blinkSpeed / static_cast<float>(STEPS_PER_BLINK);
    Idle();
}

void FaceAnimation::Idle()
{
    ResetBlinkingValues();
    _isIdle = true;
    ApplyOffset(IDLE_FACE);
}

void FaceAnimation::Surprise() { NotIdle(SURPRISE_FACE); }
void FaceAnimation::Happy() { NotIdle(HAPPY_FACE); }
void FaceAnimation::Sad() { NotIdle(SAD_FACE); }
void FaceAnimation::Dead() { NotIdle(DEAD_FACE); }

void FaceAnimation::NotIdle(glm::vec2 offset)
{
    // Dropping a blink in progress here means the next Idle waits a full interval before blinking
    // again.
    ResetBlinkingValues();
    _isIdle = false;
    ApplyOffset(offset);
}

void FaceAnimation::ResetBlinkingValues()
{
    _isBlinking = false;
    _blinkTimer = 0.0f;
    _stepTimer = 0.0f;
    _blinkStep = 0;
}

void FaceAnimation::Update()
{
    if (!_isIdle || !_faceMaterial || _blinkSpeed <= 0.01f) return;
    Blink();
}

void FaceAnimation::Blink()
{
    // The frame that ends the wait shows the first step at once. After that at most one step is
    // taken per frame and leftover time is dropped, so slow frames stretch the blink.
    if (!_isBlinking) {
        _blinkTimer += Engine::Time::DeltaTime();
        if (_blinkTimer < _blinkIntervals) return;
        _isBlinking = true;
        _stepTimer = 0.0f;
        _blinkStep = 0;
        ApplyBlinkStep();
        return;
    }
    _stepTimer += Engine::Time::DeltaTime();
    if (_stepTimer >= _stepSpeed) ApplyBlinkStep();
}

void FaceAnimation::ApplyBlinkStep()
{
    // At 0.05 seconds a step, x goes 0.25, 0.5, 0.75, 0.5 at 0, 0.05, 0.1 and 0.15 seconds, and
    // the idle face is back at about 0.2.
    switch (_blinkStep) {
    case 0: _offset.x = 0.25f; break;
    case 1: _offset.x = 0.5f; break;
    case 2: _offset.x = 0.75f; break;
    case 3: _offset.x = 0.5f; break;
    case 4: _offset.x = 0.25f; break;
    default: Engine::Log::Info("Undefined Step"); break;
    }
    _stepTimer = 0.0f;
    ++_blinkStep;
    if (_blinkStep > LAST_BLINK_STEP) {
        // The eyes are open again in the same frame, so the half-open step 4 is never shown.
        ResetBlinkingValues();
        ApplyOffset(IDLE_FACE);
        return;
    }
    ApplyOffset({_offset.x, IDLE_FACE.y});
}

void FaceAnimation::ApplyOffset(glm::vec2 offset)
{
    _offset = offset;
    if (_faceMaterial) _faceMaterial->SetVector(FACE_OFFSET_PROPERTY, {offset.x, offset.y, 0.0f, 0.0f});
}

} // namespace ZP::Player

ZP_DEFINE_COMPONENT(ZP::Player::FaceAnimation, "FaceAnimation")
