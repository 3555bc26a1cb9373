#pragma once
// Tweens: a property of a scene object moving to a value over a duration along an easing
// curve, plus timed values and delayed calls. Started with the Tween:: functions, tuned through
// the returned TweenBuilder and ticked by the frame loop after Update (with coroutines and
// delayed calls by name):
//
//   _toggleTweenId = Tween::MoveLocalY(wrapper, 10, 0.15f).SetEase(Ease::OutCubic).OnComplete([this] { ... });
//   Tween::Alpha(*image, 0, 0.25f).SetDelay(0.5f);
//   Tween::Value(*this, 0.0f, 1.0f, 1.0f, [this](float v) { ... }).SetEase(Ease::OutQuart);
//   Tween::Cancel(_toggleTweenId);
//
// How they behave:
// - They run on scaled game time, so a time scale of 0 holds them; SetUnscaledTime() opts out.
// - A tween reads its start value when it starts, after its delay (unless SetFrom gave one).
// - When a tween starts, it replaces any running tween on the same target and property that
//   drives an overlapping part of it (MoveX and MoveY run side by side, Move replaces both;
//   Color and Alpha share the alpha). The replaced tween stops without its completion.
// - A tween whose target or owner is destroyed stops silently.
// - Its last step sets the property exactly to the end value; then OnComplete runs. Tweens
//   that end in the same frame complete in the order of their end times.
// - Callbacks may start and cancel tweens, including their own.
#include "platform/core/Color.h"
#include "platform/scene/Object.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace Engine {

class Transform;

// Standard easing curves (the curves themselves come from tweeny).
enum class Ease : uint8_t {
    Linear,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InSine, OutSine, InOutSine,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// Restart jumps back to the start value after each cycle; PingPong plays each cycle there
// and back, so it ends where it began.
enum class LoopType : uint8_t { Restart, PingPong };

// What a tween drives, for replacement and for cancelling one kind of tween on a target.
enum class TweenProperty : uint8_t {
    Any, // only as a cancel filter
    Position, // world or local
    Scale,
    Rotation,
    Color,
    Alpha,
    AnchoredPosition,
    SizeDelta,
    Value, // timed values and delayed calls: never replaced
};

// Implemented by anything whose colour can be tweened (renderers, interface graphics). The
// implementer must be a scene object (a component), so its tweens stop when it goes.
class ITweenColorTarget {
public:
    virtual ~ITweenColorTarget() = default;
    virtual Color GetColor() const = 0;
    virtual void SetColor(Color color) = 0;
};

// Identifies one tween, to cancel it later. Empty when nothing was started.
struct TweenHandle {
    uint64_t Id = 0;
    explicit operator bool() const { return Id != 0; }
    friend bool operator==(TweenHandle, TweenHandle) = default;
};

// Returned by the Tween:: functions to set the tween up, usually in the same statement.
// Calls on a tween that has finished or was cancelled do nothing.
class TweenBuilder {
public:
    TweenBuilder() = default;
    explicit TweenBuilder(TweenHandle handle) : _handle(handle) {}

    TweenBuilder& SetEase(Ease ease);
    // Seconds before the tween starts; only before it has started.
    TweenBuilder& SetDelay(float seconds);
    // Runs on unscaled time (it keeps going while the game is paused); only before it has started.
    TweenBuilder& SetUnscaledTime(bool unscaled = true);
    // Plays `cycles` times (negative: for ever, never completing).
    TweenBuilder& SetLoops(int cycles, LoopType type = LoopType::Restart);
    // Starts from this value instead of the property's value at the start. A float sets every
    // component (a uniform scale, the alpha, the axis of MoveX...).
    TweenBuilder& SetFrom(float from);
    TweenBuilder& SetFrom(const glm::vec2& from);
    TweenBuilder& SetFrom(const glm::vec3& from);
    TweenBuilder& SetFrom(const Color& from);
    // Called after every step, once the property has been written.
    TweenBuilder& OnUpdate(std::function<void()> callback);
    TweenBuilder& OnComplete(std::function<void()> callback);

