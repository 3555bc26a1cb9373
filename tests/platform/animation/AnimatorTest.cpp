// The animator's state machine, blending, events and place in the frame loop, run headless.
#include "platform/animation/Animator.h"

#include "platform/animation/AnimatorTestSupport.h"
#include "platform/core/Log.h"
#include "platform/tween/Tween.h"

#include <algorithm>
#include <functional>

using namespace Engine;
using ZP::Testing::AnimatorTest;

namespace ZP::Testing {
ZP_DEFINE_COMPONENT(EventRecorder, "AnimatorTestEventRecorder", ZP_METHOD(EventRecorder, Hit), ZP_METHOD(EventRecorder, Step))
ZP_DEFINE_COMPONENT(MaterialProbe, "AnimatorTestMaterialProbe")
} // namespace ZP::Testing

namespace {

// Body x = 0 in "a" and 10 in "b"; the trigger "go" fades a -> b over 0.4 s.
constexpr const char* FADE = R"({
    "parameters": {"go": "trigger"},
    "clips": {"a": {"channels": [{"path": "Body", "property": "position.x", "keys": [[0, 0]]}]},
              "b": {"channels": [{"path": "Body", "property": "position.x", "keys": [[0, 10]]}]}},
    "states": {"a": {"clip": "a", "transitions": [{"to": "b", "conditions": [{"param": "go"}], "duration": 0.4}]},
               "b": {"clip": "b"}}})";

// A one-second loop with an event at its start and one with an argument at 0.6 s.
constexpr const char* EVENTS = R"({
    "clips": {"loop": {"length": 1, "wrap": "loop",
                       "events": [{"t": 0, "function": "Hit"}, {"t": 0.6, "function": "Step", "int": 7}]},
              "burst": {"length": 0.125, "wrap": "loop", "events": [{"t": 0.0625, "function": "Hit"}]},
              "once": {"length": 0.5, "events": [{"t": 0.5, "function": "Hit"}]}},
    "states": {"loop": "loop", "burst": "burst", "once": "once"}})";

using Animation = AnimatorTest;

} // namespace

TEST_F(Animation, EachConditionTypeTakesItsTransition)
{
    struct Case {
        const char* Type;
        const char* Condition;
        std::function<void(Animator&)> Miss, Hit;
    };
    const Case cases[] = {
        {"bool", R"({"param": "p"})", [](Animator& a) { a.SetBool("p", false); }, [](Animator& a) { a.SetBool("p", true); }},
        {"bool", R"({"param": "p", "is": false})", [](Animator& a) { a.SetBool("p", true); },
         [](Animator& a) { a.SetBool("p", false); }},
        {"float", R"({"param": "p", "greater": 0.5})", [](Animator& a) { a.SetFloat("p", 0.5f); },
         [](Animator& a) { a.SetFloat("p", 0.51f); }},
        {"float", R"({"param": "p", "less": -1})", [](Animator& a) { a.SetFloat("p", -1.0f); },
         [](Animator& a) { a.SetFloat("p", -1.5f); }},
        {"int", R"({"param": "p", "equals": 3})", [](Animator& a) { a.SetInteger("p", 2); },
         [](Animator& a) { a.SetInteger("p", 3); }},
        {"int", R"({"param": "p", "notEquals": 0})", [](Animator& a) { a.SetInteger("p", 0); },
         [](Animator& a) { a.SetInteger("p", -4); }},
        {"int", R"({"param": "p", "greater": 2})", [](Animator& a) { a.SetInteger("p", 2); },
         [](Animator& a) { a.SetInteger("p", 3); }},
        {"trigger", R"({"param": "p"})", [](Animator& a) { a.ResetTrigger("p"); }, [](Animator& a) { a.SetTrigger("p"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Type) + " " + c.Condition);
        Json controller = Json::parse(R"({"states": {"a": {}, "b": {}}})");
        controller["parameters"] = {{"p", c.Type}};
        controller["states"]["a"]["transitions"] = Json::array({{{"to", "b"}, {"conditions", {Json::parse(c.Condition)}}}});
        Animator& animator = MakeRig(controller);
        c.Miss(animator);
        Frames(3);
        EXPECT_EQ(State(animator), "a");
        c.Hit(animator);
        Frames(1);
        EXPECT_EQ(State(animator), "b");
        Destroy(_rig);
        Frames(1);
    }
}

TEST_F(Animation, ATriggerTakesOneTransitionAndWaitsUntilOneTestsIt)
{
    Animator& animator = MakeRig(R"({
        "parameters": {"go": "trigger", "ready": "bool"},
        "states": {"a": {"transitions": [{"to": "b", "conditions": [{"param": "go"}, {"param": "ready"}]}]},
                   "b": {"transitions": [{"to": "a", "conditions": [{"param": "go"}]}]}}})");
    Frames(1);
    animator.SetTrigger("go");
    Frames(3);
    // Every condition must hold; until then the trigger stays set.
    EXPECT_EQ(State(animator), "a");
    EXPECT_TRUE(animator.GetBool("go"));
    animator.SetBool("ready", true);
    Frames(1);
    EXPECT_EQ(State(animator), "b");
    EXPECT_FALSE(animator.GetBool("go"));
    Frames(5);
    EXPECT_EQ(State(animator), "b") << "the consumed trigger must not carry the state back";
    animator.SetTrigger("go");
    animator.ResetTrigger("go");
    Frames(2);
    EXPECT_EQ(State(animator), "b");
    animator.SetTrigger("go");
    Frames(1);
    EXPECT_EQ(State(animator), "a");
}

