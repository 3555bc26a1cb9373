/*
 * Runs the four lanes from set-up to input. Start finds the lanes and SetUpLanes measures them,
 * binds the buttons and creates the notes; SetNotes may come before or after, and whichever is
 * later triggers the creation. Created notes wait in one pending list per lane. Update polls keys
 * and pads into PressLane and ReleaseLane, which track who holds a lane, and NoteInputDown and
 * NoteInputUp pass the event to the first pending note. Grades and coins leave through two virtual
 * hooks.
 */
#include "gameplay/rhythm/RhythmBase.h"

#include "gameplay/rhythm/LaneFx.h"
#include "gameplay/rhythm/NoteButton.h"
#include "gameplay/rhythm/NoteController.h"
#include "gameplay/rhythm/RhythmButtonFx.h"
#include "gameplay/stage/StageController.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Time.h"
#include "platform/ui/Widgets.h"

#include <cmath>
#include <utility>

namespace ZP::Rhythm {

namespace {

using Engine::Input::GamepadButton;
using Engine::Input::Key;

// One lane's bindings: two keys and one pad button, which PollKeys treats as three separate
// sources.
struct LaneKey {
    NoteType Lane;
    Key Primary;
    Key Arrow;
    // Shoulders and the two left face buttons: B is back and Start is pause, so neither plays,
    // and all four can be held together on any pad.
    GamepadButton Pad;
};

constexpr LaneKey LANE_KEYS[] = {
    {NoteType::a, Key::D, Key::Left, GamepadButton::LeftShoulder},
    {NoteType::b, Key::F, Key::Down, GamepadButton::X},
    {NoteType::c, Key::J, Key::Up, GamepadButton::Y},
    {NoteType::d, Key::K, Key::Right, GamepadButton::RightShoulder},
};

// Valid as an array index only after IsLane has accepted the type.
size_t Index(NoteType type) { return static_cast<size_t>(type); }

} // namespace

const char* LaneName(NoteType type) { return Audio::NOTE_LANE_NAMES.Name(type, "?"); }

// The guard in front of the per-lane arrays; both ends of the range are checked because a type can
// come from a cast integer.
bool IsLane(NoteType type) { return static_cast<int>(type) >= 0 && static_cast<size_t>(type) < Audio::NOTE_LANES; }

void RhythmBase::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    // The reflected name may differ from the member: _noteTemplate goes by _notePrefab, and the
    // four lane slots by aLane to dLane.
    r.Field("_notePrefab", _noteTemplate);
    r.Field("noteSpawner", _noteSpawner);
    r.Field("_noteSize", _noteSize);
    r.Field("aLane", _lanes[0]);
    r.Field("bLane", _lanes[1]);
    r.Field("cLane", _lanes[2]);
    r.Field("dLane", _lanes[3]);
    r.Field("_laneFx", _laneFx);
    r.Field("_toleranceGood", _toleranceGood);
    r.Field("_tolerancePerfect", _tolerancePerfect);
    r.Field("_canvas", _canvas);
}

// When the lanes are not found, _lanesReady stays false, so notes given to SetNotes are stored but
// no objects are made.
void RhythmBase::Start()
{
    if (FindLanes()) SetUpLanes();
    else Engine::Log::Error("{}: the rhythm lanes are missing; notes cannot be played", GetGameObject().Name());
}

bool RhythmBase::FindLanes()
{
    for (auto& lane : _lanes)
        if (!lane) return false;
    return _noteSpawner && _canvas;
}

// Looks up the four lanes and the spawner before storing anything, so a failed bind leaves the
// earlier references as they were. The canvas is not checked here; the base FindLanes refuses a
// null one.
bool RhythmBase::BindPanel(Engine::GameObject& panel)
{
    Engine::Transform& root = panel.GetTransform();
    auto rect = [&root](std::string_view path) -> Engine::UI::RectTransform* {
        Engine::Transform* found = root.Find(path);
        return found ? found->GetComponent<Engine::UI::RectTransform>() : nullptr;
    };
    std::array<Engine::Ref<Engine::UI::RectTransform>, Audio::NOTE_LANES> lanes{
        rect("Lanes/LaneA"), rect("Lanes/LaneB"), rect("Lanes/LaneC"), rect("Lanes/LaneD")};
    for (auto& lane : lanes)
        if (!lane) {
            Engine::Log::Error("{}: the rhythm panel has no lanes \"Lanes/LaneA\" to \"Lanes/LaneD\"", panel.Name());
            return false;
        }
    Engine::UI::RectTransform* spawner = rect("Lanes/NoteSpawner");
    if (!spawner) {
        Engine::Log::Error("{}: the rhythm panel has no \"Lanes/NoteSpawner\"", panel.Name());
        return false;
    }
    SetLanes(lanes, spawner, panel.GetComponent<Engine::UI::RectTransform>());
    return true;
}

