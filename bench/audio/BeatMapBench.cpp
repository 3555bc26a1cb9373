// Reading a rhythm beat map: a 2,000-note map with a beat every half second, from text to the
// beat array and the four note lanes.
#include "audio/StageUtilities.h"
#include "platform/core/Log.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <random>
#include <string>

using namespace ZP::Audio;

namespace {

constexpr int NOTES = 2000;

// Notes one after another on one time line, as the authored maps are; about one in seven held.
std::string RhythmMap(int notes)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> gap(0.15f, 0.5f), hold(0.4f, 0.8f);
    std::string notesXml;
    float time = 0.0f;
    for (int i = 0; i < notes; ++i) {
        time += gap(random);
        const char lane = static_cast<char>('a' + random() % 4);
        if (random() % 7 == 0) {
            const float release = time + hold(random);
            notesXml += fmt::format("    <hold type=\"{}\" time=\"{:.3f}\" end=\"{:.3f}\"/>\n", lane, time, release);
            time = release;
        } else {
            notesXml += fmt::format("    <note type=\"{}\" time=\"{:.3f}\"/>\n", lane, time);
        }
    }
    std::string xml = "<cue_points>\n  <beats>\n";
    for (float beat = 0.0f; beat <= time; beat += 0.5f) xml += fmt::format("    <beat time=\"{:.3f}\"/>\n", beat);
    xml += "  </beats>\n  <notes>\n" + notesXml + "  </notes>\n</cue_points>\n";
    return xml;
}

void ParseRhythmMap(benchmark::State& state)
{
    Engine::Log::SetQuiet(true);
    const std::string text = RhythmMap(NOTES);
    size_t notes = 0;
    for (auto _ : state) {
        const BeatMapDocument xml = StageUtilities::LoadSoundBeats("bench", text);
        SharedBeats beats = StageUtilities::BuildBeats(xml);
        NoteLanes lanes = StageUtilities::BuildNotes(xml);
        notes = lanes[0].size() + lanes[1].size() + lanes[2].size() + lanes[3].size();
        benchmark::DoNotOptimize(beats);
        benchmark::DoNotOptimize(lanes);
    }
    state.counters["notes"] = static_cast<double>(notes);
    state.counters["bytes"] = static_cast<double>(text.size());
    state.SetItemsProcessed(state.iterations() * NOTES);
}
BENCHMARK(ParseRhythmMap)->Unit(benchmark::kMicrosecond);

// The note lanes alone, from a document already parsed (the XPath selections and the lists).
void BuildNoteLanes(benchmark::State& state)
{
    Engine::Log::SetQuiet(true);
    const BeatMapDocument xml = StageUtilities::LoadSoundBeats("bench", RhythmMap(NOTES));
    for (auto _ : state) {
        NoteLanes lanes = StageUtilities::BuildNotes(xml);
        benchmark::DoNotOptimize(lanes);
    }
    state.SetItemsProcessed(state.iterations() * NOTES);
}
BENCHMARK(BuildNoteLanes)->Unit(benchmark::kMicrosecond);

} // namespace
