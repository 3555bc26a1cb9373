/*
 * Tests how gameplay music gets tracks from the shared pool and how it plays, fades and stops
 * them. A small owner component asks its GameplayMusic for a track, the pool fetches it through
 * the lock-step loader, and the owner's callback records the id and whether a clip came with it.
 * The pool outlives scenes while owners do not, so several tests change scene around a request.
 * Content has to be published before a track is requested, and frames have to run before a
 * completion can be seen. The last test needs no pool: it hands a clip straight to GameplayMusic.
 */
#include "audio/AudioTestSupport.h"

#include "audio/GameplayMusic.h"
#include "audio/IMusicPlayer.h"
#include "audio/SoundManager.h"
#include "audio/TracksManager.h"
#include "platform/core/Random.h"
#include "platform/scene/SceneManager.h"

#include <set>
#include <string>
#include <vector>

using namespace ZP::Audio;
using ZP::Testing::AudioContentTest;
using ZP::Testing::ContentFile;

namespace {

// A serenata or endless controller as far as its music goes.
class MusicOwner : public Engine::Behaviour, public IMusicPlayer {
    ZP_COMPONENT(MusicOwner, Engine::Behaviour)
public:
    // Static because the scene builder creates the owner: a test can only set this before the
    // scene loads, not on the instance.
    static inline bool RequestOnStart = false;
    // Every owner's completions, so one reaching an owner whose scene is gone would show.
    static inline int Completions = 0;

    // Null until Start has run, so tests enter a scene through EnterScene before using it.
    GameplayMusic* Music = nullptr;
    std::vector<std::string> Loaded; // CurrentTrackID at each completion
    std::vector<bool> HadClip;

    void Start() override
    {
        // Passing itself to StartUp makes this owner the one told when a track is complete.
        // GameplayMusic must sit on the same object.
        Music = &GetComponent<GameplayMusic>()->StartUp(*this);
        if (RequestOnStart) Music->LoadTrack();
    }
    void LoadTrackComplete() override
    {
        ++Completions;
        // Id and clip are recorded at the moment of the callback, so a later request cannot change
        // what a test compares.
        Loaded.push_back(Music->CurrentTrackID);
        HadClip.push_back(Music->GetMusicSource().Clip != nullptr);
    }
};
ZP_DEFINE_COMPONENT(MusicOwner, "TestMusicOwner")

class TrackPool : public AudioContentTest {
protected:
    void SetUp() override
    {
        AudioContentTest::SetUp();
        // The statics outlive a test, so they are reset before any scene can start an owner.
        MusicOwner::RequestOnStart = false;
        MusicOwner::Completions = 0;
        Engine::SceneManager::RegisterScene(ZP::SCENE_ENDLESS, "Endless", [] {
            auto* controller = Engine::GameObject::Create("GameController");
            controller->AddComponent<SoundManager>();
            controller->AddComponent<GameplayMusic>();
            controller->AddComponent<MusicOwner>();
        });
        Engine::SceneManager::RegisterScene(ZP::SCENE_MENU, "MainMenu", [] { Engine::GameObject::Create("Menu"); });
    }

    static MusicOwner* Owner()
    {
        // Looked up anew on each call, because a scene change destroys the controller and a kept
        // pointer would dangle. The menu scene has none, which gives null.
        auto* controller = Engine::GameObject::Find("GameController");
        return controller ? controller->GetComponent<MusicOwner>() : nullptr;
    }

    // Loads the scene and runs until its controller has started.
    static MusicOwner* EnterScene()
    {
        Engine::SceneManager::LoadScene(ZP::SCENE_ENDLESS);
        Frames(2);
        return Owner();
    }

    static std::string NextTrack(MusicOwner& owner)
    {
        // Waits for the count to grow rather than for any entry, since an owner may already hold
        // earlier completions. On a timeout the test fails and the last id, or an empty string, is
        // returned.
        const size_t before = owner.Loaded.size();
        owner.Music->LoadTrack();
        EXPECT_TRUE(FramesUntil([&] { return owner.Loaded.size() > before; }));
        return owner.Loaded.empty() ? std::string() : owner.Loaded.back();
    }

    static TracksManager& Pool() { return TracksManager::Instance(); }
};

using GameMusic = ZP::Testing::EngineTest;

} // namespace