TEST_F(Animation, ExitTimeWaitsForItsPointOnceEveryLoopOrFromThereOnWhenClamped)
{
    struct Case {
        const char* Wrap;
        float ReadyAt;    // seconds of play when the bool turns true
        float ExpectedAt; // seconds of play at the pass that changes the state
    };
    // One-second clips with an exit time of 0.5 and a bool condition, stepped by 0.125 s.
    const Case cases[] = {
        {"clamp", 0.25f, 0.5f},  // no earlier than the exit time
        {"clamp", 0.75f, 0.875f}, // a clamped state stays past its exit time: the next pass
        {"loop", 0.25f, 0.5f},
        {"loop", 0.75f, 1.5f}, // a looping state waits for the next pass of the point
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Wrap) + " ready at " + std::to_string(c.ReadyAt));
        Json controller = Json::parse(R"({
            "parameters": {"ready": "bool"},
            "clips": {"a": {"length": 1}},
            "states": {"a": {"clip": "a", "transitions": [{"to": "b", "exitTime": 0.5, "conditions": [{"param": "ready"}]}]},
                       "b": {}}})");
        controller["clips"]["a"]["wrap"] = c.Wrap;
        Animator& animator = MakeRig(controller);
        Frames(1, 0.125f); // the default state's first pass shows its start
        float played = 0;
        while (played < 2.0f && State(animator) == "a") {
            if (played >= c.ReadyAt) animator.SetBool("ready", true);
            Frames(1, 0.125f);
            played += 0.125f;
        }
        EXPECT_EQ(State(animator), "b");
        EXPECT_FLOAT_EQ(played, c.ExpectedAt);
        Destroy(_rig);
        Frames(1);
    }
}

TEST_F(Animation, CrossFadeBlendsByElapsedTimeAndEndsInTheTarget)
{
    Animator& animator = MakeRig(FADE);
    Frames(1, 0.1f);
    animator.SetTrigger("go");
    Frames(1, 0.1f); // the fade starts at weight 0
    EXPECT_TRUE(animator.IsInTransition(0));
    EXPECT_TRUE(animator.GetNextStateInfo(0).IsName("b"));
    EXPECT_NEAR(Body().LocalPosition().x, 0.0f, 1e-4f);
    for (float expected : {2.5f, 5.0f, 7.5f}) {
        Frames(1, 0.1f);
        EXPECT_NEAR(Body().LocalPosition().x, expected, 1e-3f);
        EXPECT_EQ(State(animator), "a");
    }
    Frames(1, 0.1f);
    EXPECT_FALSE(animator.IsInTransition(0));
    EXPECT_EQ(State(animator), "b");
    EXPECT_FLOAT_EQ(Body().LocalPosition().x, 10.0f);

    // A fade asked for by code runs the same way, from the next pass on.
    animator.CrossFade("a", 0.2f);
    Frames(1, 0.1f);
    EXPECT_NEAR(Body().LocalPosition().x, 5.0f, 1e-3f);
    Frames(1, 0.1f);
    EXPECT_EQ(State(animator), "a");
    EXPECT_FLOAT_EQ(Body().LocalPosition().x, 0.0f);
}

