// SDL events into the input layer, and the injection API that builds the same events.
#include "platform/input/SdlEvents.h"

#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/input/InputQueue.h"

#include <SDL.h>

#include <cmath>
#include <map>

namespace Engine::Input {
namespace {

using Detail::RawEvent;

// Key and GamepadButton values are cast straight to SDL's codes and back with no lookup table, so
// both numberings must agree. The enums count up implicitly from a few fixed starts, and these
// samples catch a shifted run at build time: Key::W is the 23rd letter from A = 4, so 26, which is
// SDL_SCANCODE_W.
static_assert(static_cast<int>(Key::Space) == SDL_SCANCODE_SPACE);
static_assert(static_cast<int>(Key::W) == SDL_SCANCODE_W);
static_assert(static_cast<int>(Key::Up) == SDL_SCANCODE_UP);
static_assert(static_cast<int>(Key::Escape) == SDL_SCANCODE_ESCAPE);
static_assert(static_cast<int>(Key::AppBack) == SDL_SCANCODE_AC_BACK);
static_assert(static_cast<int>(Key::F11) == SDL_SCANCODE_F11);
static_assert(static_cast<int>(GamepadButton::A) == SDL_CONTROLLER_BUTTON_A);
static_assert(static_cast<int>(GamepadButton::DPadRight) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT);

// The touch device injected fingers claim to come from.
constexpr SDL_TouchID INJECTED_TOUCH_DEVICE = 0x7A50;

// Handles opened by ControllerAdded, keyed by instance id, with one SDL open held per entry.
// ControllerRemoved closes the handle and drops the entry.
std::map<SDL_JoystickID, SDL_GameController*>& OpenControllers()
{
    static std::map<SDL_JoystickID, SDL_GameController*> open;
    return open;
}

// A real controller is opened so SDL reports its buttons; without the controller subsystem
// (headless, tests) the event's index stands for the controller.
int64_t ControllerAdded(int deviceIndex)
{
    // The index is only a place in SDL's current device list and may later name another device.
    // The instance id returned below stays with the controller and is what button and removal
    // events carry.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_IsGameController(deviceIndex)) {
        if (SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex)) {
            SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
            if (OpenControllers().count(id)) {
                SDL_GameControllerClose(controller); // SDL counts opens; keep one
            } else {
                OpenControllers()[id] = controller;
                Log::Info("Controller connected: {}", SDL_GameControllerName(controller) ? SDL_GameControllerName(controller) : "unnamed");
            }
            return id;
        }
        Log::Error("a controller was plugged in but cannot be opened: {}", SDL_GetError());
    }
    // With no controller subsystem, Inject::GamepadAdded(3) ends here and queues Device 3, the
    // same number that GamepadButtonDown(button, 3) sends, so the added pad and its buttons match.
    return deviceIndex;
}

// Injected controllers that were never opened have no entry, so this returns early for them;
// HandleSdlEvent still queues their PadRemoved.
void ControllerRemoved(SDL_JoystickID id)
{
    auto found = OpenControllers().find(id);
    if (found == OpenControllers().end()) return;
    SDL_GameControllerClose(found->second);
    OpenControllers().erase(found);
    Log::Info("Controller disconnected");
}

// SDL gives finger positions as fractions of the window with y down, so y is flipped here. On a
// 1920 x 1080 screen, (0.25, 0.25) becomes (480, 810).
glm::vec2 FingerToScreen(float x, float y)
{
    return {x * static_cast<float>(Screen::Width()), (1.0f - y) * static_cast<float>(Screen::Height())};
}

// SDL counts left 1, middle 2, right 3, while this layer uses 0 left, 1 right, 2 middle, so the
// last two swap. Extra buttons 4 to 8 become 3 to 7; anything else gives -1, which HandleSdlEvent
// drops. MouseButtonEvent holds the reverse mapping, so change both together.
int MouseButtonIndex(uint8_t sdlButton)
{
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return sdlButton <= 8 ? sdlButton - 1 : -1;
    }
}

void OnKey(const SDL_KeyboardEvent& key, bool down)
{
    if (down && key.repeat) return; // held keys repeat; only the first press counts
    RawEvent event;
    event.What = down ? RawEvent::Kind::KeyDown : RawEvent::Kind::KeyUp;
    event.Code = static_cast<int>(key.keysym.scancode);
    Detail::Enqueue(event);
}

