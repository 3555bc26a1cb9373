/*
 * Checks which UI object a screen point hits, and how touches turn into presses, clicks, drags and
 * value changes on buttons, dropdowns, sliders and scroll views. The tests build a small canvas
 * through the UiTest fixture or from JSON, run a frame, then tap or inject touches and read back
 * widget state or what listeners recorded. Screen turns a position measured from the canvas centre
 * into the point that input and raycasts take. Each injected touch change gets a frame of its own
 * before its effect is checked. Pointers is an alias of the fixture and gives the tests their
 * suite name.
 */
#include "platform/ui/EventSystem.h"

#include "platform/scene/Prefab.h"
#include "platform/scene/Reflect.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/UiTestSupport.h"

#include <functional>
#include <string>
#include <vector>

using namespace Engine;
using ZP::Testing::UiTest;

namespace {

// Records the pointer events its object receives, and takes a method by name.
class PointerProbe : public Behaviour, public UI::IPointerDownHandler, public UI::IPointerUpHandler,
                     public UI::IPointerClickHandler {
    ZP_COMPONENT(PointerProbe, Behaviour)
public:
    // Tests compare the whole list, so an extra, missing or swapped event fails them.
    std::vector<std::string> Events;
    void OnPointerDown(UI::PointerEventData&) override { Events.push_back("down"); }
    void OnPointerUp(UI::PointerEventData&) override { Events.push_back("up"); }
    void OnPointerClick(UI::PointerEventData&) override { Events.push_back("click"); }
    void PauseResume() { Events.push_back("PauseResume"); }
    // The argument goes into the text, so one list shows both which method ran and with what:
    // ChangeValue(1) adds "value 1".
    void ChangeValue(int value) { Events.push_back("value " + std::to_string(value)); }
};
// JSON content creates the probe by the name given here, which is not the class name. The two
// listed methods are the ones content binds to by name.
ZP_DEFINE_COMPONENT(PointerProbe, "EventSystemTestProbe", ZP_METHOD(PointerProbe, PauseResume),
                    ZP_METHOD(PointerProbe, ChangeValue))

using Pointers = UiTest;

// The centre point lies in both Over and Under and shows the order between canvases; (150, 0) lies
// in both Under and Later and shows the order between siblings. Each case then changes one thing
// that made Over win and expects the pointer to fall through to Under.
TEST_F(Pointers, HitsGoToTheTopmostGraphicThatCatchesPointers)
{
    GameObject& back = MakeCanvas("Back", 0);
    GameObject& front = MakeCanvas("Front", 10);
    auto& under = MakeImage(back, "Under", {0, 0}, {400, 400});
    auto& over = MakeImage(front, "Over", {0, 0}, {100, 100});
    auto& later = MakeImage(back, "Later", {150, 0}, {100, 100}); // after Under, so drawn over it
    Frames(1);
    glm::vec2 middle = Screen({0, 0});

    // Later spans x 100 to 200, so it is not under the centre and the list holds two objects, the
    // canvas with order 10 first. The size is asserted because hits[1] is read next.
    auto hits = UI::EventSystem::RaycastAll(middle);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0], &over.GetGameObject());
    EXPECT_EQ(hits[1], &under.GetGameObject());
    EXPECT_EQ(UI::EventSystem::Raycast(Screen({150, 0})), &later.GetGameObject());
    // Under ends at x = 200, so no image lies here, and the canvases themselves do not count as
    // hits.
    EXPECT_EQ(UI::EventSystem::Raycast(Screen({300, 0})), nullptr);

    struct Case {
        const char* What;
        std::function<void()> Change;
        GameObject* Expected;
    };
    const Case cases[] = {
        {"not a raycast target", [&] { over.RaycastTarget = false; }, &under.GetGameObject()},
        {"group lets pointers through",
         [&] { over.GetGameObject().AddComponent<UI::CanvasGroup>()->BlocksRaycasts = false; }, &under.GetGameObject()},
        {"inactive", [&] { over.GetGameObject().SetActive(false); }, &under.GetGameObject()},
        {"canvas without a raycaster", [&] { front.GetComponent<UI::GraphicRaycaster>()->SetEnabled(false); },
         &under.GetGameObject()},
        {"front canvas sorted behind", [&] { front.GetComponent<UI::Canvas>()->SortingOrder = -5; }, &under.GetGameObject()},
    };
    // All cases share one scene, so each has to start from the restored state. The frame and the
    // assertion before Change prove that Over is hit again; without them a case could pass on what
    // the previous one left behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Frames(1);
        ASSERT_EQ(UI::EventSystem::Raycast(middle), &over.GetGameObject());
        c.Change();
        Frames(1);
        EXPECT_EQ(UI::EventSystem::Raycast(middle), c.Expected);
        // Back as it was.
        over.RaycastTarget = true;
        // The group is added by the second case and stays on Over afterwards, so the first pass
        // finds none.
        if (auto* group = over.GetGameObject().GetComponent<UI::CanvasGroup>()) group->BlocksRaycasts = true;
        over.GetGameObject().SetActive(true);
        front.GetComponent<UI::GraphicRaycaster>()->SetEnabled(true);
        // Must match the order given to MakeCanvas for the front canvas above.
        front.GetComponent<UI::Canvas>()->SortingOrder = 10;
    }
}