void RhythmBase::SetLanes(std::array<Engine::Ref<Engine::UI::RectTransform>, Audio::NOTE_LANES> lanes,
                          Engine::UI::RectTransform* spawner, Engine::UI::RectTransform* canvas)
{
    _lanes = std::move(lanes);
    _noteSpawner = spawner;
    _canvas = canvas;
}

// Order matters: the half size feeds the lane length, the length feeds the grading windows, and
// CreateNotes needs all of them. With a canvas height of 1080, a button at y 150 and notes of 100,
// the length is 930 + 50 = 980, the good window 98 and the perfect window 49.
void RhythmBase::SetUpLanes()
{
    _noteSizeHalved = _noteSize * 0.5f;
    // Only the first lane is measured; its length serves all four.
    Engine::UI::RectTransform* laneA = _lanes[0].Get();
    _laneDistance = laneA ? GetLaneDistance(*laneA, _noteSizeHalved) : 0.0f;
    // The authored tolerances are percentages of the lane length, here turned into canvas units.
    _toleranceGoodNote = _laneDistance / 100.0f * _toleranceGood;
    _tolerancePerfectNote = _laneDistance / 100.0f * _tolerancePerfect;
    for (size_t i = 0; i < Audio::NOTE_LANES; ++i) {
        Engine::UI::RectTransform* button = LaneButton(static_cast<NoteType>(i));
        _buttons[i] = button;
        if (!button) continue;
        _buttonsFx[i] = button->GetComponent<RhythmButtonFx>();
        if (NoteButton* lane = button->GetComponent<NoteButton>()) lane->Bind(*this);
    }
    _lanesReady = _laneDistance > 0.0f;
    if (!_lanesReady) Engine::Log::Error("{}: the rhythm lanes have no length", GetGameObject().Name());
    CreateNotes();
}

// The fall from a note's start to the button. The offset is half a note, because CreateNote places
// notes that far above the spawn line. A lane without a button counts as having it at y 0.
float RhythmBase::GetLaneDistance(Engine::UI::RectTransform& lane, float noteSizeOffset) const
{
    Engine::UI::RectTransform* canvas = _canvas.Get();
    const float canvasHeight = canvas ? canvas->GetRect().Height : 0.0f;
    Engine::Transform& laneTransform = lane.GetTransform();
    auto* button = laneTransform.ChildCount() > 0
                       ? laneTransform.GetChild(0)->GetComponent<Engine::UI::RectTransform>()
                       : nullptr;
    const float buttonY = button ? button->AnchoredPosition.y : 0.0f;
    return std::abs(canvasHeight - buttonY) + noteSizeOffset;
}

void RhythmBase::SetNotes(const Audio::NoteLanes& notes)
{
    ClearNotes();
    // Kept as a copy, because the objects may not be made until SetUpLanes has run.
    _notes = notes;
    _notesCreated = false;
    if (_lanesReady) CreateNotes();
}

void RhythmBase::ClearNotes()
{
    if (Engine::UI::RectTransform* spawner = _noteSpawner.Get()) {
        // A copy of the child list, so that destroying children cannot disturb the loop.
        const std::vector<Engine::Transform*> children = spawner->GetTransform().Children();
        for (Engine::Transform* child : children)
            if (!child->GetGameObject().IsDestroying()) Engine::Destroy(child->GetGameObject());
    }
    for (auto& pending : _pending) pending.clear();
    for (auto& holders : _holders) holders.clear();
    _totalHits = 0;
    // The beat map in _notes stays, so a later CreateNotes would build the same notes again;
    // SetNotes replaces it first.
    _notesCreated = false;
}

// Reached from both SetNotes and SetUpLanes. The two flags make it do its work once per set of
// notes, and not before the lanes have a length.
void RhythmBase::CreateNotes()
{
    if (_notesCreated || !_lanesReady) return;
    _notesCreated = true;
    for (const Audio::NoteArray& lane : _notes)
        for (const auto& note : lane)
            if (note) CreateNote(*note);
}

