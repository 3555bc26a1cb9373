/*
 * Turns queued device events into input state that stays fixed for a frame, and answers the
 * polling functions from it. Enqueue only appends to a queue; once a frame OnInput clears the
 * previous frame's edges, applies the queued events in arrival order and copies the touches out
 * for readers. Keys, pad buttons and mouse buttons keep a held set plus down and up sets that last
 * one frame, while touches carry a phase. Named bindings are evaluated on top of these, and "Jump"
 * also looks at the touches.
 */
#include "platform/input/Input.h"

#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/input/InputQueue.h"
#include "platform/scene/EnumNames.h"
#include "platform/scene/Runtime.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <map>
#include <set>
#include <string>

namespace Engine::Input {
namespace {

using Detail::RawEvent;

// A published Touch plus what is needed to match it to later device events and to delay its end.
struct ActiveTouch {
    Touch State;
    bool HasKey = true;        // still bound to its device finger (false once lifted)
    int64_t Device = 0;
    int64_t Finger = 0;
    bool EndNextFrame = false; // lifted in the frame it began: Began shows first, then Ended
    bool EndAsCancel = false;
    // Mutable because TouchOverInterface fills it in through the const list that ActiveTouches
    // returns.
    mutable std::optional<bool> OverInterface; // asked once, where it began
};

class InputSystem final : public FrameSystem {
public:
    InputSystem() { Runtime::Get().AddSystem(this); }
    ~InputSystem() override { Runtime::Get().RemoveSystem(this); }

    // Before everything else in the input phase: the interface routes pointers after this.
    int Order() const override { return -1000; }
    void OnInput() override
    {
        // Must come before Apply: it clears the edges of the last frame, and run later it would
        // wipe the ones just set.
        BeginFrame();
        std::vector<RawEvent> events;
        // Swapping leaves _queue empty, so anything enqueued from here on waits for the next frame
        // and cannot disturb the loop below.
        events.swap(_queue);
        for (const RawEvent& event : events) Apply(event);
        PublishTouches();
    }
    void OnWorldCleared() override { Reset(); }

    // Held state goes without setting any up edge, so nobody sees a release. Controllers are
    // forgotten too, and count again once they are announced or send a button. The mouse position
    // is kept.
    void Reset()
    {
        _queue.clear();
        _held.reset();
        _down.reset();
        _up.reset();
        _pads.clear();
        _padDown.reset();
        _padUp.reset();
        _touches.clear();
        _published.clear();
        _mouseHeld = _mouseDown = _mouseUp = 0;
        _wheel = 0;
    }

    void Enqueue(const RawEvent& event) { _queue.push_back(event); }

    bool KeyHeld(Key key) const { return Index(key) >= 0 && _held[Index(key)]; }
    bool KeyDown(Key key) const { return Index(key) >= 0 && _down[Index(key)]; }
    bool KeyUp(Key key) const { return Index(key) >= 0 && _up[Index(key)]; }

    // Buttons are held per controller, so letting go on one does not hide the same button still
    // held on another.
    bool PadHeld(GamepadButton button) const
    {
        for (auto& [id, held] : _pads)
            if (held[static_cast<int>(button)]) return true;
        return false;
    }
    // Edges are merged over the controllers: pressing A on a second one reports down again even
    // while the first still holds it.
    bool PadDown(GamepadButton button) const { return _padDown[static_cast<int>(button)]; }
    bool PadUp(GamepadButton button) const { return _padUp[static_cast<int>(button)]; }
    int PadCount() const { return static_cast<int>(_pads.size()); }

    const std::vector<Touch>& PublishedTouches() const { return _published; }
    const std::vector<ActiveTouch>& ActiveTouches() const { return _touches; }

    glm::vec2 Mouse() const { return _mouse; }
    bool MouseHeld(int button) const { return Bit(_mouseHeld, button); }
    bool MouseDown(int button) const { return Bit(_mouseDown, button); }
    bool MouseUp(int button) const { return Bit(_mouseUp, button); }
    float Wheel() const { return _wheel; }

private:
    // Gives -1 for Key::Unknown and for values of KEY_COUNT or more, which the callers read as
    // false instead of indexing outside the bitsets.
    static int Index(Key key)
    {
        int index = static_cast<int>(key);
        return index > 0 && index < KEY_COUNT ? index : -1;
    }
    // The range test comes first because shifting by a negative or too large count is undefined.
    static bool Bit(unsigned bits, int button) { return button >= 0 && button < 8 && (bits >> button) & 1u; }