TEST_F(Pointers, MasksClipHitsAndRotatedRectanglesAreHitWhereTheyAre)
{
    GameObject& canvas = MakeCanvas();
    auto& window = MakeRect(canvas, "Window", {0, 0}, {100, 100});
    window.GetGameObject().AddComponent<UI::Image>();
    window.GetGameObject().AddComponent<UI::Mask>()->ShowMaskGraphic = false;
    auto& row = MakeImage(window.GetGameObject(), "Row", {0, 0}, {300, 20});
    auto& needle = MakeImage(canvas, "Needle", {300, 0}, {200, 10});
    needle.GetTransform().SetLocalEulerAngles({0, 0, 90});
    Frames(1);

    // Row reaches from x = -150 to 150, its masked parent only from -50 to 50. So 40 is inside
    // both, while 120 is on the row but clipped away.
    EXPECT_EQ(UI::EventSystem::Raycast(Screen({40, 0})), &row.GetGameObject());
    EXPECT_EQ(UI::EventSystem::Raycast(Screen({120, 0})), nullptr) << "outside the mask";
    // Turned a quarter, the 200 x 10 needle covers x 295 to 305 and y -100 to 100. Unturned it
    // would miss (300, 90) and cover (380, 0), so both points are needed to show that the hit test
    // follows the rotation.
    EXPECT_EQ(UI::EventSystem::Raycast(Screen({300, 90})), &needle.GetGameObject());
    EXPECT_EQ(UI::EventSystem::Raycast(Screen({380, 0})), nullptr);
}

TEST_F(Pointers, AButtonClicksWhenPressedAndReleasedOverIt)
{
    GameObject& canvas = MakeCanvas();
    auto& image = MakeImage(canvas, "Pause", {0, 0}, {200, 100});
    auto* button = image.GetGameObject().AddComponent<UI::Button>();
    auto* probe = image.GetGameObject().AddComponent<PointerProbe>();
    int clicks = 0, downs = 0;
    button->OnClick.AddListener([&] { ++clicks; });
    button->OnDown.AddListener([&] { ++downs; });
    Frames(1);

    // Off centre on purpose, yet within the 200 x 100 image: the whole rectangle takes the tap.
    UiTest::Tap(Screen({50, 20}));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(downs, 1);
    // The release is reported before the click, so a click handler can count on OnPointerUp having
    // run.
    EXPECT_EQ(probe->Events, (std::vector<std::string>{"down", "up", "click"})) << "every handler on the object hears it";

    // Pressed here, released elsewhere: no click. The press tints the button while it lasts.
    Input::Inject::TouchDown(0, Screen({0, 0}));
    // The image ends at x = 100, so the move to 500 leaves it. The count stays at the 1 from the
    // tap above.
    Frames(1);
    EXPECT_EQ(image.StateTint(), button->Colors.PressedColor);
    Input::Inject::TouchMove(0, Screen({500, 0}));
    Frames(1);
    Input::Inject::TouchUp(0, Screen({500, 0}));
    Frames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(image.StateTint(), button->Colors.NormalColor);

    // Not interactable through a canvas group: greyed out, no click.
    image.GetGameObject().AddComponent<UI::CanvasGroup>()->Interactable = false;
    Frames(1);
    EXPECT_EQ(image.StateTint(), button->Colors.DisabledColor);
    UiTest::Tap(Screen({0, 0}));
    EXPECT_EQ(clicks, 1);
    // Interactable does not affect raycasts, so a touch on a greyed-out button does not count as a
    // touch on what lies behind the interface.
    EXPECT_TRUE(UI::EventSystem::IsPointOverInterface(Screen({0, 0}))) << "a disabled button still covers the screen";
}

