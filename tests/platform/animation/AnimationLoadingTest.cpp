// Reading controllers and clips: files by path, inline documents, key interpolation, copies,
// and malformed input that must be named and left out.
#include "platform/animation/Animator.h"

#include "platform/animation/AnimationJson.h"
#include "platform/animation/AnimatorTestSupport.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"

#include <functional>

using namespace Engine;
using ZP::Testing::AnimatorTest;

namespace {

using AnimationLoading = AnimatorTest;

// The issues collector lives only for this call, so callers judge the clip by its contents and not
// by what was reported.
std::shared_ptr<AnimationClip> ClipFrom(const char* text)
{
    AnimationJson::Issues issues("test");
    return AnimationClip::Parse(Json::parse(text), "clip", issues, "");
}

// A valid controller that each malformed case breaks in one place.
constexpr const char* BASE = R"({
    "parameters": {"go": "trigger"},
    "clips": {"a": {"channels": [{"path": "Body", "property": "position.x", "keys": [[0, 1], [1, 1]]},
                                 {"path": "Body/Head", "property": "scale", "keys": [[0, [2, 2, 2]]]}],
                    "events": [{"t": 0, "function": "Hit"}]}},
    "states": {"a": {"clip": "a", "transitions": [{"to": "b", "conditions": [{"param": "go"}]}]}, "b": {}}})";

} // namespace

// Between the keys (0, 0) and (1, 10), a quarter of the way gives 10 × 0.25 = 2.5 for linear, 10 ×
// 2 × 0.25² = 1.25 for ease and 10 × (1 − 0.75²) = 4.375 for OutQuad. A step stays at 0.
TEST(AnimationClips, KeysInterpolateAsTheirKindSays)
{
    struct Case {
        const char* Interpolation;
        float AtQuarter;
    };
    const Case cases[] = {{"linear", 2.5f}, {"step", 0.0f}, {"ease", 1.25f}, {"OutQuad", 4.375f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Interpolation);
        // The keys are written latest first, so the clip must order them by time before sampling.
        // The interpolation name sits on the key at 0 and governs the stretch from there to the
        // next key.
        auto clip = ClipFrom(
            (std::string(R"({"channels": [{"property": "position.y", "keys": [[1, 10], [0, 0, ")") + c.Interpolation + "\"]]}]}")
                .c_str());
        ASSERT_EQ(clip->Channels.size(), 1u);
        EXPECT_NEAR(clip->Channels[0].Sample(0.25f).y, c.AtQuarter, 1e-5f);
        // Times outside the keys hold the nearest end value instead of extrapolating.
        EXPECT_FLOAT_EQ(clip->Channels[0].Sample(-1.0f).y, 0.0f);
        EXPECT_FLOAT_EQ(clip->Channels[0].Sample(5.0f).y, 10.0f);
    }
    auto looping = ClipFrom(R"({"length": 2, "wrap": "loop"})");
    auto clamped = ClipFrom(R"({"events": [{"t": 1.5, "function": "Hit"}]})");
    // With a length of 2, 5.5 wraps to 5.5 − 4 = 1.5. A negative time wraps upwards, −0.5 + 2 =
    // 1.5, so a plain remainder that keeps the sign would fail here.
    EXPECT_FLOAT_EQ(looping->LocalTime(5.5), 1.5f);
    EXPECT_FLOAT_EQ(looping->LocalTime(-0.5), 1.5f);
    EXPECT_FLOAT_EQ(clamped->Length, 1.5f) << "the length defaults to the last key or event";
    EXPECT_FLOAT_EQ(clamped->LocalTime(5.5), 1.5f);
}

