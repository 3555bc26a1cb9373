/*
 * Runs coroutines on a real component in the frame loop and checks when each kind of wait lets
 * them continue. The component appends a word to a list at every step, some with the frame number,
 * and the tests compare that list after advancing frames or seconds. Scaled and real time are told
 * apart by setting the time scale to zero, and the runtime's count of running coroutines shows
 * that finished or stopped ones are dropped.
 */
#include "support/EngineTest.h"

#include <string>
#include <vector>

using namespace Engine;
using ZP::Testing::EngineTest;

namespace {

class Routines : public Behaviour {
    ZP_COMPONENT(Routines, Behaviour)
public:
    std::vector<std::string> Steps;
    bool Flag = false;

    Coroutine Frames()
    {
        Steps.push_back("start@" + std::to_string(Time::FrameCount()));
        co_await NextFrame{};
        Steps.push_back("next@" + std::to_string(Time::FrameCount()));
        co_await EndOfFrame{};
        Steps.push_back("end@" + std::to_string(Time::FrameCount()));
    }

    // Passes through a scaled delay, a condition and a nested routine in turn, so each word in the
    // list proves that the wait before it ended.
    Coroutine Waits()
    {
        co_await Seconds{0.5f};
        Steps.push_back("half");
        co_await Until{[this] { return Flag; }};
        Steps.push_back("flag");
        // The parent stays suspended until the nested routine has run to its end, so "child done"
        // must come before "after child".
        co_await Child();
        Steps.push_back("after child");
    }

    Coroutine Child()
    {
        Steps.push_back("child");
        co_await SecondsRealtime{0.1f};
        Steps.push_back("child done");
    }

    Coroutine Forever()
    {
        for (;;) {
            Steps.push_back("tick");
            co_await NextFrame{};
        }
    }

    // Marks where LateUpdate falls within a frame, which gives the end-of-frame step something to
    // be ordered against.
    void LateUpdate() override { Steps.push_back("late@" + std::to_string(Time::FrameCount())); }
};
ZP_DEFINE_COMPONENT(Routines, "Routines")

using Coroutines = EngineTest;

Routines* Make()
{
    auto* routines = GameObject::Create("o")->AddComponent<Routines>();
    return routines;
}

} // namespace

TEST_F(Coroutines, RunAtOnceThenResumeNextFrameAndAtEndOfFrame)
{
    // Moves the frame counter to 1 before the component exists, so no "late" entry precedes the
    // first step.
    ZP::Testing::EngineTest::Frames(1);
    auto* routines = Make();
    routines->StartCoroutine(routines->Frames());
    // Starting runs the body at once up to its first wait, so the step is there before another
    // frame passes.
    EXPECT_EQ(routines->Steps, (std::vector<std::string>{"start@1"}));
    ZP::Testing::EngineTest::Frames(1);
    // The end-of-frame wait resumes after LateUpdate of the same frame.
    EXPECT_EQ(routines->Steps, (std::vector<std::string>{"start@1", "next@2", "late@2", "end@2"}));
}

TEST_F(Coroutines, SecondsConditionsAndNestedRoutines)
{
    auto* routines = Make();
    routines->StartCoroutine(routines->Waits());
    // Just short of the 0.5 s delay; the next 0.1 s carries it past. The two checks bracket the
    // moment of resuming.
    RunSeconds(0.45);
    EXPECT_TRUE(std::find(routines->Steps.begin(), routines->Steps.end(), "half") == routines->Steps.end());
    RunSeconds(0.1);
    EXPECT_NE(std::find(routines->Steps.begin(), routines->Steps.end(), "half"), routines->Steps.end());
    RunSeconds(1.0);
    EXPECT_EQ(std::find(routines->Steps.begin(), routines->Steps.end(), "flag"), routines->Steps.end());
    routines->Flag = true;
    Time::SetTimeScale(0.0f); // the child waits on real time, so a pause does not hold it
    RunSeconds(0.2);
    // LateUpdate adds an entry every frame, so those are filtered out by prefix to leave only the
    // routine's own steps in order.
    std::vector<std::string> tail;
    for (auto& step : routines->Steps)
        if (step.rfind("late", 0) != 0) tail.push_back(step);
    EXPECT_EQ(tail, (std::vector<std::string>{"half", "flag", "child", "child done", "after child"}));
    EXPECT_EQ(Runtime::Get().RunningCoroutineCount(), 0u);
}

TEST_F(Coroutines, StopByHandleDeactivationOrDestruction)
{
    auto* routines = Make();
    auto handle = routines->StartCoroutine(routines->Forever());
    ZP::Testing::EngineTest::Frames(2);
    routines->StopCoroutine(handle);
    // Only the change matters: a stopped routine must add no tick in later frames, however many it
    // made before.
    size_t ticks = std::count(routines->Steps.begin(), routines->Steps.end(), "tick");
    ZP::Testing::EngineTest::Frames(2);
    EXPECT_EQ(std::count(routines->Steps.begin(), routines->Steps.end(), "tick"), ticks);

    routines->StartCoroutine(routines->Forever());
    routines->GetGameObject().SetActive(false);
    // Deactivating ends the routine immediately, with no frame in between.
    EXPECT_EQ(Runtime::Get().RunningCoroutineCount(), 0u);
    routines->GetGameObject().SetActive(true);

    routines->StartCoroutine(routines->Forever());
    // Destruction is given some frames to finish, and afterwards only the runtime is asked,
    // because the component is gone.
    Destroy(routines->GetGameObject());
    ZP::Testing::EngineTest::Frames(3);
    EXPECT_EQ(Runtime::Get().RunningCoroutineCount(), 0u);
}

TEST_F(Coroutines, ScaledWaitsHoldWhilePaused)
{
    auto* routines = Make();
    routines->StartCoroutine(routines->Waits());
    // Set after the routine has begun waiting, so the delay must follow scaled time as it passes.
    // Three seconds of frames then bring the half-second wait no closer to its end.
    Time::SetTimeScale(0.0f);
    RunSeconds(3.0);
    EXPECT_EQ(std::find(routines->Steps.begin(), routines->Steps.end(), "half"), routines->Steps.end());
}
