/*
 * Drives the input layer with injected presses and hand-built SDL events, runs headless frames,
 * and reads back keys, named buttons, touches and controllers. What is sent between frames shows
 * only after the next frame's input phase, so the tests send, run a frame, then read. Down and up
 * edges last one frame while held state persists, so the number of frames run between two checks
 * is part of what is tested. Expected positions are worked out from the 1280 by 720 screen the
 * fixture sets, with y measured upwards.
 */
#include "platform/input/Input.h"

#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/input/SdlEvents.h"
#include "platform/ui/Widgets.h"
#include "support/EngineTest.h"

#include <SDL.h>

#include <algorithm>
#include <functional>
#include <string>

using namespace Engine;
using ZP::Testing::EngineTest;

namespace {

class InputLayer : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Screen::SetSize(1280, 720);
        // Input is static state shared by the tests, so the window size is cleared here and again
        // in TearDown. Otherwise the 640 by 360 window of the mouse test would still be set when a
        // later test sends its events.
        Input::SetWindowSize(0, 0);
    }
    void TearDown() override
    {
        Input::SetWindowSize(0, 0);
        EngineTest::TearDown();
    }

    static void Send(SDL_Event event) { Input::HandleSdlEvent(event); }

    static SDL_Event KeyEvent(uint32_t type, SDL_Scancode code, uint8_t repeat = 0)
    {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.scancode = code;
        event.key.repeat = repeat;
        return event;
    }
    // Coordinates are window points with y down, as SDL reports them. `which` is the mouse's id;
    // SDL_TOUCH_MOUSEID there marks a mouse event that SDL made from a finger.
    static SDL_Event MouseButton(uint32_t type, int x, int y, uint32_t which = 0)
    {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.which = which;
        event.button.x = x;
        event.button.y = y;
        return event;
    }
    // Finger coordinates are fractions of the window from 0 to 1, with y down. The default device
    // is just an id that differs from SDL_MOUSE_TOUCHID, so the event counts as a real finger.
    static SDL_Event FingerEvent(uint32_t type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 7)
    {
        SDL_Event event{};
        event.type = type;
        event.tfinger.touchId = device;
        event.tfinger.fingerId = finger;
        event.tfinger.x = x;
        event.tfinger.y = y;
        return event;
    }
};

// Pairs a press with its matching release, so one loop can put keys, a controller, a touch and the
// mouse through the same checks. Name labels the failing source.
struct JumpSource {
    const char* Name;
    std::function<void()> Press;
    std::function<void()> Release;
};

TEST_F(InputLayer, EveryJumpSourceGoesDownForOneFrameAndUpWhenReleased)
{
    const JumpSource sources[] = {
        {"Space", [] { Input::Inject::KeyDown(Input::Key::Space); }, [] { Input::Inject::KeyUp(Input::Key::Space); }},
        {"Up", [] { Input::Inject::KeyDown(Input::Key::Up); }, [] { Input::Inject::KeyUp(Input::Key::Up); }},
        {"W", [] { Input::Inject::KeyDown(Input::Key::W); }, [] { Input::Inject::KeyUp(Input::Key::W); }},
        {"controller A", [] { Input::Inject::GamepadButtonDown(Input::GamepadButton::A, 3); },
         [] { Input::Inject::GamepadButtonUp(Input::GamepadButton::A, 3); }},
        {"touch", [] { Input::Inject::TouchDown(4, {300, 200}); }, [] { Input::Inject::TouchUp(4, {300, 200}); }},
        {"click", [] { Input::Inject::MouseDown({300, 200}); }, [] { Input::Inject::MouseUp({300, 200}); }},
    };
    for (const JumpSource& source : sources) {
        SCOPED_TRACE(source.Name);
        // All sources feed the same "Jump" button, so whatever the previous one left behind must
        // go before the next is pressed.
        Input::Reset();
        source.Press();
        EXPECT_FALSE(Input::GetButtonDown("Jump")) << "nothing shows before the frame's input phase";
        Frames(1);
        EXPECT_TRUE(Input::GetButtonDown("Jump"));
        EXPECT_TRUE(Input::GetButton("Jump"));
        Frames(1);
        EXPECT_FALSE(Input::GetButtonDown("Jump")) << "a held source goes down once";
        EXPECT_TRUE(Input::GetButton("Jump"));
        source.Release();
        Frames(1);
        EXPECT_TRUE(Input::GetButtonUp("Jump"));
        EXPECT_FALSE(Input::GetButton("Jump"));
    }
    // Other keys and buttons are not Jump.
    Input::Inject::KeyDown(Input::Key::S);
    Input::Inject::GamepadButtonDown(Input::GamepadButton::X);
    Frames(1);
    EXPECT_FALSE(Input::GetButtonDown("Jump"));
}

