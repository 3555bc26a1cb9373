// The menu's plaza through the real menu scene and frame loop: the light, backdrop and music
// of the hour, what wide screens add, the camera's pose for each state, the intro, the
// character preview's reloads and fallbacks, turning and petting the mariachi, and the loads
// that fail but must not leave the scene's fade waiting.
#include "support/SceneTest.h"

#include "core/Boot.h"
#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "core/StageAmbience.h"
#include "mainmenu/MenuController.h"
#include "mainmenu/MenuInterfaceController.h"
#include "mainmenu/MenuSection.h"
#include "mainmenu/visuals/CharacterInspector.h"
#include "mainmenu/visuals/CharacterManager.h"
#include "mainmenu/visuals/MenuVisualsController.h"
#include "mainmenu/visuals/SceneryIntroController.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/LocalClock.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Widgets.h"

#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

using namespace ZP;
using namespace ZP::Mainmenu;

namespace {

// Stands in for the template loader: holds arrivals back to hand them over in any order, and
// answers "missing" for the paths it is told to.
class Arrivals {
public:
    // Hold is asked when a template is requested, Missing only when it is delivered. With both
    // defaults the loader serves every path.
    std::function<bool(const std::string&)> Hold = [](const std::string&) { return false; };
    std::function<bool(const std::string&)> Missing = [](const std::string&) { return false; };

    // The loader keeps a pointer to this object, so it has to be taken out again before the object
    // dies; the fixture's TearDown does that.
    void Install()
    {
        SetTemplateLoader([this](const std::string& path, TemplateArrival arrived) {
            if (Hold(path)) {
                _held.push_back({path, std::move(arrived)});
                return;
            }
            // The answer goes through a delayed call and not straight back from inside the
            // request, closer to how a real load arrives.
            Engine::Tween::DelayedCall(0.0f, [this, path, arrived = std::move(arrived)] { Deliver(path, arrived); });
        });
    }
    size_t HeldCount() const { return _held.size(); }
    const std::string& HeldPath(size_t index) const { return _held[index].Path; }
    // The entry leaves the list before its callback runs, because the callback may request another
    // template and so append to the same list. With A and B held, releasing index 1 delivers B; if
    // B then asks for C, the list is A, C and its size is 2 again.
    void Release(size_t index)
    {
        Pending held = std::move(_held[index]);
        _held.erase(_held.begin() + static_cast<std::ptrdiff_t>(index));
        Deliver(held.Path, held.Arrived);
    }

private:
    struct Pending {
        std::string Path;
        TemplateArrival Arrived;
    };
    void Deliver(const std::string& path, const TemplateArrival& arrived)
    {
        // A missing template is still answered, with null, so the code under test gets its
        // callback and can take its failure path.
        arrived(Missing(path) ? nullptr : Engine::Resources::Load(path));
    }
    std::vector<Pending> _held;
};

// Searching backwards from position 0 can only match at the very start. An empty prefix matches
// every text.
bool StartsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

class MenuVisuals : public Testing::SceneTest {
protected:
    // The loader goes first because it points into _arrivals, a member of this fixture. The screen
    // size comes last, putting back the 1280x720 that tests without a size of their own run at.
    void TearDown() override
    {
        SetTemplateLoader({});
        Engine::LocalClock::SetOverride(std::nullopt);
        Engine::Input::Reset();
        SceneTest::TearDown();
        Engine::Screen::SetSize(1280, 720);
    }

    // Looked up afresh on each call, so no pointer outlives a scene change. The helpers below pass
    // a null on, which lets a wait start before the menu exists.
    static MenuController* Menu()
    {
        Engine::GameObject* object = Engine::GameObject::FindWithTag("GameController");
        return object ? object->GetComponent<MenuController>() : nullptr;
    }
    static MenuVisualsController* Visuals() { return Menu() ? Menu()->Visuals() : nullptr; }
    static CharacterManager* Preview() { return Visuals() ? Visuals()->Characters() : nullptr; }
    static GameMaster& Master() { return GameUtilities::GetGameMaster(); }

