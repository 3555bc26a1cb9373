// The rhythm lanes and the stage's rhythm phase, headless: a stage controller with its music
// manager and rhythm phase, the real rhythm panel on a 1920 x 1080 canvas and a few notes,
// driven by real frames. The lane buttons are lowered so a lane is exactly 1000 long, which
// puts the good window at 900, the perfect window at 950-1050 and the miss line at 1100.
#include "support/GameTest.h"

#include "gameplay/rhythm/Anchor.h"
#include "gameplay/rhythm/LaneFx.h"
#include "gameplay/rhythm/NoteController.h"
#include "gameplay/rhythm/Response.h"
#include "gameplay/rhythm/RhythmButtonFx.h"
#include "gameplay/rhythm/RhythmPhase.h"
#include "gameplay/stage/PlazaData.h"
#include "gameplay/stage/StageController.h"
#include "platform/input/Input.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Runtime.h"
#include "platform/ui/Widgets.h"

#include <memory>

using namespace Engine;
using ZP::NoteStatus;
using ZP::NoteType;
using ZP::Rhythm::NoteController;
using ZP::Stage::RhythmPhase;

namespace {

// With a one-second note duration a note falls 10 units a step.
constexpr float STEP = 0.01f;
// Fall distances in the tests are picked against this length, and the grading test checks that
// LaneDistance() really returns it.
constexpr float LANE = 1000.0f;

// Sorts the notes into lanes by using each note's type as the array index. Order within a lane
// follows the argument list, so a test must name a lane's notes from earliest to latest for the
// first one to be the front.
ZP::Audio::NoteLanes Lanes(std::initializer_list<std::shared_ptr<ZP::Audio::Note>> notes)
{
    ZP::Audio::NoteLanes lanes;
    for (const auto& note : notes) lanes[static_cast<size_t>(note->Type)].push_back(note);
    return lanes;
}
std::shared_ptr<ZP::Audio::Note> Tap(NoteType lane, float time) { return std::make_shared<ZP::Audio::Note>(lane, time); }
std::shared_ptr<ZP::Audio::Note> Hold(NoteType lane, float time, float release)
{
    return std::make_shared<ZP::Audio::LongNote>(lane, time, release);
}

// Fixture for the lane tests. A test normally calls Play to lay and start its notes, FallTo to
// bring one to a chosen distance, then presses through NoteInputDown or through injected keys and
// touches, and reads the hit counters, the coins and what is left pending.
class RhythmLanes : public ZP::Testing::GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        Input::Reset();
        Build();
    }
    void TearDown() override
    {
        // Injected keys outlive the objects of a test. One test below ends with K still pressed,
        // and without a reset that key would be down when the next one starts.
        Input::Reset();
        GameTest::TearDown();
    }

    // Also called by tests that loop over cases, straight after ResetWorld, so that each case gets
    // fresh counters and coins. It reassigns both fixture pointers, which would otherwise still
    // refer to the previous world. The stage controller is created disabled and serves here as the
    // holder of StageCoins.
    void Build()
    {
        _controller = Prefab::Build(Json::parse(R"({"name": "Controller", "components": [
            {"type": "StageController", "enabled": false}, {"type": "MusicManager"},
            {"type": "RhythmPhase", "_notePrefab": {"resource": "Rhythm/Note"}, "_laneFx": {"resource": "Rhythm/LaneFx"}}]})"),
                                    "rhythm test");
        GameObject* hud = Prefab::Build(Json::parse(R"({"name": "Hud", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            {"type": "Canvas"}, {"type": "GraphicRaycaster"},
            {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5}]})"),
                                        "rhythm test hud");
        _panel = Instantiate(*Resources::Load("UI/RhythmPanel"), &hud->GetTransform());
        // A fatal assertion returns from the function it stands in, which must therefore return
        // void. It ends Build, not the test that called it.
        ASSERT_TRUE(Rhythm().BindPanel(*_panel));
    }

    RhythmPhase& Rhythm() const { return *_controller->GetComponent<RhythmPhase>(); }
    ZP::Stage::StageController& Stage() const { return *_controller->GetComponent<ZP::Stage::StageController>(); }

    // Lane length 1000 (canvas 1080, hit line 130, half a note 50), notes laid and scrolling.
    void Play(const ZP::Audio::NoteLanes& notes, bool fullLength = true)
    {
        // The lane length comes out as 1080 - 130 + 50 = 1000. With fullLength off the panel keeps
        // its own layout, so a test must then ask LaneDistance() for the length instead of using
        // LANE.
        if (fullLength)
            for (const char* lane : {"LaneA", "LaneB", "LaneC", "LaneD"})
                _panel->GetTransform().Find(std::string("Lanes/") + lane)->GetChild(0)->GetComponent<UI::RectTransform>()
                    ->AnchoredPosition.y = 130.0f;
        // One second for a lane of 1000 means 10 units for each 0.01 s step, and it also makes one
        // second between two note times equal to 1000 units between the notes.
        Rhythm().SetNoteDuration(1.0f);
        Rhythm().SetNotes(notes);
        Frames(1, STEP);
        Rhythm().StartScrolling();
    }

    // Null means the lane has nothing pending, which is how the tests see that a note has been
    // settled. A long note that is being held still counts as pending and is returned here.
    NoteController* Front(NoteType lane) const
    {
        const auto& pending = Rhythm().PendingNotes(lane);
        return pending.empty() ? nullptr : pending.front().Get();
    }

    // Steps until the lane's front note (its tail with `tail`) has fallen `distance`.
    void FallTo(NoteType lane, float distance, bool tail = false)
    {
        // Bounds the wait: at 10 units a step, 1000 steps cover 10000 units, far more than the
        // distances asked for. A note that does not move fails the test instead of hanging it.
        for (int guard = 0; guard < 1000; ++guard) {
            NoteController* note = Front(lane);
            ASSERT_NE(note, nullptr);
            // The tail exists on long notes, so asking for it on a plain note fails the assertion
            // below.
            ZP::Rhythm::Anchor* anchor = tail ? note->EndAnchor() : note->StartAnchor();
            ASSERT_NE(anchor, nullptr);
            // The one unit of slack absorbs rounding in the summed steps. Without it a note at
            // 999.999 would take one more step and stop at about 1010 instead of 1000. A note
            // already past the distance returns at once, without a step.
            if (anchor->Distance >= distance - 1.0f) return;
            Frames(1, STEP);
        }
        FAIL() << "the note never fell " << distance;
    }

    std::vector<ZP::Rhythm::Response*> Responses() const
    {
        return Rhythm().NoteSpawner()->GetGameObject().GetComponentsInChildren<ZP::Rhythm::Response>();
    }
    std::vector<ZP::Rhythm::LaneFx*> Flashes(NoteType lane) const
    {
        return Rhythm().Lane(lane)->GetGameObject().GetComponentsInChildren<ZP::Rhythm::LaneFx>();
    }

    // The injected key reaches the phase through a frame, so the note falls another 10 units
    // during the call. Tests that need a tight distance must allow for that step, which a direct
    // NoteInputDown does not take.
    static void Press(Input::Key key)
    {
        Input::Inject::KeyDown(key);
        Frames(1, STEP);
    }
    static void Release(Input::Key key)
    {
        Input::Inject::KeyUp(key);
        Frames(1, STEP);
    }

    // Corners 0 and 2 lie diagonally opposite each other, so their mean is the middle of the
    // rectangle whatever its pivot is.
    static glm::vec2 Centre(const UI::RectTransform& rect)
    {
        glm::vec3 corners[4];
        rect.GetWorldCorners(corners);
        return glm::vec2((corners[0] + corners[2]) * 0.5f);
    }

    GameObject* _controller = nullptr;
    GameObject* _panel = nullptr;
};

} // namespace