TEST_F(InputLayer, SynthesisedKeyboardEventsIgnoreRepeatsAndNameTheBackKey)
{
    Send(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_SPACE));
    Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(Input::Key::Space));
    Send(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_SPACE, 1)); // the key held down repeats
    Frames(1);
    EXPECT_FALSE(Input::GetKeyDown(Input::Key::Space));
    EXPECT_TRUE(Input::GetKey(Input::Key::Space));

    // Both keys must read as the back key. Each is released before the next is pressed, so the
    // second press is a new edge and not a key already held.
    for (SDL_Scancode back : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_AC_BACK}) {
        Send(KeyEvent(SDL_KEYDOWN, back));
        Frames(1);
        EXPECT_TRUE(Input::GetBackKeyDown());
        EXPECT_TRUE(Input::GetButtonDown("Cancel"));
        Send(KeyEvent(SDL_KEYUP, back));
        Frames(1);
        EXPECT_FALSE(Input::GetBackKeyDown());
    }
    Input::Inject::GamepadButtonDown(Input::GamepadButton::B);
    Frames(1);
    EXPECT_TRUE(Input::GetBackKeyDown());
}

TEST_F(InputLayer, APressAndReleaseInOneFrameStillCountsAsAPress)
{
    Input::Inject::KeyDown(Input::Key::W);
    Input::Inject::KeyUp(Input::Key::W);
    Input::Inject::TouchDown(0, {100, 100});
    Input::Inject::TouchUp(0, {100, 100});
    // A key can report both edges in one frame, but a touch has a single phase. Its quick tap is
    // therefore spread out: Began in this frame, Ended in the next, and gone in the third.
    Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(Input::Key::W));
    EXPECT_TRUE(Input::GetKeyUp(Input::Key::W));
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).Phase, Input::TouchPhase::Began);
    Frames(1);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).Phase, Input::TouchPhase::Ended);
    Frames(1);
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputLayer, MouseIsTouchZeroInScreenPixelsWithYUp)
{
    // A window half the size of the screen's pixels (high-DPI): window points scale up.
    Send([] {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
        event.window.data1 = 640;
        event.window.data2 = 360;
        return event;
    }());
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 60));
    Frames(1);
    ASSERT_EQ(Input::TouchCount(), 1);
    Input::Touch touch = Input::GetTouch(0);
    EXPECT_EQ(touch.FingerId, 0);
    EXPECT_TRUE(touch.FromMouse);
    EXPECT_EQ(touch.Phase, Input::TouchPhase::Began);
    // Window to screen is 1280 / 640 = 2 across and 720 / 360 = 2 down. So x is 100 * 2 = 200, and
    // y is flipped: 720 - 60 * 2 = 600.
    EXPECT_EQ(touch.Position, glm::vec2(200, 600));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));

    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 110;
    motion.motion.y = 60;
    Send(motion);
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).Phase, Input::TouchPhase::Moved);
    // The delta is in screen pixels too: 10 window points to the right become 20, and the
    // unchanged y gives 0.
    EXPECT_EQ(Input::GetTouch(0).DeltaPosition, glm::vec2(20, 0));

    // A finger's echo as a mouse is not a second pointer.
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, 300, 300, SDL_TOUCH_MOUSEID));
    // Releases the real mouse where it last was. Had the echo above counted, there would be a
    // second touch or a pointer that jumped to (300, 300).
    Send(MouseButton(SDL_MOUSEBUTTONUP, 110, 60));
    Frames(1);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).Phase, Input::TouchPhase::Ended);
}