// The lane comes from the note's own type, not from the array it was stored in. The early returns
// sit before the hit count, so a dropped note does not raise the total.
void RhythmBase::CreateNote(const Audio::Note& note)
{
    Engine::GameObject* prefab = _noteTemplate.Get();
    Engine::UI::RectTransform* spawner = _noteSpawner.Get();
    if (!prefab || !spawner) {
        Engine::Log::Error("{}: no note template or spawner; a note is dropped", GetGameObject().Name());
        return;
    }
    float laneX = 0.0f;
    if (Engine::UI::RectTransform* lane = Lane(note.Type)) laneX = lane->AnchoredPosition.x;
    else Engine::Log::Info("Invalid note type");
    Engine::GameObject* object = Engine::Instantiate(*prefab, &spawner->GetTransform());
    auto* rect = object->GetComponent<Engine::UI::RectTransform>();
    auto* controller = object->GetComponent<NoteController>();
    if (!rect || !controller) {
        Engine::Log::Error("{}: the note template needs a RectTransform and a NoteController", prefab->Name());
        Engine::Destroy(*object);
        return;
    }
    rect->SizeDelta = {_noteSize, _noteSize};
    // Half a note above the spawn line, which is the same offset GetLaneDistance adds to the lane
    // length.
    rect->AnchoredPosition = {laneX, _noteSizeHalved};
    object->GetTransform().SetLocalScale(glm::vec3(1.0f));
    // A long note counts twice, so three plain notes and two long ones give a total of 7.
    _totalHits += dynamic_cast<const Audio::LongNote*>(&note) ? 2 : 1;
    controller->StartUp(*this, note, _laneDistance, LaneColor(note.Type));
    if (auto* list = LaneList(note.Type)) list->push_back(controller);
}

void RhythmBase::SetButtonColor(Engine::Color color, NoteType type) { _colors[type] = color; }

Engine::Color RhythmBase::LaneColor(NoteType type) const
{
    if (auto found = _colors.find(type); found != _colors.end()) return found->second;
    return Engine::Color::White();
}

Engine::UI::RectTransform* RhythmBase::Lane(NoteType type) const
{
    return IsLane(type) ? _lanes[Index(type)].Get() : nullptr;
}

Engine::UI::RectTransform* RhythmBase::LaneButton(NoteType type) const
{
    if (!IsLane(type)) return nullptr;
    // The button cached by SetUpLanes wins; the first child is looked up only until then, so later
    // changes in child order do not matter to a cached lane.
    if (Engine::UI::RectTransform* button = _buttons[Index(type)].Get()) return button;
    Engine::UI::RectTransform* lane = Lane(type);
    if (!lane || lane->GetTransform().ChildCount() == 0) return nullptr;
    return lane->GetTransform().GetChild(0)->GetComponent<Engine::UI::RectTransform>();
}

std::vector<Engine::Ref<NoteController>>* RhythmBase::LaneList(NoteType type)
{
    return IsLane(type) ? &_pending[Index(type)] : nullptr;
}

const std::vector<Engine::Ref<NoteController>>& RhythmBase::PendingNotes(NoteType type) const
{
    // A shared empty list, so that a reference can be returned for a type that is no lane.
    static const std::vector<Engine::Ref<NoteController>> none;
    return IsLane(type) ? _pending[Index(type)] : none;
}

// Input --------------------------------------------------------------------------------------

bool RhythmBase::AcceptsInput() const { return ScrollNotes && Engine::Time::TimeScale() > 0.0f; }

void RhythmBase::PressLane(NoteType lane, int source)
{
    // A refused press leaves no holder behind, so the matching release later finds nothing to let
    // go of.
    if (!AcceptsInput() || !IsLane(lane)) return;
    _holders[Index(lane)].insert(source);
    NoteInputDown(lane);
}

// With D and the left arrow both holding the first lane, letting go of D leaves one holder and
// nothing happens; letting go of the arrow empties the set and releases the lane.
void RhythmBase::ReleaseLane(NoteType lane, int source)
{
    if (!IsLane(lane)) return;
    std::set<int>& holders = _holders[Index(lane)];
    // The erase must come first: a source let go while input is refused is still forgotten, though
    // no release reaches the note.
    if (holders.erase(source) == 0 || !holders.empty() || !AcceptsInput()) return;
    NoteInputUp(lane);
}

bool RhythmBase::LaneHeld(NoteType lane) const { return IsLane(lane) && !_holders[Index(lane)].empty(); }

