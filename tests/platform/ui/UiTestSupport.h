#pragma once
// A screen-space canvas on a 1280 x 720 screen at one canvas unit per pixel, so rectangles and
// screen points read the same in tests, plus taps through the real input layer.
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/ui/Widgets.h"
#include "support/EngineTest.h"

namespace ZP::Testing {

class UiTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Engine::Screen::SetSize(1280, 720);
        Engine::Input::SetWindowSize(0, 0);
    }

    // A root overlay canvas that catches pointers.
    static Engine::GameObject& MakeCanvas(const char* name = "Canvas", int sortingOrder = 0)
    {
        Engine::GameObject* object = Engine::GameObject::Create(name);
        object->AddComponent<Engine::UI::RectTransform>();
        auto* canvas = object->AddComponent<Engine::UI::Canvas>();
        canvas->SortingOrder = sortingOrder;
        object->AddComponent<Engine::UI::GraphicRaycaster>();
        return *object;
    }

    // A rectangle centred on its anchors unless told otherwise.
    static Engine::UI::RectTransform& MakeRect(Engine::GameObject& parent, const char* name, glm::vec2 position,
                                               glm::vec2 size, glm::vec2 anchorMin = {0.5f, 0.5f},
                                               glm::vec2 anchorMax = {0.5f, 0.5f}, glm::vec2 pivot = {0.5f, 0.5f})
    {
        Engine::GameObject* object = Engine::GameObject::Create(name, &parent.GetTransform());
        auto* rect = object->AddComponent<Engine::UI::RectTransform>();
        rect->AnchorMin = anchorMin;
        rect->AnchorMax = anchorMax;
        rect->Pivot = pivot;
        rect->AnchoredPosition = position;
        rect->SizeDelta = size;
        return *rect;
    }

    static Engine::UI::Image& MakeImage(Engine::GameObject& parent, const char* name, glm::vec2 position, glm::vec2 size)
    {
        auto& rect = MakeRect(parent, name, position, size);
        return *rect.GetGameObject().AddComponent<Engine::UI::Image>();
    }

    // Canvas units to screen pixels (y up) for the test canvas: the root sits at the centre.
    static glm::vec2 Screen(glm::vec2 canvasPoint) { return canvasPoint + glm::vec2(640, 360); }

    static void Tap(glm::vec2 screenPoint, int finger = 0)
    {
        Engine::Input::Inject::TouchDown(finger, screenPoint);
        Frames(1);
        Engine::Input::Inject::TouchUp(finger, screenPoint);
        Frames(1);
    }
};

} // namespace ZP::Testing