// Queues the mouse event first and then, for the left button and for moves, a pointer copy at the
// same position. A left press gives MouseDown and PointerDown; a right press gives MouseDown
// alone. Moves come with button -1, which is why the test below lets them through by kind.
// PointerMove is queued whether or not the button is held.
void Mouse(RawEvent::Kind kind, int button, float x, float y)
{
    RawEvent event;
    event.What = kind;
    event.Code = button;
    event.Position = Detail::WindowToScreen(x, y);
    Detail::Enqueue(event);
    // The left button is touch 0's finger.
    if (button != 0 && kind != RawEvent::Kind::MouseMove) return;
    RawEvent pointer = event;
    pointer.FromMouse = true;
    pointer.What = kind == RawEvent::Kind::MouseDown ? RawEvent::Kind::PointerDown
                   : kind == RawEvent::Kind::MouseUp ? RawEvent::Kind::PointerUp
                                                     : RawEvent::Kind::PointerMove;
    Detail::Enqueue(pointer);
}

void Finger(const SDL_TouchFingerEvent& finger, RawEvent::Kind kind)
{
    // SDL can mirror the mouse as a touch device; the mouse already counts as touch 0.
    if (finger.touchId == SDL_MOUSE_TOUCHID) return;
    RawEvent event;
    event.What = kind;
    // A finger id belongs to its device, so both are passed on to tell fingers of two touch
    // devices apart.
    event.Device = finger.touchId;
    event.Finger = finger.fingerId;
    event.Position = FingerToScreen(finger.x, finger.y);
    Detail::Enqueue(event);
}

// Runs the translation at once instead of going through SDL's own event queue, so the resulting
// raw events are queued by the time an Inject call returns.
void Push(SDL_Event& event) { HandleSdlEvent(event); }

SDL_Event MouseButtonEvent(uint32_t type, glm::vec2 screenPoint, int button)
{
    SDL_Event event{};
    event.type = type;
    event.button.which = 0;
    // Undoes MouseButtonIndex: button 2 is sent as SDL's middle, and button 3 as SDL's 4, which is
    // read back as 3.
    event.button.button = static_cast<uint8_t>(button == 0 ? SDL_BUTTON_LEFT : button == 1 ? SDL_BUTTON_RIGHT : button == 2 ? SDL_BUTTON_MIDDLE : button + 1);
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    // Screen pixels (y up) back to window coordinates, so the event is what a window sends.
    glm::vec2 window = Detail::ScreenToWindow(screenPoint);
    // SDL mouse positions are whole numbers, so a fractional window position is rounded to the
    // nearest one and may read back slightly off the point passed in.
    event.button.x = static_cast<int>(std::lround(window.x));
    event.button.y = static_cast<int>(std::lround(window.y));
    return event;
}

} // namespace

// Input events only add to the queue here; the frame's input phase applies them. Window size
// changes are the exception and take effect immediately. Event types not listed are ignored.
void HandleSdlEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN: OnKey(event.key, true); break;
    case SDL_KEYUP: OnKey(event.key, false); break;
    case SDL_MOUSEMOTION:
        // SDL also makes mouse events out of touches and marks them with this id. The finger
        // events already report the touch, so letting these through would count it twice, once as
        // a mouse. The button and wheel cases filter the same way.
        if (event.motion.which == SDL_TOUCH_MOUSEID) break; // a finger's echo
        Mouse(RawEvent::Kind::MouseMove, -1, static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (event.button.which == SDL_TOUCH_MOUSEID) break;
        int button = MouseButtonIndex(event.button.button);
        if (button < 0) break;
        Mouse(event.type == SDL_MOUSEBUTTONDOWN ? RawEvent::Kind::MouseDown : RawEvent::Kind::MouseUp, button,
              static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        break;
    }
    case SDL_MOUSEWHEEL: {
        if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
        RawEvent wheel;
        wheel.What = RawEvent::Kind::Wheel;
        // Smooth wheels report fractions that the whole-number y loses: preciseY 0.5 with y 0
        // counts as 0.5. When preciseY is 0, y is used instead.
        float steps = event.wheel.preciseY != 0.0f ? event.wheel.preciseY : static_cast<float>(event.wheel.y);
        // A flipped direction means the system has reversed the scrolling, so the sign is turned
        // back: -1 flipped counts as +1.
        wheel.Amount = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -steps : steps;
        Detail::Enqueue(wheel);
        break;
    }
    case SDL_FINGERDOWN: Finger(event.tfinger, RawEvent::Kind::PointerDown); break;
    case SDL_FINGERMOTION: Finger(event.tfinger, RawEvent::Kind::PointerMove); break;
    case SDL_FINGERUP: Finger(event.tfinger, RawEvent::Kind::PointerUp); break;
    case SDL_CONTROLLERDEVICEADDED: {
        RawEvent added;
        added.What = RawEvent::Kind::PadAdded;
        // Only in this event is `which` a device index; removal and button events carry the
        // instance id. ControllerAdded converts it so that later events name the same Device.
        added.Device = ControllerAdded(event.cdevice.which);
        Detail::Enqueue(added);
        break;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
        ControllerRemoved(event.cdevice.which);
        RawEvent removed;
        removed.What = RawEvent::Kind::PadRemoved;
        removed.Device = event.cdevice.which;
        Detail::Enqueue(removed);
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        RawEvent button;
        button.What = event.type == SDL_CONTROLLERBUTTONDOWN ? RawEvent::Kind::PadDown : RawEvent::Kind::PadUp;
        button.Device = event.cbutton.which;
        button.Code = event.cbutton.button;
        Detail::Enqueue(button);
        break;
    }
    // Applied directly because mouse positions are converted while their events are translated, so
    // a mouse event that follows a resize needs the new size already in place.
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_RESIZED)
            SetWindowSize(event.window.data1, event.window.data2);
        break;
    default: break;
    }
}

