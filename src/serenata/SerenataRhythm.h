#pragma once
// The serenata's note highway: each wave is generated at random on the four lanes, bigger,
// denser and faster than the one before; the first mistake ends the run, and the wave is won a
// second after its last hit once no note is left. Lanes, notes and grading are the shared
// rhythm base's.
#include "audio/Beat.h"
#include "core/Enums.h"
#include "gameplay/rhythm/Anchor.h"
#include "gameplay/rhythm/RhythmBase.h"
#include "platform/tween/Tween.h"

#include <cstdint>

namespace ZP::Serenata {

class SerenataController;

// A wave's size and speed: the notes it counts (a long note counts twice) and the seconds a
// note takes to fall to its button.
struct WaveSize {
    int32_t Notes = 0;
    float NoteDuration = 0.0f;
};
WaveSize WaveSizeFor(int32_t wave);

// The random ranges of a wave, in seconds.
struct WaveRanges {
    float GapMin = 0.0f, GapMax = 0.0f;
    float LongMin = 0.0f, LongMax = 0.0f;
};
WaveRanges WaveRangesFor(int32_t wave);

// The notes of a wave, laid on one time line in hundredths of a second, drawn from the
// engine's random generator.
Audio::NoteLanes GenerateWave(int32_t wave);
// Notes counted in a wave's lanes (a long note counts twice).
int32_t CountWaveNotes(const Audio::NoteLanes& lanes);

class SerenataRhythm : public Rhythm::RhythmBase, public Rhythm::ISerenataClock {
    ZP_COMPONENT(SerenataRhythm, Rhythm::RhythmBase)
public:
    static constexpr float SCROLL_DELAY = 0.5f;
    static constexpr float COMPLETION_DELAY = 1.0f;

    bool Ready = false;
    int32_t WaveNotes = 0;
    int32_t PerfectNotes = 0;
    int32_t GoodNotes = 0;
    float WaveTimer = 0.0f;
    float NoteDuration = 0.0f;
    Engine::Ref<SerenataController> Serenata;

    void StartUp(SerenataController& main);
    void NewWave();
    void StartScrolling();
    void StopScroll();
    // The wave is over: scrolling stops, every lane is let go and the pending timers go.
    void EndWave();
    void CheckForPendingNotes();
    void ResetValues();
    bool HasMistake() const { return _hasMistake; }
    // Live note objects under the spawner (graded notes are gone; their fading labels are not notes).
    int LiveNotes() const;

    void ApplyNoteInput(NoteStatus noteInput, NoteType noteType, bool isBadLongNote) override;
    void AddRhythmCoins(SerenataNoteType serenataNote) override;

    // ISerenataClock
    float WaveClock() const override { return WaveTimer; }
    bool SerenataMusicPlaying() const override;

    void Awake() override;
    void Update() override;

protected:
    bool FindLanes() override;

private:
    void DestroyNotes();
    bool Playing() const;

    bool _hasMistake = false;
    Engine::TweenHandle _validatorCheckId;
    Engine::TweenHandle _scrollStart;
};

} // namespace ZP::Serenata
