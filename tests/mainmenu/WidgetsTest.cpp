// The menu's button widgets pressed through the real input layer and frame loop: the callback
// message reaches its target with the button, one-shot and non-selectable buttons never stay
// active, list items toggle and show their border, exclamation marks come and go one per
// button, and the border is tiled from whole pieces.
#include "platform/ui/UiTestSupport.h"

#include "mainmenu/widgets/ExclamationMarkController.h"
#include "mainmenu/widgets/MenuWidgets.h"
#include "platform/core/Log.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Widgets.h"

#include <cmath>
#include <limits>

namespace {

using namespace ZP;
using Engine::Color;
using Engine::GameObject;

// Hears "ButtonCallback" the way the menu's receivers do.
class PressProbe : public Engine::Behaviour {
    // The probe keeps what arrives and checks nothing itself, so each test decides what the record
    // should hold.
    ZP_COMPONENT(PressProbe, Engine::Behaviour)
public:
    // Buttons in order of arrival. One button appears once per message, so repeated presses of it
    // add repeated entries. The pointers are not owned.
    std::vector<ButtonBase*> Presses;
    void ButtonCallback(ButtonBase* button) { Presses.push_back(button); }
};

ZP_DEFINE_COMPONENT(PressProbe, "WidgetsTestPressProbe", ZP_METHOD(PressProbe, ButtonCallback))

bool Near(Color a, Color b, float tolerance = 0.02f)
{
    // Each channel is compared on its own with a strict less-than, so a difference equal to the
    // tolerance already fails. The default 0.02 is about five steps of an 8-bit channel.
    return std::abs(a.r - b.r) < tolerance && std::abs(a.g - b.g) < tolerance && std::abs(a.b - b.b) < tolerance &&
           std::abs(a.a - b.a) < tolerance;
}

// Gives each test a canvas and a separate receiver object carrying the probe. A widget reports to
// the probe only after the test calls SetCallbackTarget(_receiver), so an empty record can also
// mean that no target was set.
class WidgetsTest : public ZP::Testing::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        _canvas = &MakeCanvas("Menu");
        _receiver = GameObject::Create("Receiver");
        _probe = _receiver->AddComponent<PressProbe>();
    }

    // The screen point at the centre of a widget placed at `position` on the test canvas.
    template <class W>
    W& Place(W& widget, glm::vec2 position)
    {
        // Returns the same widget, so making and placing it fit in one expression. Press, Down and
        // Up take the same canvas coordinates: a widget placed at {-400, 0} is pressed at {-400,
        // 0}.
        widget.RecTrans()->AnchoredPosition = position;
        return widget;
    }

    // A whole tap, for tests that care about the result of a press. Down and Up split it in two
    // where the held state has to be looked at.
    static void Press(glm::vec2 canvasPoint) { Tap(Screen(canvasPoint)); }
    static void Down(glm::vec2 canvasPoint)
    {
        // Finger 0 is used here and in Up, so the two calls form one touch. A Down must be
        // followed by an Up, or the finger stays on the screen.
        Engine::Input::Inject::TouchDown(0, Screen(canvasPoint));
        Frames(1);
    }
    static void Up(glm::vec2 canvasPoint)
    {
        // The frame after the release lets the input layer deliver it, so a test can check the
        // button's state as soon as Up returns.
        Engine::Input::Inject::TouchUp(0, Screen(canvasPoint));
        Frames(1);
    }

    GameObject* _canvas = nullptr;
    GameObject* _receiver = nullptr;
    PressProbe* _probe = nullptr;
};

