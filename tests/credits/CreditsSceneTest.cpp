// The credits scene headless, through the real frame loop: its timeline, the back key and the
// back button, its two layouts, and what it leaves behind when the player goes.
#include "support/SceneTest.h"

#include "core/Boot.h"
#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "credits/CreditsCharacter.h"
#include "credits/CreditsController.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/Widgets.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <vector>

using namespace Engine;
using ZP::Credits::CreditsCharacter;
using ZP::Credits::CreditsController;

namespace {

// Long enough for the whole timeline, with room to spare.
constexpr float CREDITS_LIMIT = 150.0f;

// Loads the real credits scene, drives it with injected keys and mouse moves, and checks the
// controller, the back button, the music, the sculpture and the screen settings as frames pass.
// Enter starts a test by setting the screen size and waiting for the scene; the RunUntil helpers
// then step simulated time up to a limit. Tests hold the controller in a Ref, which tests false
// once the scene has gone. Screen settings are global and outlive the scene, so TearDown puts them
// back for the next test.
class CreditsScene : public ZP::Testing::SceneTest {
protected:
    void TearDown() override
    {
        Screen::SetSize(1280, 720);
        Screen::SetSleepTimeout(Screen::NEVER_SLEEP);
        SceneTest::TearDown();
    }

    // Null while no object has the tag, and also when the tagged object belongs to another scene
    // and has no CreditsController.
    static CreditsController* Controller()
    {
        GameObject* object = GameObject::FindWithTag("GameController");
        return object ? object->GetComponent<CreditsController>() : nullptr;
    }

    // Loads the credits on a screen of that size and runs until the scene says it is ready.
    static Ref<CreditsController> Enter(int width = 1280, int height = 720)
    {
        // The size is set before the load because the scene chooses its layout from it. If the
        // scene is not ready within 10 seconds the result may be null, so callers check it.
        Screen::SetSize(width, height);
        SceneManager::LoadScene(ZP::SCENE_CREDITS);
        RunUntil([] { return Controller() && ZP::GameUtilities::GetGameMaster().SceneReady; }, 10.0f);
        return Controller();
    }

    template <class F>
    static void RunUntil(F done, float limit)
    {
        // The condition is tested before each frame, so no frame runs if it already holds.
        // Reaching the limit ends the loop without an error; the caller has to check the outcome.
        for (float elapsed = 0.0f; !done() && elapsed < limit; elapsed += ZP::Testing::FRAME) Frames(1);
    }

    static void RunToTheEnd(const Ref<CreditsController>& credits)
    {
        RunUntil([&] { return !credits || credits->CreditsFinished(); }, CREDITS_LIMIT);
        // A failed ASSERT leaves this helper, not the test that called it.
        ASSERT_TRUE(credits && credits->CreditsFinished()) << "the credits did not end";
    }

    static void RunUntilMenu() { RunUntil([] { return SceneManager::GetActiveScene().BuildIndex == ZP::SCENE_MENU; }, 10.0f); }

    // The back key, pressed and let go as a player would.
    static void PressBack()
    {
        // Down and up fall in separate frames, so the game sees a full press and a second call
        // counts as a new one. The call therefore costs two frames.
        Input::Inject::KeyDown(Input::Key::Escape);
        Frames(1);
        Input::Inject::KeyUp(Input::Key::Escape);
        Frames(1);
    }