void RhythmBase::NoteInputDown(NoteType lane)
{
    if (!IsLane(lane)) {
        Engine::Log::Info("Invalid note type");
        return;
    }
    if (RhythmButtonFx* fx = _buttonsFx[Index(lane)].Get()) fx->StartFx();
    std::vector<Engine::Ref<NoteController>>& pending = _pending[Index(lane)];
    // References to destroyed notes read as null and are dropped first, or one of them could sit
    // at the front.
    std::erase_if(pending, [](const Engine::Ref<NoteController>& note) { return !note; });
    if (pending.empty()) {
        // A press on a lane with no notes left is reported as bad.
        ApplyNoteInput(NoteStatus::bad, lane, false);
        return;
    }
    pending.front()->ButtonDown();
}

void RhythmBase::NoteInputUp(NoteType lane)
{
    if (!IsLane(lane)) {
        Engine::Log::Info("Invalid note type");
        return;
    }
    // With the holders gone, a later ReleaseLane from any of them erases nothing, so the lane is
    // not released twice.
    _holders[Index(lane)].clear();
    if (RhythmButtonFx* fx = _buttonsFx[Index(lane)].Get()) fx->StopFx();
    std::vector<Engine::Ref<NoteController>>& pending = _pending[Index(lane)];
    std::erase_if(pending, [](const Engine::Ref<NoteController>& note) { return !note; });
    if (!pending.empty()) pending.front()->ButtonUp();
}

void RhythmBase::Update() { PollKeys(); }

void RhythmBase::PollKeys()
{
    namespace Input = Engine::Input;
    for (const LaneKey& binding : LANE_KEYS) {
        for (Key key : {binding.Primary, binding.Arrow}) {
            // The offset keeps key codes apart from finger ids and pad buttons, and each key has
            // its own number, so a lane's two keys count as two holders.
            const int source = LANE_SOURCE_KEY + static_cast<int>(key);
            // Down is handled before up, so a tap reported within one frame still presses and then
            // releases.
            if (Input::GetKeyDown(key)) PressLane(binding.Lane, source);
            if (Input::GetKeyUp(key)) ReleaseLane(binding.Lane, source);
        }
        const int pad = LANE_SOURCE_GAMEPAD + static_cast<int>(binding.Pad);
        if (Input::GetGamepadButtonDown(binding.Pad)) PressLane(binding.Lane, pad);
        if (Input::GetGamepadButtonUp(binding.Pad)) ReleaseLane(binding.Lane, pad);
    }
}

// Notes and effects --------------------------------------------------------------------------

void RhythmBase::RemoveNote(NoteController& note, NoteType type)
{
    auto* list = LaneList(type);
    if (!list) {
        Engine::Log::Info("Invalid note type");
        return;
    }
    // Clears dead references along with the note. Only the list entry goes; the object itself is
    // not destroyed here.
    std::erase_if(*list, [&note](const Engine::Ref<NoteController>& pending) {
        return !pending || pending.Get() == &note;
    });
}

void RhythmBase::DrawLaneFx(NoteType type, bool isMistake)
{
    Engine::UI::RectTransform* lane = Lane(type);
    Engine::GameObject* prefab = _laneFx.Get();
    if (!lane || !prefab) return;
    // Straight after the button: the button stays the lane's first child, which is how the
    // set-up and the HUD know it; the flash is laid out above the button, so it never covers it.
    Engine::GameObject* flash = Engine::Instantiate(*prefab, &lane->GetTransform());
    // The count already includes the flash, so more than one child means a button stands before
    // it.
    flash->GetTransform().SetSiblingIndex(lane->GetTransform().ChildCount() > 1 ? 1 : 0);
    if (auto* rect = flash->GetComponent<Engine::UI::RectTransform>())
        if (Engine::UI::RectTransform* button = LaneButton(type)) {
            rect->AnchorMin = {0.0f, 0.0f};
            rect->AnchorMax = {1.0f, 1.0f};
            rect->Pivot = {0.5f, 0.0f};
            // The bottom edge sits at the button's y plus half its height: for a button at 150 and
            // 120 high, at 210. The top edge stays on the lane's own.
            rect->SetOffsetMin({0.0f, button->AnchoredPosition.y + button->SizeDelta.y * 0.5f});
            rect->SetOffsetMax({0.0f, 0.0f});
        }
    if (LaneFx* fx = flash->GetComponent<LaneFx>()) fx->StartUp(isMistake);
}

// An empty default, so a press on an empty lane has no effect unless a derived class overrides
// this.
void RhythmBase::ApplyNoteInput(NoteStatus, NoteType, bool) {}
void RhythmBase::AddRhythmCoins(SerenataNoteType) {}

} // namespace ZP::Rhythm

ZP_DEFINE_COMPONENT(ZP::Rhythm::RhythmBase, "RhythmBase")