TEST_F(InputLayer, FingersTakeTheSmallestFreeIdsAndFollowTheirOwnEvents)
{
    Send(FingerEvent(SDL_FINGERDOWN, 901, 0.25f, 0.25f));
    Send(FingerEvent(SDL_FINGERDOWN, 902, 0.75f, 0.5f));
    Frames(1);
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).FingerId, 0);
    // 0.25 * 1280 = 320 across, and 720 - 0.25 * 720 = 540 up.
    EXPECT_EQ(Input::GetTouch(0).Position, glm::vec2(320, 540));
    EXPECT_EQ(Input::GetTouch(1).FingerId, 1);

    Send(FingerEvent(SDL_FINGERUP, 901, 0.25f, 0.25f));
    Send(FingerEvent(SDL_FINGERMOTION, 902, 0.5f, 0.5f));
    Frames(1);
    // FindTouch looks a touch up by finger id, while GetTouch takes a position in the list. The
    // two can differ once fingers come and go.
    EXPECT_EQ(Input::FindTouch(0)->Phase, Input::TouchPhase::Ended);
    EXPECT_EQ(Input::FindTouch(1)->Phase, Input::TouchPhase::Moved);
    EXPECT_EQ(Input::FindTouch(1)->Position, glm::vec2(640, 360));

    // The freed id goes to the next finger; SDL's mirror of the mouse is ignored.
    Send(FingerEvent(SDL_FINGERDOWN, 903, 0.1f, 0.1f));
    Send(FingerEvent(SDL_FINGERDOWN, 1, 0.9f, 0.9f, SDL_MOUSE_TOUCHID));
    Frames(1);
    ASSERT_EQ(Input::TouchCount(), 2);
    // The ended finger has left the list, so 902 with id 1 is now first and the new finger comes
    // second, though it took the smaller id 0.
    EXPECT_EQ(Input::GetTouch(1).FingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).Phase, Input::TouchPhase::Began);
}

TEST_F(InputLayer, AnUnpluggedControllerLetsGoOfItsButtons)
{
    SDL_Event added{};
    added.type = SDL_CONTROLLERDEVICEADDED;
    added.cdevice.which = 5;
    Send(added);
    SDL_Event press{};
    press.type = SDL_CONTROLLERBUTTONDOWN;
    press.cbutton.which = 5;
    press.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    Send(press);
    Frames(1);
    EXPECT_EQ(Input::GamepadCount(), 1);
    EXPECT_TRUE(Input::GetGamepadButtonDown(Input::GamepadButton::A));
    // A second frame turns the press into a plain hold. No button-up event is ever sent, so the
    // release seen below can come only from the removal.
    Frames(1);
    EXPECT_TRUE(Input::GetButton("Jump"));

    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = 5;
    Send(removed);
    Frames(1);
    EXPECT_EQ(Input::GamepadCount(), 0);
    EXPECT_TRUE(Input::GetGamepadButtonUp(Input::GamepadButton::A));
    EXPECT_FALSE(Input::GetButton("Jump"));

    // Plugged in again, a second controller, both count.
    Input::Inject::GamepadAdded(5);
    Input::Inject::GamepadAdded(6);
    Frames(1);
    EXPECT_EQ(Input::GamepadCount(), 2);
}

TEST_F(InputLayer, ATapOverTheInterfaceDoesNotJump)
{
    GameObject* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<UI::Canvas>();
    canvasObject->AddComponent<UI::GraphicRaycaster>();
    GameObject* button = GameObject::Create("Pause", &canvasObject->GetTransform());
    auto* rect = button->AddComponent<UI::RectTransform>();
    rect->SizeDelta = {200, 200}; // the middle of the screen: x 540..740, y 260..460
    button->AddComponent<UI::Image>();

    Input::Inject::TouchDown(0, {640, 360});
    Frames(1);
    EXPECT_FALSE(Input::GetButtonDown("Jump"));
    EXPECT_FALSE(Input::GetButton("Jump"));
    // The first frame shows the touch as ended and the second drops it, so the next tap with id 0
    // is a new press.
    Input::Inject::TouchUp(0, {640, 360});
    Frames(2);

    // (100, 100) lies outside the button's rectangle. This shows that the first tap was held back
    // by its place and not by the mere presence of a canvas.
    Input::Inject::TouchDown(0, {100, 100});
    Frames(1);
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
}

TEST_F(InputLayer, AnUnknownBindingIsLoggedOnceAndReadsFalse)
{
    // The capture has to exist before the first query, since the warning comes only once.
    Log::Capture capture;
    EXPECT_FALSE(Input::GetButtonDown("Fire1"));
    EXPECT_FALSE(Input::GetButton("Fire1"));
    // Two different queries of the same unknown name must leave one line between them.
    EXPECT_EQ(std::count_if(capture.Lines().begin(), capture.Lines().end(),
                            [](const std::string& line) { return line.find("Fire1") != std::string::npos; }),
              1);
}

} // namespace
