#pragma once
// Widgets that take pointers: buttons, sliders, drop-down lists and scroll views. Each reacts
// to the event system's pointer events (EventSystem.h) and is usable only while it and every
// canvas group above it are interactable.
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiEvent.h"
#include "platform/ui/Widgets.h"

#include <string>
#include <vector>

namespace Engine::UI {

enum class Transition : int { None = 0, ColorTint = 1 };
bool EnumFromName(std::string_view name, Transition& value);
const char* EnumName(Transition value);

// The tints of a selectable's target graphic in each state (multiplied with its own colour).
struct ColorBlock {
    Color NormalColor{1, 1, 1, 1};
    Color HighlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color PressedColor{0.78f, 0.78f, 0.78f, 1};
    Color DisabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float ColorMultiplier = 1.0f;

    void Reflect(Reflector& r);
};

class Selectable : public Behaviour, public IPointerDownHandler, public IPointerUpHandler, public IPointerEnterHandler,
                   public IPointerExitHandler {
    ZP_COMPONENT(Selectable, Behaviour)
public:
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable);
    // Its own flag and every canvas group above it (up to one that ignores its parents).
    bool IsInteractable() const;
    bool IsPressed() const { return _pointerDown && _pointerInside; }

    UI::Transition Transition = Transition::ColorTint;
    ColorBlock Colors;
    Ref<Graphic> TargetGraphic; // found on the same object when not set

    void OnPointerDown(PointerEventData& event) override;
    void OnPointerUp(PointerEventData& event) override;
    void OnPointerEnter(PointerEventData& event) override;
    void OnPointerExit(PointerEventData& event) override;

    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void LateUpdate() override;
    void Reflect(Reflector& r) override;

protected:
    void ApplyTint();

private:
    bool _interactable = true;
    bool _pointerDown = false;
    bool _pointerInside = false;
};

// Clicks, presses and releases. Code listens on OnClick / OnDown / OnUp; content binds methods
// by name in "onClick" (UiEvent.h).
class Button : public Selectable, public IPointerClickHandler {
    ZP_COMPONENT(Button, Selectable)
public:
    Event<> OnClick;
    Event<> OnDown;
    Event<> OnUp;

    // A click as if pressed (ignored while not interactable).
    void Press();

    void OnPointerClick(PointerEventData& event) override;
    void OnPointerDown(PointerEventData& event) override;
    void OnPointerUp(PointerEventData& event) override;
    void Reflect(Reflector& r) override;
};

enum class SliderDirection : int { LeftToRight = 0, RightToLeft, BottomToTop, TopToBottom };
bool EnumFromName(std::string_view name, SliderDirection& value);
const char* EnumName(SliderDirection value);

// A value between a minimum and a maximum, shown by stretching the fill rectangle across its
// parent and placing the handle; dragged when interactable (a progress bar is one that is not).
class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
    ZP_COMPONENT(Slider, Selectable)
public:
    Ref<RectTransform> FillRect;
    Ref<RectTransform> HandleRect;
    SliderDirection Direction = SliderDirection::LeftToRight;
    float MinValue = 0.0f;
    float MaxValue = 1.0f;
    bool WholeNumbers = false;
    Event<float> OnValueChanged;

    float Value() const { return _value; }
    void SetValue(float value);              // notifies when it changes
    void SetValueWithoutNotify(float value);
    float NormalizedValue() const;
    void SetNormalizedValue(float value);

    void OnPointerDown(PointerEventData& event) override;
    void OnDrag(PointerEventData& event) override;
    void OnInitializePotentialDrag(PointerEventData& event) override;
    void Awake() override;
    void Reflect(Reflector& r) override;

private:
    void Set(float value, bool notify);
    float Clamp(float value) const;
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& event);

    float _value = 0.0f;
};

// Scrolls its content inside its viewport by dragging, the wheel, and inertia after a fling;
// elastic content springs back inside the bounds.
enum class MovementType : int { Unrestricted = 0, Elastic = 1, Clamped = 2 };
bool EnumFromName(std::string_view name, MovementType& value);
const char* EnumName(MovementType value);

