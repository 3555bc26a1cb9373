#pragma once
// What the player presses: keys, game-controller buttons, touches (the mouse is touch 0) and
// the named bindings built on them ("Jump", "Cancel"). Every source reaches this layer as an
// SDL event (the window hands over the ones it polls; Inject:: builds the same events for
// tests and the bot), and the frame loop advances the state once per frame in its input phase,
// so "went down this frame" means the same thing for a real key and an injected one.
//
// Screen positions are pixels of Screen::Width() x Screen::Height(), origin at the bottom-left
// corner, y up.
#include <glm/vec2.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace Engine::Input {

// Physical key positions; the values are USB HID usage ids (the same as SDL scancodes).
enum class Key : uint16_t {
    Unknown = 0,
    A = 4, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num1 = 30, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9, Num0,
    Return = 40, Escape = 41, Backspace = 42, Tab = 43, Space = 44,
    F1 = 58, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Right = 79, Left = 80, Down = 81, Up = 82,
    LeftCtrl = 224, LeftShift = 225, LeftAlt = 226, RightCtrl = 228, RightShift = 229, RightAlt = 230,
    AppBack = 270, // the platform back key of phones and remotes
};
inline constexpr int KEY_COUNT = 512;

// Controller buttons in the standard layout (the values are SDL's).
enum class GamepadButton : uint8_t {
    A = 0, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DPadUp, DPadDown, DPadLeft, DPadRight,
};
inline constexpr int GAMEPAD_BUTTON_COUNT = 15;

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int FingerId = 0;            // the smallest id free when the touch began: one finger is 0
    glm::vec2 Position{0.0f};    // screen pixels, y up
    glm::vec2 DeltaPosition{0.0f};
    glm::vec2 StartPosition{0.0f};
    TouchPhase Phase = TouchPhase::Began;
    bool FromMouse = false;
};

// Held now / went down this frame / went up this frame.
bool GetKey(Key key);
bool GetKeyDown(Key key);
bool GetKeyUp(Key key);

// Any connected controller.
bool GetGamepadButton(GamepadButton button);
bool GetGamepadButtonDown(GamepadButton button);
bool GetGamepadButtonUp(GamepadButton button);
int GamepadCount();

// Named bindings:
//   "Jump": Space, Up, W, controller A, or a touch that began this frame not over the interface;
//   "Cancel": the back key (below).
// An unknown name is logged once and reads false.
bool GetButton(std::string_view name);
bool GetButtonDown(std::string_view name);
bool GetButtonUp(std::string_view name);

// The platform back key: Escape, the phone back key or controller B went down this frame.
bool GetBackKeyDown();

// Touches in the order they began; ended ones stay for the frame in which they ended.
int TouchCount();
Touch GetTouch(int index); // a default touch for an index out of range
const std::vector<Touch>& Touches();
std::optional<Touch> FindTouch(int fingerId);

glm::vec2 MousePosition();
bool GetMouseButton(int button);      // 0 left, 1 right, 2 middle
bool GetMouseButtonDown(int button);
bool GetMouseButtonUp(int button);
float MouseScrollDelta();             // wheel steps this frame, positive away from the player

// Installed by the interface: whether a screen point lies over an interface element that
// catches pointers. Taps over the interface do not jump.
void SetPointerOverInterfaceQuery(std::function<bool(glm::vec2 screenPoint)> query);
bool IsPointOverInterface(glm::vec2 screenPoint);

// The window's size in its own coordinates (which mouse events use), when it differs from
// the screen's pixel size (high-DPI). The window layer calls it when it opens the window;
// size events keep it current.
void SetWindowSize(int width, int height);

// Drops every held key, button and touch and anything queued (between tests).
void Reset();

// Presses exactly what a player presses: each call builds the SDL event a device would send
// and hands it to the same entry point as the window. Effects show from the next frame's
// input phase.
namespace Inject {
void KeyDown(Key key);
void KeyUp(Key key);
void GamepadAdded(int instanceId);
void GamepadRemoved(int instanceId);
void GamepadButtonDown(GamepadButton button, int instanceId = 0);
void GamepadButtonUp(GamepadButton button, int instanceId = 0);
// A finger on the touch screen (finger is the device's own id for it).
void TouchDown(int finger, glm::vec2 screenPoint);
void TouchMove(int finger, glm::vec2 screenPoint);
void TouchUp(int finger, glm::vec2 screenPoint);
// The mouse (touch 0 while its left button is held).
void MouseMove(glm::vec2 screenPoint);
void MouseDown(glm::vec2 screenPoint, int button = 0);
void MouseUp(glm::vec2 screenPoint, int button = 0);
void MouseWheel(float steps);
} // namespace Inject

} // namespace Engine::Input
