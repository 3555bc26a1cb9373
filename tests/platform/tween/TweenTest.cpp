/*
 * Drives tweens through simulated frames and checks the values they leave on transforms, widgets,
 * colours and callbacks. Ease curves are tested first as plain functions of progress, without a
 * scene. The other tests build objects, start tweens, advance time with RunSeconds or Frames and
 * then compare values, completion callbacks and the count of live tweens. Timing carries much of
 * the meaning: each wait is chosen to land before, on or after a tween's end, so changing a
 * duration or delay means redoing the sums in the waits that follow.
 */
#include "platform/tween/Tween.h"

#include "platform/ui/Widgets.h"
#include "support/EngineTest.h"

#include <cmath>
#include <string>
#include <vector>

using namespace Engine;
using ZP::Testing::EngineTest;

namespace {

// A colour that tweens reach through the interface, as renderers will.
class Tint : public Behaviour, public ITweenColorTarget {
    ZP_COMPONENT(Tint, Behaviour)
public:
    Engine::Color GetColor() const override { return Current; }
    // Writes straight to the public field, so a test can set a starting colour and compare the
    // result without going through a tween.
    void SetColor(Engine::Color color) override { Current = color; }
    Engine::Color Current = Engine::Color::White();
};
ZP_DEFINE_COMPONENT(Tint, "TweenTestTint")

// Not a scene object, so nothing could tell when it goes away.
class LooseColor : public ITweenColorTarget {
public:
    Engine::Color GetColor() const override { return {}; }
    void SetColor(Engine::Color) override {}
};

// Returns a reference into a newly created object, valid only while that object lives. Tests that
// destroy the object must not use it afterwards.
Transform& MakeTransform(const char* name, const glm::vec3& at = glm::vec3(0.0f))
{
    Transform& transform = GameObject::Create(name)->GetTransform();
    transform.SetLocalPosition(at);
    return transform;
}

Tint& MakeTint(const char* name) { return *GameObject::Create(name)->AddComponent<Tint>(); }

using Tweens = EngineTest;

} // namespace

TEST(TweenEases, EachEaseIsItsCurve)
{
    struct Case {
        Ease Curve;
        float AtHalf;
    };
    // Closed forms of the standard curves at t = 0.5.
    const Case cases[] = {
        {Ease::Linear, 0.5f},         {Ease::InQuad, 0.25f},         {Ease::OutQuad, 0.75f},
        {Ease::InCubic, 0.125f},      {Ease::OutCubic, 0.875f},      {Ease::InQuart, 0.0625f},
        {Ease::OutQuart, 0.9375f},    {Ease::InQuint, 0.03125f},     {Ease::OutQuint, 0.96875f},
        {Ease::InSine, 0.292893f},    {Ease::OutSine, 0.707107f},    {Ease::InExpo, 0.03125f},
        {Ease::OutExpo, 0.96875f},    {Ease::InCirc, 0.133975f},     {Ease::OutCirc, 0.866025f},
        {Ease::InBack, -0.0876975f},  {Ease::OutBack, 1.0876975f},   {Ease::InBounce, 0.234375f},
        {Ease::OutBounce, 0.765625f}, {Ease::InOutQuad, 0.5f},       {Ease::InOutCubic, 0.5f},
        {Ease::InOutQuart, 0.5f},     {Ease::InOutQuint, 0.5f},      {Ease::InOutSine, 0.5f},
        {Ease::InOutExpo, 0.5f},      {Ease::InOutCirc, 0.5f},       {Ease::InOutBack, 0.5f},
        {Ease::InOutElastic, 0.5f},   {Ease::InOutBounce, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Curve));
        EXPECT_NEAR(Tween::Evaluate(c.Curve, 0.5f), c.AtHalf, 1e-4f);
        // The ends get a looser tolerance because exponential curves do not quite reach them:
        // 2^(10 * (0 - 1)) is about 0.00098, just inside 0.001.
        EXPECT_NEAR(Tween::Evaluate(c.Curve, 0.0f), 0.0f, 1e-3f);
        EXPECT_NEAR(Tween::Evaluate(c.Curve, 1.0f), 1.0f, 1e-3f);
    }
    // In-out curves are the in curve then the out curve, each over half the time.
    EXPECT_NEAR(Tween::Evaluate(Ease::InOutCubic, 0.25f), 0.0625f, 1e-5f);
    // The second half is 0.5 plus half the out curve. At 0.75 the out curve is at its own
    // midpoint, 0.875, so the result is 0.5 + 0.4375 = 0.9375.
    EXPECT_NEAR(Tween::Evaluate(Ease::InOutCubic, 0.75f), 0.9375f, 1e-5f);
    // Elastic curves spring past their ends; the out curve settles from above and below.
    float outPeak = 0, inDip = 1;
    // Samples only the inside of the curve, 0.01 to 0.99, since the overshoot lies between the
    // ends.
    for (int i = 1; i < 100; ++i) {
        outPeak = std::max(outPeak, Tween::Evaluate(Ease::OutElastic, i / 100.0f));
        inDip = std::min(inDip, Tween::Evaluate(Ease::InElastic, i / 100.0f));
    }
    EXPECT_GT(outPeak, 1.2f);
    EXPECT_LT(inDip, -0.2f);
    // Progress outside [0, 1] is clamped.
    EXPECT_EQ(Tween::Evaluate(Ease::OutQuad, 2.0f), Tween::Evaluate(Ease::OutQuad, 1.0f));
    // NaN compares false with everything, so an ordinary clamp may let it through. It has to count
    // as no progress.
    EXPECT_EQ(Tween::Evaluate(Ease::InQuad, NAN), 0.0f);
}

