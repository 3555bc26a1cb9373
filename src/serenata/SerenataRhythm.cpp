/*
 * Builds each wave from its number and judges how it goes. NewWave asks WaveSizeFor and
 * WaveRangesFor for the limits, GenerateWave draws the notes, and the base class receives them;
 * StartScrolling then lets them fall after a short delay. Grades come back through ApplyNoteInput,
 * where a hit arms a delayed completion check and a mistake fails the wave at once. The two
 * timers, the mistake flag and the wave clock are shared state, so NewWave has to reset them
 * before new notes are set.
 */
#include "serenata/SerenataRhythm.h"

#include "audio/SoundManager.h"
#include "gameplay/rhythm/NoteController.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Widgets.h"
#include "serenata/SerenataController.h"
#include "serenata/SerenataUI.h"
#include "serenata/SerenataVisuals.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace ZP::Serenata {

namespace {

constexpr int32_t FIRST_WAVE_NOTES = 20;
constexpr float FIRST_WAVE_DURATION = 1.71f;
// Waves from 32 on share one size: 114 notes and about 0.56 seconds of fall.
constexpr int32_t MAX_GROWTH_STEPS = 32;
constexpr int32_t GROWTH_LIMIT = 249;
constexpr float GROWTH_RATE = 0.045f;
// Tested before a step is taken, so the last step can pass it: about 0.61 is still above 0.6 and
// drops to 0.56.
constexpr float MIN_DURATION = 0.6f;
constexpr float DURATION_STEP = 0.05f;
constexpr float LONG_NOTE_CHANCE = 0.15f;

// Whole hundredths of a second, ties to even (the default rounding mode).
float Hundredths(float seconds) { return std::nearbyint(seconds * 100.0f) / 100.0f; }

constexpr NoteType LANES[] = {NoteType::a, NoteType::b, NoteType::c, NoteType::d};

} // namespace

// Growth is replayed from wave 1's values, with as many steps as the wave number. Wave 2 therefore
// takes two steps at once: 20 notes become 21, then 22, and 1.71 seconds become 1.61. Rounding up
// makes each step add at least one note.
WaveSize WaveSizeFor(int32_t wave)
{
    int32_t notes = FIRST_WAVE_NOTES;
    float duration = FIRST_WAVE_DURATION;
    if (wave >= 2) {
        const int32_t steps = std::min(wave, MAX_GROWTH_STEPS);
        for (int32_t i = 0; i < steps; ++i) {
            if (notes <= GROWTH_LIMIT) notes += static_cast<int32_t>(std::ceil(static_cast<float>(notes) * GROWTH_RATE));
            if (duration > MIN_DURATION) duration -= DURATION_STEP;
        }
    }
    return {notes, duration};
}

// The thresholds add up, so a late wave has all of them: from wave 22 on, gaps run from 0.15 to
// 0.65 and long notes from 0.35 to 0.6 seconds. Each minimum must stay below its maximum.
WaveRanges WaveRangesFor(int32_t wave)
{
    WaveRanges ranges{0.2f, 0.8f, 0.4f, 0.8f};
    if (wave >= 14) ranges.GapMax = 0.65f;
    if (wave >= 16) ranges.GapMin = 0.15f;
    if (wave >= 19) ranges.LongMin = 0.35f;
    if (wave >= 22) ranges.LongMax = 0.6f;
    return ranges;
}

Audio::NoteLanes GenerateWave(int32_t wave)
{
    const WaveSize size = WaveSizeFor(wave);
    const WaveRanges ranges = WaveRangesFor(wave);
    Audio::NoteLanes lanes;
    float t = 0.0f;
    // A long note uses up two of the count, so one drawn with a single note left overshoots by
    // one: 20 asked can give 21.
    for (int32_t i = 0; i < size.Notes;) {
        t = Hundredths(t + Engine::Random::Range(ranges.GapMin, ranges.GapMax));
        const NoteType lane = LANES[Engine::Random::Range(0, 4)];
        auto& list = lanes[static_cast<size_t>(lane)];
        if (Engine::Random::Value() <= LONG_NOTE_CHANCE) {
            const float length = Hundredths(Engine::Random::Range(ranges.LongMin, ranges.LongMax));
            list.push_back(std::make_shared<Audio::LongNote>(lane, t, t + length));
            // The next gap starts at the tail of the long note, so notes never overlap, even
            // across lanes.
            t += length;
            i += 2;
        } else {
            list.push_back(std::make_shared<Audio::Note>(lane, t));
            i += 1;
        }
    }
    return lanes;
}

// Counts what was really generated, which can be one more than WaveSizeFor asked for. Null entries
// are skipped.
int32_t CountWaveNotes(const Audio::NoteLanes& lanes)
{
    int32_t count = 0;
    for (const auto& lane : lanes)
        for (const auto& note : lane)
            if (note) count += dynamic_cast<const Audio::LongNote*>(note.get()) ? 2 : 1;
    return count;
}

void SerenataRhythm::Awake()
{
    if (!Serenata) Serenata = GetComponent<SerenataController>();
}

// When the base finds no lanes by itself, they are bound from the panel SerenataUI made, so that
// panel has to exist by then. Without a controller, the UI is looked for on this same object.
bool SerenataRhythm::FindLanes()
{
    if (RhythmBase::FindLanes()) return true;
    SerenataController* main = Serenata.Get();
    SerenataUI* ui = main ? main->UI.Get() : GetComponent<SerenataUI>();
    Engine::GameObject* panel = ui ? ui->RhythmPanel() : nullptr;
    return panel && BindPanel(*panel);
}

