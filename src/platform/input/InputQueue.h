#pragma once
// Between the SDL translation and the input state: the device-neutral events that one frame's
// input phase applies, in arrival order.
#include <glm/vec2.hpp>

#include <cstdint>

namespace Engine::Input::Detail {

struct RawEvent {
    enum class Kind : uint8_t { KeyDown, KeyUp, PadAdded, PadRemoved, PadDown, PadUp, PointerDown, PointerMove, PointerUp, PointerCancel, MouseMove, MouseDown, MouseUp, Wheel };
    Kind What = Kind::KeyDown;
    int Code = 0;          // key, controller button or mouse button
    int64_t Device = 0;    // controller instance or touch device
    int64_t Finger = 0;    // the device's own id for a finger
    bool FromMouse = false;
    glm::vec2 Position{0.0f}; // screen pixels, y up
    float Amount = 0.0f;
};

void Enqueue(const RawEvent& event);

// Mouse events arrive in window coordinates; this turns them into screen pixels (y up).
glm::vec2 WindowToScreen(float x, float y);
glm::vec2 ScreenToWindow(glm::vec2 screenPoint);

} // namespace Engine::Input::Detail