TEST_F(TrackPool, TheSameTrackIsNeverHandedOutTwiceInARowAlsoAcrossScenes)
{
    Publish(ZP::Testing::PoolTracks());
    // A fixed seed makes the picks the same every run: 8 scenes of 12 waves give 96 requests.
    Engine::Random::InitState(11);
    std::vector<std::string> handedOut;
    for (int scene = 0; scene < 8; ++scene) {
        MusicOwner* owner = EnterScene();
        ASSERT_NE(owner, nullptr);
        for (int wave = 0; wave < 12; ++wave) {
            handedOut.push_back(NextTrack(*owner));
            EXPECT_TRUE(owner->HadClip.back());
            ASSERT_TRUE(Pool().CurrentTrack());
            EXPECT_EQ(Pool().CurrentTrack()->TrackId, handedOut.back());
            EXPECT_LE(Pool().CachedTracks(), TracksManager::CACHED_TRACKS) << "decoded tracks are not hoarded";
        }
    }
    // Compares all 95 neighbouring pairs. Index 12 is the first request of the second scene, so
    // pairs that span a scene change are covered too.
    for (size_t i = 1; i < handedOut.size(); ++i)
        EXPECT_NE(handedOut[i], handedOut[i - 1]) << "request " << i << (i % 12 == 0 ? ", the first of a scene" : "");
    EXPECT_GE(std::set<std::string>(handedOut.begin(), handedOut.end()).size(), 9u) << "the choice is random";
}

TEST_F(TrackPool, ASecondRequestWhileTheFirstIsInFlightIsIgnored)
{
    Publish(ZP::Testing::PoolTracks());
    MusicOwner* owner = EnterScene();
    owner->Music->LoadTrack();
    // The id is set as soon as the track is requested, before its clip arrives, so it can be
    // compared right after the second call.
    const std::string asked = owner->Music->CurrentTrackID;
    owner->Music->LoadTrack();
    EXPECT_TRUE(Pool().IsBusy());
    EXPECT_EQ(owner->Music->CurrentTrackID, asked);
    ASSERT_TRUE(FramesUntil([&] { return !owner->Loaded.empty(); }));
    // Extra frames give a wrongly accepted second request time to show up as another completion.
    Frames(10);
    EXPECT_EQ(owner->Loaded, std::vector<std::string>{asked});
    EXPECT_FALSE(Pool().IsBusy());
}

