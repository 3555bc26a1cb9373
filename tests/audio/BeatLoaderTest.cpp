/*
 * Follows beat maps from a published content folder through BeatLoader to the caller's callback. A
 * test publishes a map, requests it by track name without the "_beats" suffix of its key, then
 * runs frames until its call counter moves. The loader singleton carries its cache from one
 * request to the next within a test, so the tests reset it when they need a fresh start and leave
 * it alone when the memory itself is in question.
 */
#include "audio/AudioTestSupport.h"

#include "audio/BeatLoader.h"

#include <fmt/format.h>

using namespace ZP::Audio;
using ZP::Testing::AudioContentTest;

namespace {

std::string Describe(const BeatArray& beats)
{
    std::string text;
    for (const Beat& beat : beats) text += (text.empty() ? "" : " ") + fmt::format("{}", beat.Time);
    return text;
}

using BeatLoading = AudioContentTest;

} // namespace

TEST_F(BeatLoading, RequestingTheSameTrackTwiceParsesItsMapOnceAndSharesTheArray)
{
    // The beats are listed out of order, so reading "0.5 1" back also shows that the array arrives
    // sorted.
    Publish({{"s_3_run_beats", "text", R"(<cue_points><beat time="1"/><beat time="0.5"/></cue_points>)"}});
    BeatLoader& loader = BeatLoader::Instance();
    int calls = 0;
    loader.RequestBeats("s_3_run", [&calls] { ++calls; });
    EXPECT_EQ(calls, 0) << "a fetch completes on a later frame";
    ASSERT_TRUE(FramesUntil([&] { return calls == 1; }));
    const SharedBeats first = loader.CurrentBeats;
    EXPECT_EQ(Describe(*first), "0.5 1");
    // The mark is a trace left on the shared array: a second parse would bring the beat back as
    // pending.
    first->front().Mark(); // as the tracker does

    // The map is no longer served: only the cache can answer now.
    Publish({});
    // Adding 10 tells the callbacks apart: 11 means one call each, while 2 would be the first
    // callback run again.
    loader.RequestBeats("s_3_run", [&calls] { calls += 10; });
    EXPECT_EQ(calls, 11) << "a cached map calls back at once";
    EXPECT_EQ(loader.CurrentBeats, first);
    EXPECT_FALSE(loader.CurrentBeats->front().Pending) << "flags carry over between uses";
    Frames(5);
    EXPECT_EQ(calls, 11);
}

TEST_F(BeatLoading, AMapThatCannotBeFetchedOrReadStillCallsBackWithWhatCouldBeRead)
{
    struct Case {
        const char* name;
        std::vector<ZP::Testing::ContentFile> content;
        const char* beats;
        const char* logged;
    };
    const Case cases[] = {
        {"not served", {}, "", "ZP-Log: Beat map \"s_2_run_beats\" could not be fetched"},
        {"not well-formed", {{"s_2_run_beats", "text", R"(<cue_points><beat time="1">)"}}, "",
         "ZP-Log: Beat map \"s_2_run_beats\" is not well-formed XML"},
        {"one bad beat", {{"s_2_run_beats", "text", R"(<cue_points><beat time="1"/><beat time="x"/></cue_points>)"}},
         "1", "ZP-Log: Beat map \"s_2_run_beats\", line 1: <beat> time \"x\" is not a number; skipped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one key, so a result kept from one could answer the next.
        ResetMusicSingletons();
        Publish(c.content);
        Engine::Log::Capture log;
        int calls = 0;
        BeatLoader::Instance().RequestBeats("s_2_run", [&calls] { ++calls; });
        ASSERT_TRUE(FramesUntil([&] { return calls > 0; }));
        // Gives a surplus callback time to show up in the count.
        Frames(5);
        EXPECT_EQ(calls, 1);
        ASSERT_NE(BeatLoader::Instance().CurrentBeats, nullptr);
        EXPECT_EQ(Describe(*BeatLoader::Instance().CurrentBeats), c.beats);
        EXPECT_TRUE(log.Contains(c.logged));
    }

    // A failed fetch is not remembered: once the map is served, the next request gets it.
    ResetMusicSingletons();
    Publish({});
    int calls = 0;
    BeatLoader::Instance().RequestBeats("s_2_run", [&calls] { ++calls; });
    ASSERT_TRUE(FramesUntil([&] { return calls == 1; }));
    // No reset here: the loader that saw the fetch fail must be the one that asks again.
    Publish({{"s_2_run_beats", "text", R"(<cue_points><beat time="2"/></cue_points>)"}});
    BeatLoader::Instance().RequestBeats("s_2_run", [&calls] { ++calls; });
    // Still 1 right after the request, so the answer comes from a new fetch and not from a
    // remembered empty map.
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(FramesUntil([&] { return calls == 2; }));
    EXPECT_EQ(Describe(*BeatLoader::Instance().CurrentBeats), "2");
}