TEST_F(RhythmLanes, GradesAPressByHowFarItsNoteHasFallen)
{
    struct Case {
        float distance;
        NoteStatus grade;
        int coins;
    };
    // The windows are 900 to 950 for an early good, 950 to 1050 for perfect and 1050 to 1100 for a
    // late good. So 940 and 1080 earn one coin, 1000 earns three, and 890 falls just short of the
    // good window and earns none.
    const Case cases[] = {
        {940, NoteStatus::good, 1}, {1000, NoteStatus::perfect, 3}, {1080, NoteStatus::good, 1}, {890, NoteStatus::bad, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        ResetWorld();
        Build();
        Play(Lanes({Tap(NoteType::a, 0.0f)}));
        EXPECT_FLOAT_EQ(Rhythm().LaneDistance(), LANE);
        FallTo(NoteType::a, c.distance);
        // The grade belongs to the distance at the moment of this call. One step later the 890
        // case would already stand at 900, on the edge of the good window, so no frame may come in
        // between.
        Rhythm().NoteInputDown(NoteType::a);
        Frames(1, STEP);
        // The comparison turns into 1 or 0, so together these three lines demand one hit in the
        // expected counter and none in the other two.
        EXPECT_EQ(Rhythm().HitsPerfect(), c.grade == NoteStatus::perfect);
        EXPECT_EQ(Rhythm().HitsGood(), c.grade == NoteStatus::good);
        EXPECT_EQ(Rhythm().HitsBad(), c.grade == NoteStatus::bad);
        EXPECT_EQ(Stage().StageCoins, c.coins);
        EXPECT_EQ(Front(NoteType::a), nullptr) << "a plain note goes with its press, early or not";
        ASSERT_EQ(Responses().size(), 1u);
        EXPECT_EQ(Responses()[0]->Status(), c.grade);
    }
}

TEST_F(RhythmLanes, AnUntouchedNoteIsMissedOnceItPassesTheMissLine)
{
    Play(Lanes({Tap(NoteType::a, 0.0f)}));
    FallTo(NoteType::a, 1090);
    EXPECT_NE(Front(NoteType::a), nullptr);
    // Three steps take the note from 1090 to about 1120, over the miss line at 1100. The check
    // before them shows it is still pending just short of that line.
    Frames(3, STEP);
    EXPECT_EQ(Front(NoteType::a), nullptr);
    EXPECT_EQ(Rhythm().HitsMiss(), 1);
    EXPECT_EQ(Rhythm().HitsBad(), 0);
    EXPECT_TRUE(Flashes(NoteType::a).empty()) << "a miss flashes nothing";
}

TEST_F(RhythmLanes, ATapOnAnEmptyLaneIsOneBadWithARedFlashAndNoResponse)
{
    // The one note sits in another lane and five seconds away, so lane a is empty while the phase
    // still has something to play.
    Play(Lanes({Tap(NoteType::b, 5.0f)}));
    Rhythm().NoteInputDown(NoteType::a);
    Frames(1, STEP);
    EXPECT_EQ(Rhythm().HitsBad(), 1);
    EXPECT_TRUE(Responses().empty());
    auto flashes = Flashes(NoteType::a);
    ASSERT_EQ(flashes.size(), 1u);
    Color tint = flashes[0]->GetComponent<UI::Image>()->GetColor();
    EXPECT_EQ(tint.r, 1.0f);
    EXPECT_EQ(tint.g, 0.0f);
    // Health starts at 0.8 and a mistake below one costs 0.125, which leaves 0.675.
    EXPECT_NEAR(Rhythm().Health(), 0.675f, 1e-5f);
}

TEST_F(RhythmLanes, OnlyTheFrontNoteOfALaneIsGraded)
{
    // A gap of 0.06 s is 60 units, so with the first note at 1000 the second is at about 940, good
    // by itself if the press were allowed to reach it.
    Play(Lanes({Tap(NoteType::c, 0.0f), Tap(NoteType::c, 0.06f)}));
    FallTo(NoteType::c, 1000);
    // Taken before the press, while the note is still second in line. Afterwards it must have
    // moved up to the front, still ungraded.
    NoteController* second = Rhythm().PendingNotes(NoteType::c)[1].Get();
    EXPECT_GE(second->StartAnchor()->Distance, 900.0f) << "the second note is inside the good window too";
    Rhythm().NoteInputDown(NoteType::c);
    Frames(1, STEP);
    EXPECT_EQ(Rhythm().HitsPerfect(), 1);
    EXPECT_EQ(Rhythm().HitsGood(), 0);
    ASSERT_EQ(Rhythm().PendingNotes(NoteType::c).size(), 1u);
    EXPECT_EQ(Front(NoteType::c), second);
}

TEST_F(RhythmLanes, AHeldLongNotePaysATicEveryQuarterSecondAndIsBadWhenHeldPastItsEnd)
{
    Play(Lanes({Hold(NoteType::d, 0.0f, 1.0f)}));
    // A long note counts as two gradable hits, one for its press and one for its release.
    EXPECT_EQ(Rhythm().TotalHits(), 2);
    FallTo(NoteType::d, 1000);
    Rhythm().NoteInputDown(NoteType::d);
    Frames(1, STEP);
    EXPECT_EQ(Rhythm().HitsPerfect(), 1);
    EXPECT_EQ(Stage().StageCoins, 3);
    NoteController* note = Front(NoteType::d);
    ASSERT_NE(note, nullptr) << "a long note pressed in time stays until released";
    EXPECT_TRUE(note->PressedDown);
    // A hundred steps are one second, and 1 / 0.25 gives four tics of one coin each on top of the
    // three coins of the perfect press.
    Frames(100, STEP);
    EXPECT_EQ(Stage().StageCoins, 3 + 4) << "four tics in a second of holding";

    // The tail trails the head by 1000 units and reaches 1090 about 1.09 s after the press. The
    // three further steps end near 1.12 s, before a fifth tic would fall due at 1.25 s.
    FallTo(NoteType::d, 1090, true);
    Frames(3, STEP);
    EXPECT_EQ(Front(NoteType::d), nullptr);
    EXPECT_EQ(Rhythm().HitsBad(), 1) << "held past its end";
    const int coins = Stage().StageCoins;
    // Half a second would be long enough for two more tics if the settled note were still paying.
    Frames(50, STEP);
    EXPECT_EQ(Stage().StageCoins, coins);
}

TEST_F(RhythmLanes, ALongNoteReleasedOnItsEndIsPerfectAndEarlyIsGood)
{
    // At 1000 the tail is on the line and the release is perfect, which with the press makes two.
    // At 500 the tail is only halfway down, so the release is good and the press stays the one
    // perfect hit.
    for (float release : {1000.0f, 500.0f}) {
        SCOPED_TRACE(release);
        ResetWorld();
        Build();
        Play(Lanes({Hold(NoteType::a, 0.0f, 1.0f)}));
        FallTo(NoteType::a, 1000);
        Rhythm().NoteInputDown(NoteType::a);
        FallTo(NoteType::a, release, true);
        // Read after the hold, so tics paid on the way down are already included and the
        // comparison covers the release alone.
        const int coins = Stage().StageCoins;
        Rhythm().NoteInputUp(NoteType::a);
        Frames(1, STEP);
        EXPECT_EQ(Front(NoteType::a), nullptr);
        EXPECT_EQ(Rhythm().HitsPerfect(), release == 1000.0f ? 2 : 1);
        EXPECT_EQ(Rhythm().HitsGood(), release == 1000.0f ? 0 : 1);
        EXPECT_EQ(Stage().StageCoins, coins) << "a release earns nothing";
    }
}

TEST_F(RhythmLanes, ALongNoteMissedOutrightIsOneMissAndOneBad)
{
    Play(Lanes({Hold(NoteType::b, 0.0f, 0.5f)}));
    // Waits for the head, which is left unpressed. The tail is 500 units behind, so when the head
    // crosses the miss line the whole note goes at once, and both of its two hits are settled: the
    // press as missed, the release as bad.
    FallTo(NoteType::b, 1090);
    Frames(3, STEP);
    EXPECT_EQ(Front(NoteType::b), nullptr);
    EXPECT_EQ(Rhythm().HitsMiss(), 1);
    EXPECT_EQ(Rhythm().HitsBad(), 1);
}

TEST_F(RhythmLanes, ANoteAtTheEndOfItsFallSitsOnItsButtonInEveryLane)
{
    Play(Lanes({Tap(NoteType::a, 0.0f), Tap(NoteType::b, 0.0f), Tap(NoteType::c, 0.0f), Tap(NoteType::d, 0.0f)}),
         false);
    const float length = Rhythm().LaneDistance();
    // The four notes share one time and fall together, so waiting for lane a brings the others to
    // the same distance.
    FallTo(NoteType::a, length);
    Frames(1, 0.0f); // lay the interface out where the notes are now
    for (NoteType lane : {NoteType::a, NoteType::b, NoteType::c, NoteType::d}) {
        SCOPED_TRACE(ZP::Rhythm::LaneName(lane));
        ZP::Rhythm::Anchor* head = Front(lane)->StartAnchor();
        // Distances are counted in the spawner's own units, while the centres are in world units.
        // The scale converts one into the other.
        const float scale = Rhythm().NoteSpawner()->GetTransform().LossyScale().y;
        glm::vec2 at = Centre(*head->Rect);
        // FallTo can stop slightly short of the length or up to a step beyond it, so the
        // correction may have either sign. With 0.5 units left and a scale of 0.8, the expected
        // centre lies 0.4 lower.
        at.y -= (length - head->Distance) * scale; // the last fraction of a step
        const glm::vec2 button = Centre(*Rhythm().LaneButton(lane));
        EXPECT_NEAR(at.x, button.x, 0.5f);
        EXPECT_NEAR(at.y, button.y, 0.5f);
    }
}

TEST_F(RhythmLanes, TwoKeysOnOneHeldLongNoteGradeItOnceAndReleaseItWithTheLast)
{
    Play(Lanes({Hold(NoteType::a, 0.0f, 1.0f)}));
    // Ten units early, because Press runs a step of its own. Whether the key is read at 990 or at
    // 1000, the grade is perfect.
    FallTo(NoteType::a, 990);
    Press(Input::Key::D);
    ASSERT_EQ(Rhythm().HitsPerfect(), 1);
    const int coins = Stage().StageCoins;
    // The lane is already held, so this press must neither grade the note again nor count as a tap
    // on an empty lane.
    Press(Input::Key::Left); // the same lane's arrow key
    EXPECT_EQ(Rhythm().HitsPerfect(), 1);
    EXPECT_EQ(Rhythm().HitsBad(), 0);
    EXPECT_EQ(Stage().StageCoins, coins);
    // Letting go of one of two keys must not end the hold. The note is released when the last key
    // of its lane comes up.
    Release(Input::Key::Left);
    ASSERT_NE(Front(NoteType::a), nullptr) << "D still holds the lane";
    EXPECT_TRUE(Front(NoteType::a)->PressedDown);
    FallTo(NoteType::a, 1000, true);
    Release(Input::Key::D);
    EXPECT_EQ(Front(NoteType::a), nullptr);
    EXPECT_EQ(Rhythm().HitsPerfect(), 2);
}

TEST_F(RhythmLanes, ASecondTouchPlaysAnotherLaneWhileTheFirstHolds)
{
    // The panel keeps its own layout here, since the touches go to where its buttons really are.
    // Lane a's note lasts two seconds, so it is still far from its end when the second touch comes
    // and goes.
    Play(Lanes({Hold(NoteType::a, 0.0f, 2.0f), Tap(NoteType::b, 0.0f)}), false);
    Frames(1, STEP);
    const glm::vec2 laneA = Centre(*Rhythm().LaneButton(NoteType::a));
    const glm::vec2 laneB = Centre(*Rhythm().LaneButton(NoteType::b));
    FallTo(NoteType::a, Rhythm().LaneDistance());
    // The numbers 10 and 11 tell the two fingers apart, and each must be lifted under the number
    // it went down with.
    Input::Inject::TouchDown(10, laneA);
    Frames(1, STEP);
    Input::Inject::TouchDown(11, laneB);
    Frames(1, STEP);
    EXPECT_EQ(Rhythm().HitsPerfect(), 2) << "both lanes took their press";
    Input::Inject::TouchUp(11, laneB);
    Frames(1, STEP);
    EXPECT_TRUE(Rhythm().LaneHeld(NoteType::a));
    ASSERT_NE(Front(NoteType::a), nullptr);
    EXPECT_TRUE(Front(NoteType::a)->PressedDown);
    Input::Inject::TouchUp(10, laneA);
    Frames(1, STEP);
    EXPECT_FALSE(Rhythm().LaneHeld(NoteType::a));
    EXPECT_EQ(Front(NoteType::a), nullptr) << "released early: graded good and gone";
    EXPECT_EQ(Rhythm().HitsGood(), 1);
}

TEST_F(RhythmLanes, InputCountsOnlyWhileNotesScrollAndTheGameRuns)
{
    // The note is three seconds off, so a K press that counts can hit nothing and shows up as a
    // bad. That makes the bad counter a sign of whether input was accepted.
    Rhythm().SetNotes(Lanes({Tap(NoteType::a, 3.0f)}));
    Frames(1, STEP);
    Press(Input::Key::K);
    Release(Input::Key::K);
    EXPECT_EQ(Rhythm().HitsBad(), 0) << "before scrolling";
    Rhythm().StartScrolling();
    Time::SetTimeScale(0.0f);
    Press(Input::Key::K);
    // The key comes up again in each stage, so that the next Press is a new key-down and not a key
    // that was already held.
    Release(Input::Key::K);
    EXPECT_EQ(Rhythm().HitsBad(), 0) << "paused";
    Time::SetTimeScale(1.0f);
    Press(Input::Key::K);
    EXPECT_EQ(Rhythm().HitsBad(), 1);
}

TEST_F(RhythmLanes, AQuickTapSinksTheButtonAndEndsItsAnimationWithTheFadeOut)
{
    Play(Lanes({Tap(NoteType::c, 5.0f)}));
    auto* fx = Rhythm().LaneButton(NoteType::c)->GetComponent<ZP::Rhythm::RhythmButtonFx>();
    auto* inner = Rhythm().LaneButton(NoteType::c)->GetTransform().Find("Inner")->GetComponent<UI::RectTransform>();
    Press(Input::Key::J);
    // With the step inside Press this is 0.05 s into the sinking.
    Frames(4, STEP);
    EXPECT_TRUE(fx->Animating());
    EXPECT_LT(inner->AnchoredPosition.y, -5.0f);
    Release(Input::Key::J);
    // About 0.16 s after the key came up the animation is still running. The ten steps that follow
    // take it to about 0.26 s, by which time it must have ended and put the button back at its
    // rest height.
    Frames(15, STEP);
    EXPECT_TRUE(fx->Animating()) << "still fading out";
    Frames(10, STEP);
    EXPECT_FALSE(fx->Animating());
    EXPECT_NEAR(inner->AnchoredPosition.y, 0.0f, 1e-3f);
}
