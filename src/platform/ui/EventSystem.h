#pragma once
// Routes touches (the mouse is touch 0) to the interface. Every frame, after the input layer
// has advanced, each touch is hit-tested against the canvases as last laid out (topmost first;
// a canvas needs a GraphicRaycaster, a graphic RaycastTarget, and every canvas group above it
// must block raycasts); the object hit and its ancestors are searched for the handler of each
// event, and every component of the first object that has one receives it:
//
//   down -> (drag past the threshold: begin drag, drag..., end drag) -> up -> click
//
// A click needs the release over the object that got the press and no drag in between. A
// component receives events only while it is active and enabled.
#include "platform/scene/Object.h"

#include <glm/vec2.hpp>

#include <vector>

namespace Engine {
class GameObject;
}

namespace Engine::UI {

struct PointerEventData {
    int PointerId = 0;              // the touch's finger id
    glm::vec2 Position{0.0f};       // screen pixels, y up
    glm::vec2 Delta{0.0f};          // since the previous event
    glm::vec2 PressPosition{0.0f};
    Ref<GameObject> PointerPress;   // the object that took the press
    Ref<GameObject> PointerDrag;    // the object that takes the drag
    Ref<GameObject> PointerEnter;   // the object under the pointer
    Ref<GameObject> RaycastHit;     // the graphic's object hit now
    bool Dragging = false;
    bool EligibleForClick = false;
    float ScrollDelta = 0.0f;       // wheel steps, for IScrollHandler
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& event) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& event) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& event) = 0;
};
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& event) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& event) = 0;
};
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& event) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& event) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& event) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& event) = 0;
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& event) = 0;
};

namespace EventSystem {

// Pixels a touch must travel before a press becomes a drag.
inline constexpr float DRAG_THRESHOLD = 10.0f;

// Whether the touch with this finger id is over an element that catches pointers.
bool IsPointerOverGameObject(int pointerId = 0);
// The same for any screen point (pixels, y up).
bool IsPointOverInterface(glm::vec2 screenPoint);
// The objects of the graphics under a screen point, topmost first.
std::vector<GameObject*> RaycastAll(glm::vec2 screenPoint);
GameObject* Raycast(glm::vec2 screenPoint);

// Switches pointer routing off and on (the interface still draws and still blocks jumps).
void SetEnabled(bool enabled);
bool Enabled();

} // namespace EventSystem
} // namespace Engine::UI
