/*
 * Animates a lane button: a press fades the glow images in and pushes the inner part down, a
 * release undoes both, and Update flips sprites and spins the background in between. StartFx,
 * StopFx and EnableFx go through Prepare first, since it hides the glows and stores the starting
 * rotation. _animating gates Update and stays set after a release until the fade-out timer clears
 * it. DisableFx turns the effects off, and EnableFx brings them back in their rest state.
 */
#include "gameplay/rhythm/RhythmButtonFx.h"

#include "platform/scene/Reflect.h"
#include "platform/scene/Time.h"
#include "platform/ui/Widgets.h"

namespace ZP::Rhythm {

namespace {
// Negative, so the inner part moves down from its rest position at y 0.
constexpr float PRESSED_DEPTH = -18.0f;
constexpr float HELD_ALPHA = 0.7f;
} // namespace

void RhythmButtonFx::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_pressIn", _pressIn);
    r.Field("_pressOut", _pressOut);
    r.Field("_innerWrapper", _innerWrapper);
    r.Field("_fadeIn", _fadeIn);
    r.Field("_fadeOut", _fadeOut);
    r.Field("_timePerFrame", _timePerFrame);
    r.Field("_spritesFront", _spritesFront);
    r.Field("_spritesBack", _spritesBack);
    r.Field("_frontFx", _frontFx);
    r.Field("_backFx", _backFx);
    r.Field("_rotationSpeed", _rotationSpeed);
    r.Field("_backgroundFx", _backgroundFx);
}

void RhythmButtonFx::Start() { Prepare(); }

// Also reached from a press that comes before the button's first frame (a hidden panel).
void RhythmButtonFx::Prepare()
{
    // A second run would hide glows that a press has already lit, so Start does nothing after an
    // early press.
    if (_prepared) return;
    _prepared = true;
    if (Engine::UI::Image* front = _frontFx.Get()) {
        _frontFxRect = front->GetRectTransform();
        front->SetColor(front->GetColor().WithAlpha(0.0f));
    }
    if (Engine::UI::Image* back = _backFx.Get()) {
        _backFxRect = back->GetRectTransform();
        back->SetColor(back->GetColor().WithAlpha(0.0f));
    }
    if (Engine::UI::Image* background = _backgroundFx.Get())
        _backgroundFxRotation = background->GetTransform().LocalEulerAngles();
    ShowFrame();
}

void RhythmButtonFx::ShowFrame()
{
    auto show = [this](Engine::UI::Image* image, const std::vector<std::string>& sprites) {
        // The two lists may differ in length; an image whose list is too short keeps the sprite it
        // has.
        if (image && _index >= 0 && static_cast<size_t>(_index) < sprites.size()) image->Sprite = sprites[_index];
    };
    show(_frontFx.Get(), _spritesFront);
    show(_backFx.Get(), _spritesBack);
}

void RhythmButtonFx::StartFx()
{
    if (!Enabled()) return;
    Prepare();
    _animating = true;
    // Without this, the timer of a release just before this press would stop the animation while
    // the button is held.
    Engine::Tween::Cancel(_fadeOutEnd);
    for (Engine::UI::Image* image : {_backgroundFx.Get(), _backFx.Get(), _frontFx.Get()})
        if (image) Engine::Tween::Alpha(*image, HELD_ALPHA, _fadeIn);
    if (Engine::UI::RectTransform* inner = _innerWrapper.Get())
        Engine::Tween::MoveAnchoredY(*inner, PRESSED_DEPTH, _pressIn);
}

// The sprites keep playing during the fade, so the glow does not freeze while it is still visible.
void RhythmButtonFx::StopFx()
{
    if (!Enabled()) return;
    Prepare();
    for (Engine::UI::Image* image : {_backgroundFx.Get(), _backFx.Get(), _frontFx.Get()})
        if (image) Engine::Tween::Alpha(*image, 0.0f, _fadeOut);
    // Its own timer, so a fade cut short by the next press does not leave the animation on.
    _fadeOutEnd = Engine::Tween::DelayedCall(*this, _fadeOut, [this] { _animating = false; });
    if (Engine::UI::RectTransform* inner = _innerWrapper.Get())
        Engine::Tween::MoveAnchoredY(*inner, 0.0f, _pressOut).SetEase(Engine::Ease::OutBack);
}

// Disabling the component also makes StartFx and StopFx return at once, so lane input has no
// visible effect until EnableFx.
void RhythmButtonFx::DisableFx()
{
    _animating = false;
    Engine::Tween::Cancel(_fadeOutEnd);
    for (Engine::UI::Image* image : {_frontFx.Get(), _backFx.Get(), _backgroundFx.Get()})
        if (image) image->GetGameObject().SetActive(false);
    SetEnabled(false);
}

void RhythmButtonFx::EnableFx()
{
    Prepare();
    for (Engine::UI::Image* image : {_frontFx.Get(), _backFx.Get(), _backgroundFx.Get()})
        if (image) {
            // Running tweens are cancelled before the values are reset, or they would go on
            // writing over them. The same holds for the inner part below.
            Engine::Tween::Cancel(*image);
            image->SetColor(image->GetColor().WithAlpha(0.0f));
            image->GetGameObject().SetActive(true);
        }
    if (Engine::UI::RectTransform* inner = _innerWrapper.Get()) {
        Engine::Tween::Cancel(*inner);
        inner->AnchoredPosition.y = 0.0f;
    }
    _index = 0;
    _timer = 0.0f;
    ShowFrame();
    SetEnabled(true);
}

void RhythmButtonFx::Update()
{
    if (!_animating) return;
    const float deltaTime = Engine::Time::DeltaTime();
    _timer += deltaTime;
    if (_timer > _timePerFrame) {
        // Reset rather than reduced, so a long frame advances the animation by one sprite and does
        // not skip ahead to catch up.
        _timer = 0.0f;
        // The longer list sets the cycle. The count is cast to int because an unsigned 0 minus 1
        // would be huge; with no sprites or one, the index simply returns to 0.
        const int frames = static_cast<int>(std::max(_spritesFront.size(), _spritesBack.size()));
        // The last frame is the rest frame and never plays: with four sprites 0, 1, 2, 0, ...
        ++_index;
        if (_index >= frames - 1) _index = 0;
        ShowFrame();
    }
    if (Engine::UI::Image* background = _backgroundFx.Get()) {
        // Only z turns, starting from the authored angles, and scaling by the frame time keeps the
        // spin independent of the frame rate.
        _backgroundFxRotation.z += _rotationSpeed * deltaTime;
        background->GetTransform().SetLocalEulerAngles(_backgroundFxRotation);
    }
}

} // namespace ZP::Rhythm

ZP_DEFINE_COMPONENT(ZP::Rhythm::RhythmButtonFx, "RhythmButtonFx")
