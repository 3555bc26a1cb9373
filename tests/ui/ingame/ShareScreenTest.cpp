// The share card: the part of the screen its picture keeps, when the pending share skin is
// unlocked (and when it must stay locked), and a whole visit through the frame loop: the
// lighting scene, the written picture, the recorded share and the message on closing.
#include "support/GameTest.h"

#include "core/Boot.h"
#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/Share.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/Widgets.h"
#include "ui/ingame/ShareRules.h"
#include "ui/ingame/ShareScreen.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace ZP;
using ZP::Stage::CaptureAreaFor;
using ZP::Stage::ShareCaptureArea;
using ZP::Stage::UnlockShareSkin;

namespace {

// Builds three skins of the same type and state and points the scope at one of them. The index is
// passed on unchecked, so a test can ask for one outside 0 to 2.
std::optional<Gamedata::SkinScope> PendingScope(Gamedata::UnlockableType type, Gamedata::ItemState state, int index = 1)
{
    Gamedata::SkinList skins;
    for (int i = 0; i < 3; ++i) {
        auto skin = std::make_shared<Gamedata::DataSkinItem>();
        skin->Name = "skin" + std::to_string(i);
        skin->UnlockType = type;
        skin->State = state;
        skin->IsNew = false;
        skins.push_back(skin);
    }
    return Gamedata::SkinScope(skins, index);
}

// Looks only for lines that begin with the error prefix, so warnings and plain messages in the
// capture do not count.
bool LoggedError(const Engine::Log::Capture& capture)
{
    for (const auto& line : capture.Lines())
        if (line.starts_with(Engine::Log::ERROR_PREFIX)) return true;
    return false;
}

} // namespace

TEST(ShareCapture, WideScreensKeepACentredSixteenByNine)
{
    struct Case {
        int width, height;
        ShareCaptureArea area;
    };
    // Above a ratio of 1.8 the full height is kept and the width becomes height * 16 / 9, with
    // half the surplus cut from the left. For 3440x1440 that is 2560 wide, leaving 880, so x is
    // 440.
    const Case cases[] = {
        {1280, 720, {0, 0, 1280, 720}},    // 16:9: the whole screen
        {1024, 768, {0, 0, 1024, 768}},    // 4:3
        {1800, 1000, {0, 0, 1800, 1000}},  // exactly 1.8 is not wider
        {2160, 1080, {120, 0, 1920, 1080}}, // 2:1
        {2560, 1080, {320, 0, 1920, 1080}},
        {3440, 1440, {440, 0, 2560, 1440}},
        {1801, 1000, {11, 0, 1778, 1000}}, // 1777.78 rounds up; the odd margin halves down
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(CaptureAreaFor(c.width, c.height), c.area);
    }
}

TEST(ShareSkinUnlock, UnlocksOnceAndOnlyWhenThePictureWasWritten)
{
    using Gamedata::ItemState;
    using Gamedata::UnlockableType;
    int saves = 0;
    const auto save = [&saves] { ++saves; };

    auto scope = PendingScope(UnlockableType::share, ItemState::locked);
    // Holds its own pointer to the skin, because the scope it came from is emptied by the
    // successful unlock further down.
    auto skin = scope->SkinSet[1];
    {
        Engine::Log::Capture capture;
        // A picture that was not written must leave everything as it was: skin locked, scope still
        // pending, nothing saved. The same scope can then succeed on the next call.
        EXPECT_FALSE(UnlockShareSkin(scope, false, save));
        EXPECT_TRUE(LoggedError(capture));
    }
    EXPECT_EQ(skin->State, ItemState::locked);
    EXPECT_TRUE(scope.has_value());
    EXPECT_EQ(saves, 0);

    // Success changes four things together: the state, the new mark, the scope, which is emptied,
    // and one save. The empty scope is what makes the repeated call below return false.
    EXPECT_TRUE(UnlockShareSkin(scope, true, save));
    EXPECT_EQ(skin->State, ItemState::unlocked);
    EXPECT_TRUE(skin->IsNew);
    EXPECT_FALSE(scope.has_value());
    EXPECT_EQ(saves, 1);
    // A second share in the same run unlocks nothing.
    EXPECT_FALSE(UnlockShareSkin(scope, true, save));
    EXPECT_EQ(saves, 1);
}