    // The limit is in frames, so a wait that never succeeds ends at the same point on every run.
    // The condition is asked once more after the loop, which lets the last frame count; if it
    // holds from the start, no frame runs.
    static bool RunUntil(const std::function<bool()>& done, int frames)
    {
        for (int i = 0; i < frames && !done(); ++i) Frames(1);
        return done();
    }
    // Adding a half before the cut to a whole number rounds to the nearest frame, so a quotient of
    // 59.99 runs 60 frames and not 59.
    static void Seconds(float seconds) { Frames(static_cast<uint64_t>(seconds / Testing::FRAME + 0.5f)); }

    // Loads the menu scene and runs its first frame (the controller's start).
    static void Load(bool showIntro)
    {
        // The flag has to be set before the load, so that the menu's first frame already finds it.
        Master().ShowIntro = showIntro;
        Engine::SceneManager::LoadScene(SCENE_MENU);
        Frames(2);
    }
    // False means the scene did not report itself ready within 600 frames, which is how a load
    // that blocks the opening shows up.
    static bool Enter(bool showIntro)
    {
        Load(showIntro);
        return RunUntil([] { return Master().SceneReady; }, 600);
    }
    // Waits for the preview's last reload to finish.
    static bool Reloaded() { return RunUntil([] { return Preview()->CharacterReady; }, 120); }

    // The assertion inside ends only this helper, so a missing camera fails the test but the
    // caller carries on.
    static void ExpectPose(const CameraPose& pose)
    {
        Engine::Camera* camera = Visuals()->MainCamera();
        ASSERT_NE(camera, nullptr);
        const Engine::Transform& place = camera->GetTransform();
        EXPECT_NEAR(glm::distance(place.LocalPosition(), pose.position), 0.0f, 1e-3f);
        // Multiplying by the inverse of the wanted rotation leaves just the difference between the
        // two. A quaternion and its negative are the same rotation, so the angle may come out
        // close to 360 instead of 0; taking the smaller side turns 359.99 into 0.01.
        const float turn = glm::degrees(glm::angle(place.LocalRotation() * glm::inverse(Engine::EulerDegreesToQuat(pose.rotation))));
        EXPECT_LT(std::min(turn, 360.0f - turn), 0.05f);
        EXPECT_NEAR(camera->FieldOfView, pose.fieldOfView, 1e-3f);
    }

    // Objects already being destroyed can still hang below their parent, so they are left out. The
    // match is by prefix: "Background" also counts "BackgroundLeft" and "BackgroundRight".
    static int ChildrenNamed(const Engine::Transform& parent, std::string_view prefix)
    {
        int count = 0;
        for (const Engine::Transform* child : parent.Children())
            if (!child->GetGameObject().IsDestroying() && StartsWith(child->GetGameObject().Name(), prefix)) ++count;
        return count;
    }

