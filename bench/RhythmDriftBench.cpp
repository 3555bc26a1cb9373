// How far from its beat a note reaches the hit line. The longest stage rhythm map in the built
// content is laid on the real lanes (a rhythm phase on a stage controller, the real panel) and
// scrolled through the headless frame loop at 30, 60 and 144 frames a second, with the clock
// the anchors start on advanced exactly each frame, as the lock-step music clock is. For every
// note head (and long-note tail) the moment it crosses the hit line is interpolated inside its
// frame and compared with its music time. Counters: the largest and the mean drift in
// milliseconds and in lane units (canvas units along a lane of the panel's length).
#include <benchmark/benchmark.h>

#include "audio/StageUtilities.h"
#include "gameplay/rhythm/Anchor.h"
#include "gameplay/rhythm/NoteController.h"
#include "gameplay/rhythm/RhythmPhase.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Time.h"
#include "platform/services/DeviceId.h"
#include "platform/services/SettingsStore.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

using ZP::NoteType;

struct Map {
    std::string Name;
    ZP::Audio::NoteLanes Notes;
    float LastTime = 0.0f;
};

float LastNoteTime(const ZP::Audio::NoteLanes& lanes)
{
    float last = 0.0f;
    for (const auto& lane : lanes)
        for (const auto& note : lane) {
            last = std::max(last, note->Time);
            if (auto* held = dynamic_cast<const ZP::Audio::LongNote*>(note.get())) last = std::max(last, held->Release);
        }
    return last;
}

// The stage map whose notes run the longest.
const Map& LongestStageMap()
{
    static const Map longest = [] {
        Map best;
        const auto folder = Engine::Paths::ContentDir() / "beats";
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("stage_", 0) != 0 || name.find("_rhythm_beats") == std::string::npos) continue;
            std::ifstream file(entry.path());
            std::stringstream text;
            text << file.rdbuf();
            const auto document = ZP::Audio::StageUtilities::LoadSoundBeats(name, text.str());
            ZP::Audio::NoteLanes notes = ZP::Audio::StageUtilities::BuildNotes(document);
            const float last = LastNoteTime(notes);
            if (last > best.LastTime) best = {name, std::move(notes), last};
        }
        return best;
    }();
    return longest;
}

struct Drift {
    double MaxSeconds = 0.0, SumSeconds = 0.0;
    int Count = 0;
};

Drift Measure(const Map& map, float frameSeconds, float& laneLength)
{
    Engine::Runtime::Get().Reset();
    Engine::SetSettings(std::make_unique<Engine::MemorySettingsStore>());
    Engine::SetDeviceIdForTesting(std::string("0123456789abcdef0123456789abcdef"));
    Engine::GameObject* controller = Engine::Prefab::Build(Engine::Json::parse(R"({"name": "Controller", "components": [
        {"type": "StageController", "enabled": false}, {"type": "MusicManager"},
        {"type": "RhythmPhase", "_notePrefab": {"resource": "Rhythm/Note"}, "_laneFx": {"resource": "Rhythm/LaneFx"}}]})"),
                                                           "drift bench");
    Engine::GameObject* hud = Engine::Prefab::Build(Engine::Json::parse(R"({"name": "Hud", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "Canvas"},
        {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5}]})"),
                                                    "drift bench hud");
    Engine::GameObject* panel = Engine::Instantiate(*Engine::Resources::Load("UI/RhythmPanel"), &hud->GetTransform());
    auto& rhythm = *controller->GetComponent<ZP::Stage::RhythmPhase>();
    rhythm.BindPanel(*panel);
    rhythm.SetNoteDuration(1.7f);
    rhythm.SetNotes(map.Notes);
    Engine::Runtime::Get().RunFrames(1, frameSeconds);
    rhythm.StartScrolling();
    laneLength = rhythm.LaneDistance();
    const float offset = rhythm.NoteOffset();

    Drift drift;
    std::set<std::pair<uint64_t, bool>> arrived;
    double clock = 0.0; // scroll time: music time plus the note duration
    const double end = map.LastTime + offset + 1.0;
    while (clock < end) {
        // The clock as it reads at the end of the frame about to run.
        rhythm.NoteOffsetTimer = static_cast<float>(clock + frameSeconds) - frameSeconds;
        Engine::Runtime::Get().RunFrames(1, frameSeconds);
        clock += frameSeconds;
        for (NoteType lane : {NoteType::a, NoteType::b, NoteType::c, NoteType::d}) {
            const auto pending = rhythm.PendingNotes(lane); // a press changes the list
            for (const auto& ref : pending) {
                ZP::Rhythm::NoteController* note = ref.Get();
                if (!note) continue;
                for (bool tail : {false, true}) {
                    ZP::Rhythm::Anchor* anchor = tail ? note->EndAnchor() : note->StartAnchor();
                    if (!anchor || anchor->Distance < laneLength) continue;
                    if (!arrived.insert({note->GetGameObject().InstanceId(), tail}).second) continue;
                    const double crossed = clock - (anchor->Distance - laneLength) / anchor->Speed();
                    const double error = std::abs(crossed - offset - anchor->NoteTime());
                    drift.MaxSeconds = std::max(drift.MaxSeconds, error);
                    drift.SumSeconds += error;
                    ++drift.Count;
                    // Played as it arrives, so the phase lives to the last note.
                    if (tail) rhythm.NoteInputUp(lane);
                    else rhythm.NoteInputDown(lane);
                    break;
                }
            }
        }
    }
    Engine::Runtime::Get().Reset();
    Engine::Resources::UnloadAll();
    return drift;
}

void NoteArrivalDrift(benchmark::State& state)
{
    Engine::Log::SetQuiet(true);
    const Map& map = LongestStageMap();
    if (map.Notes[0].empty() && map.Notes[1].empty()) {
        state.SkipWithError("no stage rhythm map in the built content");
        return;
    }
    const float frameSeconds = 1.0f / static_cast<float>(state.range(0));
    Drift drift;
    float laneLength = 0.0f;
    for (auto _ : state) drift = Measure(map, frameSeconds, laneLength);
    const double speed = laneLength / 1.7; // lane units per second
    const double mean = drift.Count ? drift.SumSeconds / drift.Count : 0.0;
    state.counters["max_ms"] = drift.MaxSeconds * 1000.0;
    state.counters["mean_ms"] = mean * 1000.0;
    state.counters["max_units"] = drift.MaxSeconds * speed;
    state.counters["mean_units"] = mean * speed;
    state.counters["arrivals"] = drift.Count;
    int expected = 0;
    for (const auto& lane : map.Notes)
        for (const auto& note : lane) expected += dynamic_cast<const ZP::Audio::LongNote*>(note.get()) ? 2 : 1;
    state.counters["expected"] = expected;
    state.SetLabel(map.Name);
}

} // namespace

BENCHMARK(NoteArrivalDrift)->Arg(30)->Arg(60)->Arg(144)->Iterations(1)->Unit(benchmark::kMillisecond);