TEST(ShareSkinUnlock, RefusesAStaleIndexOrASkinNotUnlockedBySharing)
{
    using Gamedata::ItemState;
    using Gamedata::UnlockableType;
    struct Case {
        const char* name;
        UnlockableType type;
        ItemState state;
        int index;
        bool logged;
    };
    // The skins sit at 0 to 2, so 3 is the first index past the end. A wrong index or unlock type
    // is logged as an error, while a skin that is already unlocked is an ordinary case and is
    // refused quietly.
    const Case cases[] = {
        {"index past the end", UnlockableType::share, ItemState::locked, 3, true},
        {"negative index", UnlockableType::share, ItemState::locked, -1, true},
        {"bought with coins", UnlockableType::coins, ItemState::locked, 1, true},
        {"already unlocked", UnlockableType::share, ItemState::unlocked, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto scope = PendingScope(c.type, c.state, c.index);
        int saves = 0;
        Engine::Log::Capture capture;
        EXPECT_FALSE(UnlockShareSkin(scope, true, [&saves] { ++saves; }));
        EXPECT_EQ(LoggedError(capture), c.logged);
        EXPECT_EQ(saves, 0);
        // Checks all three skins, not just the indexed one, so an unlock that landed on a
        // neighbour would show. Reading through the scope also relies on a refusal leaving it
        // filled.
        for (const auto& skin : scope->SkinSet) EXPECT_EQ(skin->State, c.state);
    }
}

namespace {

// Receives the card's message by name, as a mode controller does.
class DismissListener : public Engine::Behaviour {
    ZP_COMPONENT(DismissListener, Engine::Behaviour)
public:
    void ShareScreenDismissed(bool unlocked)
    {
        ++Calls;
        Unlocked = unlocked;
    }
    int Calls = 0;
    // Starts as true so that a false seen later must have come from the message and not from the
    // initial value.
    bool Unlocked = true;
};

class ShareVisit : public ZP::Testing::GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // The process id keeps test processes that run at the same time out of each other's
        // folders. Anything left under the same name is removed before use.
        _dir = std::filesystem::temp_directory_path() / ("zp-share-" + std::to_string(::getpid()));
        std::filesystem::remove_all(_dir);
        Engine::Paths::SetDataDirOverride(_dir);
        // The sink and the recorded shares are reached through static calls and outlive a single
        // test, so both are cleared before the card is created.
        Engine::Share::SetSink({});
        Engine::Share::ClearRecorded();
        // The lighting scene as the card expects it: a camera named for it.
        Engine::SceneManager::RegisterScene(SCENE_SHARE_LIGHTING, "ShareLighting", [] {
            Engine::GameObject::Create("ShareCamera")->AddComponent<Engine::Camera>();
        });
        _listener = Engine::GameObject::Create("Stage")->AddComponent<DismissListener>();
        _screen = Engine::GameObject::Create("ShareScreen")->AddComponent<Stage::ShareScreen>();
        Frames(2);
    }
    void TearDown() override
    {
        // A test's sink may capture a local by reference, and that local is gone by now, so the
        // sink is dropped first. The folder is deleted only after the base teardown has run.
        Engine::Share::SetSink({});
        GameTest::TearDown();
        std::filesystem::remove_all(_dir);
    }
    void Open()
    {
        // The card deactivates its own object when it closes, so each visit has to activate it
        // again before handing over the values.
        _screen->GetGameObject().SetActive(true);
        _screen->SetValues("stage_01", "perfect", 1234, _listener->GetGameObject(), "");
    }
    // The condition is tested before each frame, so one that already holds costs no frames. The
    // limit turns a card that never gets there into a failed assertion instead of an endless loop.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 300)
    {
        for (int i = 0; i < maxFrames && !done(); ++i) Frames();
        return done();
    }
    void PressBack()
    {
        auto* back = Engine::GameObject::Find("ShareBackButton");
        ASSERT_NE(back, nullptr);
        back->GetComponent<Engine::UI::Button>()->Press();
    }

    std::filesystem::path _dir;
    DismissListener* _listener = nullptr;
    Stage::ShareScreen* _screen = nullptr;
};

} // namespace