    // Presses at `from` and drags through `steps` frames to `to`, holding at the end.
    static void Drag(glm::vec2 from, glm::vec2 to, int steps)
    {
        // Each step gets a frame of its own, so the menu sees a movement and not one jump. The
        // finger stays down afterwards, and the caller lifts it with the same touch id, 1.
        Engine::Input::Inject::TouchDown(1, from);
        Frames(1);
        for (int i = 1; i <= steps; ++i) {
            // Every position is worked out from the start point, so no rounding piles up and the
            // last step, with a share of 1, lands on the end point.
            Engine::Input::Inject::TouchMove(1, from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
            Frames(1);
        }
    }

    Arrivals _arrivals;
};

// The lighting of the hour.

struct HourCase {
    int Hour;
    int Minute;
    const char* Ambience;
    const char* Music;
    // Zero stands for no post-processing, and the box that carries it must then be switched off.
    int PostDepth;
};

void PrintTo(const HourCase& c, std::ostream* out) { *out << c.Hour << ":" << c.Minute << " " << c.Ambience; }

class MenuVisualsByTheHour : public MenuVisuals, public ::testing::WithParamInterface<HourCase> {};

TEST_P(MenuVisualsByTheHour, TheHourPicksTheLightBackdropAndMusic)
{
    const HourCase& c = GetParam();
    // Set before the scene loads, as the variation is checked without any later change of hour.
    Engine::LocalClock::SetOverride(Engine::LocalClock::TimeOfDay{c.Hour, c.Minute});
    ASSERT_TRUE(Enter(false));
    const TimeAmbience* variation = Visuals()->CurrentVariation();
    ASSERT_NE(variation, nullptr);
    ASSERT_TRUE(variation->ambience);
    const Stage::StageAmbience& ambience = *variation->ambience;
    EXPECT_EQ(ambience.GetGameObject().Name(), c.Ambience);
    EXPECT_EQ(variation->musicTrackId, c.Music);

    const MenuSetParts& set = Visuals()->Set();
    ASSERT_TRUE(set._sceneLight);
    // The expected values come from the ambience itself, so retuning an asset does not break the
    // test; only failing to apply it does.
    EXPECT_FLOAT_EQ(set._sceneLight->Intensity, ambience.lightIntensity);
    EXPECT_EQ(set._sceneLight->Color, ambience.lightColor);
    EXPECT_EQ(Engine::RenderSettings::AmbientLight(), ambience.ambientColor);
    EXPECT_EQ(Visuals()->PostProcessingDepth(), c.PostDepth);
    ASSERT_TRUE(set._postProcessingBox);
    EXPECT_EQ(set._postProcessingBox->ActiveSelf(), c.PostDepth > 0);
    // This runs at the default 16:9 size, where one backdrop and one foreground are expected. More
    // than one would mean side pieces or a leftover.
    EXPECT_EQ(ChildrenNamed(*set._skyboxHolder, "Background"), 1);
    EXPECT_EQ(ChildrenNamed(*set._skyboxHolder, "Foreground"), 1);
    // The music of the hour arrives and plays on the menu's own source.
    EXPECT_TRUE(RunUntil([] { return Menu()->Source()->Clip != nullptr; }, 600));
}

// The rows include times away from the full hour: 17:30 is already sunset and 20:59 already night.
// The one at 3:00 shows that night carries on past midnight.
INSTANTIATE_TEST_SUITE_P(Hours, MenuVisualsByTheHour,
                         ::testing::Values(HourCase{7, 0, "Dawn", "menu_dawn", 3}, HourCase{12, 0, "Day", "menu_day", 0},
                                           HourCase{20, 59, "Night", "menu_night", 4},
                                           HourCase{17, 30, "Sunset", "menu_sunset", 0},
                                           HourCase{3, 0, "Night", "menu_night", 4}));

// What wide screens add.

struct ScreenCase {
    int Width;
    int Height;
    // The middle backdrop counts too, so 3 is the middle with one on each side.
    int Backgrounds;
    bool ExtraContent;
};

void PrintTo(const ScreenCase& c, std::ostream* out) { *out << c.Width << "x" << c.Height; }

class MenuVisualsOnScreens : public MenuVisuals, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(MenuVisualsOnScreens, WideScreensGetSideBackdropsAndTheExtraScenery)
{
    const ScreenCase& c = GetParam();
    // The size has to be in place before the menu loads, since the side backdrops are expected
    // right after entering.
    Engine::Screen::SetSize(c.Width, c.Height);
    ASSERT_TRUE(Enter(false));
    const Engine::Transform& holder = *Visuals()->Set()._skyboxHolder;
    EXPECT_EQ(ChildrenNamed(holder, "Background"), c.Backgrounds);
    // The extra scenery is a download; it is not served, so the built-in one stands in.
    Seconds(1.0f);
    EXPECT_EQ(Visuals()->ExtraContent() != nullptr, c.ExtraContent);
    if (c.Backgrounds == 3) {
        const float left = holder.Find("BackgroundLeft")->LocalPosition().x;
        const float right = holder.Find("BackgroundRight")->LocalPosition().x;
        // The mirror check alone would also pass with both pieces at 0, so the left one must first
        // be clearly off the centre.
        EXPECT_LT(left, -1.0f);
        EXPECT_FLOAT_EQ(right, -left);
    }
}

// The first screen has a ratio of 2.2 and gets the additions; the second, at about 1.78, does not.
INSTANTIATE_TEST_SUITE_P(Screens, MenuVisualsOnScreens,
                         ::testing::Values(ScreenCase{2200, 1000, 3, true}, ScreenCase{1280, 720, 1, false}));

// The camera.

TEST_F(MenuVisuals, TheCameraStartsAtTheGoingOutPoseBackFromAModeThenTakesEachStatesPose)
{
    // Load is used here and not Enter, because the starting pose can only be seen before the scene
    // is ready and the camera sets off.
    Load(false);
    const MenuSetParts& set = Visuals()->Set();
    ExpectPose(set._goOutPose);
    ASSERT_TRUE(RunUntil([] { return Master().SceneReady; }, 600));
    // Without the intro the menu comes back to the play state, so that pose is the first one
    // reached. The extra 0.1 s covers the end of the move.
    Seconds(set._tweeningDuration + 0.1f);
    ExpectPose(set._playPose);

    struct Case {
        MenuState State;
        const CameraPose* Pose;
        bool Inspector;
    };
    // The states are visited in this order in a single scene, so each move starts from the pose
    // before it. The last one, info, leaves the camera at the main pose, which the leaving check
    // below measures from.
    const Case cases[] = {{MenuState::main, &set._mainPose, false},      {MenuState::style, &set._stylePose, true},
                          {MenuState::achievements, &set._mainPose, false}, {MenuState::play, &set._playPose, false},
                          {MenuState::info, &set._mainPose, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(MenuStateName(c.State));
        Menu()->ChangeState(c.State);
        Seconds(set._tweeningDuration + 0.1f);
        ExpectPose(*c.Pose);
        EXPECT_EQ(set._characterInspector->IsShown(), c.Inspector);
    }
    Visuals()->GoToStage();
    Seconds(set._goOutTweeningDuration * 0.5f);
    // Leaving eases in: by half the time the camera has covered well under half the way.
    const glm::vec3 at = Visuals()->MainCamera()->GetTransform().LocalPosition();
    // The share of the way covered so far. Steady movement would give 0.5 at half time and a
    // quadratic ease-in 0.25, so the limit of 0.4 tells the two apart.
    const float covered = glm::distance(at, set._mainPose.position) / glm::distance(set._goOutPose.position, set._mainPose.position);
    EXPECT_LT(covered, 0.4f);
    Seconds(set._goOutTweeningDuration * 0.5f + 0.1f);
    ExpectPose(set._goOutPose);
}

// The intro.

TEST_F(MenuVisuals, TheIntroPlaysOnTheRigsFlagsAndHandsThemBackAtItsEnd)
{
    ASSERT_TRUE(Enter(true));
    SceneryIntroController* intro = Visuals()->Intro();
    ASSERT_NE(intro, nullptr);
    Engine::Transform* rig = Visuals()->MainCamera()->GetTransform().Parent();
    EXPECT_EQ(intro->GetGameObject().Name(), MenuVisualsController::INTRO_OBJECT_NAME);
    // While the intro plays, its object sits on the camera's parent and the rig's two flag rows
    // hang below the intro. They have to be handed back before that object goes, or they would go
    // with it.
    EXPECT_EQ(intro->GetTransform().Parent(), rig);
    ASSERT_NE(intro->GetTransform().Find("FlagsNear"), nullptr);
    ASSERT_NE(intro->GetTransform().Find("FlagsFar"), nullptr);
    EXPECT_NE(Engine::GameObject::Find("FlagsHigh"), nullptr);

    // Captured so that the check below can tell an end reported by the clip from one forced by the
    // timer, as both lead to the main state.
    Engine::Log::Capture log;
    ASSERT_TRUE(RunUntil([] { return Menu()->CurrentState == MenuState::main; }, 600));
    Frames(1);
    EXPECT_FALSE(log.Contains("did not report its end"));
    EXPECT_EQ(Engine::GameObject::Find(MenuVisualsController::INTRO_OBJECT_NAME), nullptr);
    EXPECT_EQ(Engine::GameObject::Find("FlagsHigh"), nullptr);
    // The flags must return as the first two children and in their old order, not just somewhere
    // below the rig.
    ASSERT_GE(rig->ChildCount(), 2);
    EXPECT_EQ(rig->GetChild(0)->GetGameObject().Name(), "FlagsNear");
    EXPECT_EQ(rig->GetChild(1)->GetGameObject().Name(), "FlagsFar");
    EXPECT_NEAR(glm::distance(rig->GetChild(0)->LocalPosition(), glm::vec3(0, 4.2f, 1.5f)), 0.0f, 1e-3f);
    EXPECT_EQ(Menu()->CurrentSubState, MenuSubState::splash);
}

TEST_F(MenuVisuals, AnIntroWhoseEndEventNeverComesEndsOnItsTimer)
{
    ASSERT_TRUE(Enter(true));
    SceneryIntroController* intro = Visuals()->Intro();
    ASSERT_NE(intro, nullptr);
    // The clip has to be running before it is frozen, so that the test covers an intro that began
    // and then got stuck.
    ASSERT_TRUE(RunUntil([intro] { return intro->IsPlaying(); }, 120));
    // A clip stuck on its first frame never reaches its closing event.
    intro->GetComponent<Engine::Animator>()->SetSpeed(0.0f);
    const float deadline = intro->ClipLength() + SceneryIntroController::FALLBACK_MARGIN;
    Engine::Log::Capture log;
    // The two waits bracket the deadline: the first stops 0.2 s short of it, where the intro must
    // still be on, and the second ends 0.2 s past it.
    Seconds(deadline - 0.2f);
    EXPECT_EQ(Menu()->CurrentState, MenuState::intro);
    Seconds(0.4f);
    EXPECT_EQ(Menu()->CurrentState, MenuState::main);
    EXPECT_TRUE(log.Contains("did not report its end"));
}

// The preview's reloads.

TEST_F(MenuVisuals, ChangingSkinTwiceQuicklyShowsTheSecond)
{
    ASSERT_TRUE(Enter(false));
    // Both requests go out with no frame between them, so the second comes while the first is
    // still loading.
    Master().SetSkin("poncho", true, "");
    Visuals()->ChangeCharacterRequest();
    Master().SetSkin("mecha", true, "");
    Visuals()->ChangeCharacterRequest();
    ASSERT_TRUE(Reloaded());
    Frames(1);
    EXPECT_EQ(Preview()->Look(), "tito_mecha");
    EXPECT_EQ(Preview()->Model()->Name(), "tito_mecha");
    // A single child shows that the first model was not left standing under the second.
    EXPECT_EQ(Preview()->GetTransform().ChildCount(), 1);
}

TEST_F(MenuVisuals, ALateArrivalOfAnEarlierReloadIsDropped)
{
    ASSERT_TRUE(Enter(false));
    // The loader is swapped only after entering, so the first preview loads as usual and just the
    // reloads below are held.
    _arrivals.Hold = [](const std::string&) { return true; };
    _arrivals.Install();
    Master().SetSkin("poncho", true, "");
    Visuals()->ChangeCharacterRequest();
    Master().SetSkin("gold", true, "");
    Visuals()->ChangeCharacterRequest();
    // Each request asks for its model straight away: index 0 is the poncho, index 1 the gold skin.
    ASSERT_EQ(_arrivals.HeldCount(), 2u);
    // The second model arrives first, then its instrument; the first model only then.
    _arrivals.Release(1);
    // The gold model's arrival asked for its instrument, which took the freed place at the end, so
    // the count is 2 again with the poncho still at index 0.
    ASSERT_EQ(_arrivals.HeldCount(), 2u);
    EXPECT_TRUE(StartsWith(_arrivals.HeldPath(1), "Instruments/"));
    _arrivals.Release(1);
    EXPECT_TRUE(Preview()->CharacterReady);
    // The outdated model comes last. It must neither replace the gold one nor take back the ready
    // flag.
    _arrivals.Release(0);
    Frames(1);
    EXPECT_EQ(Preview()->Model()->Name(), "tito_gold");
    EXPECT_NE(Preview()->Instrument(), nullptr);
    EXPECT_TRUE(Preview()->CharacterReady);
    EXPECT_EQ(Preview()->GetTransform().ChildCount(), 1);
}

TEST_F(MenuVisuals, APreviewArrivingAfterTheMenuStartedLeavingIsDropped)
{
    ASSERT_TRUE(Enter(false));
    Seconds(1.2f);
    // Kept for comparison, since the late model must leave this very object in place.
    Engine::GameObject* shown = Preview()->Model();
    _arrivals.Hold = [](const std::string&) { return true; };
    _arrivals.Install();
    Master().SetSkin("gold", true, "");
    Visuals()->ChangeCharacterRequest();
    // The order matters: the reload is already under way when the menu starts to leave, so its
    // model arrives in the middle of going out.
    Menu()->GoToSerenata();
    ASSERT_TRUE(Menu()->GoingOut());
    Engine::Log::Capture log;
    _arrivals.Release(0);
    Frames(2);
    EXPECT_EQ(Preview()->Model(), shown);
    // Every request is held, so an empty list proves that the dropped model did not go on to ask
    // for an instrument.
    EXPECT_EQ(_arrivals.HeldCount(), 0u);
    EXPECT_TRUE(log.Contains("after the menu started to leave"));
    // The camera keeps heading out; nothing started the menu again (which would turn it back).
    auto away = [] {
        return glm::distance(Visuals()->MainCamera()->GetTransform().LocalPosition(), Visuals()->Set()._goOutPose.position);
    };
    // Comparing two distances is enough here: a camera turned back would be further from the
    // going-out pose after half a second.
    const float before = away();
    Seconds(0.5f);
    EXPECT_LT(away(), before);
}

TEST_F(MenuVisuals, AReloadInTheStageListDoesNotStartTheMenuAgain)
{
    // A visit that began with the intro: starting the menu again would bring the bottom strip
    // back over the stage list.
    ASSERT_TRUE(Enter(true));
    ASSERT_TRUE(RunUntil([] { return Menu()->CurrentState == MenuState::main; }, 600));
    Menu()->ChangeState(MenuState::play);
    MenuInterfaceController* ui = Menu()->Interface();
    ASSERT_TRUE(RunUntil([ui] { return ui->CurrentSection() && ui->CurrentSection()->IsReady; }, 300));
    // Time for the bottom strip to finish sliding away, so that the position read below is its
    // resting one.
    Seconds(1.0f);
    Engine::Transform* strip = Menu()->GetTransform().Find("MenuCanvas/BottomText");
    ASSERT_NE(strip, nullptr);
    auto* rect = strip->GetGameObject().GetComponent<Engine::UI::RectTransform>();
    const float hidden = rect->AnchoredPosition.y;
    MenuSection* section = ui->CurrentSection();
    Master().SetSkin("fancy", true, "");
    Visuals()->ChangeCharacterRequest();
    // The section is checked on every frame, because a restart that hides it for a moment and
    // brings it back would not show at the end.
    for (int i = 0; i < 90; ++i) {
        Frames(1);
        ASSERT_TRUE(section->IsReady) << "frame " << i;
    }
    EXPECT_TRUE(Preview()->CharacterReady);
    EXPECT_EQ(Preview()->Look(), "tito_fancy");
    EXPECT_FLOAT_EQ(rect->AnchoredPosition.y, hidden);
}

TEST_F(MenuVisuals, SavedNamesThatNameNoAssetFallBackToTheBaseLook)
{
    ASSERT_TRUE(Enter(false));
    struct Case {
        const char* Character;
        const char* Skin;       // null: left as it is
        const char* Instrument; // null: left as it is
        const char* Look;
        const char* HeldInstrument;
        const char* Log; // null: nothing to report
    };
    // The rows share one scene, so a null keeps what an earlier row left behind. The second row's
    // unknown skin lasts until the third sets "base", and the third's unknown instrument until the
    // fourth sets a real one; a new order would change the expected results.
    const Case cases[] = {{"bandido", nullptr, nullptr, "tito_base", "guitar_base", "is no mariachi"},
                          {"tito", "plaid", nullptr, "tito_base", "guitar_base", "names no model"},
                          {"tito", "base", "kazoo", "tito_base", "guitar_base", "Unknown instrument \"kazoo\""},
                          {"lupita", "gold", "harp_jarocha", "lupita_gold", "harp_jarocha", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Character);
        Master().SetCharacter(c.Character);
        if (c.Skin) Master().SetSkin(c.Skin, true, "");
        if (c.Instrument) Master().SetInstrument(c.Instrument, true, "");
        // A new capture for each row, opened before the request, so a line logged for one row
        // cannot satisfy or spoil another.
        Engine::Log::Capture log;
        Visuals()->ChangeCharacterRequest();
        ASSERT_TRUE(Reloaded());
        EXPECT_EQ(Preview()->Look(), c.Look);
        EXPECT_EQ(Preview()->InstrumentId(), c.HeldInstrument);
        ASSERT_NE(Preview()->Instrument(), nullptr);
        if (c.Log) {
            EXPECT_TRUE(log.Contains(c.Log));
        } else {
            // The row with valid names must not bring up a preview message of any kind.
            EXPECT_FALSE(log.Contains("Menu preview"));
        }
    }
}

// Turning and petting.

struct PetCase {
    const char* Character;
    float Pull; // share of the screen height dragged downwards
    bool Pets;
};

void PrintTo(const PetCase& c, std::ostream* out) { *out << c.Character << " pulled " << c.Pull; }

class MenuVisualsPetting : public MenuVisuals, public ::testing::WithParamInterface<PetCase> {};

TEST_P(MenuVisualsPetting, PullingDownOnTheDogPetsItAndNoOneElse)
{
    const PetCase& c = GetParam();
    // Chosen before the scene loads, so the first preview is already this character and no reload
    // is needed.
    Master().SetCharacter(c.Character);
    ASSERT_TRUE(Enter(false));
    Menu()->ChangeState(MenuState::style);
    Seconds(1.2f);
    CharacterInspector* inspector = Visuals()->Set()._characterInspector.Get();
    ASSERT_TRUE(inspector->IsShown());
    const float height = static_cast<float>(Engine::Screen::Height());
    // At a height of 720 the threshold is 108 pixels. A pull of 0.16 makes 115.2 and passes it;
    // 0.1 makes 72 and stays below.
    EXPECT_FLOAT_EQ(inspector->PetThreshold(), 0.15f * height);

    const glm::vec2 from(0.8f * static_cast<float>(Engine::Screen::Width()), 0.7f * height);
    // The pull subtracts from y, as y grows upwards here. It is spread over 8 steps, the longest
    // pull moving 14.4 pixels a step at that height, so only the whole distance can pass the
    // threshold.
    Drag(from, from - glm::vec2(0, c.Pull * height), 8);
    // Checked for every row, so that missing hearts cannot be explained by a drag that never
    // reached the inspector.
    ASSERT_TRUE(inspector->IsDragging());
    Frames(1);
    Engine::ParticleSystem* hearts = Visuals()->Set()._petParticles.Get();
    EXPECT_EQ(hearts->IsPlaying(), c.Pets);
    Engine::Input::Inject::TouchUp(1, from);
    if (!c.Pets) return;
    Seconds(MenuVisualsController::PET_SECONDS + 0.1f);
    // Emission is what has to stop; hearts already in the air may still be fading, so IsPlaying
    // would be the wrong thing to ask.
    EXPECT_FALSE(hearts->IsEmitting());
}

// Against the first row, the second changes only the character and the third only the length of
// the pull, so each shows that one condition is needed.
INSTANTIATE_TEST_SUITE_P(Pulls, MenuVisualsPetting,
                         ::testing::Values(PetCase{"chucho", 0.16f, true}, PetCase{"tito", 0.16f, false},
                                           PetCase{"chucho", 0.1f, false}));

TEST_F(MenuVisuals, DraggingSidewaysTurnsTheMariachiAndLettingGoTurnsItBack)
{
    ASSERT_TRUE(Enter(false));
    Menu()->ChangeState(MenuState::style);
    Seconds(1.2f);
    CharacterInspector* inspector = Visuals()->Set()._characterInspector.Get();
    const float width = static_cast<float>(Engine::Screen::Width());
    const glm::vec2 from(0.8f * width, 300.0f);
    // A tenth of the screen's width to the left turns it by 5 x 10 degrees.
    Drag(from, from - glm::vec2(0.1f * width, 0), 5);
    // On a 1280 pixel screen the drag is 128 pixels. The sign matters as well: a drag to the left
    // has to raise the angle.
    EXPECT_NEAR(inspector->CurrentRotation() - inspector->BaseRotation(), 50.0f, 0.01f);
    Engine::Input::Inject::TouchUp(1, from);
    Frames(2);
    EXPECT_FALSE(inspector->IsDragging());
    // Two frames after letting go the angle must lie strictly between the two ends, which shows
    // that it eases back and neither jumps nor stays.
    const float early = std::abs(inspector->CurrentRotation() - inspector->BaseRotation());
    EXPECT_GT(early, 1.0f);
    EXPECT_LT(early, 50.0f);
    Seconds(1.5f);
    // An exact comparison, so the return has to finish on the base angle and not merely come close
    // to it.
    EXPECT_EQ(inspector->CurrentRotation(), inspector->BaseRotation());
    // Outside the style section the touch area lets every touch through.
    Menu()->ChangeState(MenuState::main);
    Frames(1);
    Drag(from, from - glm::vec2(0.1f * width, 0), 3);
    EXPECT_FALSE(inspector->IsDragging());
    Engine::Input::Inject::TouchUp(1, from);
}

// Loads that fail must still let the scene open.

struct FailureCase {
    const char* Name;
    bool ShowIntro;
    // An empty prefix marks the backdrop row, where no template is refused and the test empties
    // the dawn's ambience instead.
    const char* MissingPrefix; // templates that arrive as missing
    const char* Log;
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.Name; }

class MenuVisualsFailures : public MenuVisuals, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(MenuVisualsFailures, AFailedLoadCountsAsLoadedWithALogLine)
{
    const FailureCase& c = GetParam();
    std::string prefix = c.MissingPrefix;
    // The check for an empty prefix is needed because StartsWith would match every path with it,
    // and the backdrop row would then lose all its templates.
    _arrivals.Missing = [prefix](const std::string& path) { return !prefix.empty() && StartsWith(path, prefix); };
    _arrivals.Install();
    if (prefix.empty()) {
        // The dawn's backdrop templates are gone.
        Engine::LocalClock::SetOverride(Engine::LocalClock::TimeOfDay{7, 0});
        auto* dawn = Engine::Resources::Load<Stage::StageAmbience>("Ambience/Dawn");
        ASSERT_NE(dawn, nullptr);
        // This works because the menu gets the same ambience object when it loads, so it has to be
        // emptied before entering, with the hour set to one that picks the dawn.
        dawn->backGround.Reset();
        dawn->foreGround.Reset();
    }
    Engine::Log::Capture log;
    // This is the main check: entering succeeds only if the scene becomes ready in spite of the
    // failed load. The capture is opened first because the messages come during the load.
    ASSERT_TRUE(Enter(c.ShowIntro));
    EXPECT_TRUE(Visuals()->IsSceneryAssetsLoaded);
    EXPECT_TRUE(Visuals()->IsCharacterLoaded());
    EXPECT_TRUE(log.Contains(c.Log)) << c.Log;
    if (c.ShowIntro) {
        // With the intro's template missing there is nothing to play, so the main state has to
        // follow within 120 frames and not the 600 a real intro is given.
        EXPECT_TRUE(RunUntil([] { return Menu()->CurrentState == MenuState::main; }, 120));
    }
}

// Each prefix covers a whole folder or one template, so the row holds whichever character or
// instrument is chosen. The last text is the part of the log line that names the fallback.
INSTANTIATE_TEST_SUITE_P(
    Loads, MenuVisualsFailures,
    ::testing::Values(FailureCase{"Intro", true, "Props/intro_animation", "the menu opens without the intro"},
                      FailureCase{"Instrument", false, "Instruments/", "stands empty-handed"},
                      FailureCase{"Model", false, "Characters/", "the plaza stands empty"},
                      FailureCase{"Backdrop", false, "", "has no background"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.Name); });

} // namespace