    static UI::CanvasGroup& BackButton()
    {
        GameObject* button = GameObject::Find("GoBack");
        EXPECT_NE(button, nullptr);
        return *button->GetComponent<UI::CanvasGroup>();
    }
};

// The same key has two meanings. While the credits run it shows or hides the button and must not
// leave; once they have finished it leaves.
TEST_F(CreditsScene, TheBackKeyTogglesTheBackButtonUntilTheEndAndLeavesForTheMenuAfter)
{
    Ref<CreditsController> credits = Enter();
    ASSERT_TRUE(credits);
    EXPECT_FALSE(credits->GoBackVisible());
    EXPECT_EQ(BackButton().Alpha, 0.0f);
    EXPECT_FALSE(BackButton().Interactable);

    PressBack();
    EXPECT_TRUE(credits->GoBackVisible());
    EXPECT_FALSE(BackButton().Interactable) << "not while it rises";
    // 0.6 s is longer than the button's fade, so the exact values 0 and 1 can be expected after
    // it.
    RunSeconds(0.6);
    EXPECT_EQ(BackButton().Alpha, 1.0f);
    EXPECT_TRUE(BackButton().Interactable);

    PressBack();
    RunSeconds(0.6);
    EXPECT_FALSE(credits->GoBackVisible());
    EXPECT_EQ(BackButton().Alpha, 0.0f);
    EXPECT_FALSE(credits->IsExiting());
    EXPECT_EQ(SceneManager::GetActiveScene().BuildIndex, ZP::SCENE_CREDITS);

    RunToTheEnd(credits);
    // No key is pressed here: the end itself brings up the button. The press that follows must
    // leave the scene and not hide the button again.
    RunSeconds(0.6);
    EXPECT_TRUE(credits->GoBackVisible()) << "the end shows the button";
    EXPECT_EQ(BackButton().Alpha, 1.0f);
    PressBack();
    EXPECT_TRUE(credits->IsExiting());
    RunUntilMenu();
    EXPECT_EQ(SceneManager::GetActiveScene().BuildIndex, ZP::SCENE_MENU);
}

TEST_F(CreditsScene, LeavingTwiceInQuickSuccessionChangesTheSceneOnce)
{
    Ref<CreditsController> credits = Enter();
    RunToTheEnd(credits);
    int menuLoads = 0;
    // The listener holds a reference to the local counter, so it is removed before the test
    // returns.
    const int listener = SceneManager::AddSceneLoadedListener([&menuLoads](const Scene& scene, LoadSceneMode) {
        if (scene.BuildIndex == ZP::SCENE_MENU) ++menuLoads;
    });
    // The button tapped, the back key, and the button again, all within two frames.
    GameObject::Find("GoBack")->GetComponent<UI::Button>()->Press();
    PressBack();
    // The third request comes two frames after the first, while the fade still covers the old
    // scene and the controller is alive. One transition canvas shows that the later requests were
    // ignored.
    credits->ExitCredits();
    int transitions = 0;
    Runtime::Get().ForEachObject([&transitions](GameObject& object) { transitions += object.Name() == "Transition Canvas"; });
    EXPECT_EQ(transitions, 1);
    RunUntilMenu();
    // Waits on after the menu has opened, so that a late second load would still be counted.
    RunSeconds(3.0);
    SceneManager::RemoveSceneLoadedListener(listener);
    EXPECT_EQ(menuLoads, 1);
    EXPECT_FALSE(ZP::GameUtilities::GetGameMaster().TransitionCanvas) << "the fade has cleared";
}

// One screen size with what it should give: the layout, the animator state, the scale of
// "Congrats" and the depth of "Sculpture".
struct LayoutCase {
    int Width, Height;
    bool Small;
    const char* Timeline;
    float CongratsScale;
    float SculptureZ;
};

TEST_F(CreditsScene, WideScreensGetTheLargeLayoutAndNarrowerOnesTheSmallOne)
{
    // 16:9 is 1.78, just over the 1.76 limit; 16:10 is 1.6.
    const LayoutCase cases[] = {{1280, 720, false, "Running", 1.0f, 5.0f}, {1920, 1200, true, "RunningSmall", 0.8f, 5.6f}};
    for (const LayoutCase& layout : cases) {
        SCOPED_TRACE(layout.Timeline);
        ResetWorld();
        Ref<CreditsController> credits = Enter(layout.Width, layout.Height);
        ASSERT_TRUE(credits);
        // Gives the animator time to enter its state before the state's name is read.
        Frames(2);
        EXPECT_EQ(credits->SmallScreen(), layout.Small);
        EXPECT_TRUE(credits->GetComponent<Animator>()->GetCurrentStateInfo(0).IsName(layout.Timeline));
        EXPECT_NEAR(GameObject::Find("Congrats")->GetTransform().LocalScale().x, layout.CongratsScale, 1e-5f);
        EXPECT_NEAR(GameObject::Find("Sculpture")->GetTransform().LocalPosition().z, layout.SculptureZ, 1e-5f);
    }
}

TEST_F(CreditsScene, LeavingFadesTheMusicOutInsteadOfCancellingItsOwnFade)
{
    Ref<CreditsController> credits = Enter();
    Ref<Audio::AudioSource> music = credits->GetComponent<Audio::AudioSource>();
    ASSERT_TRUE(music);
    credits->ExitCredits();
    // Half of the 0.9 s fade. The wide bounds accept any volume partway down but reject one that
    // never moved from full or dropped to zero at once.
    RunSeconds(0.45);
    EXPECT_GT(music->Volume, 0.2f);
    EXPECT_LT(music->Volume, 0.8f);
    // Silent once the 0.9 s fade is over, while the screen is still fading out over the scene.
    RunSeconds(0.5);
    // The Ref would be empty if the scene had been unloaded, so this shows that the silence comes
    // from the fade and not from the source being gone.
    ASSERT_TRUE(music);
    EXPECT_EQ(music->Volume, 0.0f);
}

TEST_F(CreditsScene, TheScreenSleepsAgainWhetherThePlayerWatchesToTheEndOrLeavesEarly)
{
    // Differs from NEVER_SLEEP, so a restored setting can be told from one that was left alone.
    constexpr int SYSTEM_TIMEOUT = 120;
    for (bool toTheEnd : {false, true}) {
        SCOPED_TRACE(toTheEnd ? "to the end" : "left early");
        ResetWorld();
        Screen::SetSleepTimeout(SYSTEM_TIMEOUT);
        Ref<CreditsController> credits = Enter();
        EXPECT_EQ(Screen::SleepTimeout(), Screen::NEVER_SLEEP) << "kept awake while the credits play";
        if (toTheEnd) {
            RunToTheEnd(credits);
            // Checked before leaving: the end of the credits alone must give the setting back.
            // When the player leaves early, the check after the menu opens covers it.
            EXPECT_EQ(Screen::SleepTimeout(), SYSTEM_TIMEOUT);
            PressBack();
        } else {
            RunSeconds(3.0);
            credits->ExitCredits();
        }
        RunUntilMenu();
        EXPECT_EQ(Screen::SleepTimeout(), SYSTEM_TIMEOUT);
    }
}

// StaticRotation().y is in degrees and AutoRotationSpeed() in degrees per second, so one second of
// turning changes the angle by about the speed itself.
TEST_F(CreditsScene, ADragSpinsTheSculptureAndTheTurnGoesOnTheWayItWasSpun)
{
    Ref<CreditsController> credits = Enter();
    RunUntil([&] { return !credits || credits->AreCreditsScrolling(); }, 30.0f);
    ASSERT_TRUE(credits && credits->AreCreditsScrolling());
    Transform& sculpture = GameObject::Find("Sculpture")->GetTransform();
    const float speed = credits->AutoRotationSpeed();
    ASSERT_GT(speed, 0.0f);
    const float before = credits->StaticRotation().y;
    RunSeconds(1.0);
    EXPECT_NEAR(credits->StaticRotation().y - before, speed, 0.2f) << "it turns by itself";

    // The mouse dragged 120 pixels to the right over 12 frames: the sculpture follows the hand.
    glm::vec2 at{500.0f, 300.0f};
    // The pointer is put in place before the press, so the drag does not begin with a jump from
    // wherever it was.
    Input::Inject::MouseMove(at);
    Input::Inject::MouseDown(at);
    Frames(1);
    const float grabbed = credits->StaticRotation().y;
    for (int frame = 0; frame < 12; ++frame) {
        at.x += 10.0f;
        Input::Inject::MouseMove(at);
        Frames(1);
    }
    Input::Inject::MouseUp(at);
    Frames(1);
    // Each frame turns the sculpture by -10 * RotationSpeed * FRAME, and 12 frames add up to 120
    // pixels. A drag to the right lowers the angle, so the automatic turn changes sign but keeps
    // its size.
    EXPECT_NEAR(credits->StaticRotation().y - grabbed, -120.0f * credits->RotationSpeed() * ZP::Testing::FRAME, 0.5f);
    EXPECT_LT(credits->AutoRotationSpeed(), 0.0f);
    const float released = credits->StaticRotation().y;
    RunSeconds(1.0);
    EXPECT_NEAR(credits->StaticRotation().y - released, -speed, 0.2f) << "and goes on turning that way";
    const glm::quat turned = glm::angleAxis(glm::radians(credits->StaticRotation().y), glm::vec3(0.0f, 1.0f, 0.0f));
    // A quaternion and its negative are the same rotation, hence the absolute value. A dot product
    // of 0.9999 allows about 1.6 degrees between the two.
    EXPECT_GT(std::abs(glm::dot(sculpture.LocalRotation(), turned)), 0.9999f) << "the sculpture shows the turn";
}

// The child is named "Model" so that the path to its face can be found from the root. The short
// blink times let a whole blink fit in the frames the loop allows.
TEST_F(CreditsScene, AnIdleFaceBlinksThroughTheAtlasAndAHappyOneStopsBlinking)
{
    const nlohmann::ordered_json prefab = {
        {"name", "Mariachi"},
        {"components", {{{"type", "CreditsCharacter"}, {"_blinkSpeed", 0.25}, {"_blinkIntervals", 0.5}}}},
        {"children", {{{"prefab", "Characters/tito_base"}, {"name", "Model"}}}}};
    GameObject* root = Prefab::Build(prefab, "test");
    ASSERT_NE(root, nullptr);
    auto* character = root->GetComponent<CreditsCharacter>();
    Renderer* face = root->GetTransform().Find("Model/Rig/Body/Head/Face")->GetGameObject().GetComponent<Renderer>();

    std::vector<float> shown;
    for (int frame = 0; frame < 120 && shown.size() < 6; ++frame) {
        Frames(1);
        const float x = character->Offset().x;
        // Records changes and not frames. The first entry waits for a value other than 0, which
        // skips the open-eyed pause before the blink; the atlas then steps by quarters up to 0.75
        // and back to 0.
        if (shown.empty() ? x != 0.0f : x != shown.back()) shown.push_back(x);
    }
    EXPECT_EQ(shown, (std::vector<float>{0.25f, 0.5f, 0.75f, 0.5f, 0.25f, 0.0f}));
    EXPECT_EQ(face->SharedMaterial()->GetVector(CreditsCharacter::FACE_OFFSET_PROPERTY).x, character->Offset().x);

    character->StopWaiting();
    // Two seconds is several blink intervals of 0.5, so a blink that had not stopped would have
    // moved the offset.
    RunSeconds(2.0);
    EXPECT_FALSE(character->IsIdle());
    EXPECT_TRUE(character->AnimationDone());
    EXPECT_EQ(character->Offset(), glm::vec2(0.25f, -0.5f)) << "the happy face holds";
    EXPECT_EQ(face->SharedMaterial()->GetVector(CreditsCharacter::FACE_OFFSET_PROPERTY), glm::vec4(0.25f, -0.5f, 0.0f, 0.0f));
}

} // namespace