TEST_F(Animation, LayersBlendOverTheOnesBelowByWeight)
{
    Animator& animator = MakeRig(R"({
        "layers": [
          {"states": {"pose": {"clip": {"channels": [{"path": "Body", "property": "position.x", "keys": [[0, 2]]}]}}}},
          {"name": "Over", "weight": 0.5,
           "states": {"pose": {"clip": {"channels": [{"path": "Body", "property": "position.x", "keys": [[0, 6]]},
                                                     {"path": "Body/Head", "property": "scale", "keys": [[0, [3, 3, 3]]]}]}}}}]})");
    Frames(1);
    EXPECT_FLOAT_EQ(Body().LocalPosition().x, 4.0f);
    // Only the upper layer animates the head: it blends from the head's rest scale.
    EXPECT_FLOAT_EQ(Head().LocalScale().y, 2.0f);
    ASSERT_EQ(animator.GetLayerIndex("Over"), 1);
    animator.SetLayerWeight(1, 1.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(Body().LocalPosition().x, 6.0f);
    EXPECT_FLOAT_EQ(Head().LocalScale().y, 3.0f);
    animator.SetLayerWeight(1, 0.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(Body().LocalPosition().x, 2.0f);
    EXPECT_FLOAT_EQ(Head().LocalScale().y, 1.0f);
}

TEST_F(Animation, EventsFireOncePerPassOfThePlayhead)
{
    Animator& animator = MakeRig(EVENTS);
    // Entered at 0, then 0.6 jumped over between frames, 1.0 reached by the wrap, and so on.
    Frames(9, 0.25f);
    EXPECT_EQ(Events(), (std::vector<std::string>{"Hit", "Step:7", "Hit", "Step:7", "Hit"}));

    // One frame spanning two loops of a short clip passes its event twice.
    animator.Play("burst", 0, 0.0f);
    Frames(1, 0.25f);
    Events().clear();
    Frames(2, 0.25f);
    EXPECT_EQ(Events().size(), 4u);

    // A clamped clip's end is passed once, however long the state goes on.
    animator.Play("once", 0, 0.0f);
    Events().clear();
    Frames(12, 0.25f);
    EXPECT_EQ(Events(), (std::vector<std::string>{"Hit"}));
}

TEST_F(Animation, PlayStartsAStateFromItsStartOrLetsItGoOn)
{
    Animator& animator = MakeRig(R"({
        "clips": {"a": {"wrap": "loop", "channels": [{"path": "Body", "property": "position.x", "keys": [[0, 0], [1, 10]]}]},
                  "b": {"channels": [{"path": "Body", "property": "position.x", "keys": [[0, 20], [1, 30]]}],
                        "events": [{"t": 0, "function": "Hit"}]}},
        "layers": [{"states": {"a": "a", "b": "b"}},
                   {"name": "Face", "states": {"blank": {}, "wink": {"clip": {"channels": [
                        {"path": "Body/Head", "property": "scale.x", "keys": [[0, 2]]}]}}}}]})");
    Frames(3, 0.25f);
    EXPECT_FLOAT_EQ(Body().LocalPosition().x, 5.0f);

    animator.Play("b", 0, 0.0f);
    Frames(1, 0.25f);
    EXPECT_EQ(State(animator), "b");
    EXPECT_FLOAT_EQ(animator.GetCurrentStateInfo(0).NormalizedTime, 0.0f);
    EXPECT_FLOAT_EQ(Body().LocalPosition().x, 20.0f);
    EXPECT_EQ(Events().size(), 1u);
    Frames(2, 0.25f);
    animator.Play("b"); // already playing: it goes on
    Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(animator.GetCurrentStateInfo(0).NormalizedTime, 0.75f);
    EXPECT_EQ(Events().size(), 1u);
    animator.Play("b", 0, 0.0f);
    Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(Body().LocalPosition().x, 20.0f);
    EXPECT_EQ(Events().size(), 2u);

    // States played one after another in a frame (a warm-up) run only the last one.
    animator.Play("b", 0, 0.0f);
    animator.Play("a", 0, 0.0f);
    Frames(1, 0.25f);
    EXPECT_EQ(State(animator), "a");
    EXPECT_EQ(Events().size(), 2u);

    animator.Play("wink", 1, 0.0f);
    Frames(1);
    EXPECT_TRUE(animator.GetCurrentStateInfo(1).IsName("wink"));
    EXPECT_FLOAT_EQ(Head().LocalScale().x, 2.0f);

    Log::Capture log;
    animator.Play("nope");
    animator.Play("a", 1, 0.0f); // not on that layer
    Frames(1);
    EXPECT_TRUE(log.Contains("no state \"nope\""));
    EXPECT_TRUE(log.Contains("no state \"a\" on layer 1"));
    EXPECT_EQ(State(animator), "a");
    EXPECT_EQ(State(animator, 1), "wink");
}