TEST_F(Tweens, EndOnTheExactEndValueAndCompleteInEndTimeOrder)
{
    // Completions append their names here, so one comparison checks both the order and that each
    // ran exactly once.
    std::vector<std::string> completed;
    Transform& a = MakeTransform("a", {0.1f, 0.2f, 0.3f});
    Transform& b = MakeTransform("b");
    Transform& c = MakeTransform("c");
    Tint& tint = MakeTint("tint");
    tint.Current = {0.2f, 0.4f, 0.6f, 1.0f};
    std::vector<float> values;

    Tween::MoveLocal(a, {1.1f, -2.7f, 3.3f}, 0.3f).SetEase(Ease::OutElastic).OnComplete([&] { completed.push_back("a"); });
    Tween::ScaleY(b, 1.7f, 0.1f).SetEase(Ease::InOutBack).OnComplete([&] { completed.push_back("b"); });
    // OutExpo never reaches 1 on its own, so only the last step can make this exact.
    Tween::MoveLocalX(c, 7.77f, 0.2f).SetEase(Ease::OutExpo).OnComplete([&] { completed.push_back("c"); });
    // Ends in the same frame as c: the earlier-made tween completes first.
    Tween::Alpha(tint, 0.35f, 0.2f).SetEase(Ease::InOutQuad).OnComplete([&] { completed.push_back("tint"); });
    // The tint receives no value here and is just the object the tween is tied to. OutQuart does
    // not overshoot, which is why every value can be required to stay within 3 and 9.5.
    Tween::Value(tint, 3.0f, 9.5f, 0.25f, [&](float v) { values.push_back(v); })
        .SetEase(Ease::OutQuart)
        .OnComplete([&] { completed.push_back("value"); });
    // Created last but ends first within the frame: end times decide, not creation order.
    Tween::RotateAround(c, {0, 0, 1}, -100.0f, 0.09f).OnComplete([&] { completed.push_back("turn"); });

    RunSeconds(0.5);

    // By end time: turn 0.09, b 0.1, c and tint 0.2, value 0.25, a 0.3.
    EXPECT_EQ(completed, (std::vector<std::string>{"turn", "b", "c", "tint", "value", "a"}));
    // Exact equality is intended here and below: the last step must store the requested end value,
    // not a result rounded by the curve's arithmetic.
    EXPECT_EQ(a.LocalPosition(), glm::vec3(1.1f, -2.7f, 3.3f));
    EXPECT_EQ(b.LocalScale(), glm::vec3(1.0f, 1.7f, 1.0f));
    EXPECT_EQ(c.LocalPosition(), glm::vec3(7.77f, 0.0f, 0.0f));
    EXPECT_EQ(tint.Current, (Engine::Color{0.2f, 0.4f, 0.6f, 0.35f}));
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.back(), 9.5f);
    for (float v : values) EXPECT_TRUE(v >= 3.0f && v <= 9.5f) << v;
    glm::quat turned = glm::angleAxis(glm::radians(-100.0f), glm::vec3(0, 0, 1));
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_NEAR(std::abs(glm::dot(c.LocalRotation(), turned)), 1.0f, 1e-6f);
    EXPECT_EQ(Tween::Count(), 0u);
}

