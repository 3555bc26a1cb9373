// Checks the music and sounds the content build produced, as the game will fetch them: every
// key is in the manifest; files decode at 48 kHz stereo; loops are whole bars and join without
// a click; peaks stay under -1 dBFS and mixes agree in loudness; and the beat maps' beats and
// notes land on onsets that a standard onset detector (aubio) hears in the audio.
#include "contentbuild/Mastering.h"
#include "contentbuild/OggVorbis.h"
#include "contentbuild/Sounds.h"

#include "platform/assets/Manifest.h"
#include "platform/audio/AudioClip.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <thread>
#include <sstream>

namespace ZP::Tools {
namespace {

namespace fs = std::filesystem;

const fs::path CONTENT = ZP_BUILD_CONTENT_DIR;
const char* const MARIACHIS[] = {"tito", "enrico", "pedro", "juanito", "lupita", "chucho"};

// Reads in binary mode, so the bytes arrive unchanged and ReadBytes can use it for audio too. A
// file that can't be opened gives an empty string, not an error.
std::string ReadText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<uint8_t> ReadBytes(const fs::path& file)
{
    const std::string text = ReadText(file);
    return std::vector<uint8_t>(text.begin(), text.end());
}

const Engine::Assets::Manifest& Manifest()
{
    // Parsed on first use and then shared. The workers of InParallel reach this through FileOf,
    // and C++ runs the initialisation of a local static once even when several threads arrive
    // together.
    static const auto manifest = Engine::Assets::Manifest::Parse(ReadText(CONTENT / "catalog.json"), "built content");
    return *manifest;
}

std::vector<std::string> StageResources()
{
    std::vector<std::string> stages;
    const auto catalog = nlohmann::json::parse(ReadText(CONTENT / "data" / "catalog.json"));
    for (const char* set : {"Stages", "Master"})
        for (const auto& stage : catalog[set]) stages.push_back(stage["Resource"].get<std::string>());
    return stages;
}

// A key the manifest doesn't list gives an empty path, which ReadText then reads as empty text.
fs::path FileOf(const std::string& key)
{
    const auto* entry = Manifest().Find(key);
    return entry ? CONTENT / entry->File : fs::path();
}

// The decoder's error text is dropped here, so callers learn of a failure only from the empty
// result and have to test it before use.
std::optional<StereoBuffer> Decode(const std::string& key)
{
    std::string error;
    return DecodeOggVorbis(ReadBytes(FileOf(key)), error);
}

// Runs `work` on each item, a few at a time: the decoded music would not fit in memory at once.
template <class Item, class Work>
void InParallel(const std::vector<Item>& items, Work work)
{
    // hardware_concurrency may return 0 when the count is unknown, so the width is at least 2.
    // With a width of 8, 27 items run as batches of 8, 8, 8 and 3.
    const size_t width = std::max(2u, std::thread::hardware_concurrency());
    for (size_t from = 0; from < items.size(); from += width) {
        std::vector<std::future<void>> batch;
        // Each task copies i because the loop goes on changing it. The items and the work are held
        // by reference, which holds up because the batch is waited for before the function moves
        // on.
        for (size_t i = from; i < std::min(items.size(), from + width); ++i)
            batch.push_back(std::async(std::launch::async, [&, i] { work(items[i]); }));
        // Waits for the whole batch before the next one starts, which is what bounds the memory in
        // use. get() also passes on an exception thrown in a task.
        for (auto& f : batch) f.get();
    }
}

// Returns the times in ascending order without repeats, so two notes of a chord at 2.0 s count as
// one cue. The loop test relies on the order when it takes the first and last beat.
std::vector<double> Times(const std::string& mapKey, const char* xpath)
{
    pugi::xml_document doc;
    doc.load_string(ReadText(FileOf(mapKey)).c_str());
    std::vector<double> times;
    for (const auto& node : doc.select_nodes(xpath)) times.push_back(node.node().attribute("time").as_double());
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    return times;
}

// Every key here also has a beat map under the same name with "_beats" added; the manifest, loop
// and loudness tests all walk this list.
std::vector<std::string> LoopKeys()
{
    std::vector<std::string> keys;
    for (int i = 0; i <= 10; ++i) keys.push_back("s_" + std::to_string(i) + "_run");
    for (const std::string& stage : StageResources()) keys.push_back(stage + "_run");
    for (const char* menu : {"menu_dawn", "menu_day", "menu_sunset", "menu_night", "credits"}) keys.push_back(menu);
    return keys;
}

TEST(BuiltMusic, EveryAssetTheGameFetchesIsInTheManifest)
{
    std::vector<std::string> keys = {"load_complete"};
    for (const std::string& loop : LoopKeys()) keys.insert(keys.end(), {loop, loop + "_beats"});
    for (const std::string& stage : StageResources()) {
        keys.insert(keys.end(), {stage + "_rhythm", stage + "_rhythm_beats"});
        for (const char* m : MARIACHIS) keys.push_back(stage + "_rhythm_" + m);
    }
    for (const SoundEffect& effect : SoundEffects()) keys.push_back(effect.Key);
    for (const std::string& key : keys) {
        const auto* entry = Manifest().Find(key);
        // Stops at the first missing key, since the lines below dereference the entry.
        ASSERT_TRUE(entry) << key;
        EXPECT_EQ(entry->Type, key.ends_with("_beats") ? "text" : "audio") << key;
        EXPECT_TRUE(fs::exists(CONTENT / entry->File)) << key;
    }
}

TEST(BuiltMusic, SoundEffectsDecodeAtTheGameRate)
{
    for (const SoundEffect& effect : SoundEffects()) {
        std::string error;
        const auto clip = Engine::Audio::AudioClip::DecodeWav(effect.Key, ReadBytes(FileOf(effect.Key)), error);
        ASSERT_TRUE(clip) << effect.Key << ": " << error;
        EXPECT_EQ(clip->Frequency(), SAMPLE_RATE);
        EXPECT_EQ(clip->Channels(), 2);
        EXPECT_GT(clip->Length(), 0.05f) << effect.Key;
        float peak = 0;
        for (float s : clip->Samples()) peak = std::max(peak, std::abs(s));
        // The upper bound keeps headroom below full scale; the lower one, a tenth of full scale,
        // catches an effect that came out silent or nearly so.
        EXPECT_LE(peak, DbToGain(-1.0)) << effect.Key;
        EXPECT_GT(peak, DbToGain(-20.0)) << effect.Key;
    }
}

// The engine's own decoder reads what the build wrote, frame for frame.
TEST(BuiltMusic, TheGameDecodesTheMusic)
{
    for (const std::string key : {"s_0_run", "stage_01_rhythm", "stage_01_rhythm_pedro", "load_complete"}) {
        std::string error;
        const auto clip = Engine::Audio::AudioClip::Decode(key, ReadBytes(FileOf(key)), error);
        ASSERT_TRUE(clip) << key << ": " << error;
        EXPECT_EQ(clip->Frequency(), SAMPLE_RATE) << key;
        // Melodies are mono: they play centred over the stereo backing.
        EXPECT_EQ(clip->Channels(), key.ends_with("_pedro") ? 1 : 2) << key;
        // Frame counts are compared for the music keys only; load_complete just has to decode with
        // the right rate and channels.
        if (!key.starts_with("load")) {
            const auto ours = Decode(key);
            ASSERT_TRUE(ours);
            EXPECT_EQ(clip->FrameCount(), ours->Frames()) << key;
        }
    }
}

// Loops: a whole number of beats long, at least a minute for the pool, and a seam no louder a
// step than the music itself takes.
TEST(BuiltMusic, LoopsAreWholeBarsAndJoinWithoutAClick)
{
    // A failed ASSERT in this lambda returns from the lambda alone, so the other loops are still
    // checked.
    InParallel(LoopKeys(), [](const std::string& key) {
        const auto audio = Decode(key);
        ASSERT_TRUE(audio) << key;
        const auto beats = Times(key + "_beats", "//beat");
        ASSERT_GT(beats.size(), 8u) << key;
        // The first and last of n beats lie n - 1 beats apart, but the loop must last n, leaving
        // one full beat before it starts again. With 16 beats from 0 to 7.5 s, a beat is 0.5 s and
        // the file must hold 8 s, or 384000 frames at 48 kHz, give or take one for rounding.
        const double beat = (beats.back() - beats.front()) / static_cast<double>(beats.size() - 1);
        const double frames = static_cast<double>(audio->Frames());
        EXPECT_NEAR(frames, static_cast<double>(beats.size()) * beat * SAMPLE_RATE, 1.0) << key;
        if (key.starts_with("s_")) {
            EXPECT_GE(frames / SAMPLE_RATE, 60.0 - 1e-6) << key;
        }
        for (const auto* channel : {&audio->Left, &audio->Right}) {
            std::vector<float> steps;
            for (size_t i = 1; i < channel->size(); ++i) steps.push_back(std::abs((*channel)[i] - (*channel)[i - 1]));
            // Puts the 99.9th percentile step in its place without sorting millions of values.
            // Only about one step in a thousand is larger, so a few sharp attacks in the music
            // don't loosen the limit for the seam.
            std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 999 / 1000), steps.end());
            const float typicalLargeStep = steps[steps.size() * 999 / 1000];
            // When the loop repeats, the first sample follows the last, so their difference is the
            // step heard at the seam.
            EXPECT_LE(std::abs(channel->back() - channel->front()), typicalLargeStep) << key;
        }
    });
}