TEST_F(AnimationLoading, MalformedPartsAreNamedAndLeftOutWhileTheRestLoads)
{
    struct Case {
        const char* Name;
        // Changes one spot in a parsed copy of BASE, leaving the rest valid.
        std::function<void(Json&)> Break;
        const char* Logged; // after "animations/Broken/<name>.json: "
        std::function<void(AnimationLoading&, Animator&)> Check;
    };
    // Used where the damage must not disturb the pose. In "bad_key" the first key, worth 1,
    // survives and is enough to hold Body at x = 1.
    auto playsClipA = [](AnimationLoading& t, Animator&) {
        EXPECT_FLOAT_EQ(t.Body().LocalPosition().x, 1.0f);
        EXPECT_FLOAT_EQ(t.Head().LocalScale().x, 2.0f);
    };
    // BASE would move to "b" on this trigger. Staying in "a" shows that the transition was dropped
    // whole, not kept with its bad condition removed.
    auto staysInA = [](AnimationLoading&, Animator& animator) {
        animator.SetTrigger("go");
        Frames(2);
        EXPECT_EQ(State(animator), "a");
    };
    const Case cases[] = {
        {"bad_target", [](Json& d) { d["states"]["a"]["transitions"][0]["to"] = "nowhere"; },
         "states.a.transitions[0]: field 'to': no state \"nowhere\"", staysInA},
        // A bad condition drops the transition; it is never loosened into one that always fires.
        {"bad_param", [](Json& d) { d["states"]["a"]["transitions"][0]["conditions"][0]["param"] = "ghost"; },
         "states.a.transitions[0].conditions[0]: field 'param'", staysInA},
        {"bad_test", [](Json& d) { d["states"]["a"]["transitions"][0]["conditions"][0]["greater"] = 1; },
         "states.a.transitions[0].conditions[0]: field 'greater'", staysInA},
        {"bad_property", [](Json& d) { d["clips"]["a"]["channels"][0]["property"] = "colour"; },
         "clips.a.channels[0]: field 'property'",
         [](AnimationLoading& t, Animator&) {
             // Only the faulty channel is lost: Body stays at its rest position while the head
             // channel of the same clip still applies.
             EXPECT_FLOAT_EQ(t.Body().LocalPosition().x, 0.0f);
             EXPECT_FLOAT_EQ(t.Head().LocalScale().x, 2.0f);
         }},
        {"bad_key", [](Json& d) { d["clips"]["a"]["channels"][0]["keys"][1] = Json::array({1, "x"}); },
         "clips.a.channels[0].keys[1]: field 'v'", playsClipA},
        {"bad_event", [](Json& d) { d["clips"]["a"]["events"][0].erase("function"); },
         "clips.a.events[0]: field 'function'",
         [](AnimationLoading& t, Animator&) { EXPECT_TRUE(t.Events().empty()); }},
        {"missing_clip", [](Json& d) { d["states"]["a"]["clip"] = "Nowhere/run"; },
         "states.a: field 'clip': no clip \"Nowhere/run\"",
         [](AnimationLoading& t, Animator& animator) {
             // A state whose clip cannot be found poses nothing, but it still exists and its
             // transitions still work, as the trigger below shows.
             EXPECT_FLOAT_EQ(t.Body().LocalPosition().x, 0.0f);
             animator.SetTrigger("go");
             Frames(1);
             EXPECT_EQ(State(animator), "b");
         }},
        {"misspelt", [](Json& d) { d["states"]["a"]["transitons"] = Json::array(); },
         "states.a: field 'transitons': unknown field", playsClipA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Parsed anew for each case, so that one case's damage does not carry into the next.
        Json document = Json::parse(BASE);
        c.Break(document);
        WriteFile(std::string("Broken/") + c.Name, document.dump());
        // Capturing starts before the rig is built, because the faults are reported while its
        // controller loads.
        Log::Capture log;
        Animator& animator = MakeRig(std::string("Broken/") + c.Name);
        Frames(1);
        EXPECT_TRUE(log.Contains(std::string("animations/Broken/") + c.Name + ".json: " + c.Logged));
        ASSERT_NE(animator.Controller(), nullptr);
        c.Check(*this, animator);
        // The rig goes, and a frame runs, before the next case builds its own.
        Destroy(_rig);
        Frames(1);
    }
}

TEST_F(AnimationLoading, UnreadableControllersLeaveTheObjectWithAStillAnimator)
{
    WriteFile("Broken/syntax", "{\"states\": {\"a\": ");
    struct Case {
        // Takes the forms a rig may give: a string is a path to a controller file, an object is
        // the controller itself, and the number 5 is neither. Faults in a file are logged under
        // that file's name, faults in an inline controller under the rig and its object.
        Json Controller;
        const char* Logged;
    };
    const Case cases[] = {
        {"Broken/syntax", "animations/Broken/syntax.json: not valid JSON"},
        {"Nowhere/at_all", "animator controller \"Nowhere/at_all\" does not exist"},
        {5, "rig.json: Rig Animator: field 'controller'"},
        {Json::parse(R"({"states": {"a": {"speed": "fast"}}})"), "rig.json: Rig Animator: controller: states.a: field 'speed'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Logged);
        Log::Capture log;
        Animator& animator = MakeRig(c.Controller);
        Frames(2);
        EXPECT_TRUE(log.Contains(c.Logged));
        // The animator's failure must not stop the rest of the rig from being built.
        EXPECT_NE(_rig->GetTransform().Find("Body/Head"), nullptr);
        // Asking for the current state must give an answer even when no controller could be
        // loaded.
        EXPECT_FALSE(animator.GetCurrentStateInfo().IsName("b"));
        animator.SetBool("anything", true); // logged, not fatal
        Destroy(_rig);
        Frames(1);
    }
}

TEST_F(AnimationLoading, UnknownParametersAreLoggedOncePerName)
{
    Animator& animator = MakeRig(BASE);
    // Starts after the rig is built, so the exact line count below covers only the parameter
    // calls.
    Log::Capture log;
    for (int i = 0; i < 3; ++i) {
        animator.SetFloat("speedy", 1.0f);
        animator.SetInteger("go", 1);
        Frames(1);
    }
    // Six bad calls give two lines, one for "speedy", which does not exist, and one for "go",
    // which is a trigger and not an integer.
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_TRUE(log.Contains("no parameter 'speedy'"));
    EXPECT_TRUE(log.Contains("parameter 'go' has another type"));
    // The mistyped SetInteger must not set the trigger, or the state would have moved to "b".
    EXPECT_EQ(State(animator), "a");
}

TEST_F(AnimationLoading, ClipFilesAreSharedAndCopiesRunTheirOwnStates)
{
    WriteFile("Shared/raise", R"({"channels": [{"path": "Body", "property": "position.x", "keys": [[0, 10]]}]})");
    WriteFile("Rigs/two", R"({"parameters": {"go": "trigger"},
        "states": {"a": {"clip": {"channels": [{"path": "Body", "property": "position.x", "keys": [[0, 0]]}]},
                         "transitions": [{"to": "b", "conditions": [{"param": "go"}]}]},
                   "b": {"clip": "Shared/raise"}}})");
    // The Json wrapper passes the string on as a path. The bare literal BASE in the test above is
    // taken as the controller text itself.
    Animator& original = MakeRig(Json("Rigs/two"));
    Frames(1);
    original.SetTrigger("go");
    Frames(1);
    EXPECT_FLOAT_EQ(Body().LocalPosition().x, 10.0f);

    // The copy is made while the original stands in "b" with Body at 10. It must start in its own
    // default state, so its Body goes to 0 after one frame.
    GameObject* copy = Instantiate(*_rig);
    auto* copied = copy->GetComponent<Animator>();
    Frames(1);
    EXPECT_FLOAT_EQ(copy->GetTransform().Find("Body")->LocalPosition().x, 0.0f);
    // Both animators point to the same controller object; the current state and the triggers
    // belong to each animator, so moving one leaves the other where it is.
    EXPECT_EQ(copied->Controller(), original.Controller());
    EXPECT_EQ(State(*copied), "a");
    EXPECT_EQ(State(original), "b");
    copied->SetTrigger("go");
    Frames(1);
    EXPECT_FLOAT_EQ(copy->GetTransform().Find("Body")->LocalPosition().x, 10.0f);
}

TEST_F(AnimationLoading, TheExampleControllerLoadsCleanly)
{
    // Must come before the load, since controller names are looked up under this root.
    AnimationAssets::SetRoot(Paths::ContentDir() / "animations");
    Log::Capture log;
    // Loaded once directly, so that a null result or any logged line is caught before a rig is
    // involved.
    auto controller = AnimationAssets::LoadController("Examples/trampoline");
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(log.Lines().empty()) << (log.Lines().empty() ? "" : log.Lines().front());
    Animator& animator = MakeRig(Json("Examples/trampoline"));
    Frames(1);
    EXPECT_EQ(State(animator), "static");
    animator.SetBool("isOn", true);
    // One simulated second leaves the animator time to settle in the expected state. Switching off
    // leads to "off", not back to the initial "static".
    RunSeconds(1.0);
    EXPECT_EQ(State(animator), "on");
    animator.SetBool("isOn", false);
    RunSeconds(1.0);
    EXPECT_EQ(State(animator), "off");
}