void SerenataRhythm::StartUp(SerenataController& main)
{
    Serenata = main;
    ResetValues();
    // Set before the controller is asked to check, so that it can already count this part as
    // ready.
    Ready = true;
    main.CheckAssetsReady();
}

void SerenataRhythm::ResetValues()
{
    PerfectNotes = 0;
    GoodNotes = 0;
}

bool SerenataRhythm::Playing() const
{
    const SerenataController* main = Serenata.Get();
    return main && main->IsPlaying;
}

// Answered from the wave's state; no audio source is asked.
bool SerenataRhythm::SerenataMusicPlaying() const { return Playing(); }

void SerenataRhythm::NewWave()
{
    StopScroll();
    // A check left over from the last wave could otherwise complete the new one.
    Engine::Tween::Cancel(_validatorCheckId);
    _validatorCheckId = {};
    _hasMistake = false;
    WaveTimer = 0.0f;
    const int32_t wave = Serenata ? std::max(Serenata->Wave, 1) : 1;
    const WaveSize size = WaveSizeFor(wave);
    NoteDuration = size.NoteDuration;
    SetNoteDuration(size.NoteDuration);
    const Audio::NoteLanes notes = GenerateWave(wave);
    // Taken from the generated lanes, not from size.Notes, because of the possible extra note.
    WaveNotes = CountWaveNotes(notes);
    SetNotes(notes); // destroys what the last wave left
}

// Calling it again while a start is pending begins the delay anew.
void SerenataRhythm::StartScrolling()
{
    Engine::Tween::Cancel(_scrollStart);
    _scrollStart = Engine::Tween::DelayedCall(*this, SCROLL_DELAY, [this] {
        _scrollStart = {};
        ScrollNotes = true;
    });
}

void SerenataRhythm::StopScroll()
{
    // A start still pending would turn scrolling back on after the stop.
    Engine::Tween::Cancel(_scrollStart);
    _scrollStart = {};
    ScrollNotes = false;
}

void SerenataRhythm::EndWave()
{
    Engine::Tween::Cancel(_validatorCheckId);
    _validatorCheckId = {};
    // Let go before scrolling stops: a long note still held is released while it can be.
    for (NoteType lane : LANES) NoteInputUp(lane);
    StopScroll();
}

void SerenataRhythm::Update()
{
    RhythmBase::Update();
    // The clock stands still before scrolling starts, after it stops and while the time scale is
    // zero.
    if (ScrollNotes && Engine::Time::TimeScale() > 0.0f) WaveTimer += Engine::Time::DeltaTime();
}

int SerenataRhythm::LiveNotes() const
{
    Engine::UI::RectTransform* spawner = NoteSpawner();
    if (!spawner) return 0;
    int live = 0;
    for (Engine::Transform* child : spawner->GetTransform().Children()) {
        const auto* note = child->GetGameObject().GetComponent<Rhythm::NoteController>();
        // A note being destroyed can still hang under the spawner, and counting it would keep a
        // finished wave open.
        if (note && !child->GetGameObject().IsDestroying()) ++live;
    }
    return live;
}

void SerenataRhythm::ApplyNoteInput(NoteStatus noteInput, NoteType noteType, bool)
{
    SerenataController* main = Serenata.Get();
    // Playing() is true only with a live controller, so main needs no null check below.
    if (!Playing()) return;
    Audio::SoundManager* sound = main->Sound.Get();
    if (noteInput == NoteStatus::good || noteInput == NoteStatus::perfect) {
        if (sound) sound->PlayPickUp();
        // Each hit replaces the check of the one before: with hits at 10.0 and 10.4 seconds, only
        // the check at 11.4 runs.
        Engine::Tween::Cancel(_validatorCheckId);
        _validatorCheckId = Engine::Tween::DelayedCall(*this, COMPLETION_DELAY, [this] {
            _validatorCheckId = {};
            CheckForPendingNotes();
        });
    } else {
        _hasMistake = true;
        if (sound) sound->PlayMistake();
    }
    if (noteInput != NoteStatus::missed) DrawLaneFx(noteType, noteInput == NoteStatus::bad);
    if (_hasMistake) main->FailedWave();
}

void SerenataRhythm::CheckForPendingNotes()
{
    // Returning with notes still live needs no new timer, as the next hit arms one and a mistake
    // fails the wave.
    if (!Playing() || _hasMistake || LiveNotes() > 0) return;
    Serenata->CompleteWave();
}

void SerenataRhythm::AddRhythmCoins(SerenataNoteType serenataNote)
{
    SerenataController* main = Serenata.Get();
    if (!Playing()) return;
    // Any grade other than perfect or good pays the tic value and leaves both counters alone.
    int value = main->TicValue;
    if (serenataNote == SerenataNoteType::perfect) {
        ++PerfectNotes;
        value = main->PerfectValue;
    } else if (serenataNote == SerenataNoteType::good) {
        ++GoodNotes;
        value = main->GoodValue;
    }
    main->AddSerenataCoins(value);
    if (SerenataVisuals* visuals = main->Visuals.Get()) visuals->PlayParticles();
}

} // namespace ZP::Serenata

ZP_DEFINE_COMPONENT(ZP::Serenata::SerenataRhythm, "SerenataRhythm")