// The four widgets are spaced so that no tap can land on two of them. The record is checked by
// button and by order, not just by count.
TEST_F(WidgetsTest, APressSendsButtonCallbackWithTheButtonToItsTarget)
{
    auto& go = Place(Mainmenu::MakeButton(*_canvas, "go", {240, 90}, "", std::string(Mainmenu::MENU_PLAY_ARROW)), {-400, 0});
    auto& side = Place(Mainmenu::MakeStrongButton(*_canvas, "side", {240, 90}, ""), {0, 0});
    auto& item = Place(Mainmenu::MakeMenuItem(*_canvas, "item", {300, 160}), {400, 0});
    auto& loose = Place(Mainmenu::MakeButton(*_canvas, "loose", {200, 80}, ""), {0, -250});
    go.SetCallbackTarget(_receiver).SetButtonSound(ButtonSound::goToPlay);
    side.SetCallbackTarget(_receiver);
    item.SetCallbackTarget(_receiver);
    Frames(1);

    Press({-400, 0});
    Press({0, 0});
    Press({400, 0});
    Press({0, -250}); // no target: nobody hears it, nothing breaks
    // Must be an ASSERT: the lines below index three entries and would read past the end of a
    // shorter vector.
    ASSERT_EQ(_probe->Presses.size(), 3u);
    EXPECT_EQ(_probe->Presses[0], &go);
    EXPECT_EQ(_probe->Presses[1], &side);
    EXPECT_EQ(_probe->Presses[2], &item);
    EXPECT_EQ(_probe->Presses[0]->GetButtonSound(), ButtonSound::goToPlay);
    // This button was never given a sound, so the value shown is the default.
    EXPECT_EQ(loose.GetButtonSound(), ButtonSound::select);

    // A press that does not reach the button's rectangle, or lands while it is not
    // interactable, sends nothing.
    Press({-400, 200});
    // The next tap is at the point that worked before, so the unchanged count comes from this flag
    // and not from a miss.
    go.Canv()->Interactable = false;
    Press({-400, 0});
    EXPECT_EQ(_probe->Presses.size(), 3u);

    // The engine button's own press (keyboard Return, the bot) takes the same path.
    side.Btn()->Press();
    // Three taps were heard before; this press by code, with no touch involved, makes the fourth.
    EXPECT_EQ(_probe->Presses.size(), 4u);
}

TEST_F(WidgetsTest, AOneShotButtonSinksWhilePressedFlashesAndNeverStaysActive)
{
    auto& button = Mainmenu::MakeButton(*_canvas, "back", {220, 90}, "", std::string(Mainmenu::MENU_BACK_ARROW));
    Frames(1);
    Engine::UI::RectTransform& wrapper = *button.Wrapper();
    // Read before the touch, because the sink and the hop are both measured from this height.
    const float rest = wrapper.AnchoredPosition.y;

    Down({0, 0});
    RunSeconds(0.2);
    EXPECT_TRUE(button.IsPressed());
    // Exact equality works because the 0.2 seconds of holding outlast the sink, leaving the
    // wrapper at its end value, 8 units down.
    EXPECT_FLOAT_EQ(wrapper.AnchoredPosition.y, rest - 8.0f);
    EXPECT_TRUE(Near(button.BaseImage()->GetColor(), button.PressedColor()));
    EXPECT_TRUE(Near(button.ContentIcon()->GetColor(), button.PressedColor()));

    Up({0, 0});
    // State and animation part here: one frame after the release the button is already inactive,
    // while the hop and the flash checked below still have to play.
    EXPECT_FALSE(button.IsActive);
    EXPECT_FALSE(button.IsPressed());
    RunSeconds(0.15); // the hop is near its top
    EXPECT_GT(wrapper.AnchoredPosition.y, rest + 4.0f);
    EXPECT_FALSE(Near(button.BaseImage()->GetColor(), Color::White())) << "the base flashes the active colour";
    // With the 0.15 seconds above this makes 0.55 since the release, enough for the wrapper to
    // land exactly at rest and the tint to return to white.
    RunSeconds(0.4);
    EXPECT_FALSE(button.IsActive);
    EXPECT_FLOAT_EQ(wrapper.AnchoredPosition.y, rest);
    EXPECT_TRUE(Near(button.BaseImage()->GetColor(), Color::White()));
    EXPECT_TRUE(Near(button.ContentIcon()->GetColor(), Color::White()));

    // Asked to stay active by code, it still does not.
    button.SetState(true, true);
    // Checked with no frame in between, so the refusal happens inside SetState and not in a later
    // update.
    EXPECT_FALSE(button.IsActive);
}