    void BeginFrame()
    {
        _down.reset();
        _up.reset();
        _padDown.reset();
        _padUp.reset();
        _mouseDown = _mouseUp = 0;
        _wheel = 0;
        // Touches that ended last frame have been seen once and go now. This has to precede the
        // loop below, or a touch it turns to Ended would be erased before being published.
        std::erase_if(_touches, [](const ActiveTouch& t) {
            return t.State.Phase == TouchPhase::Ended || t.State.Phase == TouchPhase::Canceled;
        });
        for (ActiveTouch& touch : _touches) {
            touch.State.DeltaPosition = glm::vec2(0.0f);
            // The second half of a quick tap: begun and lifted in frame N, it shows Began in N,
            // Ended or Canceled here in N+1, and is erased in N+2.
            if (touch.EndNextFrame) {
                touch.State.Phase = touch.EndAsCancel ? TouchPhase::Canceled : TouchPhase::Ended;
                touch.EndNextFrame = false;
            } else {
                // The default for a frame without movement; PointerMove raises it to Moved.
                touch.State.Phase = TouchPhase::Stationary;
            }
        }
    }

    // Edges are set only when the held state changes, so a repeated key-down reports nothing new
    // and a key-up without a press is ignored. Applying never clears an edge, so a press and
    // release in one batch leave both down and up set while held reads false.
    void Apply(const RawEvent& event)
    {
        switch (event.What) {
        case RawEvent::Kind::KeyDown:
            if (event.Code > 0 && event.Code < KEY_COUNT && !_held[event.Code]) {
                _held[event.Code] = true;
                _down[event.Code] = true;
            }
            break;
        case RawEvent::Kind::KeyUp:
            if (event.Code > 0 && event.Code < KEY_COUNT && _held[event.Code]) {
                _held[event.Code] = false;
                _up[event.Code] = true;
            }
            break;
        // A controller that is already known keeps its held buttons, since try_emplace leaves an
        // existing entry alone.
        case RawEvent::Kind::PadAdded: _pads.try_emplace(event.Device); break;
        case RawEvent::Kind::PadRemoved: {
            // Whatever the unplugged controller held is let go.
            auto found = _pads.find(event.Device);
            if (found == _pads.end()) break;
            // The up edges are taken from the held set, so this must run before the entry is
            // erased.
            for (int b = 0; b < GAMEPAD_BUTTON_COUNT; ++b)
                if (found->second[b]) _padUp[b] = true;
            _pads.erase(found);
            break;
        }
        case RawEvent::Kind::PadDown:
        case RawEvent::Kind::PadUp: {
            if (event.Code < 0 || event.Code >= GAMEPAD_BUTTON_COUNT) break;
            auto& held = _pads[event.Device]; // a button from an unannounced controller counts it in
            bool down = event.What == RawEvent::Kind::PadDown;
            if (held[event.Code] == down) break;
            held[event.Code] = down;
            (down ? _padDown : _padUp)[event.Code] = true;
            break;
        }
        case RawEvent::Kind::MouseMove: _mouse = event.Position; break;
        case RawEvent::Kind::MouseDown:
            _mouse = event.Position;
            if (event.Code >= 0 && event.Code < 8 && !Bit(_mouseHeld, event.Code)) {
                _mouseHeld |= 1u << event.Code;
                _mouseDown |= 1u << event.Code;
            }
            break;
        case RawEvent::Kind::MouseUp:
            _mouse = event.Position;
            // Bit is false for codes outside 0 to 7 as well, which keeps the shifts below in
            // range.
            if (Bit(_mouseHeld, event.Code)) {
                _mouseHeld &= ~(1u << event.Code);
                _mouseUp |= 1u << event.Code;
            }
            break;
        // Several wheel events in one frame add up: 1, 1 and -0.5 give 1.5.
        case RawEvent::Kind::Wheel: _wheel += event.Amount; break;
        case RawEvent::Kind::PointerDown: PointerDown(event); break;
        case RawEvent::Kind::PointerMove: PointerMove(event); break;
        case RawEvent::Kind::PointerUp:
        case RawEvent::Kind::PointerCancel: PointerUp(event, event.What == RawEvent::Kind::PointerCancel); break;
        }
    }

    // FromMouse is part of the match, so a mouse and a finger with equal device and finger numbers
    // stay apart. The pointer is good only until _touches next changes.
    ActiveTouch* FindBound(const RawEvent& event)
    {
        for (ActiveTouch& touch : _touches)
            if (touch.HasKey && touch.Device == event.Device && touch.Finger == event.Finger &&
                touch.State.FromMouse == event.FromMouse)
                return &touch;
        return nullptr;
    }

    // With ids 0 and 2 in use this gives 1. A lifted touch keeps its id until BeginFrame erases
    // it, so no two listed touches share one.
    int FreeFingerId() const
    {
        std::set<int> used;
        for (const ActiveTouch& touch : _touches) used.insert(touch.State.FingerId);
        int id = 0;
        while (used.count(id)) ++id;
        return id;
    }

