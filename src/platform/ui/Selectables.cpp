// Sections, in order:
//   Selectable
//   Button
//   Slider
//   ScrollRect
//   Dropdown
#include "platform/ui/Selectables.h"

#include "platform/core/Log.h"
#include "platform/scene/EnumNames.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Time.h"
#include "platform/ui/UiBuild.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine::UI {
namespace {

// One table per enum serves both parsing and printing, so a new value needs its name here to work
// in both directions.
constexpr auto TRANSITIONS =
    MakeEnumNames<Transition>({{Transition::None, "None"}, {Transition::ColorTint, "ColorTint"}});
constexpr auto DIRECTIONS = MakeEnumNames<SliderDirection>({{SliderDirection::LeftToRight, "LeftToRight"},
                                                            {SliderDirection::RightToLeft, "RightToLeft"},
                                                            {SliderDirection::BottomToTop, "BottomToTop"},
                                                            {SliderDirection::TopToBottom, "TopToBottom"}});
constexpr auto MOVEMENTS = MakeEnumNames<MovementType>({{MovementType::Unrestricted, "Unrestricted"},
                                                        {MovementType::Elastic, "Elastic"},
                                                        {MovementType::Clamped, "Clamped"}});

// The critically damped spring content uses to settle back inside its bounds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime)
{
    // The floor keeps a smooth time of 0 from dividing by zero.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // True when the step reached or passed the target from the side it started on. The value then
    // snaps to the target with no speed left, so the spring cannot swing past it.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = deltaTime > 0.0f ? (output - target) / deltaTime : 0.0f;
    }
    return output;
}

// How far elastic content moves when pulled `overStretch` past its bound.
float RubberDelta(float overStretch, float viewSize)
{
    // The result grows with the pull but stays below the size of the view. With a view of 200,
    // pulling 100 past the bound gives (1 - 1 / 1.275) * 200, about 43. The sign follows the pull,
    // and a view without size gives 0.
    if (viewSize <= 0.0f) return 0.0f;
    return (1.0f - 1.0f / (std::abs(overStretch) * 0.55f / viewSize + 1.0f)) * viewSize * (overStretch < 0 ? -1.0f : 1.0f);
}

// Takes the pivot before position and size, while Build::Rect wants it last. Mind the order when
// adding calls, since all five are vec2 and a swap compiles.
RectTransform* AddRect(GameObject& object, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 position,
                       glm::vec2 size)
{
    return &Build::Rect(object, anchorMin, anchorMax, position, size, pivot);
}

// The path of names from `root` down to `target`, or empty when target is not below root.
std::optional<std::string> PathBelow(const Transform& root, const Transform& target)
{
    // Built from the target upwards, with root's own name left out, as in "Viewport/Content/Item".
    // An empty string means the target is root itself; nullopt means it is not below root. Callers
    // have to tell these two apart.
    std::string path;
    for (const Transform* at = &target; at; at = at->Parent()) {
        if (at == &root) return path;
        path = path.empty() ? at->GetGameObject().Name() : at->GetGameObject().Name() + "/" + path;
    }
    return std::nullopt;
}

} // namespace

bool EnumFromName(std::string_view name, Transition& value) { return TRANSITIONS.Parse(name, value); }
const char* EnumName(Transition value) { return TRANSITIONS.Name(value); }
bool EnumFromName(std::string_view name, SliderDirection& value) { return DIRECTIONS.Parse(name, value); }
const char* EnumName(SliderDirection value) { return DIRECTIONS.Name(value); }
bool EnumFromName(std::string_view name, MovementType& value) { return MOVEMENTS.Parse(name, value); }
const char* EnumName(MovementType value) { return MOVEMENTS.Name(value); }

void ColorBlock::Reflect(Reflector& r)
{
    r.Field("normalColor", NormalColor);
    r.Field("highlightedColor", HighlightedColor);
    r.Field("pressedColor", PressedColor);
    r.Field("disabledColor", DisabledColor);
    r.Field("colorMultiplier", ColorMultiplier);
}

// Selectable

void Selectable::SetInteractable(bool interactable)
{
    // The look is updated at once instead of waiting for LateUpdate.
    _interactable = interactable;
    ApplyTint();
}

// False when its own flag is off or an enabled canvas group on this object or an ancestor forbids
// it. The walk goes upwards and ends early at a group that ignores its parents, so groups above
// that one have no say.
bool Selectable::IsInteractable() const
{
    if (!_interactable) return false;
    // By registered type: every selectable asks once per frame.
    static const TypeInfo& GROUP = CanvasGroup::StaticType();
    for (Transform* at = &GetTransform(); at; at = at->Parent()) {
        bool stop = false;
        for (const auto& component : at->GetGameObject().Components()) {
            if (component->IsDestroying() || !component->GetType().IsA(GROUP)) continue;
            auto* group = static_cast<CanvasGroup*>(component.get());
            if (!group->Enabled()) continue;
            if (!group->Interactable) return false;
            // Only noted here, because the other components of the same object still have to be
            // checked; a second group there can still forbid interaction.
            stop = stop || group->IgnoreParentGroups;
        }
        if (stop) break;
    }
    return true;
}

