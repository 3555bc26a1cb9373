#pragma once
// The four-lane note highway shared by the stage's rhythm phase and the serenata: turns a beat
// map's notes into note objects, one list per lane, lets them fall in time with the music,
// takes presses and releases from the lane buttons, the keyboard and controllers, grades them
// and reports every grade and coin event to the derived class through its two hooks.
//
// All geometry is in canvas units; a note's "distance" is how far its anchor has fallen from
// the spawn line.
#include "audio/Beat.h"
#include "core/Enums.h"
#include "platform/core/Color.h"
#include "platform/scene/Component.h"

#include <array>
#include <map>
#include <set>
#include <vector>

namespace Engine::UI {
class RectTransform;
}

namespace ZP::Stage {
class StageController;
}

namespace ZP::Rhythm {

class NoteButton;
class NoteController;
class RhythmButtonFx;

// Where a press comes from, so one source's release does not let go of a lane another still
// holds: pointers use their finger id, keys and controller buttons these offsets.
inline constexpr int LANE_SOURCE_KEY = 1000;
inline constexpr int LANE_SOURCE_GAMEPAD = 2000;

const char* LaneName(NoteType type);
bool IsLane(NoteType type);

class RhythmBase : public Engine::Behaviour {
    ZP_COMPONENT(RhythmBase, Engine::Behaviour)
public:
    bool ScrollNotes = false;
    Engine::Ref<Stage::StageController> Stage;
    float NoteOffsetTimer = 0.0f;

    // The beat map's notes, lanes a to d, in place of any earlier ones (see ClearNotes). The
    // note objects are made once the lanes are known (on the first frame), or at once when they
    // already are.
    void SetNotes(const Audio::NoteLanes& notes);
    // Destroys everything under the note spawner and forgets the pending notes, the held lanes
    // and the hit total, so a new set of notes starts clean.
    void ClearNotes();
    const Audio::NoteLanes& Notes() const { return _notes; }
    void SetNoteDuration(float offset) { _noteOffset = offset; }
    // Seconds a note takes from the spawn line to the hit line.
    float NoteOffset() const { return _noteOffset; }
    void SetButtonColor(Engine::Color color, NoteType type);

    // A lane pressed or released by one source. Every press is a press; the lane is released
    // only when the last source holding it lets go. Both only while notes scroll and the game
    // is not paused.
    void PressLane(NoteType lane, int source);
    void ReleaseLane(NoteType lane, int source);
    void NoteInputDown(NoteType lane);
    // Also lets go of every source holding the lane (pause releases all four).
    void NoteInputUp(NoteType lane);
    bool LaneHeld(NoteType lane) const;

    void RemoveNote(NoteController& note, NoteType type);
    void DrawLaneFx(NoteType type, bool isMistake);
    float GetLaneDistance(Engine::UI::RectTransform& lane, float noteSizeOffset) const;

    // The grade and coin hooks; nothing here.
    virtual void ApplyNoteInput(NoteStatus noteInput, NoteType noteType, bool isBadLongNote);
    virtual void AddRhythmCoins(SerenataNoteType serenataNote);

    // Takes the lanes, the spawner and the canvas from a rhythm panel by their names
    // ("Lanes/LaneA" ... "Lanes/LaneD", "Lanes/NoteSpawner", the panel itself); before the first
    // frame. False, with a log line, when a part is missing.
    bool BindPanel(Engine::GameObject& panel);

    // Read-only views (the bot, tests, the note and anchor code).
    bool LanesReady() const { return _lanesReady; }
    float LaneDistance() const { return _laneDistance; }
    float ToleranceGoodNote() const { return _toleranceGoodNote; }
    float TolerancePerfectNote() const { return _tolerancePerfectNote; }
    float NoteSize() const { return _noteSize; }
    float NoteSizeHalved() const { return _noteSizeHalved; }
    int TotalHits() const { return _totalHits; }
    Engine::UI::RectTransform* NoteSpawner() const { return _noteSpawner.Get(); }
    Engine::UI::RectTransform* Lane(NoteType type) const;
    // The lane's first child: its button.
    Engine::UI::RectTransform* LaneButton(NoteType type) const;
    const std::vector<Engine::Ref<NoteController>>& PendingNotes(NoteType type) const;
    Engine::Color LaneColor(NoteType type) const;

    void Reflect(Engine::Reflector& r) override;
    void Start() override;
    void Update() override;

protected:
    // Points the lanes, spawner and canvas at the scene's; the serialized ones by default.
    virtual bool FindLanes();
    // The lane set-up: sizes, lane length, windows, buttons bound, pending notes created.
    void SetUpLanes();
    void SetLanes(std::array<Engine::Ref<Engine::UI::RectTransform>, Audio::NOTE_LANES> lanes,
                  Engine::UI::RectTransform* spawner, Engine::UI::RectTransform* canvas);
    bool AcceptsInput() const;

private:
    void CreateNote(const Audio::Note& note);
    void CreateNotes();
    void PollKeys();
    std::vector<Engine::Ref<NoteController>>* LaneList(NoteType type);

    Engine::Ref<Engine::GameObject> _noteTemplate;
    Engine::Ref<Engine::UI::RectTransform> _noteSpawner;
    float _noteSize = 100.0f;
    float _noteSizeHalved = 50.0f;
    float _noteOffset = 1.7f;
    int _totalHits = 0;
    std::array<Engine::Ref<Engine::UI::RectTransform>, Audio::NOTE_LANES> _lanes;
    Engine::Ref<Engine::GameObject> _laneFx;
    float _laneDistance = 0.0f;
    std::array<Engine::Ref<RhythmButtonFx>, Audio::NOTE_LANES> _buttonsFx;
    std::array<Engine::Ref<Engine::UI::RectTransform>, Audio::NOTE_LANES> _buttons;
    std::array<std::vector<Engine::Ref<NoteController>>, Audio::NOTE_LANES> _pending;
    std::map<NoteType, Engine::Color> _colors;
    float _toleranceGood = 10.0f;
    float _toleranceGoodNote = 0.0f;
    float _tolerancePerfect = 5.0f;
    float _tolerancePerfectNote = 0.0f;
    Engine::Ref<Engine::UI::RectTransform> _canvas;

    Audio::NoteLanes _notes;
    bool _notesCreated = false;
    bool _lanesReady = false;
    std::array<std::set<int>, Audio::NOTE_LANES> _holders;
};

} // namespace ZP::Rhythm
