#pragma once
// The cue points of a beat map, in seconds of the music's own playback time: beats that pace
// the world, tap notes and held notes for the rhythm lanes. Built by StageUtilities (and by the
// serenata's wave generator); beats are fired by the BeatTracker, notes become lane notes.
#include "core/Enums.h"
#include "platform/scene/EnumNames.h"

#include <array>
#include <memory>
#include <vector>

namespace ZP::Audio {

// One beat. `Pending` means it has not fired yet in the current pass through the music.
class Beat {
public:
    bool Pending = true;
    float Time = 0.0f;

    explicit Beat(float time) : Time(time) {}
    virtual ~Beat() = default;
    Beat(const Beat&) = default;
    Beat& operator=(const Beat&) = default;
    Beat(Beat&&) = default;
    Beat& operator=(Beat&&) = default;

    void Mark() { Pending = false; }
    void Reset() { Pending = true; }
};

// A tap note in lane `Type` at `Time`.
class Note : public Beat {
public:
    NoteType Type;

    Note(NoteType type, float time) : Beat(time), Type(type) {}
};

// A held note from `Time` to `Release`.
class LongNote : public Note {
public:
    float Release;

    LongNote(NoteType type, float time, float release) : Note(type, time), Release(release) {}
};

inline constexpr size_t NOTE_LANES = 4;
// The lanes as beat maps name them.
inline constexpr auto NOTE_LANE_NAMES = Engine::MakeEnumNames<NoteType>(
    {{NoteType::a, "a"}, {NoteType::b, "b"}, {NoteType::c, "c"}, {NoteType::d, "d"}});

// Beat arrays are shared on purpose: the beat-map cache hands the same array out again and
// the tracker's Pending flags carry over from one use to the next.
using BeatArray = std::vector<Beat>;
using SharedBeats = std::shared_ptr<BeatArray>;
// Notes of one lane, a `LongNote` where the note is held.
using NoteArray = std::vector<std::shared_ptr<Note>>;
// Lanes a to d.
using NoteLanes = std::array<NoteArray, NOTE_LANES>;

} // namespace ZP::Audio