class ScrollRect : public Behaviour, public IInitializePotentialDragHandler, public IBeginDragHandler,
                   public IDragHandler, public IEndDragHandler, public IScrollHandler {
    ZP_COMPONENT(ScrollRect, Behaviour)
public:
    Ref<RectTransform> Content;
    Ref<RectTransform> Viewport; // its own rectangle when not set
    bool Horizontal = false;
    bool Vertical = true;
    UI::MovementType MovementType = MovementType::Elastic;
    float Elasticity = 0.1f;        // seconds to spring back
    bool Inertia = true;
    float DecelerationRate = 0.135f; // share of the speed left after one second
    float ScrollSensitivity = 40.0f; // canvas units per wheel step
    Event<glm::vec2> OnValueChanged;

    glm::vec2 Velocity() const { return _velocity; }
    void SetVelocity(glm::vec2 velocity) { _velocity = velocity; }
    void StopMovement() { _velocity = glm::vec2(0.0f); }
    bool IsDragging() const { return _dragging; }
    // 0 at the bottom (left), 1 at the top (right) of the content.
    glm::vec2 NormalizedPosition() const;
    void SetNormalizedPosition(glm::vec2 position);
    float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
    void SetVerticalNormalizedPosition(float value);

    void OnInitializePotentialDrag(PointerEventData& event) override;
    void OnBeginDrag(PointerEventData& event) override;
    void OnDrag(PointerEventData& event) override;
    void OnEndDrag(PointerEventData& event) override;
    void OnScroll(PointerEventData& event) override;
    void LateUpdate() override;
    void OnDisable() override;
    void Reflect(Reflector& r) override;

private:
    RectTransform* ViewRect() const;
    Rect ContentBoundsInView() const;
    glm::vec2 OffsetToBounds(glm::vec2 delta) const;
    void SetContentPosition(glm::vec2 position);

    bool _dragging = false;
    glm::vec2 _pointerStart{0.0f};
    glm::vec2 _contentStart{0.0f};
    glm::vec2 _velocity{0.0f};
    glm::vec2 _previousPosition{0.0f};
    glm::vec2 _springVelocity{0.0f};
};

struct DropdownOption {
    std::string Text;
    std::string Image; // sprite name, may be empty

    void Reflect(Reflector& r)
    {
        r.Field("text", Text);
        r.Field("image", Image);
    }
};

// A list of options that opens under the control. The open list is a child named
// "Dropdown List" (a copy of the template, shown above everything else) whose option rows are
// under "Dropdown List/Viewport/Content": the template row (inactive) first, then one row per
// option named "Item <index>: <text>", each with the children "Item Background",
// "Item Checkmark" and "Item Label", in this order. Without a template a plain one is built.
class Dropdown : public Selectable, public IPointerClickHandler {
    ZP_COMPONENT(Dropdown, Selectable)
public:
    Ref<RectTransform> Template;
    Ref<Text> CaptionText;
    Ref<Image> CaptionImage;
    Ref<Text> ItemText;   // in the template row
    Ref<Image> ItemImage; // in the template row
    std::vector<DropdownOption> Options;
    Event<int> OnValueChanged;
    Event<> OnShown; // the list opened

    int Value() const { return _value; }
    void SetValue(int value);              // notifies when it changes
    void SetValueWithoutNotify(int value);
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();
    void RefreshShownValue();

    void Show();
    void Hide();
    bool IsExpanded() const { return static_cast<bool>(_list); }
    GameObject* List() const { return _list.Get(); }

    // From an option row.
    void SelectOption(int index);

    void OnPointerClick(PointerEventData& event) override;
    void Start() override;
    void OnDisable() override;
    void Reflect(Reflector& r) override;

private:
    RectTransform* EnsureTemplate();

    int _value = 0;
    Ref<GameObject> _list;
    Ref<GameObject> _blocker;
};

// One option row of an open drop-down list.
class DropdownItem : public Behaviour, public IPointerDownHandler, public IPointerClickHandler {
    ZP_COMPONENT(DropdownItem, Behaviour)
public:
    Ref<Dropdown> Owner;
    int Index = -1;
    // Takes the press itself, so the release over the same row clicks it.
    void OnPointerDown(PointerEventData&) override {}
    void OnPointerClick(PointerEventData& event) override;
};

} // namespace Engine::UI