TEST_F(Pointers, TwoFingersPressTwoButtonsAtOnce)
{
    GameObject& canvas = MakeCanvas();
    std::vector<std::string> events;
    // The lanes are centred at x = -150 and 150 and are 200 wide, so they cover -250 to -50 and 50
    // to 250 and no touch can hit both.
    for (int lane = 0; lane < 2; ++lane) {
        auto& image = MakeImage(canvas, lane == 0 ? "LaneA" : "LaneB", {lane * 300.0f - 150.0f, 0}, {200, 200});
        auto* button = image.GetGameObject().AddComponent<UI::Button>();
        // The lane is captured by value because the loop variable is gone when the listener runs.
        button->OnDown.AddListener([&events, lane] { events.push_back("down " + std::to_string(lane)); });
        button->OnUp.AddListener([&events, lane] { events.push_back("up " + std::to_string(lane)); });
    }
    Input::Inject::TouchDown(10, Screen({-150, 0}));
    Frames(1);
    Input::Inject::TouchDown(11, Screen({150, 0}));
    Frames(1);
    // The touches carry the ids 10 and 11 but are asked for as 0 and 1: the argument is the
    // pointer's index, not the finger's id.
    EXPECT_TRUE(UI::EventSystem::IsPointerOverGameObject(0));
    EXPECT_TRUE(UI::EventSystem::IsPointerOverGameObject(1));
    // The first finger lifts while the second still holds, which must end the press of lane 0
    // alone.
    Input::Inject::TouchUp(10, Screen({-150, 0}));
    Frames(1);
    Input::Inject::TouchUp(11, Screen({150, 0}));
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"down 0", "down 1", "up 0", "up 1"}));
}

// The "ref" in each listener names the "id" of the canvas, whose probe has the method. Pause sits
// at the canvas centre, as it gives no anchored position, and Language 300 to its right.
TEST_F(Pointers, ContentBindsClicksAndValueChangesToMethodsByName)
{
    Json document = Json::parse(R"({
      "name": "Canvas", "id": "hud",
      "components": [{"type": "RectTransform"}, {"type": "Canvas"}, {"type": "GraphicRaycaster"}, {"type": "EventSystemTestProbe"}],
      "children": [
        {"name": "Pause", "components": [
          {"type": "RectTransform", "sizeDelta": [100, 100]}, {"type": "Image"},
          {"type": "Button", "onClick": [{"target": {"ref": "hud"}, "method": "PauseResume"}]}]},
        {"name": "Language", "components": [
          {"type": "RectTransform", "anchoredPosition": [300, 0], "sizeDelta": [100, 40]}, {"type": "Image"},
          {"type": "Dropdown", "options": [{"text": "English"}, {"text": "Español"}],
           "onValueChanged": [{"target": {"ref": "hud"}, "method": "ChangeValue"}]}]}
      ]})");
    GameObject* hud = Prefab::Build(document, "test hud");
    ASSERT_NE(hud, nullptr);
    auto* probe = hud->GetComponent<PointerProbe>();
    Frames(1);
    UiTest::Tap(Screen({0, 0}));
    // The probe also handles pointer events, so the exact list shows that a press taken by the
    // button does not go on to the canvas object above it.
    EXPECT_EQ(probe->Events, (std::vector<std::string>{"PauseResume"}));

    auto* dropdown = hud->GetTransform().Find("Language")->GetGameObject().GetComponent<UI::Dropdown>();
    // Only the first call may reach ChangeValue; the silent one would otherwise add "value 0".
    dropdown->SetValue(1);
    dropdown->SetValueWithoutNotify(0);
    EXPECT_EQ(probe->Events, (std::vector<std::string>{"PauseResume", "value 1"}));

    // A copy binds to the copy's own target.
    GameObject* copy = Instantiate(*hud);
    // The copy's list starts empty although the original holds two entries. Had the copied button
    // kept the old target, the original would get a third.
    auto* copyProbe = copy->GetComponent<PointerProbe>();
    // Pressed directly, since both canvases now cover the same points and a tap could not choose
    // between them.
    copy->GetTransform().Find("Pause")->GetGameObject().GetComponent<UI::Button>()->Press();
    EXPECT_EQ(copyProbe->Events, (std::vector<std::string>{"PauseResume"}));
    EXPECT_EQ(probe->Events.size(), 2u);
}