TEST_F(Tweens, WorldMovesAndRotationsUnderAParent)
{
    // Offset, scale and turn all differ from identity, so a world target written as a local one
    // would miss. World (1, 2, 3) less the parent's position is (-4, 2, 3); turned back 90 degrees
    // it is (2, 4, 3), and halved it is local (1, 2, 1.5).
    Transform& parent = MakeTransform("parent", {5, 0, 0});
    parent.SetLocalScale(glm::vec3(2.0f));
    parent.SetLocalEulerAngles({0, 0, 90});
    Transform& child = MakeTransform("child");
    child.SetParent(&parent, false);
    glm::quat facing = EulerDegreesToQuat({0, 45, 0});

    Tween::Move(child, {1, 2, 3}, 0.2f).SetEase(Ease::InOutSine);
    Tween::Rotate(child, facing, 0.2f);
    RunSeconds(0.1);
    // Halfway through, the child must still be well short of the target, which rules out a jump
    // straight to the end.
    EXPECT_GT(glm::length(child.Position() - glm::vec3(1, 2, 3)), 0.5f);
    RunSeconds(0.1);

    EXPECT_NEAR(glm::length(child.Position() - glm::vec3(1, 2, 3)), 0.0f, 1e-5f);
    EXPECT_NEAR(std::abs(glm::dot(child.Rotation(), facing)), 1.0f, 1e-5f);
}

TEST_F(Tweens, InterfaceWidgetsTweenThroughTheirOwnFields)
{
    GameObject* panel = GameObject::Create("panel");
    auto* rect = panel->AddComponent<UI::RectTransform>();
    auto* image = panel->AddComponent<UI::Image>();
    // The x of 30 is there to be preserved, as only y is tweened. The colour channels of the image
    // below play the same part in its fade.
    rect->AnchoredPosition = {30, 59};
    image->SetColor({1.0f, 0.5f, 0.25f, 0.0f});

    Tween::MoveAnchoredY(*rect, 84, 0.5f).SetEase(Ease::OutQuint);
    Tween::Size(*rect, {40, 2}, 0.5f);
    Tween::Alpha(*image, 1.0f, 0.5f).SetEase(Ease::OutQuint);
    RunSeconds(0.5);

    EXPECT_EQ(rect->AnchoredPosition, glm::vec2(30, 84));
    EXPECT_EQ(rect->SizeDelta, glm::vec2(40, 2));
    EXPECT_EQ(image->GetColor(), (Engine::Color{1.0f, 0.5f, 0.25f, 1.0f}));
}