// Peaks and loudness of what a player hears: each full mix, and each backing with each melody.
TEST(BuiltMusic, PeaksAndLoudnessAgreeAcrossTracks)
{
    const float ceiling = DbToGain(-1.0);
    InParallel(LoopKeys(), [&](const std::string& key) {
        const auto audio = Decode(key);
        ASSERT_TRUE(audio) << key;
        EXPECT_LE(SamplePeak(*audio), ceiling) << key;
        // Each track must lie within 2 of the same target, so any two of them differ by at most 4.
        EXPECT_NEAR(IntegratedLoudness(*audio), MUSIC_LOUDNESS, 2.0) << key;
    });
    InParallel(StageResources(), [&](const std::string& stage) {
        const auto backing = Decode(stage + "_rhythm");
        ASSERT_TRUE(backing) << stage;
        for (const char* m : MARIACHIS) {
            const auto melody = Decode(stage + "_rhythm_" + m);
            ASSERT_TRUE(melody) << stage << m;
            // Sample-aligned: the same length, so one clock drives both.
            EXPECT_EQ(melody->Frames(), backing->Frames()) << stage << m;
            EXPECT_NEAR(IntegratedLoudness(*backing, *melody), MUSIC_LOUDNESS, 2.0) << stage << m;
            // Mixed into a new copy for each melody, because the backing is needed unmixed for the
            // next one.
            StereoBuffer both = *backing;
            both.Mix(*melody);
            EXPECT_LE(SamplePeak(both), ceiling) << stage << m;
        }
    });
}