TEST_F(WidgetsTest, AStrongButtonStaysHighlightedOnlyWhenSelectable)
{
    auto& play = Place(Mainmenu::MakeStrongButton(*_canvas, "play", {260, 100}, "", std::string(Mainmenu::MENU_NOTE)), {-300, 0});
    // The trailing false makes this button non-selectable. The one above leaves the argument out
    // and gets the selectable default.
    auto& info = Place(Mainmenu::MakeStrongButton(*_canvas, "info", {260, 100}, "", std::string(Mainmenu::MENU_NOTE), false),
                       {300, 0});
    Frames(1);
    const Color yellow = Mainmenu::MENU_ACTIVE_YELLOW;

    Press({-300, 0});
    RunSeconds(0.5);
    EXPECT_TRUE(play.IsActive);
    // The looks are separate images told apart by alpha: when the button is on, the active image
    // is fully opaque and the pressed one fully clear.
    EXPECT_FLOAT_EQ(play.ActiveImage()->GetColor().a, 1.0f);
    EXPECT_TRUE(Near(play.ContentIcon()->GetColor(), yellow));
    EXPECT_FLOAT_EQ(play.PressedImage()->GetColor().a, 0.0f);
    EXPECT_FLOAT_EQ(play.Wrapper()->AnchoredPosition.y, 0.0f) << "the hop ends where it started";
    Press({-300, 0});
    RunSeconds(0.3);
    EXPECT_FALSE(play.IsActive) << "a second press turns it off";
    EXPECT_FLOAT_EQ(play.ActiveImage()->GetColor().a, 0.0f);
    EXPECT_TRUE(Near(play.ContentIcon()->GetColor(), Color::White()));

    // Not selectable: the pressed look flashes while the finger is down, then all is as before.
    Down({300, 0});
    RunSeconds(0.2);
    // While held, a non-selectable button shows the same kind of pressed image. The difference
    // appears after the release, when both images end at alpha 0.
    EXPECT_FLOAT_EQ(info.PressedImage()->GetColor().a, 1.0f);
    EXPECT_TRUE(Near(info.ContentIcon()->GetColor(), info.PressedColor()));
    Up({300, 0});
    RunSeconds(0.5);
    EXPECT_FALSE(info.IsActive);
    EXPECT_FLOAT_EQ(info.ActiveImage()->GetColor().a, 0.0f);
    EXPECT_FLOAT_EQ(info.PressedImage()->GetColor().a, 0.0f);
    EXPECT_TRUE(Near(info.ContentIcon()->GetColor(), Color::White()));
    info.SetState(true, true);
    EXPECT_FALSE(info.IsActive);
    EXPECT_FLOAT_EQ(info.ActiveImage()->GetColor().a, 0.0f);

    // The instant forms set the end looks at once.
    play.SetState(true, true);
    EXPECT_TRUE(play.IsActive);
    // No time has run since SetState, so the alpha must have been written directly and not by a
    // fade.
    EXPECT_FLOAT_EQ(play.ActiveImage()->GetColor().a, 1.0f);
    EXPECT_TRUE(Near(play.ContentIcon()->GetColor(), yellow));
}