TEST_F(Tweens, ANewTweenOnTheSamePropertyReplacesTheOldWithoutItsCompletion)
{
    Transform& t = MakeTransform("t");
    int firstDone = 0, secondDone = 0;
    // This tween drives x alone and the next drives the whole position. Sharing one axis is enough
    // for the newer to replace the older.
    TweenHandle first = Tween::MoveLocalX(t, 10, 1.0f).OnComplete([&] { ++firstDone; });
    RunSeconds(0.25);
    Tween::MoveLocal(t, {-5, 4, 0}, 0.5f).OnComplete([&] { ++secondDone; });
    // Gives the new tween a frame to start before the old handle is checked.
    Frames(1);
    EXPECT_FALSE(Tween::IsTweening(first));
    // The replaced tween had 0.75 s left, so its completion would have shown within this wait.
    RunSeconds(1.5);
    EXPECT_EQ(firstDone, 0);
    EXPECT_EQ(secondDone, 1);
    EXPECT_EQ(t.LocalPosition(), glm::vec3(-5, 4, 0));

    // Different axes of one property run side by side.
    Transform& u = MakeTransform("u");
    Tween::MoveLocalX(u, 3, 0.2f);
    Tween::MoveLocalY(u, 4, 0.2f);
    RunSeconds(0.2);
    EXPECT_EQ(u.LocalPosition(), glm::vec3(3, 4, 0));

    // A colour tween takes the alpha over from a running fade.
    Tint& tint = MakeTint("tint");
    bool fadeDone = false;
    Tween::Alpha(tint, 0.0f, 1.0f).OnComplete([&] { fadeDone = true; });
    RunSeconds(0.1);
    Tween::Color(tint, Engine::Color::Red(), 0.2f);
    // The fade had 0.9 s to go. Had it survived, it would have ended in this wait and driven alpha
    // to 0.
    RunSeconds(1.0);
    EXPECT_FALSE(fadeDone);
    EXPECT_EQ(tint.Current, Engine::Color::Red());

    // A delayed tween takes over only when it starts, so a grow-then-shrink pair plays whole.
    bool grew = false;
    Tween::Scale(t, 1.8f, 0.25f).SetEase(Ease::OutQuad).OnComplete([&] { grew = true; });
    // The delay equals the first tween's duration, so one ends at the moment the other starts. The
    // growth must still reach exactly 1.8 and complete before the shrink takes over.
    Tween::Scale(t, 1.0f, 0.15f).SetEase(Ease::InQuad).SetDelay(0.25f);
    RunSeconds(0.25);
    EXPECT_EQ(t.LocalScale(), glm::vec3(1.8f));
    RunSeconds(0.15);
    EXPECT_TRUE(grew);
    EXPECT_EQ(t.LocalScale(), glm::vec3(1.0f));
}

TEST_F(Tweens, CancelByHandleTargetPropertyOrAll)
{
    Transform& a = MakeTransform("a");
    // Sits on the same object as the transform, so cancelling through the object has to reach
    // tweens on both components.
    Tint& aTint = *a.GetGameObject().AddComponent<Tint>();
    Transform& b = MakeTransform("b");
    int completions = 0;
    // Shared by all the tweens below: cancelling must never run a completion, so this has to stay
    // at 0.
    auto count = [&] { ++completions; };

    TweenHandle moveA = Tween::MoveLocalX(a, 1, 1.0f).OnComplete(count);
    TweenHandle scaleA = Tween::ScaleX(a, 2, 1.0f).OnComplete(count);
    TweenHandle fadeA = Tween::Alpha(aTint, 0, 1.0f).OnComplete(count);
    TweenHandle moveB = Tween::Move(b, {1, 1, 1}, 1.0f).OnComplete(count);
    TweenHandle call = Tween::DelayedCall(1.0f, count);
    RunSeconds(0.2);

    Tween::Cancel(moveA);
    // Records where the cancel left the object. The later comparison shows that it neither snapped
    // to the end nor went back to the start.
    float stoppedAt = a.LocalPosition().x;
    EXPECT_FALSE(Tween::IsTweening(moveA));
    EXPECT_TRUE(Tween::IsTweening(scaleA));

    // Through the GameObject, filtered to one property: the fade on its component goes.
    Tween::Cancel(a.GetGameObject(), TweenProperty::Alpha);
    EXPECT_FALSE(Tween::IsTweening(fadeA));
    // The move and the fade are already cancelled, so the scale tween alone keeps the object
    // counted as tweening.
    EXPECT_TRUE(Tween::IsTweening(a.GetGameObject()));

    Tween::Cancel(a.GetGameObject());
    EXPECT_FALSE(Tween::IsTweening(scaleA));
    EXPECT_TRUE(Tween::IsTweening(moveB));
    Tween::Cancel(TweenHandle{}); // nothing to cancel

    Tween::CancelAll();
    EXPECT_FALSE(Tween::IsTweening(moveB));
    // A delayed call is held and cancelled like a tween, though it has no target to cancel it
    // through.
    EXPECT_FALSE(Tween::IsTweening(call));
    EXPECT_EQ(Tween::Count(), 0u);

    RunSeconds(2.0);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(a.LocalPosition().x, stoppedAt);

    // The world being cleared takes every tween with it.
    Tween::DelayedCall(0.1f, count);
    Runtime::Get().Reset();
    EXPECT_EQ(Tween::Count(), 0u);
    RunSeconds(0.5);
    EXPECT_EQ(completions, 0);
}