namespace Inject {

void KeyDown(Input::Key key)
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = static_cast<SDL_Scancode>(key);
    // This macro marks the scancode as a key code, so for a letter it is not the character code a
    // real keyboard sends. OnKey reads only the scancode, so bindings are unaffected.
    event.key.keysym.sym = SDL_SCANCODE_TO_KEYCODE(event.key.keysym.scancode);
    Push(event);
}

void KeyUp(Input::Key key)
{
    SDL_Event event{};
    event.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    event.key.keysym.scancode = static_cast<SDL_Scancode>(key);
    event.key.keysym.sym = SDL_SCANCODE_TO_KEYCODE(event.key.keysym.scancode);
    Push(event);
}

void GamepadAdded(int instanceId)
{
    SDL_Event event{};
    event.type = SDL_CONTROLLERDEVICEADDED;
    event.cdevice.which = instanceId;
    Push(event);
}

void GamepadRemoved(int instanceId)
{
    SDL_Event event{};
    event.type = SDL_CONTROLLERDEVICEREMOVED;
    event.cdevice.which = instanceId;
    Push(event);
}

void GamepadButtonDown(GamepadButton button, int instanceId)
{
    SDL_Event event{};
    event.type = SDL_CONTROLLERBUTTONDOWN;
    event.cbutton.which = instanceId;
    event.cbutton.button = static_cast<uint8_t>(button);
    event.cbutton.state = SDL_PRESSED;
    Push(event);
}

void GamepadButtonUp(GamepadButton button, int instanceId)
{
    SDL_Event event{};
    event.type = SDL_CONTROLLERBUTTONUP;
    event.cbutton.which = instanceId;
    event.cbutton.button = static_cast<uint8_t>(button);
    event.cbutton.state = SDL_RELEASED;
    Push(event);
}

namespace {
// Inverse of FingerToScreen: at a height of 1080, y 810 is sent as 0.25 and comes back as 810. The
// screen must have a non-zero size, since both sides are divided by it.
void FingerEvent(uint32_t type, int finger, glm::vec2 screenPoint)
{
    SDL_Event event{};
    event.type = type;
    // Must differ from SDL_MOUSE_TOUCHID, or Finger would discard every injected touch.
    event.tfinger.touchId = INJECTED_TOUCH_DEVICE;
    event.tfinger.fingerId = finger;
    event.tfinger.x = screenPoint.x / static_cast<float>(Screen::Width());
    event.tfinger.y = 1.0f - screenPoint.y / static_cast<float>(Screen::Height());
    event.tfinger.pressure = type == SDL_FINGERUP ? 0.0f : 1.0f;
    Push(event);
}
} // namespace

void TouchDown(int finger, glm::vec2 screenPoint) { FingerEvent(SDL_FINGERDOWN, finger, screenPoint); }
void TouchMove(int finger, glm::vec2 screenPoint) { FingerEvent(SDL_FINGERMOTION, finger, screenPoint); }
void TouchUp(int finger, glm::vec2 screenPoint) { FingerEvent(SDL_FINGERUP, finger, screenPoint); }

void MouseMove(glm::vec2 screenPoint)
{
    // Built only to borrow its conversion to window coordinates; it is never pushed, so no press
    // results.
    SDL_Event button = MouseButtonEvent(SDL_MOUSEBUTTONDOWN, screenPoint, 0);
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = button.button.x;
    event.motion.y = button.button.y;
    Push(event);
}

void MouseDown(glm::vec2 screenPoint, int button)
{
    SDL_Event event = MouseButtonEvent(SDL_MOUSEBUTTONDOWN, screenPoint, button);
    Push(event);
}

void MouseUp(glm::vec2 screenPoint, int button)
{
    SDL_Event event = MouseButtonEvent(SDL_MOUSEBUTTONUP, screenPoint, button);
    Push(event);
}

void MouseWheel(float steps)
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    // The cast drops fractions, so 0.5 steps leaves y at 0. The full amount travels in preciseY,
    // which HandleSdlEvent prefers.
    event.wheel.y = static_cast<int>(steps);
    event.wheel.preciseY = steps;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    Push(event);
}

} // namespace Inject
} // namespace Engine::Input