TEST_F(WidgetsTest, AListItemTogglesItsOnImageAndBorder)
{
    auto& item = Mainmenu::MakeMenuItem(*_canvas, "item", {400, 200});
    // The two false arguments make this item non-selectable and leave it without a border, which
    // is why its Border is null below.
    auto& entry = Place(Mainmenu::MakeMenuItem(*_canvas, "entry", {400, 200}, Mainmenu::MENU_ITEM_OFF,
                                               Mainmenu::MENU_ITEM_ON, false, false),
                        {0, -250});
    int entryClicks = 0;
    entry.Btn()->OnClick.AddListener([&] { ++entryClicks; });
    // The target is set on purpose: the empty record at the end then shows that the widget held
    // the message back, not that it had nobody to send to. The other item has no target, so its
    // presses cannot blur the count.
    entry.SetCallbackTarget(_receiver);
    Frames(1);
    GameObject* border = item.Border.Get();
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(border->Name(), "border_container");
    EXPECT_EQ(border->GetTransform().SiblingIndex(), 0);
    EXPECT_FALSE(border->ActiveSelf());
    // The border covers the item's area, so it must let touches through to the button.
    EXPECT_FALSE(item.BorderCanvas()->BlocksRaycasts);
    EXPECT_EQ(entry.Border.Get(), nullptr);

    Down({0, 0});
    RunSeconds(0.35);
    // The off image and the content sink by different amounts, 10 and 14 units, so they are
    // checked apart.
    EXPECT_FLOAT_EQ(item.OffImage()->GetRectTransform()->AnchoredPosition.y, -10.0f);
    EXPECT_FLOAT_EQ(item.Content()->AnchoredPosition.y, -14.0f);
    Up({0, 0});
    EXPECT_TRUE(item.IsActive);
    EXPECT_TRUE(border->ActiveSelf());
    RunSeconds(0.5);
    EXPECT_FLOAT_EQ(item.OnImage()->GetColor().a, 1.0f);
    // The border is switched on at the release but reaches its full scale only after the
    // animation, hence the wait before this check.
    EXPECT_EQ(border->GetTransform().LocalScale(), item.BorderOnScale());
    EXPECT_FLOAT_EQ(item.Content()->AnchoredPosition.y, 0.0f);
    EXPECT_FLOAT_EQ(item.OffImage()->GetRectTransform()->AnchoredPosition.y, 0.0f);

    Press({0, 0});
    EXPECT_FALSE(item.IsActive);
    RunSeconds(0.3);
    EXPECT_FLOAT_EQ(item.OnImage()->GetColor().a, 0.0f);
    // Turning off ends with the border inactive and back at its off scale, ready to grow again at
    // the next selection.
    EXPECT_FALSE(border->ActiveSelf());
    EXPECT_EQ(border->GetTransform().LocalScale(), item.BorderOffScale());

    // Not selectable: the press reaches the engine button's listeners only.
    Press({0, -250});
    EXPECT_EQ(entryClicks, 1);
    EXPECT_FALSE(entry.IsActive);
    EXPECT_TRUE(_probe->Presses.empty());
}

TEST_F(WidgetsTest, ExclamationMarksComeAndGoOnePerButton)
{
    GameObject* mark = Mainmenu::ExclamationMarkTemplate();
    ASSERT_NE(mark, nullptr);
    auto& a = Place(Mainmenu::MakeStrongButton(*_canvas, "a", {200, 80}, ""), {-300, 0});
    auto& b = Place(Mainmenu::MakeButton(*_canvas, "b", {200, 80}, ""), {300, 0});
    a.SetExclamationMarkPosition({0, 0});
    Frames(1);
    // Counts direct children that are active, carry the mark's controller and are not being
    // destroyed. A removed mark whose object is still waiting to be destroyed is therefore left
    // out.
    auto marksOn = [](ButtonBase& button) {
        int count = 0;
        for (int i = 0; i < button.GetGameObject().ChildObjectCount(); ++i) {
            GameObject* child = button.GetGameObject().ChildObject(i);
            if (child->ActiveSelf() && !child->IsDestroying() && child->GetComponent<Titlescreen::ExclamationMarkController>())
                ++count;
        }
        return count;
    };

    // The second call passes no overrides. Had it replaced the first mark, the position checked
    // below would lose its 5 and -3.
    a.AddExclamationMark(mark, 5, -3).AddExclamationMark(mark);
    b.AddExclamationMark(mark);
    EXPECT_EQ(marksOn(a), 1) << "a second mark on the same button is ignored";
    EXPECT_EQ(marksOn(b), 1);
    GameObject* onA = a.ExclamationMark();
    ASSERT_NE(onA, nullptr);
    auto* rect = onA->GetComponent<Engine::UI::RectTransform>();
    EXPECT_EQ(rect->AnchorMin, glm::vec2(0, 1));
    // The anchor is the button's top-left corner, so the right edge lies at x = 200, the button's
    // width. The override 5 makes it 205, and y is just the override -3.
    EXPECT_EQ(rect->AnchoredPosition, glm::vec2(200 + 5, -3)) << "the top-right corner, moved by the overrides";
    EXPECT_EQ(onA->GetTransform().LocalScale(), glm::vec3(0.0f)) << "it grows from nothing";
    RunSeconds(0.3);
    EXPECT_EQ(onA->GetTransform().LocalScale(), glm::vec3(1.0f));

    // The mark pulses between its two alphas.
    auto* image = onA->GetComponent<Engine::UI::Image>();
    // Started at the opposite ends of the alpha range, so the first sample replaces both.
    float low = 1, high = 0;
    for (int i = 0; i < 90; ++i) {
        Frames(1);
        low = std::min(low, image->GetColor().a);
        high = std::max(high, image->GetColor().a);
    }
    EXPECT_LT(low, 0.6f);
    EXPECT_GT(high, 0.95f);

    // Removed at once, or shrunk away; a button without a mark ignores the request.
    a.RemoveExclamationMark(true);
    EXPECT_FALSE(a.HasExclamationMark());
    Frames(1);
    EXPECT_EQ(marksOn(a), 0);
    a.RemoveExclamationMark(false);
    // Taken before the removal, because the button forgets its mark at once while the object lives
    // on to shrink.
    GameObject* onB = b.ExclamationMark();
    b.RemoveExclamationMark(false);
    EXPECT_FALSE(b.HasExclamationMark());
    RunSeconds(0.25);
    // HasExclamationMark is already false here, yet the object is still a child. The two answers
    // differ until the shrinking ends.
    ASSERT_EQ(marksOn(b), 1) << "still shrinking";
    EXPECT_LT(onB->GetTransform().LocalScale().x, 1.0f);
    EXPECT_GT(onB->GetTransform().LocalScale().x, 0.0f);
    RunSeconds(0.35);
    EXPECT_EQ(marksOn(b), 0);

    // Marks come back after removal; a missing template is logged and adds nothing.
    b.AddExclamationMark(mark);
    EXPECT_EQ(marksOn(b), 1);
    Engine::Log::Capture log;
    a.AddExclamationMark(nullptr);
    EXPECT_FALSE(a.HasExclamationMark());
    EXPECT_TRUE(log.Contains("no exclamation-mark template"));
}