TEST_F(ShareVisit, SharesOnlyOnceTheLightingSceneIsUpAndClosesWithTheMessage)
{
    Open();
    // Nothing is captured before the lighting scene has loaded and the cover has lifted.
    EXPECT_TRUE(Engine::Share::Recorded().empty());
    ASSERT_TRUE(RunUntil([this] { return _screen->IsShared(); }));
    EXPECT_TRUE(Engine::SceneManager::IsLoaded(SCENE_SHARE_LIGHTING));
    ASSERT_EQ(Engine::Share::Recorded().size(), 1u);
    const auto& shared = Engine::Share::Recorded().front();
    EXPECT_EQ(shared.File, _dir / "cache" / "shared_img.png");
    EXPECT_EQ(shared.Subject, "Zapatilo Share");
    EXPECT_TRUE(std::filesystem::exists(shared.File));
    // The picture and the viewer are reported separately: with no sink set the file is written and
    // the share recorded, yet no viewer counts as started.
    EXPECT_TRUE(_screen->LastShareWritten());
    EXPECT_FALSE(_screen->LastViewerStarted());

    PressBack();
    ASSERT_TRUE(RunUntil([this] { return _listener->Calls > 0; }));
    // Two more frames give a repeated message the chance to arrive before the count is checked,
    // and let the card finish closing.
    Frames(2);
    EXPECT_EQ(_listener->Calls, 1);
    EXPECT_FALSE(_listener->Unlocked); // no skin was pending
    EXPECT_FALSE(Engine::SceneManager::IsLoaded(SCENE_SHARE_LIGHTING));
    EXPECT_FALSE(_screen->GetGameObject().ActiveSelf());

    // A second visit shares again and still reports no unlock.
    Open();
    ASSERT_TRUE(RunUntil([this] { return _screen->IsShared(); }));
    EXPECT_EQ(Engine::Share::Recorded().size(), 2u);
    PressBack();
    // The listener keeps counting across visits, so the second message is the one that takes Calls
    // above 1.
    ASSERT_TRUE(RunUntil([this] { return _listener->Calls > 1; }));
    EXPECT_FALSE(_listener->Unlocked);
}

TEST_F(ShareVisit, ACancelledShareStillUnlocksThePendingSkinOnce)
{
    using Gamedata::ItemState;
    using Gamedata::UnlockableType;
    // The player closes the viewer, or none could be started: the card does not wait to know.
    int offered = 0;
    // This sink counts the offers and reports that no viewer started. The skin must unlock all the
    // same, since the unlock depends on the picture being written and not on what the viewer did.
    Engine::Share::SetSink([&offered](const Engine::Share::Request&) {
        ++offered;
        return Engine::Share::Outcome{.ViewerStarted = false, .Message = "cancelled"};
    });
    GameMaster& master = GameUtilities::GetGameMaster();
    master.CurrentSkinScope = PendingScope(UnlockableType::share, ItemState::locked);
    // The unlock empties the master's scope, so the skin is kept here to be inspected afterwards.
    auto skin = master.CurrentSkinScope->SkinSet[1];

    Open();
    ASSERT_TRUE(RunUntil([this] { return _screen->IsShared(); }));
    EXPECT_EQ(offered, 1);
    EXPECT_EQ(skin->State, ItemState::unlocked);
    EXPECT_TRUE(skin->IsNew);
    EXPECT_FALSE(master.CurrentSkinScope.has_value());
    PressBack();
    ASSERT_TRUE(RunUntil([this] { return _listener->Calls > 0; }));
    EXPECT_TRUE(_listener->Unlocked);

    // Sharing again in the same run unlocks nothing and says so.
    Open();
    ASSERT_TRUE(RunUntil([this] { return _screen->IsShared(); }));
    // The share itself is offered again on the second visit; only the unlock is limited to once,
    // because no scope is pending any more.
    EXPECT_EQ(offered, 2);
    PressBack();
    ASSERT_TRUE(RunUntil([this] { return _listener->Calls > 1; }));
    EXPECT_FALSE(_listener->Unlocked);
}

TEST_F(ShareVisit, AnUnwritablePictureIsNotSharedAndSaysSo)
{
    // A file where the cache folder should be: no picture can be written under it.
    std::filesystem::create_directories(_dir);
    { std::ofstream(_dir / "cache") << "not a folder"; }
    // Capturing starts before the card opens, so an error logged at any point of the visit is
    // caught.
    Engine::Log::Capture capture;
    Open();
    // IsShared turns true even though the write fails: it marks the share step as finished, not as
    // successful. LastShareWritten tells the two apart.
    ASSERT_TRUE(RunUntil([this] { return _screen->IsShared(); }));
    EXPECT_FALSE(_screen->LastShareWritten());
    EXPECT_TRUE(Engine::Share::Recorded().empty());
    EXPECT_TRUE(LoggedError(capture));
    auto* line = Engine::GameObject::Find("SavedLine");
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->GetComponent<Engine::UI::Text>()->GetText().empty());
}

// Registers the method under its name; the card is given only a game object and reaches the
// listener through that name.
ZP_DEFINE_COMPONENT(DismissListener, "ShareTestDismissListener", ZP_METHOD(DismissListener, ShareScreenDismissed))