    void PointerDown(const RawEvent& event)
    {
        // A second press of a finger that is still down counts as a move, so one finger never has
        // two bound touches.
        if (FindBound(event)) {
            PointerMove(event);
            return;
        }
        ActiveTouch touch;
        touch.Device = event.Device;
        touch.Finger = event.Finger;
        touch.State.FingerId = FreeFingerId();
        touch.State.Position = touch.State.StartPosition = event.Position;
        touch.State.Phase = TouchPhase::Began;
        touch.State.FromMouse = event.FromMouse;
        _touches.push_back(touch);
    }

    void PointerMove(const RawEvent& event)
    {
        ActiveTouch* touch = FindBound(event);
        if (!touch) return;
        // Deltas accumulate over the frame: x going from 10 to 14 to 20 gives 10, not 6.
        touch->State.DeltaPosition += event.Position - touch->State.Position;
        touch->State.Position = event.Position;
        // Began is left as it is, so a touch that starts and moves in the same frame is still seen
        // to begin.
        if (touch->State.Phase == TouchPhase::Stationary) touch->State.Phase = TouchPhase::Moved;
    }

    void PointerUp(const RawEvent& event, bool cancel)
    {
        ActiveTouch* touch = FindBound(event);
        if (!touch) return;
        touch->State.DeltaPosition += event.Position - touch->State.Position;
        touch->State.Position = event.Position;
        // Unbinds the touch at once, so a new press of the same finger in this frame starts a
        // touch of its own. Tap, lift and tap within one frame gives ids 0 and 1.
        touch->HasKey = false;
        // Ending now would overwrite Began before anyone saw it, so the end waits for the next
        // BeginFrame.
        if (touch->State.Phase == TouchPhase::Began) {
            touch->EndNextFrame = true;
            touch->EndAsCancel = cancel;
        } else {
            touch->State.Phase = cancel ? TouchPhase::Canceled : TouchPhase::Ended;
        }
    }

    // Runs after all events are applied, so readers get the final phase and the summed delta. The
    // list is refilled in place, so a reference from Touches() shows the new frame's touches
    // afterwards.
    void PublishTouches()
    {
        _published.clear();
        for (const ActiveTouch& touch : _touches) _published.push_back(touch.State);
    }