void Selectable::ApplyTint()
{
    Graphic* target = TargetGraphic.Get();
    if (!target) return;
    // Without colour tinting the graphic is reset to white, so a tint left from an earlier setting
    // does not stay on it.
    if (Transition != Transition::ColorTint) {
        target->SetStateTint(Color::White());
        return;
    }
    // The first match wins: disabled beats pressed, and pressed beats highlighted. A control that
    // gets disabled while held down therefore shows the disabled colour.
    Color tint = !IsInteractable() ? Colors.DisabledColor
                 : IsPressed()     ? Colors.PressedColor
                 : _pointerInside  ? Colors.HighlightedColor
                                   : Colors.NormalColor;
    // The multiplier can brighten a colour, but each channel, alpha included, stops at 1: 0.6 with
    // a multiplier of 2 gives 1, and 0.3 gives 0.6.
    float m = Colors.ColorMultiplier;
    target->SetStateTint({std::min(1.0f, tint.r * m), std::min(1.0f, tint.g * m), std::min(1.0f, tint.b * m),
                          std::min(1.0f, tint.a * m)});
}

void Selectable::Awake()
{
    // Only an unset target is filled in, with a graphic on the same object; one chosen in the
    // content is kept.
    if (!TargetGraphic) TargetGraphic.Reset(GetComponent<Graphic>());
    ApplyTint();
}

// Code often adds the button before its image.
void Selectable::Start()
{
    if (!TargetGraphic) TargetGraphic.Reset(GetComponent<Graphic>());
    ApplyTint();
}

void Selectable::OnDisable()
{
    // A release or exit may not arrive while disabled, and a flag left set would bring the control
    // back looking pressed or highlighted. The white tint leaves the graphic in its own colour
    // meanwhile.
    _pointerDown = _pointerInside = false;
    if (Graphic* target = TargetGraphic.Get()) target->SetStateTint(Color::White());
}

// Canvas groups can change at any time; the look follows once per frame.
void Selectable::LateUpdate() { ApplyTint(); }

// This and the three handlers below change their flag first, because ApplyTint picks the colour
// from the current flags.
void Selectable::OnPointerDown(PointerEventData&)
{
    _pointerDown = true;
    ApplyTint();
}

void Selectable::OnPointerUp(PointerEventData&)
{
    _pointerDown = false;
    ApplyTint();
}

void Selectable::OnPointerEnter(PointerEventData&)
{
    _pointerInside = true;
    ApplyTint();
}

void Selectable::OnPointerExit(PointerEventData&)
{
    _pointerInside = false;
    ApplyTint();
}

void Selectable::Reflect(Reflector& r)
{
    Super::Reflect(r);
    r.Field("interactable", _interactable);
    r.Field("transition", Transition);
    r.Field("colors", Colors);
    r.Field("targetGraphic", TargetGraphic);
}

// Button