TEST_F(Tweens, ADestroyedTargetStopsItsTweensSilently)
{
    int completions = 0;
    auto count = [&] { ++completions; };
    Transform& doomed = MakeTransform("doomed");
    Transform& child = MakeTransform("child");
    // The child is never destroyed by name. Its tween must stop because its parent goes.
    child.SetParent(&doomed, false);
    Tween::MoveLocalX(doomed, 5, 1.0f).OnComplete(count);
    Tween::Scale(child, 3, 1.0f).OnComplete(count);

    // Only a component goes: its own tweens stop, the object's transform keeps moving.
    Transform& survivor = MakeTransform("survivor");
    Tint& tint = *survivor.GetGameObject().AddComponent<Tint>();
    int updatesAfterDestroy = 0;
    bool tintGone = false;
    Tween::Alpha(tint, 0, 1.0f).OnComplete(count);
    // Adds 1 only for updates that arrive after the tint is destroyed, so the normal ones before
    // that do not count.
    Tween::Value(tint, 0.0f, 1.0f, 1.0f, [&](float) { updatesAfterDestroy += tintGone ? 1 : 0; }).OnComplete(count);
    bool survivorDone = false;
    Tween::MoveLocalY(survivor, 2, 1.0f).OnComplete([&] { survivorDone = true; });

    Transform& immediate = MakeTransform("immediate");
    Tween::MoveLocalZ(immediate, 1, 1.0f).OnComplete(count);

    RunSeconds(0.3);
    Destroy(doomed.GetGameObject());
    Destroy(tint);
    // Set before any further frame runs, so even one late update in the next frame would be
    // caught.
    tintGone = true;
    Runtime::Get().DestroyImmediate(&immediate.GetGameObject());
    // With the 0.3 s already run this passes every 1 s duration, so any tween still alive would
    // have completed.
    RunSeconds(1.0);

    EXPECT_EQ(completions, 0);
    EXPECT_EQ(updatesAfterDestroy, 0);
    EXPECT_TRUE(survivorDone);
    EXPECT_EQ(survivor.LocalPosition().y, 2.0f);
    EXPECT_EQ(Tween::Count(), 0u);
}

TEST_F(Tweens, ZeroTimeScaleHoldsScaledTweensButNotUnscaledOnes)
{
    Transform& scaled = MakeTransform("scaled");
    Transform& unscaled = MakeTransform("unscaled");
    bool called = false, unscaledDone = false;
    Tween::MoveLocalX(scaled, 1, 0.5f);
    Tween::MoveLocalX(unscaled, 1, 0.5f).SetUnscaledTime().OnComplete([&] { unscaledDone = true; });
    Tween::DelayedCall(0.2f, [&] { called = true; });
    // Uses up 0.1 s of the 0.5 s move and of the 0.2 s call, so both are caught partway when time
    // stops.
    RunSeconds(0.1);

    Time::SetTimeScale(0.0f);
    float heldAt = scaled.LocalPosition().x;
    RunSeconds(1.0);
    EXPECT_EQ(scaled.LocalPosition().x, heldAt);
    EXPECT_FALSE(called);
    // The unscaled tween had 0.4 s left and finished within the second during which scaled time
    // stood still.
    EXPECT_TRUE(unscaledDone);
    EXPECT_EQ(unscaled.LocalPosition().x, 1.0f);

    Time::SetTimeScale(1.0f);
    // Held tweens resume where they stopped: 0.1 + 0.4 gives the move its full 0.5 s, and the call
    // needed just 0.1 s more.
    RunSeconds(0.4);
    EXPECT_TRUE(called);
    EXPECT_EQ(scaled.LocalPosition().x, 1.0f);
}