// The onsets aubio hears in a decoded file (written as WAV for it).
std::vector<double> DetectedOnsets(const StereoBuffer& audio, const std::string& name)
{
    const Testing::ScratchDir scratch("zp-onsets");
    const fs::path wav = scratch / (name + ".wav");
    {
        const auto bytes = EncodeWav(audio);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the detector opens it.
        std::ofstream(wav, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<double> onsets;
    // aubioonset prints one onset time in seconds per line, which the loop below reads until the
    // output ends. If the command can't run, the list stays empty and Matched returns 0, so the
    // check fails instead of passing unnoticed.
    const std::string command = "aubioonset -i '" + wav.string() + "' -O hfc -t 0.2 2>/dev/null";
    if (FILE* pipe = popen(command.c_str(), "r")) {
        double t = 0;
        while (std::fscanf(pipe, "%lf", &t) == 1) onsets.push_back(t);
        pclose(pipe);
    }
    return onsets;
}

// The share of cue times with a detected onset within 50 ms.
double Matched(const std::vector<double>& cues, const std::vector<double>& onsets)
{
    size_t hits = 0;
    for (double cue : cues) {
        // Finds the first onset not earlier than 50 ms before the cue, which needs the onsets in
        // ascending order. For a cue at 2.00 and onsets 1.90, 1.97 and 2.40 it finds 1.97, a hit;
        // with 1.90 and 2.08 it finds 2.08, past 2.05, a miss. One onset may serve two close cues.
        const auto it = std::lower_bound(onsets.begin(), onsets.end(), cue - 0.05);
        if (it != onsets.end() && *it <= cue + 0.05) ++hits;
    }
    // An empty cue list scores 0, so a map without cues fails the check.
    return cues.empty() ? 0.0 : static_cast<double>(hits) / static_cast<double>(cues.size());
}

TEST(BuiltMusic, BeatsAndNotesLineUpWithTheOnsetsADetectorHears)
{
    // Checked first, because without the tool every file would seem to have no onsets.
    ASSERT_EQ(std::system("command -v aubioonset >/dev/null 2>&1"), 0) << "aubio-tools is not installed (scripts/install-deps)";
    struct Check {
        std::string Audio, Map, Cues;
    };
    std::vector<Check> checks;
    for (int i = 0; i <= 10; ++i) checks.push_back({"s_" + std::to_string(i) + "_run", "s_" + std::to_string(i) + "_run_beats", "//beat"});
    for (const std::string& stage : StageResources()) {
        checks.push_back({stage + "_run", stage + "_run_beats", "//beat"});
        checks.push_back({stage + "_rhythm", stage + "_rhythm_beats", "//beat"});
        // All melodies of a stage are checked against the notes of its one rhythm map, while the
        // backing is checked against the beats of that map.
        for (const char* m : MARIACHIS) checks.push_back({stage + "_rhythm_" + m, stage + "_rhythm_beats", "/cue_points/notes/*"});
    }
    InParallel(checks, [](const Check& check) {
        const auto audio = Decode(check.Audio);
        ASSERT_TRUE(audio) << check.Audio;
        const auto cues = Times(check.Map, check.Cues.c_str());
        const double share = Matched(cues, DetectedOnsets(*audio, check.Audio));
        // One cue in twenty may go unmatched: of 200 cues, 190 must have an onset.
        EXPECT_GE(share, 0.95) << check.Audio << ": only " << share * 100 << " % of the cues have an onset within 50 ms";
    });
}

} // namespace
} // namespace ZP::Tools