    TweenHandle Handle() const { return _handle; }
    operator TweenHandle() const { return _handle; }

private:
    TweenHandle _handle;
};

namespace Tween {

// Which components of a value a tween drives (x, y, z, w or r, g, b, a).
inline constexpr uint8_t CHANNEL_X = 1, CHANNEL_Y = 2, CHANNEL_Z = 4, CHANNEL_W = 8;
inline constexpr uint8_t CHANNELS_ALL = 15;

// Transform motion. Move* is world space, MoveLocal* relative to the parent; scale is local.
TweenBuilder Move(Transform& target, const glm::vec3& to, float duration);
TweenBuilder MoveX(Transform& target, float to, float duration);
TweenBuilder MoveY(Transform& target, float to, float duration);
TweenBuilder MoveZ(Transform& target, float to, float duration);
TweenBuilder MoveLocal(Transform& target, const glm::vec3& to, float duration);
TweenBuilder MoveLocalX(Transform& target, float to, float duration);
TweenBuilder MoveLocalY(Transform& target, float to, float duration);
TweenBuilder MoveLocalZ(Transform& target, float to, float duration);
TweenBuilder Scale(Transform& target, const glm::vec3& to, float duration);
TweenBuilder Scale(Transform& target, float uniform, float duration);
TweenBuilder ScaleX(Transform& target, float to, float duration);
TweenBuilder ScaleY(Transform& target, float to, float duration);
TweenBuilder ScaleZ(Transform& target, float to, float duration);
// To a rotation along the shortest arc, in world space or relative to the parent.
TweenBuilder Rotate(Transform& target, const glm::quat& to, float duration);
TweenBuilder RotateLocal(Transform& target, const glm::quat& to, float duration);
// Turns by `degrees` about an axis of the object's own (local) frame.
TweenBuilder RotateAround(Transform& target, const glm::vec3& localAxis, float degrees, float duration);

// Colour and alpha (the alpha tween leaves red, green and blue alone).
TweenBuilder Color(ITweenColorTarget& target, Engine::Color to, float duration);
TweenBuilder Alpha(ITweenColorTarget& target, float to, float duration);

// Timed values: `onUpdate` gets every step's value, the last one exactly `to`. With an owner
// the tween stops when the owner is destroyed; use it whenever the callback reaches the owner.
TweenBuilder Value(Object& owner, float from, float to, float duration, std::function<void(float)> onUpdate);
TweenBuilder Value(Object& owner, const glm::vec2& from, const glm::vec2& to, float duration,
                   std::function<void(const glm::vec2&)> onUpdate);
TweenBuilder Value(Object& owner, const glm::vec3& from, const glm::vec3& to, float duration,
                   std::function<void(const glm::vec3&)> onUpdate);
TweenBuilder Value(Object& owner, Engine::Color from, Engine::Color to, float duration,
                   std::function<void(const Engine::Color&)> onUpdate);
TweenBuilder Value(float from, float to, float duration, std::function<void(float)> onUpdate);

// Calls `callback` after `delay` seconds; it is a tween, so it can be cancelled like one.
TweenBuilder DelayedCall(Object& owner, float delay, std::function<void()> callback);
TweenBuilder DelayedCall(float delay, std::function<void()> callback);

// None of these run the cancelled tweens' completions.
void Cancel(TweenHandle handle);
// Tweens on `target`; for a GameObject, also those on its components.
void Cancel(const Object& target, TweenProperty property = TweenProperty::Any);
void CancelAll();

bool IsTweening(TweenHandle handle);
bool IsTweening(const Object& target, TweenProperty property = TweenProperty::Any);
size_t Count(); // running tweens, delayed ones included

// The eased progress for linear progress `t` in [0, 1] (back and elastic leave [0, 1] between).
float Evaluate(Ease ease, float t);

// A property reached through a getter and a setter, as up to four floats; the typed helpers
// below are built on it.
struct Accessor {
    std::function<glm::vec4()> Get;
    std::function<void(const glm::vec4&)> Set;
};
TweenBuilder Property(Object& target, TweenProperty property, uint8_t channels, Accessor accessor,
                      const glm::vec4& to, float duration);

// Components with their own GetColor/SetColor (interface graphics) tween like an ITweenColorTarget.
template <class T>
concept ColorHolder = std::derived_from<T, Object> && !std::derived_from<T, ITweenColorTarget> &&
                      requires(T& target, Engine::Color color) {
                          { target.GetColor() } -> std::convertible_to<Engine::Color>;
                          target.SetColor(color);
                      };

template <ColorHolder T>
Accessor ColorAccessor(T& target)
{
    // The tween stops before its target goes, so the reference never dangles.
    return {[&target] { return Engine::Color(target.GetColor()).ToVec4(); },
            [&target](const glm::vec4& v) { target.SetColor(Engine::Color::FromVec4(v)); }};
}

template <ColorHolder T>
TweenBuilder Color(T& target, Engine::Color to, float duration)
{
    return Property(target, TweenProperty::Color, CHANNELS_ALL, ColorAccessor(target), to.ToVec4(), duration);
}

template <ColorHolder T>
TweenBuilder Alpha(T& target, float to, float duration)
{
    return Property(target, TweenProperty::Alpha, CHANNEL_W, ColorAccessor(target), glm::vec4(0, 0, 0, to), duration);
}

// Interface rectangles (anything with public AnchoredPosition and SizeDelta vectors).
template <class T>
concept AnchoredRect = std::derived_from<T, Object> && requires(T& rect) {
    { rect.AnchoredPosition } -> std::same_as<glm::vec2&>;
};
template <class T>
concept SizedRect = std::derived_from<T, Object> && requires(T& rect) {
    { rect.SizeDelta } -> std::same_as<glm::vec2&>;
};

template <AnchoredRect T>
TweenBuilder MoveAnchored(T& rect, const glm::vec2& to, float duration, uint8_t channels = CHANNEL_X | CHANNEL_Y)
{
    Accessor accessor{[&rect] { return glm::vec4(rect.AnchoredPosition, 0, 0); },
                      [&rect](const glm::vec4& v) { rect.AnchoredPosition = glm::vec2(v); }};
    return Property(rect, TweenProperty::AnchoredPosition, channels, std::move(accessor), glm::vec4(to, 0, 0), duration);
}
template <AnchoredRect T>
TweenBuilder MoveAnchoredX(T& rect, float to, float duration)
{
    return MoveAnchored(rect, glm::vec2(to, 0), duration, CHANNEL_X);
}
template <AnchoredRect T>
TweenBuilder MoveAnchoredY(T& rect, float to, float duration)
{
    return MoveAnchored(rect, glm::vec2(0, to), duration, CHANNEL_Y);
}

template <SizedRect T>
TweenBuilder Size(T& rect, const glm::vec2& to, float duration)
{
    Accessor accessor{[&rect] { return glm::vec4(rect.SizeDelta, 0, 0); },
                      [&rect](const glm::vec4& v) { rect.SizeDelta = glm::vec2(v); }};
    return Property(rect, TweenProperty::SizeDelta, CHANNEL_X | CHANNEL_Y, std::move(accessor), glm::vec4(to, 0, 0),
                    duration);
}

} // namespace Tween
} // namespace Engine