TEST_F(Tweens, ADelayHoldsTheTweenWhichStartsFromTheValueAtItsStart)
{
    Transform& t = MakeTransform("t");
    TweenHandle move = Tween::MoveLocalX(t, 10, 1.0f).SetDelay(0.5f);
    RunSeconds(0.25);
    EXPECT_EQ(t.LocalPosition().x, 0.0f);
    // A tween still waiting out its delay already counts as tweening.
    EXPECT_TRUE(Tween::IsTweening(move));
    t.SetLocalPosition({4, 0, 0}); // placed during the delay
    RunSeconds(0.75);
    // One second in, the 0.5 s delay is over and the move is half done. From 4 to 10 that is 7;
    // had the start been read at creation, 0 to 10 would give 5. The tolerance allows for frame
    // steps.
    EXPECT_NEAR(t.LocalPosition().x, 7.0f, 0.2f);
    RunSeconds(0.5);
    EXPECT_EQ(t.LocalPosition().x, 10.0f);

    // An explicit start value is used instead, from the tween's start on.
    Tint& tint = MakeTint("tint");
    tint.Current.a = 0.5f;
    Tween::Alpha(tint, 1.0f, 0.4f).SetFrom(0.0f).SetDelay(0.2f);
    RunSeconds(0.1);
    EXPECT_EQ(tint.Current.a, 0.5f);
    // Now 0.25 s in, so the fade has run for 0.05 of its 0.4 s and alpha is near 0.125. Starting
    // from the current 0.5 it could not be below 0.25.
    RunSeconds(0.15);
    EXPECT_LT(tint.Current.a, 0.25f);

    int calls = 0;
    Tween::DelayedCall(0.3f, [&] { ++calls; });
    RunSeconds(0.25);
    EXPECT_EQ(calls, 0);
    RunSeconds(0.1);
    EXPECT_EQ(calls, 1);
    RunSeconds(1.0);
    EXPECT_EQ(calls, 1);
}

TEST_F(Tweens, CallbacksMayStartAndCancelTweens)
{
    Transform& t = MakeTransform("t");
    bool chainDone = false, cancelledDone = false;
    // Declared before the tween whose callback captures it by reference, and filled in afterwards.
    // The callback reads it only once frames run.
    TweenHandle sameFrame;
    Tween::ScaleX(t, 2, 0.2f).OnComplete([&] {
        // Starts from where the finished tween left the scale.
        Tween::ScaleX(t, 0.5f, 0.2f).OnComplete([&] { chainDone = true; });
        // Both tweens end at 0.2 s, but the scale was created first and so completes first. That
        // lets it cancel the move before the move's own completion runs.
        Tween::Cancel(sameFrame);
    });
    sameFrame = Tween::MoveLocalY(t, 5, 0.2f).OnComplete([&] { cancelledDone = true; });
    int updates = 0;
    TweenHandle selfCancelling;
    // The handle is captured by reference because it gets its value only after the callback has
    // been built. The tween then removes itself during its first update, so updates must stay at
    // 1.
    selfCancelling = Tween::Value(t, 0.0f, 1.0f, 1.0f, [](float) {}).OnUpdate([&] {
        ++updates;
        Tween::Cancel(selfCancelling);
    });

    RunSeconds(0.2);
    // The chained tween was created in this same frame and must not have moved the scale yet.
    EXPECT_EQ(t.LocalScale().x, 2.0f);
    EXPECT_FALSE(cancelledDone);
    // Halfway from 2 to 0.5 is 1.25, which the two bounds below enclose loosely.
    RunSeconds(0.1);
    EXPECT_GT(t.LocalScale().x, 0.5f);
    EXPECT_LT(t.LocalScale().x, 2.0f);
    RunSeconds(0.1);
    EXPECT_TRUE(chainDone);
    EXPECT_EQ(t.LocalScale().x, 0.5f);
    EXPECT_EQ(updates, 1);

    // Clearing everything from inside a completion, with other tweens mid-flight.
    int later = 0;
    Tween::DelayedCall(0.1f, [] { Tween::CancelAll(); });
    // Due at the same time as the clearing call but created after it, so it is still pending when
    // everything is cancelled and must not run.
    Tween::DelayedCall(0.1f, [&] { ++later; });
    Tween::MoveLocalX(t, 9, 1.0f).OnComplete([&] { ++later; });
    RunSeconds(1.5);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(Tween::Count(), 0u);
}