    std::vector<RawEvent> _queue;
    std::bitset<KEY_COUNT> _held, _down, _up;
    std::map<int64_t, std::bitset<GAMEPAD_BUTTON_COUNT>> _pads;
    std::bitset<GAMEPAD_BUTTON_COUNT> _padDown, _padUp;
    std::vector<ActiveTouch> _touches;
    std::vector<Touch> _published;
    glm::vec2 _mouse{0.0f};
    unsigned _mouseHeld = 0, _mouseDown = 0, _mouseUp = 0;
    float _wheel = 0;
};

// Created on the first call, so other static initialisers may use it whichever runs first. Its
// constructor registers it with the runtime.
InputSystem& System()
{
    static InputSystem system;
    return system;
}

// Installed with the program, so the state advances even before anyone asks for it.
[[maybe_unused]] const bool g_installed = (System(), true);

std::function<bool(glm::vec2)>& OverInterfaceQuery()
{
    static std::function<bool(glm::vec2)> query;
    return query;
}

glm::ivec2& WindowSize()
{
    static glm::ivec2 size{0, 0}; // 0: the same as the screen
    return size;
}

// The first answer is kept and concerns the start position, so dragging a touch on or off the
// interface afterwards does not change whether it can jump.
bool TouchOverInterface(const ActiveTouch& touch)
{
    if (!touch.OverInterface) touch.OverInterface = IsPointOverInterface(touch.State.StartPosition);
    return *touch.OverInterface;
}

constexpr Key JUMP_KEYS[] = {Key::Space, Key::Up, Key::W};
constexpr Key CANCEL_KEYS[] = {Key::Escape, Key::AppBack};

enum class Binding { None, Jump, Cancel };
constexpr auto BINDINGS = MakeEnumNames<Binding>({{Binding::Jump, "Jump"}, {Binding::Cancel, "Cancel"}});

Binding FindBinding(std::string_view name)
{
    if (auto binding = BINDINGS.Find(name)) return *binding;
    static std::set<std::string, std::less<>> reported;
    // insert reports true only for a name not seen before, which limits the log to one line per
    // name even when it is polled every frame.
    if (reported.insert(std::string(name)).second) Log::Error("no input binding is named \"{}\"", name);
    return Binding::None;
}

enum class Edge { Held, Down, Up };

// The sources of a binding are combined with "or", each with its own edge. Pressing W while Space
// is held therefore reads Down for "Jump" again, and releasing one of them reads Up while the
// other is still held.
bool Read(Binding binding, Edge edge)
{
    auto key = [edge](Key k) { return edge == Edge::Held ? GetKey(k) : edge == Edge::Down ? GetKeyDown(k) : GetKeyUp(k); };
    auto pad = [edge](GamepadButton b) {
        return edge == Edge::Held ? GetGamepadButton(b) : edge == Edge::Down ? GetGamepadButtonDown(b) : GetGamepadButtonUp(b);
    };
    switch (binding) {
    case Binding::None: return false;
    case Binding::Cancel:
        for (Key k : CANCEL_KEYS)
            if (key(k)) return true;
        return pad(GamepadButton::B);
    case Binding::Jump:
        for (Key k : JUMP_KEYS)
            if (key(k)) return true;
        if (pad(GamepadButton::A)) return true;
        for (const ActiveTouch& touch : System().ActiveTouches()) {
            TouchPhase phase = touch.State.Phase;
            // A quick tap reads Down and Held in its first frame and Up in the next. A canceled
            // touch reads neither Held nor Up.
            bool matches = edge == Edge::Down ? phase == TouchPhase::Began
                           : edge == Edge::Up ? phase == TouchPhase::Ended
                                              : phase != TouchPhase::Ended && phase != TouchPhase::Canceled;
            // The phase is tested first, so the interface is asked only about touches that could
            // count.
            if (matches && !TouchOverInterface(touch)) return true;
        }
        return false;
    }
    return false;
}

} // namespace

bool GetKey(Key key) { return System().KeyHeld(key); }
bool GetKeyDown(Key key) { return System().KeyDown(key); }
bool GetKeyUp(Key key) { return System().KeyUp(key); }

bool GetGamepadButton(GamepadButton button) { return System().PadHeld(button); }
bool GetGamepadButtonDown(GamepadButton button) { return System().PadDown(button); }
bool GetGamepadButtonUp(GamepadButton button) { return System().PadUp(button); }
int GamepadCount() { return System().PadCount(); }

bool GetButton(std::string_view name) { return Read(FindBinding(name), Edge::Held); }
bool GetButtonDown(std::string_view name) { return Read(FindBinding(name), Edge::Down); }
bool GetButtonUp(std::string_view name) { return Read(FindBinding(name), Edge::Up); }
bool GetBackKeyDown() { return Read(Binding::Cancel, Edge::Down); }

int TouchCount() { return static_cast<int>(System().PublishedTouches().size()); }
Touch GetTouch(int index)
{
    const auto& touches = System().PublishedTouches();
    if (index < 0 || index >= static_cast<int>(touches.size())) return Touch{};
    return touches[index];
}
const std::vector<Touch>& Touches() { return System().PublishedTouches(); }
std::optional<Touch> FindTouch(int fingerId)
{
    for (const Touch& touch : System().PublishedTouches())
        if (touch.FingerId == fingerId) return touch;
    return std::nullopt;
}

glm::vec2 MousePosition() { return System().Mouse(); }
bool GetMouseButton(int button) { return System().MouseHeld(button); }
bool GetMouseButtonDown(int button) { return System().MouseDown(button); }
bool GetMouseButtonUp(int button) { return System().MouseUp(button); }
float MouseScrollDelta() { return System().Wheel(); }

void SetPointerOverInterfaceQuery(std::function<bool(glm::vec2)> query) { OverInterfaceQuery() = std::move(query); }
// With no query installed, no point is over the interface and every touch may jump.
bool IsPointOverInterface(glm::vec2 screenPoint) { return OverInterfaceQuery() && OverInterfaceQuery()(screenPoint); }

// Negative sizes become 0, and a 0 in either direction makes the conversions below use the screen
// size for both.
void SetWindowSize(int width, int height) { WindowSize() = {std::max(0, width), std::max(0, height)}; }

void Reset() { System().Reset(); }

namespace Detail {

void Enqueue(const RawEvent& event) { System().Enqueue(event); }

// Scales and flips y. With a 640x360 window on a 1280x720 screen, (160, 90) becomes x = 160 * 1280
// / 640 = 320 and y = (360 - 90) * 720 / 360 = 540.
glm::vec2 WindowToScreen(float x, float y)
{
    glm::vec2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    glm::vec2 window = WindowSize().x > 0 && WindowSize().y > 0 ? glm::vec2(WindowSize()) : screen;
    return {x * screen.x / window.x, (window.y - y) * screen.y / window.y};
}

// The inverse of WindowToScreen: with the same sizes, (320, 540) goes back to x = 160 and y = 360
// - 540 * 360 / 720 = 90.
glm::vec2 ScreenToWindow(glm::vec2 screenPoint)
{
    glm::vec2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    glm::vec2 window = WindowSize().x > 0 && WindowSize().y > 0 ? glm::vec2(WindowSize()) : screen;
    return {screenPoint.x * window.x / screen.x, window.y - screenPoint.y * window.y / screen.y};
}

} // namespace Detail
} // namespace Engine::Input