TEST_F(Animation, ScaledTimeDrivesItAndZeroTimeScaleSpeedOrDisablingHoldsIt)
{
    Animator& animator = MakeRig(R"({
        "clips": {"walk": {"wrap": "loop", "channels": [{"path": "Body", "property": "position.x", "keys": [[0, 0], [1, 10]]}],
                           "events": [{"t": 0.5, "function": "Hit"}]}},
        "states": {"walk": "walk"}})");
    Frames(2, 0.25f);
    EXPECT_FLOAT_EQ(Body().LocalPosition().x, 2.5f);

    Time::SetTimeScale(0.0f);
    Frames(8, 0.25f);
    EXPECT_FLOAT_EQ(Body().LocalPosition().x, 2.5f);
    EXPECT_FLOAT_EQ(animator.GetCurrentStateInfo().NormalizedTime, 0.25f);
    EXPECT_TRUE(Events().empty());
    // A state played while time stands still shows its first pose (an intro frozen at its start).
    animator.Play("walk", 0, 0.0f);
    Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(Body().LocalPosition().x, 0.0f);

    Time::SetTimeScale(2.0f);
    Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(Body().LocalPosition().x, 5.0f);
    EXPECT_EQ(Events().size(), 1u);
    Time::SetTimeScale(1.0f);

    animator.SetSpeed(0.0f);
    Frames(3, 0.25f);
    EXPECT_FLOAT_EQ(Body().LocalPosition().x, 5.0f);
    animator.SetSpeed(0.5f);
    Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(Body().LocalPosition().x, 6.25f);

    // Disabled, it neither moves nor writes; enabled again, it goes on from where it was.
    animator.SetEnabled(false);
    Body().SetLocalPosition({-1, 0, 0});
    Frames(4, 0.25f);
    EXPECT_FLOAT_EQ(Body().LocalPosition().x, -1.0f);
    animator.SetEnabled(true);
    Frames(1, 0.125f);
    EXPECT_FLOAT_EQ(Body().LocalPosition().x, 6.875f);
}

namespace {

// Writes the animated property in Update and reads it in LateUpdate.
class FrameOrderProbe : public Behaviour {
    ZP_COMPONENT(FrameOrderProbe, Behaviour)
public:
    void Update() override { GetTransform().Find("Body")->SetLocalPosition({99, 0, 0}); }
    void LateUpdate() override { SeenInLateUpdate = GetTransform().Find("Body")->LocalPosition().x; }
    float SeenInLateUpdate = -1;
};
ZP_DEFINE_COMPONENT(FrameOrderProbe, "AnimatorTestFrameOrderProbe")

} // namespace

TEST_F(Animation, ThePoseLandsAfterUpdateAndTweensAndBeforeLateUpdate)
{
    MakeRig(FADE);
    auto* probe = _rig->AddComponent<FrameOrderProbe>();
    Tween::MoveLocalX(Body(), 50.0f, 1.0f);
    Frames(2);
    EXPECT_FLOAT_EQ(probe->SeenInLateUpdate, 0.0f);
    EXPECT_FLOAT_EQ(Body().LocalPosition().x, 0.0f);
}