TEST_F(Tweens, LoopsRestartOrPingPong)
{
    Tint& tint = MakeTint("tint");
    int blinks = 0;
    // One ping-pong loop is the way there and back, so two loops take 4 * 0.25 = 1 second, not
    // 0.5.
    Tween::Alpha(tint, 0.0f, 0.25f).SetLoops(2, LoopType::PingPong).OnComplete([&] { ++blinks; });
    Transform& t = MakeTransform("t");
    Tween::MoveLocalX(t, 1, 0.2f).SetLoops(3).OnComplete([&] { ++blinks; });
    Transform& forever = MakeTransform("forever");
    // A loop count of -1 repeats without end.
    TweenHandle pulse = Tween::ScaleY(forever, 2, 0.1f).SetLoops(-1, LoopType::PingPong);

    RunSeconds(0.25);
    EXPECT_NEAR(tint.Current.a, 0.0f, 1e-4f);
    EXPECT_NEAR(t.LocalPosition().x, 0.25f, 1e-3f); // a quarter into its second cycle
    RunSeconds(0.25);
    EXPECT_NEAR(tint.Current.a, 1.0f, 1e-4f);
    // At 0.5 s the tint has made one of its two round trips, and the move is 0.1 s short of its 3
    // * 0.2 = 0.6 s.
    EXPECT_EQ(blinks, 0);
    RunSeconds(0.5);
    EXPECT_EQ(blinks, 2);
    EXPECT_EQ(tint.Current.a, 1.0f); // a ping-pong ends where it began
    EXPECT_EQ(t.LocalPosition().x, 1.0f);

    RunSeconds(5.0);
    EXPECT_TRUE(Tween::IsTweening(pulse));
    // The phase after so many cycles is left open. Only staying between the start and end scale is
    // required.
    EXPECT_GE(forever.LocalScale().y, 1.0f);
    EXPECT_LE(forever.LocalScale().y, 2.0f);
}

TEST_F(Tweens, BadInputIsLoggedAndFallsBack)
{
    Log::Capture log;
    Transform& t = MakeTransform("t");
    bool done = false;
    // Both values are reported and then treated as zero, so the tween jumps to its end and
    // completes on the next frame.
    Tween::MoveLocalX(t, 3, -1.0f).SetDelay(NAN).OnComplete([&] { done = true; });
    EXPECT_TRUE(log.Contains("duration"));
    EXPECT_TRUE(log.Contains("delay"));
    Frames(1);
    EXPECT_TRUE(done);
    EXPECT_EQ(t.LocalPosition().x, 3.0f);

    LooseColor loose;
    // A refused tween gives an empty handle. This target has no scene object behind it, so its
    // lifetime could not be followed.
    EXPECT_FALSE(Tween::Color(loose, Engine::Color::Red(), 1.0f).Handle());
    // A zero vector has no direction to rotate around.
    EXPECT_FALSE(Tween::RotateAround(t, glm::vec3(0.0f), 90, 1.0f).Handle());
    // Drops the earlier messages so that the "loop" match below can come only from SetLoops(0),
    // which falls back to playing once.
    log.Clear();
    int plays = 0;
    Tween::ScaleX(t, 2, 0.1f).SetLoops(0).OnComplete([&] { ++plays; });
    EXPECT_TRUE(log.Contains("loop"));

    // Aimed at an object already on its way out: nothing starts.
    Transform& leaving = MakeTransform("leaving");
    Destroy(leaving.GetGameObject());
    // Setters must remain callable on a refused tween, so callers can chain them without checking
    // first.
    EXPECT_FALSE(Tween::MoveX(leaving, 1, 1.0f).SetEase(Ease::OutBack).Handle());

    RunSeconds(0.5);
    EXPECT_EQ(plays, 1);
    EXPECT_EQ(t.LocalScale().x, 2.0f);
}