void Button::Press()
{
    // The checks sit here rather than in the click handler, so a press made from code obeys the
    // same rules as one made with the pointer.
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    OnClick.Invoke(*this);
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::OnPointerDown(PointerEventData& event)
{
    Selectable::OnPointerDown(event);
    // The press is announced only while interactable, after the base class has updated flag and
    // tint.
    if (IsInteractable()) OnDown.Invoke(*this);
}

void Button::OnPointerUp(PointerEventData& event)
{
    Selectable::OnPointerUp(event);
    // Sent without the interactable check, so a button that is disabled while held still reports
    // its release. Listeners can therefore get an up without a down before it.
    OnUp.Invoke(*this);
}

void Button::Reflect(Reflector& r)
{
    Super::Reflect(r);
    r.Field("onClick", OnClick.Persistent);
    r.Field("onDown", OnDown.Persistent);
    r.Field("onUp", OnUp.Persistent);
}

// Slider

float Slider::Clamp(float value) const
{
    // std::clamp needs its bounds in order, and MinValue may be the larger one on a slider that
    // counts down.
    float low = std::min(MinValue, MaxValue), high = std::max(MinValue, MaxValue);
    // NaN and both infinities become the lower bound. NaN would otherwise pass through the clamp,
    // and since it differs from itself, Set would report a change every time.
    float clamped = std::isfinite(value) ? std::clamp(value, low, high) : low;
    return WholeNumbers ? std::round(clamped) : clamped;
}

float Slider::NormalizedValue() const
{
    // Equal bounds would divide by zero. A range that counts down works unchanged: from 10 to 0, a
    // value of 4 gives (4 - 10) / (0 - 10) = 0.6.
    if (MaxValue == MinValue) return 0.0f;
    return std::clamp((_value - MinValue) / (MaxValue - MinValue), 0.0f, 1.0f);
}

// Turns a fraction of the range into a value, so 0.25 on a range from 0 to 8 sets 2. The fraction
// is limited first, which is what stops a drag beyond the ends of the track.
void Slider::SetNormalizedValue(float value) { SetValue(MinValue + (MaxValue - MinValue) * std::clamp(value, 0.0f, 1.0f)); }
void Slider::SetValue(float value) { Set(value, true); }
void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

void Slider::Set(float value, bool notify)
{
    float clamped = Clamp(value);
    // Compared after clamping, so pushing further against a bound is no change. The visuals are
    // refreshed even then, as the range or the rects may have been altered.
    bool changed = clamped != _value;
    _value = clamped;
    UpdateVisuals();
    // Called last, so listeners see the new value and visuals. A listener that sets the same value
    // again causes no further call.
    if (changed && notify) OnValueChanged.Invoke(*this, _value);
}

// Places fill and handle through their anchors, which are fractions of the parent, so they follow
// when the track is resized. Only the sliding axis is written. At 0.3 the fill spans 0 to 0.3 and
// the handle sits at 0.3; reversed, the fill spans 0.7 to 1 and the handle sits at 0.7.
void Slider::UpdateVisuals()
{
    float n = NormalizedValue();
    int axis = Direction == SliderDirection::LeftToRight || Direction == SliderDirection::RightToLeft ? 0 : 1;
    bool reversed = Direction == SliderDirection::RightToLeft || Direction == SliderDirection::TopToBottom;
    if (RectTransform* fill = FillRect.Get()) {
        glm::vec2 min = fill->AnchorMin, max = fill->AnchorMax;
        min[axis] = reversed ? 1.0f - n : 0.0f;
        max[axis] = reversed ? 1.0f : n;
        fill->AnchorMin = min;
        fill->AnchorMax = max;
    }
    if (RectTransform* handle = HandleRect.Get()) {
        glm::vec2 min = handle->AnchorMin, max = handle->AnchorMax;
        min[axis] = max[axis] = reversed ? 1.0f - n : n;
        handle->AnchorMin = min;
        handle->AnchorMax = max;
    }
}

void Slider::UpdateDrag(const PointerEventData& event)
{
    // The pointer is measured in the parent of the handle, or of the fill when there is no handle,
    // because that is the area UpdateVisuals places their anchors in. Without a parent rect there
    // is nothing to measure against, and the value stays.
    RectTransform* moving = HandleRect ? HandleRect.Get() : FillRect.Get();
    if (!moving) return;
    Transform* parent = moving->GetTransform().Parent();
    auto* area = parent ? parent->GetGameObject().GetComponent<RectTransform>() : nullptr;
    if (!area) return;
    auto local = area->ScreenPointToLocal(event.Position);
    if (!local) return;
    Rect rect = area->GetRect();
    int axis = Direction == SliderDirection::LeftToRight || Direction == SliderDirection::RightToLeft ? 0 : 1;
    if (rect.Size()[axis] <= 0.0f) return;
    // Position along the track as a fraction: with the left edge at -50 and a width of 200, a
    // pointer at 0 gives 0.25, or 0.75 when reversed. A track without length was turned away
    // above, before this division.
    float n = ((*local)[axis] - rect.Min()[axis]) / rect.Size()[axis];
    bool reversed = Direction == SliderDirection::RightToLeft || Direction == SliderDirection::TopToBottom;
    SetNormalizedValue(reversed ? 1.0f - n : n);
}

void Slider::OnPointerDown(PointerEventData& event)
{
    Selectable::OnPointerDown(event);
    // The value jumps to the pointer on the press itself, before any drag.
    if (IsActiveAndEnabled() && IsInteractable()) UpdateDrag(event);
}

void Slider::OnDrag(PointerEventData& event)
{
    if (IsActiveAndEnabled() && IsInteractable()) UpdateDrag(event);
}

void Slider::OnInitializePotentialDrag(PointerEventData&) {}

void Slider::Awake()
{
    Selectable::Awake();
    // Reflect fills _value directly, past Clamp, so a loaded value is brought into range here. No
    // listener is told, as this is the starting value.
    _value = Clamp(_value);
    UpdateVisuals();
}

void Slider::Reflect(Reflector& r)
{
    Super::Reflect(r);
    r.Field("fillRect", FillRect);
    r.Field("handleRect", HandleRect);
    r.Field("direction", Direction);
    r.Field("minValue", MinValue);
    r.Field("maxValue", MaxValue);
    r.Field("wholeNumbers", WholeNumbers);
    r.Field("value", _value);
    r.Field("onValueChanged", OnValueChanged.Persistent);
}

// ScrollRect

RectTransform* ScrollRect::ViewRect() const
{
    // Without a separate viewport the scroll rect's own rect is the window the content moves in.
    if (RectTransform* view = Viewport.Get()) return view;
    return GetComponent<RectTransform>();
}

Rect ScrollRect::ContentBoundsInView() const
{
    RectTransform* content = Content.Get();
    RectTransform* view = ViewRect();
    if (!content || !view) return {};
    // A direct child already has its rect in the view's space, which spares the corner transforms
    // below.
    if (content->GetTransform().Parent() == &view->GetTransform()) return content->RectInParent();
    // Content further down: through the transforms.
    glm::vec3 corners[4];
    content->GetWorldCorners(corners);
    // Starts inside out, so the first corner sets both limits. The result is the upright box
    // around the corners, which is larger than the content if that is rotated.
    glm::vec2 min(std::numeric_limits<float>::max()), max(std::numeric_limits<float>::lowest());
    for (const glm::vec3& corner : corners) {
        glm::vec2 p(view->GetTransform().InverseTransformPoint(corner));
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    return {min.x, min.y, max.x - min.x, max.y - min.y};
}

// The correction that brings the content back inside the view after a move by delta; zero means
// the move is fine. With a view from 0 to 100 and content from 0 to 300, a delta of 20 opens a gap
// at the low edge and gives -20. An axis that does not scroll gives 0.
glm::vec2 ScrollRect::OffsetToBounds(glm::vec2 delta) const
{
    RectTransform* view = ViewRect();
    RectTransform* content = Content.Get();
    if (!view || !content || MovementType == MovementType::Unrestricted) return glm::vec2(0.0f);
    Rect viewBounds = view->GetRect();
    Rect bounds = ContentBoundsInView();
    glm::vec2 min = bounds.Min() + delta, max = bounds.Max() + delta;
    // Content smaller than the view is held where its pivot says (a list pivoted at the top stays at the top).
    glm::vec2 excess = viewBounds.Size() - bounds.Size();
    for (int axis = 0; axis < 2; ++axis)
        if (excess[axis] > 0.0f) {
            // Small content is treated as if it were as large as the view, with the spare room
            // divided by the pivot. In a view of 100, content of 60 with its pivot at the top gets
            // all 40 added below, so the top edge alone decides its place.
            min[axis] -= excess[axis] * content->Pivot[axis];
            max[axis] += excess[axis] * (1.0f - content->Pivot[axis]);
        }
    glm::vec2 offset(0.0f);
    bool enabled[2] = {Horizontal, Vertical};
    for (int axis = 0; axis < 2; ++axis) {
        if (!enabled[axis]) continue;
        // The small tolerance keeps rounding noise from counting as out of bounds, which would
        // have LateUpdate correct the content frame after frame.
        if (min[axis] > viewBounds.Min()[axis] + 1e-3f) offset[axis] = viewBounds.Min()[axis] - min[axis];
        else if (max[axis] < viewBounds.Max()[axis] - 1e-3f) offset[axis] = viewBounds.Max()[axis] - max[axis];
    }
    return offset;
}

void ScrollRect::SetContentPosition(glm::vec2 position)
{
    RectTransform* content = Content.Get();
    if (!content) return;
    // An axis that does not scroll keeps its position. Drag, wheel, glide and normalized setter
    // all write through here, so this is where that rule is kept.
    if (!Horizontal) position.x = content->AnchoredPosition.x;
    if (!Vertical) position.y = content->AnchoredPosition.y;
    if (position != content->AnchoredPosition) content->AnchoredPosition = position;
}

glm::vec2 ScrollRect::NormalizedPosition() const
{
    RectTransform* view = ViewRect();
    if (!view || !Content) return glm::vec2(0.0f);
    Rect viewBounds = view->GetRect(), bounds = ContentBoundsInView();
    glm::vec2 result(0.0f);
    for (int axis = 0; axis < 2; ++axis) {
        // The length that does not fit the view. With a view from 0 to 100 and content from -50 to
        // 250 it is 200, and the position is 50 / 200 = 0.25. Zero shows the left or bottom end, 1
        // the right or top. Content pulled past a bound gives values outside that range.
        float hidden = bounds.Size()[axis] - viewBounds.Size()[axis];
        result[axis] = hidden <= 0.0f ? (viewBounds.Min()[axis] > bounds.Min()[axis] ? 1.0f : 0.0f)
                                      : (viewBounds.Min()[axis] - bounds.Min()[axis]) / hidden;
    }
    return result;
}

void ScrollRect::SetNormalizedPosition(glm::vec2 position)
{
    RectTransform* view = ViewRect();
    RectTransform* content = Content.Get();
    if (!view || !content) return;
    Rect viewBounds = view->GetRect(), bounds = ContentBoundsInView();
    glm::vec2 target = content->AnchoredPosition;
    for (int axis = 0; axis < 2; ++axis) {
        float hidden = bounds.Size()[axis] - viewBounds.Size()[axis];
        // Content that fits has nowhere to scroll to, so this axis is left alone.
        if (hidden <= 0.0f) continue;
        // NormalizedPosition solved for the content's low edge: 0.25 with 200 hidden and the view
        // starting at 0 wants it at -50. Adding the difference to the anchored position works
        // whatever the content's anchors and pivot are.
        float wantedMin = viewBounds.Min()[axis] - position[axis] * hidden;
        target[axis] += wantedMin - bounds.Min()[axis];
    }
    SetContentPosition(target);
    // A glide still running would carry the content away from the requested position.
    StopMovement();
}

void ScrollRect::SetVerticalNormalizedPosition(float value)
{
    // Passes the current horizontal position back in, so only the vertical one changes. Here 1 is
    // the top of the content.
    SetNormalizedPosition({NormalizedPosition().x, value});
}

// Touching gliding content stops it, even if no drag follows.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { _velocity = glm::vec2(0.0f); }

void ScrollRect::OnBeginDrag(PointerEventData& event)
{
    RectTransform* view = ViewRect();
    if (!IsActiveAndEnabled() || !Content || !view) return;
    auto local = view->ScreenPointToLocal(event.Position);
    if (!local) return;
    // Both starting points are kept in the view's local units, so the content follows the pointer
    // at any canvas scale. If one of the checks above fails, _dragging stays false and OnDrag
    // ignores the gesture.
    _pointerStart = *local;
    _contentStart = Content->AnchoredPosition;
    _dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& event)
{
    RectTransform* view = ViewRect();
    if (!_dragging || !IsActiveAndEnabled() || !Content || !view) return;
    auto local = view->ScreenPointToLocal(event.Position);
    if (!local) return;
    // Worked out from the start of the drag rather than added up per event, so rounding does not
    // build up, and content pulled past a bound comes back in step with the pointer.
    glm::vec2 position = _contentStart + (*local - _pointerStart);
    glm::vec2 offset = OffsetToBounds(position - Content->AnchoredPosition);
    // Puts the content exactly on its bound. Clamped movement ends here; elastic movement gives
    // part of the pull back below.
    position += offset;
    if (MovementType == MovementType::Elastic) {
        glm::vec2 viewSize = view->GetRect().Size();
        for (int axis = 0; axis < 2; ++axis)
            if (offset[axis] != 0.0f) position[axis] -= RubberDelta(offset[axis], viewSize[axis]);
    }
    SetContentPosition(position);
}

// The velocity LateUpdate measured during the drag is kept, and it becomes the glide after
// release.
void ScrollRect::OnEndDrag(PointerEventData&) { _dragging = false; }

void ScrollRect::OnScroll(PointerEventData& event)
{
    if (!IsActiveAndEnabled() || !Content) return;
    glm::vec2 delta(0.0f);
    // The wheel moves the vertical axis when there is one, otherwise the horizontal one.
    if (Vertical) delta.y = -event.ScrollDelta * ScrollSensitivity;
    else if (Horizontal) delta.x = event.ScrollDelta * ScrollSensitivity;
    glm::vec2 position = Content->AnchoredPosition + delta;
    // Only clamped movement is corrected straight away. Elastic content may overshoot here and is
    // drawn back by LateUpdate.
    if (MovementType == MovementType::Clamped) position += OffsetToBounds(position - Content->AnchoredPosition);
    SetContentPosition(position);
}

void ScrollRect::LateUpdate()
{
    RectTransform* content = Content.Get();
    if (!content) return;
    // Unscaled time keeps menus scrolling while the game's time is slowed or stopped.
    float dt = Time::UnscaledDeltaTime();
    glm::vec2 offset = OffsetToBounds(glm::vec2(0.0f));
    // The pointer has control during a drag, so spring and glide wait for the release. Content at
    // rest inside its bounds skips the work.
    if (!_dragging && dt > 0.0f && (offset != glm::vec2(0.0f) || _velocity != glm::vec2(0.0f))) {
        glm::vec2 position = content->AnchoredPosition;
        for (int axis = 0; axis < 2; ++axis) {
            if (MovementType == MovementType::Elastic && offset[axis] != 0.0f) {
                float speed = _velocity[axis];
                // The target is the place that removes the offset, and Elasticity is the smoothing
                // time. An axis out of bounds springs back even with Inertia off, and the release
                // velocity feeds into the spring.
                position[axis] = SmoothDamp(position[axis], position[axis] + offset[axis], speed, Elasticity, dt);
                if (std::abs(speed) < 1.0f) speed = 0.0f;
                _velocity[axis] = speed;
            } else if (Inertia) {
                // DecelerationRate is the share of speed left after one second, whatever the frame
                // rate: with 0.135, half a second leaves about 0.37.
                _velocity[axis] *= std::pow(DecelerationRate, dt);
                // Decay alone would not reach zero, so anything slower than one unit per second is
                // stopped.
                if (std::abs(_velocity[axis]) < 1.0f) _velocity[axis] = 0.0f;
                position[axis] += _velocity[axis] * dt;
            } else {
                _velocity[axis] = 0.0f;
            }
        }
        if (MovementType == MovementType::Clamped) position += OffsetToBounds(position - content->AnchoredPosition);
        SetContentPosition(position);
    }
    if (_dragging && Inertia && dt > 0.0f) {
        glm::vec2 measured = (content->AnchoredPosition - _previousPosition) / dt;
        // Blends in the speed of this frame, by 0.2 at 0.02 s, so one jerky event does not decide
        // the throw. Holding still before the release measures zero and lets the speed fade. This
        // has to run before _previousPosition is updated below.
        _velocity = glm::mix(_velocity, measured, std::min(1.0f, dt * 10.0f));
    }
    if (content->AnchoredPosition != _previousPosition) {
        // Stored before the call, so a listener that moves the content is reported in the next
        // frame. Comparing positions here catches every cause of movement, and reports it at most
        // once per frame.
        _previousPosition = content->AnchoredPosition;
        OnValueChanged.Invoke(*this, NormalizedPosition());
    }
}

void ScrollRect::OnDisable()
{
    // The end of the drag may not arrive while disabled; left set, this flag would hold back
    // spring and glide after re-enabling.
    _dragging = false;
    _velocity = glm::vec2(0.0f);
}

void ScrollRect::Reflect(Reflector& r)
{
    Super::Reflect(r);
    r.Field("content", Content);
    r.Field("viewport", Viewport);
    r.Field("horizontal", Horizontal);
    r.Field("vertical", Vertical);
    r.Field("movementType", MovementType);
    r.Field("elasticity", Elasticity);
    r.Field("inertia", Inertia);
    r.Field("decelerationRate", DecelerationRate);
    r.Field("scrollSensitivity", ScrollSensitivity);
    r.Field("onValueChanged", OnValueChanged.Persistent);
}

// Dropdown

void Dropdown::SetValue(int value)
{
    int clamped = Options.empty() ? 0 : std::clamp(value, 0, static_cast<int>(Options.size()) - 1);
    // Compared after clamping: with three options, 7 means 2, and asking for it again neither
    // refreshes nor notifies. An empty list gives 0.
    if (clamped == _value) return;
    _value = clamped;
    RefreshShownValue();
    OnValueChanged.Invoke(*this, _value);
}

void Dropdown::SetValueWithoutNotify(int value)
{
    _value = Options.empty() ? 0 : std::clamp(value, 0, static_cast<int>(Options.size()) - 1);
    // Refreshes even for an unchanged index, so it can also bring the caption up to date after
    // Options was edited directly.
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts)
{
    for (const std::string& text : texts) Options.push_back({text, {}});
    // The selected index stays, but the caption may have been blank and now has an option to show.
    RefreshShownValue();
}

void Dropdown::ClearOptions()
{
    Options.clear();
    // Falls back to 0 without telling listeners.
    _value = 0;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue()
{
    // An index outside the list, such as 0 in an empty one, blanks the caption. The image is
    // switched off when the option has none, so no empty sprite is drawn.
    const DropdownOption* shown = _value >= 0 && _value < static_cast<int>(Options.size()) ? &Options[_value] : nullptr;
    if (Text* caption = CaptionText.Get()) caption->SetText(shown ? shown->Text : std::string());
    if (Image* image = CaptionImage.Get()) {
        image->Sprite = shown ? shown->Image : std::string();
        image->SetEnabled(shown && !shown->Image.empty());
    }
}

RectTransform* Dropdown::EnsureTemplate()
{
    if (RectTransform* existing = Template.Get()) return existing;
    Log::Info("drop-down \"{}\" has no template; it gets a plain one", GetGameObject().Name());
    // Built inactive, so nothing in it wakes before it is copied into an open list.
    GameObject* root = GameObject::Create("Template", &GetTransform());
    root->SetActive(false);
    // Anchored along the bottom edge of the drop-down with its pivot at the top, so the list hangs
    // downwards at the full width, 150 high.
    auto* rect = AddRect(*root, {0, 0}, {1, 0}, {0.5f, 1}, {0, 2}, {0, 150});
    auto* panel = root->AddComponent<Image>();
    panel->Sprite = "UI/PanelSmall";
    panel->Type = ImageType::Sliced;
    auto* scroll = root->AddComponent<ScrollRect>();
    scroll->MovementType = MovementType::Clamped;

    GameObject* viewport = GameObject::Create("Viewport", &root->GetTransform());
    // Stretched over the panel but 8 smaller both ways; the shift by (4, -4) below then leaves a
    // margin of 4 on all sides.
    auto* viewRect = AddRect(*viewport, {0, 0}, {1, 1}, {0, 1}, {0, 0}, {-8, -8});
    viewRect->AnchoredPosition = {4, -4};
    viewport->AddComponent<RectMask2D>();

    GameObject* content = GameObject::Create("Content", &viewport->GetTransform());
    auto* contentRect = AddRect(*content, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 36});

    GameObject* item = GameObject::Create("Item", &content->GetTransform());
    AddRect(*item, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 36});
    // Marks the row that Show searches for and copies once per option.
    item->AddComponent<DropdownItem>();

    GameObject* background = GameObject::Create("Item Background", &item->GetTransform());
    AddRect(*background, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* backgroundImage = background->AddComponent<Image>();
    backgroundImage->SetColor({0.9f, 0.9f, 0.9f, 1});

    // Show finds the tick by this exact name as a direct child of the row, so the name and its
    // place have to stay.
    GameObject* check = GameObject::Create("Item Checkmark", &item->GetTransform());
    AddRect(*check, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {18, 0}, {22, 22});
    auto* checkImage = check->AddComponent<Image>();
    checkImage->Sprite = "UI/Check";
    checkImage->SetColor({0.2f, 0.2f, 0.2f, 1});
    // The tick and the label take no pointer hits, which leaves the row's background to receive
    // them.
    checkImage->RaycastTarget = false;

    GameObject* label = GameObject::Create("Item Label", &item->GetTransform());
    auto* labelRect = AddRect(*label, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Starts to the right of the tick, which is centred at 18 and 22 wide and so ends at 29.
    labelRect->SetOffsetMin({36, 2});
    labelRect->SetOffsetMax({-8, -2});
    auto* labelText = label->AddComponent<Text>();
    labelText->FontSize = 24;
    labelText->Alignment = TextAnchor::MiddleLeft;
    labelText->SetColor({0.15f, 0.15f, 0.15f, 1});
    labelText->RaycastTarget = false;
    if (Text* caption = CaptionText.Get()) {
        labelText->Font = caption->Font;
        labelText->FontSize = caption->FontSize;
    }

    scroll->Content.Reset(contentRect);
    scroll->Viewport.Reset(viewRect);
    Template.Reset(rect);
    // Show needs this reference to find the same label in each copied row.
    ItemText.Reset(labelText);
    return rect;
}

void Dropdown::Show()
{
    // An open list is left as it is, so a repeated call does not stack a second one.
    if (!IsActiveAndEnabled() || !IsInteractable() || IsExpanded() || Options.empty()) return;
    RectTransform* templateRect = EnsureTemplate();
    GameObject& templateObject = templateRect->GetGameObject();
    DropdownItem* templateItem = templateObject.GetComponentInChildren<DropdownItem>(true);
    if (!templateItem) {
        Log::Error("drop-down \"{}\": its template has no option row (a DropdownItem)", GetGameObject().Name());
        return;
    }
    // ItemText and the row point into the template, not into its copies. Their paths are taken
    // here and followed again inside each copy.
    auto itemPath = PathBelow(templateObject.GetTransform(), templateItem->GetTransform());
    std::optional<std::string> labelPath;
    if (Text* label = ItemText.Get()) labelPath = PathBelow(templateItem->GetTransform(), label->GetTransform());

    GameObject* list = Instantiate(templateObject, &GetTransform());
    list->SetName("Dropdown List");
    // Above everything else on screen, and hit before it.
    auto* canvas = list->AddComponent<Canvas>();
    canvas->OverrideSorting = true;
    // One above the blocker made below, so the rows are hit before it and everything else lies
    // behind both.
    canvas->SortingOrder = 30000;
    list->AddComponent<GraphicRaycaster>();

    // An empty path means the list object itself is the row. If the row cannot be found the
    // half-built list is destroyed, and nothing stays on screen.
    Transform* rowTransform = itemPath ? (itemPath->empty() ? &list->GetTransform() : list->GetTransform().Find(*itemPath)) : nullptr;
    if (!rowTransform) {
        Log::Error("drop-down \"{}\": the copied template lost its option row", GetGameObject().Name());
        Destroy(list);
        return;
    }
    GameObject& row = rowTransform->GetGameObject();
    // The copied row remains as the hidden pattern for the options. It is switched off before
    // copying, so each option is filled in before it wakes.
    row.SetActive(false);
    auto* rowRect = row.GetComponent<RectTransform>();
    Transform* contentTransform = row.GetTransform().Parent();
    auto* contentRect = contentTransform ? contentTransform->GetGameObject().GetComponent<RectTransform>() : nullptr;
    // Measured before the content is resized further down, since a stretched row would change with
    // it. The minimum of 1 keeps rows from collapsing onto each other.
    float rowHeight = rowRect ? std::max(1.0f, rowRect->RectFor(contentRect ? contentRect->GetRect() : Rect{}).Height) : 36.0f;
    float rowWidth = rowRect ? rowRect->SizeDelta.x : 0.0f;

    for (size_t i = 0; i < Options.size(); ++i) {
        GameObject* option = Instantiate(row, contentTransform);
        option->SetName("Item " + std::to_string(i) + ": " + Options[i].Text);
        if (auto* rect = option->GetComponent<RectTransform>()) {
            rect->AnchorMin = {0, 1};
            rect->AnchorMax = {1, 1};
            rect->Pivot = {0.5f, 1};
            rect->SizeDelta = {rowWidth, rowHeight};
            // Rows hang from the top edge and y points up, hence the minus: at 36 high, the third
            // row sits at -72.
            rect->AnchoredPosition = {0, -static_cast<float>(i) * rowHeight};
        }
        if (auto* item = option->GetComponent<DropdownItem>()) {
            // Owner and index are what a click on the row hands back to SelectOption.
            item->Owner.Reset(this);
            item->Index = static_cast<int>(i);
        }
        Text* label = nullptr;
        if (labelPath) {
            Transform* found = labelPath->empty() ? &option->GetTransform() : option->GetTransform().Find(*labelPath);
            if (found) label = found->GetGameObject().GetComponent<Text>();
        }
        // If the label's path leads nowhere, the first text found in the row is used instead.
        if (!label) label = option->GetComponentInChildren<Text>(true);
        if (label) label->SetText(Options[i].Text);
        if (Transform* check = option->GetTransform().Find("Item Checkmark"))
            check->GetGameObject().SetActive(static_cast<int>(i) == _value);
        option->SetActive(true);
    }
    if (contentRect) {
        contentRect->AnchorMin = {contentRect->AnchorMin.x, 1};
        contentRect->AnchorMax = {contentRect->AnchorMax.x, 1};
        contentRect->Pivot = {contentRect->Pivot.x, 1};
        contentRect->AnchoredPosition = {contentRect->AnchoredPosition.x, 0};
        // Exactly as tall as its rows, five of 36 giving 180, and pinned to the top so the list
        // opens at its first option. The horizontal layout is left to the template.
        contentRect->SizeDelta = {contentRect->SizeDelta.x, rowHeight * static_cast<float>(Options.size())};
    }
    // A short list takes only the room its rows need.
    if (auto* listRect = list->GetComponent<RectTransform>(); listRect && contentRect) {
        float extra = listRect->GetRect().Height - contentRect->GetRect().Height;
        auto* viewRect = contentTransform->Parent() ? contentTransform->Parent()->GetGameObject().GetComponent<RectTransform>() : nullptr;
        // The viewport is the better measure because the panel's margin then survives. A 150 list
        // with a viewport of 142 and two rows of 36 has 70 to spare and shrinks to 80, leaving the
        // viewport exactly 72.
        if (viewRect) extra = viewRect->GetRect().Height - contentRect->GetRect().Height;
        if (extra > 0.0f) listRect->SizeDelta.y -= extra;
    }
    // Switched on last, so the list wakes with its rows and size in place.
    list->SetActive(true);

    // Everything else on screen closes the list when touched.
    Canvas* own = GetGameObject().GetComponentInParent<Canvas>();
    Canvas* root = own ? own->RootCanvas() : nullptr;
    if (root) {
        // A clear image over the whole root canvas with a button that closes the list. It hangs
        // below the root, not below the drop-down, so Hide has to destroy it separately. Without a
        // canvas above the drop-down there is no blocker.
        GameObject* blocker = GameObject::Create("Blocker", &root->GetTransform());
        AddRect(*blocker, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        auto* blockerCanvas = blocker->AddComponent<Canvas>();
        blockerCanvas->OverrideSorting = true;
        blockerCanvas->SortingOrder = 29999;
        blocker->AddComponent<GraphicRaycaster>();
        blocker->AddComponent<Image>()->SetColor(Color::Clear());
        auto* close = blocker->AddComponent<Button>();
        close->Transition = Transition::None;
        // The listener holds a Ref and checks it, because the drop-down may be gone by the time
        // the blocker is clicked.
        Ref<Dropdown> self(this);
        close->OnClick.AddListener([self] {
            if (Dropdown* dropdown = self.Get()) dropdown->Hide();
        });
        _blocker.Reset(blocker);
    }
    _list.Reset(list);
    OnShown.Invoke(*this);
}

void Dropdown::Hide()
{
    if (GameObject* list = _list.Get()) Destroy(list);
    if (GameObject* blocker = _blocker.Get()) Destroy(blocker);
    // Clearing both references right away means a second Hide finds nothing to destroy. Calling it
    // with no list open does nothing.
    _list.Reset();
    _blocker.Reset();
}

void Dropdown::SelectOption(int index)
{
    // Listeners of the value run before the list is closed. Choosing the current option again
    // notifies nobody but still closes the list.
    SetValue(index);
    Hide();
}

void Dropdown::OnPointerClick(PointerEventData&)
{
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    Show();
}

void Dropdown::Start()
{
    Selectable::Start();
    // The loaded value bypassed the setters, so the caption is brought in line with it here.
    RefreshShownValue();
}

void Dropdown::OnDisable()
{
    Selectable::OnDisable();
    // The blocker lives below the root canvas and would go on catching clicks after the drop-down
    // is disabled.
    Hide();
}

void Dropdown::Reflect(Reflector& r)
{
    Super::Reflect(r);
    r.Field("template", Template);
    r.Field("captionText", CaptionText);
    r.Field("captionImage", CaptionImage);
    r.Field("itemText", ItemText);
    r.Field("itemImage", ItemImage);
    r.Field("options", Options);
    r.Field("value", _value);
    r.Field("onValueChanged", OnValueChanged.Persistent);
}

void DropdownItem::OnPointerClick(PointerEventData&)
{
    // A row whose drop-down no longer exists ignores the click.
    if (Dropdown* owner = Owner.Get()) owner->SelectOption(Index);
}

} // namespace Engine::UI

ZP_DEFINE_COMPONENT(Engine::UI::Selectable, "Selectable")
ZP_DEFINE_COMPONENT(Engine::UI::Button, "Button", ZP_METHOD(Engine::UI::Button, Press))
ZP_DEFINE_COMPONENT(Engine::UI::Slider, "Slider")
ZP_DEFINE_COMPONENT(Engine::UI::ScrollRect, "ScrollRect", ZP_METHOD(Engine::UI::ScrollRect, StopMovement))
ZP_DEFINE_COMPONENT(Engine::UI::Dropdown, "Dropdown", ZP_METHOD(Engine::UI::Dropdown, Show), ZP_METHOD(Engine::UI::Dropdown, Hide))
ZP_DEFINE_COMPONENT(Engine::UI::DropdownItem, "DropdownItem")
