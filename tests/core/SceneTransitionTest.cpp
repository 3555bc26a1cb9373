/*
 * Tests the fade that carries the game from one scene to the next: it covers the screen, loads the
 * scene, holds until GameMaster::SceneReady is set, then uncovers and destroys itself. The fixture
 * registers two small scenes whose content can report ready on its first frame, or leave that to
 * the test. Progress is measured by stepping frames of known length and reading the cover's alpha
 * and state. While a transition runs, the master's TransitionCanvas refers to it, and further
 * requests are dropped.
 */
#include "support/GameTest.h"

#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "core/SceneTransition.h"

using namespace Engine;
using ZP::GameMaster;
using ZP::GameUtilities;
using ZP::SceneTransition;
using ZP::TransitionState;

namespace {

// Marks the scene ready on its first frame when asked to, as a scene controller would.
bool g_readyAtStart = true;

class ReadyOnStart : public Behaviour {
    ZP_COMPONENT(ReadyOnStart, Behaviour)
public:
    void Start() override
    {
        if (g_readyAtStart) GameUtilities::GetGameMaster().SceneReady = true;
    }
};
ZP_DEFINE_COMPONENT(ReadyOnStart, "ReadyOnStart")

class Transitions : public ZP::Testing::GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // The flag is global and one test turns it off, so it is set again before each test.
        g_readyAtStart = true;
        // The index is captured by value because the lambda runs later, when the scene loads and
        // the loop variable is gone.
        for (int index = 1; index <= 2; ++index)
            SceneManager::RegisterScene(index, "Scene" + std::to_string(index), [index] {
                GameObject::Create("content" + std::to_string(index))->AddComponent<ReadyOnStart>();
            });
    }
    void TearDown() override
    {
        SceneManager::ClearRegistrations();
        GameTest::TearDown();
    }

    // Gives null when no transition is running, since the canvas reference is then empty.
    static SceneTransition* Running()
    {
        auto* master = &GameUtilities::GetGameMaster();
        return master->TransitionCanvas ? master->TransitionCanvas->GetComponent<SceneTransition>() : nullptr;
    }
};

} // namespace

TEST_F(Transitions, FadeCoversLoadsHoldsUntilReadyAndUncovers)
{
    // Without this the scene would report ready on its first frame and the hold could not be
    // observed.
    g_readyAtStart = false;
    GameMaster& master = GameUtilities::GetGameMaster();
    // Simulates leaving a paused game; if the scale stayed at zero, a fade driven by scaled time
    // would not advance.
    Time::SetTimeScale(0.0f);
    // The colour's own alpha is ignored: the fade starts clear.
    master.LoadScene(1, 1.0f, 0.5f, Color(1, 1, 1, 1), false);
    EXPECT_EQ(Time::TimeScale(), 1.0f) << "a scene change runs at normal speed after a pause";
    auto* transition = Running();
    ASSERT_NE(transition, nullptr);
    EXPECT_EQ(transition->GetGameObject().Name(), "Transition Canvas");
    EXPECT_EQ(transition->CoverAlpha(), 0.0f);
    ASSERT_NE(transition->Fader(), nullptr);
    EXPECT_FALSE(transition->Fader()->RaycastTarget);

    // Thirty frames are 0.5 s of the 1 s fade, hence half alpha.
    Frames(30, 1.0f / 60.0f);
    EXPECT_NEAR(transition->CoverAlpha(), 0.5f, 1e-4f);
    EXPECT_NEAR(transition->Fader()->GetColor().a, 0.5f, 1e-4f);
    // Float frame times add up to just under 1 s after 60 frames; the 61st covers.
    Frames(31, 1.0f / 60.0f);
    EXPECT_EQ(transition->State(), TransitionState::Hold);
    EXPECT_EQ(transition->CoverAlpha(), 1.0f);
    EXPECT_NE(GameObject::Find("content1"), nullptr) << "the scene loads at the end of the covering frame";

    // Covered for as long as the scene is not ready.
    Frames(600);
    EXPECT_EQ(transition->State(), TransitionState::Hold);
    EXPECT_EQ(transition->Fader()->GetColor().a, 1.0f);

    master.SceneReady = true;
    Frames(1);
    EXPECT_EQ(transition->State(), TransitionState::Out);
    // Uncovering takes 0.5 s, so 15 frames, or 0.25 s, bring the alpha back to half.
    Frames(15, 1.0f / 60.0f);
    EXPECT_NEAR(transition->CoverAlpha(), 0.5f, 1e-4f);
    // Once the transition is gone the plain pointer must not be used, so a reference that notices
    // the destruction takes over.
    Ref<SceneTransition> gone(transition);
    // Sixteen more make 31, one beyond the nominal 30, for the same rounding of frame times as in
    // the covering fade.
    Frames(16, 1.0f / 60.0f);
    EXPECT_FALSE(gone) << "the transition destroys itself once uncovered";
    EXPECT_FALSE(master.TransitionCanvas);
}

TEST_F(Transitions, ZeroFadeInCoversAndLoadsOnTheFirstFrame)
{
    GameUtilities::GetGameMaster().LoadScene(1, 0.0f, 1.0f, Color::Black(), false);
    auto* transition = Running();
    Frames(1);
    EXPECT_EQ(transition->CoverAlpha(), 1.0f);
    EXPECT_NE(GameObject::Find("content1"), nullptr);
}

TEST_F(Transitions, ASceneReadyWhenLoadedStartsUncoveringThatFrame)
{
    // A scene that is ready by the time the load notification comes.
    SceneManager::RegisterScene(2, "Ready", [] { GameUtilities::GetGameMaster().SceneReady = true; });
    GameUtilities::GetGameMaster().LoadScene(2, 0.0f, 1.0f, Color::Black(), false);
    auto* transition = Running();
    Frames(1);
    EXPECT_EQ(transition->State(), TransitionState::Out);
}

TEST_F(Transitions, RequestsDuringATransitionAreDroppedUntilItCompletes)
{
    GameMaster& master = GameUtilities::GetGameMaster();
    master.LoadScene(1, 0.1f, 0.1f, Color::Black(), false);
    master.LoadScene(2, 0.1f, 0.1f, Color::Black(), false);
    int transitions = 0;
    // Looks through all objects, because TransitionCanvas refers to one canvas at most and would
    // not reveal a second.
    Runtime::Get().ForEachObject([&transitions](GameObject& object) { transitions += object.GetComponent<SceneTransition>() ? 1 : 0; });
    EXPECT_EQ(transitions, 1);

    // Two fades of 0.1 s end well within a second, so a queued second request would have had time
    // to show.
    RunSeconds(1.0);
    EXPECT_NE(GameObject::Find("content1"), nullptr);
    EXPECT_FALSE(SceneManager::IsLoaded(2)) << "the second request is never loaded";
    EXPECT_FALSE(master.TransitionCanvas);

    master.LoadScene(2, 0.1f, 0.1f, Color::Black(), false);
    RunSeconds(1.0);
    EXPECT_TRUE(SceneManager::IsLoaded(2)) << "the next request after completion starts a new transition";
}

TEST_F(Transitions, QuitCoversTheScreenAndEndsTheGame)
{
    // With the last argument true the fade ends in a quit request, and scene 1 is not loaded even
    // though its index is passed. Half a second is ample for the 0.2 s cover.
    GameUtilities::GetGameMaster().LoadScene(1, 0.2f, 0.2f, Color::Black(), true);
    RunSeconds(0.5);
    EXPECT_TRUE(Runtime::Get().QuitRequested());
    EXPECT_EQ(GameObject::Find("content1"), nullptr);
}