TEST_F(Animation, ChannelsDriveTransformsActiveFlagsAndMaterialProperties)
{
    Log::Capture log;
    Animator& animator = MakeRig(R"({
        "clips": {"show": {"length": 1, "channels": [
            {"path": "Body/Head", "property": "rotation", "keys": [[0, [0, 0, 0]], [1, [0, 90, 0]]]},
            {"path": "Body/Head", "property": "active", "keys": [[0, true], [0.5, false]]},
            {"path": "Body/Head", "material": "Vector2_1385370D", "keys": [[0, [0, 0], "step"], [0.5, [0.25, -0.5]]]},
            {"path": "Body/Head", "material": "_Color", "keys": [[0, "#FF0000"], [1, "#0000FF"]]},
            {"path": "Body", "material": "_Color", "keys": [[0, "#FFFFFF"]]}]},
                  "glow": {"length": 1, "channels": [
            {"path": "Body/Head", "material": "Vector1_F63EEE07", "type": "float", "keys": [[0, 0], [1, 1]]}]}},
        "parameters": {"on": "bool"},
        "states": {"show": {"clip": "show", "transitions": [{"to": "glow", "conditions": [{"param": "on"}], "duration": 1}]},
                   "glow": "glow"}})");
    Probe().Values["Vector1_F63EEE07"] = {0.8f, 0, 0, 0}; // the renderer's own value, read when bound
    Frames(1, 0.25f);
    EXPECT_TRUE(Head().GetGameObject().ActiveSelf());
    EXPECT_EQ(Probe().Values["Vector2_1385370D"], glm::vec4(0.0f));
    EXPECT_EQ(Probe().Values["_Color"], glm::vec4(1, 0, 0, 1));
    Frames(1, 0.25f);
    EXPECT_EQ(Probe().Values["Vector2_1385370D"], glm::vec4(0.0f)) << "a step key holds until the next key";
    EXPECT_NEAR(Head().LocalEulerAngles().y, 22.5f, 1e-3f);
    EXPECT_NEAR(Probe().Values["_Color"].x, 0.75f, 1e-5f);
    Frames(1, 0.25f);
    EXPECT_FALSE(Head().GetGameObject().ActiveSelf());
    EXPECT_EQ(Probe().Values["Vector2_1385370D"], glm::vec4(0.25f, -0.5f, 0, 0));
    // The body has no material target: one log line, the other channels unharmed.
    EXPECT_EQ(std::count_if(log.Lines().begin(), log.Lines().end(),
                            [](const std::string& line) { return line.find("\"Body\" has no renderer") != std::string::npos; }),
              1);

    // Half-way through a one-second fade, the glow at its start (0) meets the renderer's own value.
    animator.SetBool("on", true);
    Frames(3, 0.25f);
    EXPECT_TRUE(animator.IsInTransition());
    EXPECT_NEAR(Probe().Values["Vector1_F63EEE07"].x, 0.5f * 0.8f + 0.5f * 0.5f, 1e-4f);
}

TEST_F(Animation, AnyStateTransitionsInterruptFadesAndDoNotRestartTheirTarget)
{
    Animator& animator = MakeRig(R"({
        "parameters": {"go": "trigger", "dead": "bool"},
        "clips": {"death": {"length": 0.5, "wrap": "loop", "events": [{"t": 0, "function": "Hit"}]}},
        "states": {"a": {"transitions": [{"to": "b", "conditions": [{"param": "go"}], "duration": 1}]},
                   "b": {}, "death": "death"},
        "anyState": [{"to": "death", "conditions": [{"param": "dead"}]}]})");
    Frames(1);
    animator.SetTrigger("go");
    Frames(2);
    ASSERT_TRUE(animator.IsInTransition());
    animator.SetBool("dead", true);
    Frames(1);
    EXPECT_EQ(State(animator), "death");
    EXPECT_FALSE(animator.IsInTransition());
    // The bool stays true, yet the state is entered once and then loops on its own.
    Frames(12, 0.1f);
    EXPECT_EQ(State(animator), "death");
    EXPECT_EQ(Events().size(), 3u); // entered at 0, then loops at 0.5 and 1.0
    EXPECT_NEAR(animator.GetCurrentStateInfo().NormalizedTime, 2.4f, 1e-4f);
}