TEST_F(WidgetsTest, BorderPiecesAreWholeAndRoundHalvesToEven)
{
    struct Case {
        float Side, Piece;
        int Pieces;
        bool Logged;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Worked cases: 80 / 32 = 2.5 gives 2 and 112 / 32 = 3.5 gives 4, both halves going to the
    // even count, while 70 / 32, about 2.19, gives 2. Zero, negative and NaN inputs fall back to
    // one piece with a log line, and 1e9 / 1 is held at 512.
    for (const Case& c : {Case{96, 32, 3, false}, Case{80, 32, 2, false}, Case{112, 32, 4, false}, Case{70, 32, 2, false},
                          Case{32, 32, 1, false}, Case{48, 32, 2, false}, Case{20, 32, 1, true}, Case{0, 32, 1, true},
                          Case{-40, 32, 1, true}, Case{100, 0, 1, true}, Case{100, -8, 1, true}, Case{100, nan, 1, true},
                          Case{1e9f, 1, 512, true}}) {
        SCOPED_TRACE(testing::Message() << c.Side << " / " << c.Piece);
        // A new capture for each case, so a line logged by an earlier one is not counted again.
        Engine::Log::Capture log;
        EXPECT_EQ(BorderPieceCount(c.Side, c.Piece), c.Pieces);
        EXPECT_EQ(!log.Lines().empty(), c.Logged);
    }

    // On a real item: the edge pieces fill each side exactly between the corners.
    Mainmenu::RegisterMenuPictures();
    const glm::vec2 edge = Engine::UI::Sprites::Find(Mainmenu::MENU_BORDER_EDGE)->Size;
    const glm::vec2 corner = Engine::UI::Sprites::Find(Mainmenu::MENU_BORDER_CORNER)->Size;
    const BorderMargins margins;
    // 2.5 pieces along the top (two, by halves to even) and 3.5 down the sides (four).
    const glm::vec2 size{2.5f * edge.x + 2 * corner.x + 2 * margins.Sides,
                         3.5f * edge.x + 2 * corner.y + margins.Top + margins.Bottom};
    auto& item = Mainmenu::MakeMenuItem(*_canvas, "item", size);
    Frames(1);
    GameObject* border = item.Border.Get();
    ASSERT_NE(border, nullptr);
    auto* rect = border->GetComponent<Engine::UI::RectTransform>();
    EXPECT_EQ(rect->SizeDelta, glm::vec2(size.x - 2 * margins.Sides, size.y - margins.Top - margins.Bottom));
    // Unequal margins shift the centre by half their difference. With a bottom of 14 and a top of
    // 10, for example, the border would sit 2 units higher.
    EXPECT_FLOAT_EQ(rect->AnchoredPosition.y, (margins.Bottom - margins.Top) * 0.5f);
    struct Side {
        const char* Name;
        int Pieces;
        float Length;
    };
    for (const Side& s : {Side{"border_edge_top", 2, 2.5f * edge.x}, Side{"border_edge_bottom", 2, 2.5f * edge.x},
                          Side{"border_edge_left", 4, 3.5f * edge.x}, Side{"border_edge_right", 4, 3.5f * edge.x}}) {
        SCOPED_TRACE(s.Name);
        Engine::Transform* holder = border->GetTransform().Find(s.Name);
        ASSERT_NE(holder, nullptr);
        ASSERT_EQ(holder->ChildCount(), s.Pieces);
        float total = 0;
        // A piece's length is its x size on the left and right sides too, which is why edge.x also
        // measures the height above.
        for (Engine::Transform* piece : holder->Children()) total += piece->GetComponent<Engine::UI::RectTransform>()->SizeDelta.x;
        // The pieces are resized to fill the side: two share 2.5 edge lengths, 1.25 each on
        // average, and four share 3.5, or 0.875. The tolerance allows for float rounding in the
        // sum.
        EXPECT_NEAR(total, s.Length, 1e-3f);
    }
    int corners = 0;
    for (Engine::Transform* child : border->GetTransform().Children())
        if (child->GetGameObject().Name().starts_with("border_corner_")) ++corners;
    EXPECT_EQ(corners, 4);

    // Too small for its border: one piece a side, a log line, no crash.
    Engine::Log::Capture log;
    auto& tiny = Mainmenu::MakeMenuItem(*_canvas, "tiny", {40, 30});
    Frames(1);
    ASSERT_NE(tiny.Border.Get(), nullptr);
    EXPECT_EQ(tiny.Border->GetTransform().Find("border_edge_top")->ChildCount(), 1);
    EXPECT_TRUE(log.Contains("border does not fit"));
    // Selecting the tiny item with animation runs the border's showing code on the smallest layout
    // too. Getting through the half second is the check.
    tiny.SetState(true, false);
    RunSeconds(0.5);
}

TEST_F(WidgetsTest, TheFocusRingShowsWhereTheKeyboardWouldAct)
{
    auto& play = Mainmenu::MakeStrongButton(*_canvas, "play", {260, 100}, "");
    Frames(1);
    Engine::Transform* ring = play.GetTransform().Find("focus_ring");
    // Find returns the ring although it is inactive, so a null here means it was not built.
    ASSERT_NE(ring, nullptr);
    EXPECT_FALSE(ring->GetGameObject().ActiveSelf());
    play.SetFocused(true);
    // No frame runs between the call and the check: SetFocused switches the ring directly.
    EXPECT_TRUE(ring->GetGameObject().ActiveSelf());
    play.SetFocused(false);
    EXPECT_FALSE(ring->GetGameObject().ActiveSelf());
}

TEST_F(WidgetsTest, ACopiedWidgetWorksLikeTheOriginal)
{
    // Templates are copied: the copy's parts and border are its own.
    GameObject* holder = GameObject::Create("Templates");
    // With its holder inactive, the original takes no part in the scene, and the tap below can
    // land only on the copy.
    holder->SetActive(false);
    auto& original = Mainmenu::MakeMenuItem(*holder, "stage_item", {400, 200});
    // Set before copying and never set on the copy, so the message received below shows that the
    // target is carried over.
    original.SetCallbackTarget(_receiver);
    auto* copy = Engine::Instantiate(original, &_canvas->GetTransform());
    ASSERT_NE(copy, nullptr);
    copy->GetGameObject().SetActive(true);
    Frames(1);
    ASSERT_NE(copy->Border.Get(), nullptr);
    // If the copy still referred to the original's border or image, these parent checks would
    // fail, since those objects sit under the other item.
    EXPECT_TRUE(copy->Border->GetTransform().IsChildOf(copy->GetTransform()));
    EXPECT_TRUE(copy->OnImage()->GetTransform().IsChildOf(copy->GetTransform()));
    Press({0, 0});
    ASSERT_EQ(_probe->Presses.size(), 1u);
    // The message must carry the copy itself, not the button it was made from.
    EXPECT_EQ(_probe->Presses[0], copy);
    EXPECT_TRUE(copy->IsActive);
}

} // namespace