TEST_F(TrackPool, ATrackThatCannotBeHadIsHandedOutSilentAndFreesThePool)
{
    std::vector<ContentFile> undecodable, servedAsText;
    // Both variants keep the pool's ids, so the fetch finds an entry and fails later: one has
    // bytes that do not decode, the other has good sound bytes listed as text.
    for (ContentFile file : ZP::Testing::PoolTracks()) {
        undecodable.push_back({file.Key, "audio", "definitely not a sound"});
        servedAsText.push_back({file.Key, "text", file.Bytes});
    }
    struct Case {
        const char* name;
        std::vector<ContentFile> content;
        const char* logged;
    };
    const Case cases[] = {
        {"not in the manifest", {{"unrelated", "text", "x"}}, "could not be fetched"},
        {"not a sound", undecodable, "is not a valid audio asset"},
        {"not an audio asset", servedAsText, "is not a decodable audio clip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetMusicSingletons();
        Publish(c.content);
        MusicOwner* owner = EnterScene();
        // Capturing starts before the request, because the failure is logged while NextTrack runs
        // its frames.
        Engine::Log::Capture log;
        const std::string first = NextTrack(*owner);
        // The completion still arrives, exactly once and without a clip, so an owner waiting for
        // its track is not left hanging.
        ASSERT_EQ(owner->HadClip, std::vector<bool>{false});
        EXPECT_TRUE(log.Contains("ZP-Log: Track \"" + first + "\""));
        EXPECT_TRUE(log.Contains(c.logged));
        EXPECT_FALSE(Pool().IsBusy());
        owner->Music->PlayMusic();
        Frames(2);
        EXPECT_FALSE(owner->Music->GetMusicSource().IsPlaying()) << "the game goes on, silent";

        EXPECT_NE(NextTrack(*owner), first) << "the next request is served";
        EXPECT_EQ(owner->Loaded.size(), 2u);
    }
}

TEST_F(TrackPool, AFetchThatLandsAfterItsSceneIsGoneTouchesNothing)
{
    enum class Next { AsksAtOnce, StartsAndAsksLater, ComesAfterTheFetchLanded };
    for (const Next next : {Next::AsksAtOnce, Next::StartsAndAsksLater, Next::ComesAfterTheFetchLanded}) {
        SCOPED_TRACE(static_cast<int>(next));
        ResetMusicSingletons();
        MusicOwner::Completions = 0;
        MusicOwner::RequestOnStart = false;
        // A fresh manifest: the old scene's fetch then waits a frame for it, so it is still in
        // flight when the next scene starts.
        Publish(ZP::Testing::PoolTracks());
        // No frame runs after this request, so it is still pending when the next scene load is
        // asked for.
        EnterScene()->Music->LoadTrack();
        if (next == Next::ComesAfterTheFetchLanded) {
            Engine::SceneManager::LoadScene(ZP::SCENE_MENU);
            Frames(10);
            EXPECT_EQ(Owner(), nullptr);
            EXPECT_FALSE(Pool().IsBusy()) << "nobody took the track, yet the pool is free";
        }
        // Set only now, so that the first scene's owner did not ask by itself. It is off in the
        // one case that makes its request by hand further down.
        MusicOwner::RequestOnStart = next != Next::StartsAndAsksLater;
        Engine::SceneManager::LoadScene(ZP::SCENE_ENDLESS);
        if (next == Next::StartsAndAsksLater) {
            Frames(10);
            ASSERT_NE(Owner(), nullptr);
            EXPECT_EQ(MusicOwner::Completions, 0) << "the new scene is not handed the old scene's track";
            EXPECT_FALSE(Pool().IsBusy());
            Owner()->Music->LoadTrack();
        }
        // The owner is looked up on every frame, since the old controller can still be found until
        // the scene change takes effect. Its list is empty, so it cannot end the wait early.
        ASSERT_TRUE(FramesUntil([] { return Owner() && !Owner()->Loaded.empty(); }));
        Frames(10);
        MusicOwner* owner = Owner();
        EXPECT_EQ(MusicOwner::Completions, 1) << "only the live scene heard of a track";
        ASSERT_EQ(owner->Loaded.size(), 1u);
        EXPECT_TRUE(owner->HadClip[0]);
        EXPECT_EQ(owner->Loaded[0], Pool().CurrentTrack()->TrackId) << "its id and its clip belong together";
        EXPECT_FALSE(Pool().IsBusy());
    }
}

TEST_F(GameMusic, StoppingFadesTheMusicButLeavesItPlayingSilently)
{
    auto* controller = Engine::GameObject::Create("GameController");
    auto* sounds = controller->AddComponent<SoundManager>();
    auto* music = controller->AddComponent<GameplayMusic>();
    music->TrackReady(ZP::Testing::SilentClip(5.0f));
    Engine::Audio::AudioSource& source = music->GetMusicSource();
    EXPECT_FALSE(source.IsPlaying()) << "a ready track waits to be played";
    music->PlayMusic();
    Frames(1);
    EXPECT_TRUE(source.Loop);
    EXPECT_TRUE(source.IsPlaying());

    music->StopMusic(false);
    RunSeconds(0.5);
    // The fade is linear over one second: half the volume is left after 0.5 s, and none after 1.1
    // s.
    EXPECT_NEAR(source.Volume, 0.5f, 0.05f);
    RunSeconds(0.6);
    EXPECT_EQ(source.Volume, 0.0f);
    EXPECT_TRUE(source.IsPlaying());

    // Starts another fade and plays again 0.3 s into it. If that fade went on, its remaining 0.7 s
    // would end within the next second and leave the volume at 0.
    music->StopMusic(false);
    RunSeconds(0.3);
    music->PlayMusic();
    RunSeconds(1.0);
    EXPECT_EQ(source.Volume, 1.0f) << "a fade from the last stop does not pull the new play down";
    // Without a restart the position would be about 2.4 s (0.5 + 0.6 + 0.3 + 1.0), still inside
    // the 5 s clip, so looping cannot hide it.
    EXPECT_LT(source.GetTime(), 1.1f) << "played from its start";

    music->PauseMusic();
    EXPECT_TRUE(source.IsPaused());
    music->ResumeMusic();
    EXPECT_TRUE(source.IsPlaying());

    // With true there is no fade: both the music and the sound source are at zero before another
    // frame runs.
    music->StopMusic(true);
    EXPECT_EQ(source.Volume, 0.0f);
    EXPECT_EQ(sounds->SoundSource().Volume, 0.0f);
    EXPECT_TRUE(source.IsPlaying());
}