TEST_F(Pointers, ADropDownOpensItsRowsAndSelectsTheOneTapped)
{
    GameObject& canvas = MakeCanvas();
    auto& rect = MakeImage(canvas, "Selector", {0, 200}, {300, 50});
    auto* dropdown = rect.GetGameObject().AddComponent<UI::Dropdown>();
    auto& caption = MakeRect(rect.GetGameObject(), "Label", {0, 0}, {280, 40});
    dropdown->CaptionText.Reset(caption.GetGameObject().AddComponent<UI::Text>());
    dropdown->AddOptions({"English", "Español", "Français"});
    std::vector<int> changes;
    int opened = 0;
    dropdown->OnValueChanged.AddListener([&](int value) { changes.push_back(value); });
    dropdown->OnShown.AddListener([&] { ++opened; });
    // Updates the caption but not the changes list, which is why that list later holds just the
    // tapped row.
    dropdown->SetValueWithoutNotify(1);
    EXPECT_EQ(dropdown->CaptionText->GetText(), "Español");
    Frames(1);

    UiTest::Tap(Screen({0, 200}));
    ASSERT_TRUE(dropdown->IsExpanded());
    EXPECT_EQ(opened, 1);
    // The list is found by its path of names below the dropdown's own object, where it exists only
    // while open or closing.
    Transform* content = rect.GetTransform().Find("Dropdown List/Viewport/Content");
    ASSERT_NE(content, nullptr);
    ASSERT_EQ(content->ChildCount(), 4) << "the template row and one row per option";
    EXPECT_FALSE(content->GetChild(0)->GetGameObject().ActiveSelf());
    // The inactive template is child 0, so option n is child n + 1: child 2 is option 1.
    Transform* second = content->GetChild(2);
    EXPECT_EQ(second->GetGameObject().Name(), "Item 1: Español");
    ASSERT_EQ(second->ChildCount(), 3);
    EXPECT_EQ(second->GetChild(0)->GetGameObject().Name(), "Item Background");
    EXPECT_EQ(second->GetChild(1)->GetGameObject().Name(), "Item Checkmark");
    EXPECT_TRUE(second->GetChild(1)->GetGameObject().ActiveSelf()) << "the current value is checked";
    EXPECT_EQ(second->GetChild(2)->GetGameObject().GetComponent<UI::Text>()->GetText(), "Español");

    // Tap the third row: it is selected, reported and the list closes.
    Frames(1);
    // Opposite corners average to the row's centre. The result goes to Tap without Screen because
    // world units on this canvas are screen pixels.
    glm::vec3 corners[4];
    content->GetChild(3)->GetGameObject().GetComponent<UI::RectTransform>()->GetWorldCorners(corners);
    UiTest::Tap((glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f);
    EXPECT_EQ(dropdown->Value(), 2);
    EXPECT_EQ(changes, std::vector<int>{2});
    EXPECT_EQ(dropdown->CaptionText->GetText(), "Français");
    EXPECT_FALSE(dropdown->IsExpanded());
    // IsExpanded turns false at once, but the list object is only expected to be gone after
    // another frame.
    Frames(1);
    EXPECT_EQ(rect.GetTransform().Find("Dropdown List"), nullptr);

    // Opened again, a tap outside the list closes it without a change.
    UiTest::Tap(Screen({0, 200}));
    ASSERT_TRUE(dropdown->IsExpanded());
    EXPECT_EQ(opened, 2);
    UiTest::Tap(Screen({-500, -300}));
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(changes.size(), 1u);
}

TEST_F(Pointers, ASliderFollowsTheFingerAndNotifiesOnlyWhenAsked)
{
    GameObject& canvas = MakeCanvas();
    auto& area = MakeImage(canvas, "Volume", {0, 0}, {400, 40});
    auto* slider = area.GetGameObject().AddComponent<UI::Slider>();
    // Anchored to the left edge with no width of its own, so the fill's width comes from
    // AnchorMax.x, which the slider sets to its value's share of the range: 5 of 0 to 10 gives
    // 0.5.
    auto& fill = MakeRect(area.GetGameObject(), "Fill", {0, 0}, {0, 0}, {0, 0}, {0, 1});
    fill.GetGameObject().AddComponent<UI::Image>()->RaycastTarget = false;
    slider->FillRect.Reset(&fill);
    slider->MinValue = 0;
    slider->MaxValue = 10;
    slider->WholeNumbers = true;
    std::vector<float> values;
    slider->OnValueChanged.AddListener([&](float value) { values.push_back(value); });

    slider->SetValueWithoutNotify(5);
    EXPECT_EQ(fill.AnchorMax.x, 0.5f);
    EXPECT_TRUE(values.empty());
    // Beyond MaxValue, so it is clamped, and listeners get the clamped 10.
    slider->SetValue(20);
    EXPECT_EQ(slider->Value(), 10.0f);
    Frames(1);

    Input::Inject::TouchDown(0, Screen({-100, 0})); // a quarter across
    Frames(1);
    EXPECT_EQ(slider->Value(), 3.0f); // 2.5 to a whole number
    // The area runs from x = -200 to 200, so 160 is (160 + 200) / 400 = 0.9 of the way, or 9.
    Input::Inject::TouchMove(0, Screen({160, 0}));
    Frames(1);
    Input::Inject::TouchUp(0, Screen({160, 0}));
    Frames(1);
    EXPECT_EQ(slider->Value(), 9.0f);
    // One entry per change: the silent 5 is absent, and lifting the finger where it already was
    // adds nothing.
    EXPECT_EQ(values, (std::vector<float>{10, 3, 9}));
    EXPECT_NEAR(fill.AnchorMax.x, 0.9f, 1e-6f);
}

TEST_F(Pointers, AScrollViewDragsCoastsAndSpringsBackWithoutClickingItsRows)
{
    GameObject& canvas = MakeCanvas();
    auto& view = MakeImage(canvas, "Stages", {0, 0}, {400, 300});
    view.GetGameObject().AddComponent<UI::RectMask2D>();
    auto* scroll = view.GetGameObject().AddComponent<UI::ScrollRect>();
    // Stretched across the view's top edge with its pivot there too, so AnchoredPosition.y is how
    // far the list has scrolled: 0 at the top, 1200 - 300 = 900 at the bottom.
    auto& content = MakeRect(view.GetGameObject(), "Content", {0, 0}, {0, 1200}, {0, 1}, {1, 1}, {0.5f, 1});
    scroll->Content.Reset(&content);
    int clicks = 0;
    // Near the top of the list: its centre 50 above the view's centre.
    auto& rowRect = MakeRect(content.GetGameObject(), "Row", {0, -100}, {380, 150}, {0.5f, 1}, {0.5f, 1});
    rowRect.GetGameObject().AddComponent<UI::Image>();
    rowRect.GetGameObject().AddComponent<UI::Button>()->OnClick.AddListener([&] { ++clicks; });
    Frames(1);

    // A slow drag moves the content with the finger from where the drag began (20 pixels in),
    // and is no click.
    glm::vec2 start = Screen({0, -50});
    Input::Inject::TouchDown(0, start);
    Frames(1);
    for (int step = 1; step <= 10; ++step) {
        Input::Inject::TouchMove(0, start + glm::vec2(0, 20.0f * step));
        Frames(1);
    }
    // Ten steps of 20 make 200, less the 20 that passed before the drag began.
    EXPECT_NEAR(content.AnchoredPosition.y, 180.0f, 1e-3f);
    EXPECT_TRUE(scroll->IsDragging());
    // A fling: the last move is fast, then the finger lifts.
    Input::Inject::TouchMove(0, start + glm::vec2(0, 260));
    Frames(1);
    Input::Inject::TouchUp(0, start + glm::vec2(0, 260));
    Frames(1);
    EXPECT_EQ(clicks, 0);
    float released = content.AnchoredPosition.y;
    EXPECT_GT(scroll->Velocity().y, 0.0f);
    RunSeconds(0.2);
    EXPECT_GT(content.AnchoredPosition.y, released) << "it coasts after the fling";
    RunSeconds(5);
    EXPECT_EQ(scroll->Velocity(), glm::vec2(0.0f));
    float rest = content.AnchoredPosition.y;
    EXPECT_GE(rest, 0.0f);
    EXPECT_LE(rest, 900.0f + 0.5f) << "content 1200 high in a 300 view stops within its bounds";

    // Pulled past the top, it springs back to the top.
    scroll->StopMovement();
    content.AnchoredPosition.y = -150;
    RunSeconds(2);
    EXPECT_NEAR(content.AnchoredPosition.y, 0.0f, 0.5f);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1.0f, 1e-3f);
    // The normalized position runs the other way from AnchoredPosition.y: 1 is the top, 0 the
    // bottom. Setting it moves the content at once, without a frame.
    scroll->SetVerticalNormalizedPosition(0.0f);
    EXPECT_NEAR(content.AnchoredPosition.y, 900.0f, 1e-3f);

    // A plain tap on a row still clicks it.
    scroll->SetVerticalNormalizedPosition(1.0f);
    Frames(1);
    // With the list back at the top, this is the row's centre.
    UiTest::Tap(Screen({0, 50}));
    EXPECT_EQ(clicks, 1);
}

} // namespace
