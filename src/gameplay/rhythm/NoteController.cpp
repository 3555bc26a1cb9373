/*
 * Runs one note from creation to its grade. StartUp sets the distance windows and speed and
 * creates the anchors; Update then moves the anchors, places the note and bridge after them, and
 * looks for a miss. ButtonDown grades the head and ButtonUp the tail of a held long note, both by
 * the distance the anchor has fallen and not by the clock. Each ending goes through DestroyNote,
 * and the response must be shown before it because it copies the anchor's position.
 */
#include "gameplay/rhythm/NoteController.h"

#include "core/GlobalVariables.h"
#include "gameplay/rhythm/Anchor.h"
#include "gameplay/rhythm/Response.h"
#include "gameplay/rhythm/RhythmBase.h"
#include "platform/core/Log.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Time.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Widgets.h"

#include <fmt/format.h>

#include <cmath>

namespace ZP::Rhythm {

void NoteController::Reflect(Engine::Reflector& r)
{
    // The anchor and response templates are reflected under names ending in Prefab, unlike their
    // members.
    Super::Reflect(r);
    r.Field("_anchorPrefab", _anchorTemplate);
    r.Field("_responsePrefab", _responseTemplate);
    r.Field("_bridgeWidth", _bridgeWidth);
    r.Field("_bridgeBaseColor", _bridgeBaseColor);
    r.Field("_bridgeActiveColor", _bridgeActiveColor);
}

void NoteController::Awake() { _rect = GetComponent<Engine::UI::RectTransform>(); }

// Needs Type to be set, since the lane name is part of the label; StartUp assigns it before the
// first use.
std::string NoteController::Label(std::string_view kind, float time) const
{
    return fmt::format("{}_{}: {}", kind, LaneName(Type), time);
}

NoteController& NoteController::StartUp(RhythmBase& rhythm, const Audio::Note& values, float distance,
                                        Engine::Color anchorColor)
{
    _rhythm = rhythm;
    _rect = GetComponent<Engine::UI::RectTransform>(); // before Awake when made under a hidden panel
    Type = values.Type;
    TimerStart = values.Time;
    // The runtime type of the values decides whether this is a long note; TimerEnd is only filled
    // for one.
    if (auto* longNote = dynamic_cast<const Audio::LongNote*>(&values)) {
        IsLongnote = true;
        TimerEnd = longNote->Release;
    }
    const float good = rhythm.ToleranceGoodNote();
    const float perfect = rhythm.TolerancePerfectNote();
    // With distance 800, good tolerance 100 and perfect tolerance 40, a press counts from 700, is
    // perfect from 760 to 840, and the note is missed at 900. The tolerances are thus lane
    // distances, not seconds.
    _distanceGood = distance - good;
    _distancePerfect = {distance - perfect, distance + perfect};
    _distanceMiss = distance + good;
    // A distance of 800 and an offset of 2 s give 400 units per second. An offset of zero gives
    // speed 0 instead of a division by zero. This must be set before CreateAnchor, which hands the
    // speed on.
    _speed = rhythm.NoteOffset() > 0.0f ? distance / rhythm.NoteOffset() : 0.0f;
    GetGameObject().SetName(Label("Note", TimerStart));
    if (IsLongnote) {
        CreateBridge();
        _anchorEnd = CreateAnchor(TimerEnd, anchorColor);
    }
    _anchorStart = CreateAnchor(TimerStart, anchorColor);
    return *this;
}

// The bridge is a sibling of the note, not its child, so moving or resizing the note leaves it
// alone and DestroyNote has to remove it separately.
void NoteController::CreateBridge()
{
    Engine::Transform* parent = GetTransform().Parent();
    Engine::GameObject* object = Engine::GameObject::Create(Label("Bridge", TimerStart), parent);
    auto* rect = object->AddComponent<Engine::UI::RectTransform>();
    rect->AnchorMin = rect->AnchorMax = _rect ? _rect->AnchorMin : glm::vec2(0.5f);
    // The pivot is at the bottom edge, so the bridge sits on the head and grows upward towards the
    // tail.
    rect->Pivot = {0.5f, 0.0f};
    rect->SizeDelta = {_bridgeWidth, 2.0f};
    rect->AnchoredPosition = _rect ? _rect->AnchoredPosition : glm::vec2(0.0f);
    auto* image = object->AddComponent<Engine::UI::Image>();
    image->Sprite = "Rhythm/Bridge";
    image->RaycastTarget = false; // presses belong to the lane buttons under it
    image->SetColor(_bridgeBaseColor);
    _bridge = image;
}

// Anchors are created beside the note under the same parent; as children they would be dragged
// along by the note that follows them. On failure this logs and returns null, and the note then
// stays without that anchor.
Anchor* NoteController::CreateAnchor(float time, Engine::Color color)
{
    Engine::GameObject* prefab = _anchorTemplate.Get();
    RhythmBase* rhythm = _rhythm.Get();
    if (!prefab || !rhythm) {
        Engine::Log::Error("{}: no anchor template; the note cannot move", GetGameObject().Name());
        return nullptr;
    }
    Engine::GameObject* object = Engine::Instantiate(*prefab, GetTransform().Parent());
    object->SetName(Label("Anchor", time));
    object->GetTransform().SetLocalScale(glm::vec3(1.0f));
    auto* anchor = object->GetComponent<Anchor>();
    auto* rect = object->GetComponent<Engine::UI::RectTransform>();
    if (!anchor || !rect) {
        Engine::Log::Error("{}: the anchor template needs a RectTransform and an Anchor", prefab->Name());
        Engine::Destroy(*object);
        return nullptr;
    }
    rect->SizeDelta = {rhythm->NoteSize(), rhythm->NoteSize()};
    // Sharing the note's layout anchors and start position makes the anchored positions directly
    // comparable, which FollowAnchors relies on.
    if (_rect) {
        rect->AnchorMin = _rect->AnchorMin;
        rect->AnchorMax = _rect->AnchorMax;
        rect->AnchoredPosition = _rect->AnchoredPosition;
    }
    anchor->StartUp(*this, *rhythm, time, _speed, color);
    return anchor;
}

// Frame step ---------------------------------------------------------------------------------

void NoteController::Update()
{
    RhythmBase* rhythm = _rhythm.Get();
    // A pause, stopped scrolling or a finished note freezes everything, including the anchors'
    // waiting.
    if (_gone || !rhythm || !rhythm->ScrollNotes || Engine::Time::TimeScale() <= 0.0f) return;
    const float deltaTime = Engine::Time::DeltaTime();
    // Anchors go first because Begin sets IsMoving, which the check below reads in the same frame.
    if (Anchor* start = _anchorStart.Get()) start->UpdateAnchor(deltaTime);
    if (IsLongnote)
        if (Anchor* end = _anchorEnd.Get()) end->UpdateAnchor(deltaTime);
    if (!IsMoving) return;
    FollowAnchors();
    // After a miss the note is already being destroyed, so it must not go on to earn tics.
    if (CheckMiss()) return;
    CountTics(deltaTime);
}

void NoteController::FollowAnchors()
{
    Anchor* start = _anchorStart.Get();
    Engine::UI::RectTransform* rect = _rect.Get();
    if (!start || !start->Rect || !rect) return;
    const glm::vec2 head = start->Rect->AnchoredPosition;
    Anchor* end = _anchorEnd.Get();
    if (!IsLongnote || !end || !end->Rect) {
        rect->AnchoredPosition = head;
        return;
    }
    // With the head at 100, the tail at 400 and a note size of 80, d is 300: the bridge starts at
    // 100 and is 300 high, while the note's rectangle is 380 high and placed at 250, halfway
    // between them. With a centred pivot it covers 60 to 440, both ends included.
    const float d = std::abs(head.y - end->Rect->AnchoredPosition.y);
    if (Engine::UI::Image* bridge = _bridge.Get())
        if (auto* bridgeRect = bridge->GetRectTransform()) {
            bridgeRect->AnchoredPosition = head;
            bridgeRect->SizeDelta.y = d;
        }
    rect->SizeDelta.y = d + (_rhythm ? _rhythm->NoteSize() : 0.0f);
    rect->AnchoredPosition = {head.x, head.y + d * 0.5f};
}

// Returns true when the note has been ended. While a long note is held only its tail is checked,
// because the head keeps falling past the line and would otherwise count as missed.
bool NoteController::CheckMiss()
{
    RhythmBase* rhythm = _rhythm.Get();
    if (IsLongnote && PressedDown) {
        Anchor* end = _anchorEnd.Get();
        if (end && end->Distance >= _distanceMiss) {
            // Held past the tail: the release never came.
            ShowResponse(NoteStatus::bad, end);
            rhythm->ApplyNoteInput(NoteStatus::bad, Type, false);
            DestroyNote();
            return true;
        }
        return false;
    }
    Anchor* start = _anchorStart.Get();
    if (start && start->Distance >= _distanceMiss) {
        ShowResponse(NoteStatus::missed, start);
        // The last argument is true when a long note is lost at its head, which means no separate
        // grade for its tail will follow. ButtonDown passes it the same way for a press that comes
        // too early.
        rhythm->ApplyNoteInput(NoteStatus::missed, Type, IsLongnote);
        DestroyNote();
        return true;
    }
    return false;
}

void NoteController::CountTics(float deltaTime)
{
    if (!IsLongnote || !PressedDown) return;
    _ticTimer += deltaTime;
    if (_ticTimer < GlobalVariables::RHYTHM_TIC_DURATION) return;
    // Restarts from zero and drops any overshoot, so one frame pays at most one tic, however long
    // it was.
    _ticTimer = 0.0f;
    if (RhythmBase* rhythm = _rhythm.Get()) rhythm->AddRhythmCoins(SerenataNoteType::tic);
}

// Presses ------------------------------------------------------------------------------------

void NoteController::ButtonDown()
{
    RhythmBase* rhythm = _rhythm.Get();
    Anchor* start = _anchorStart.Get();
    // A second finger or key on a long note already held changes nothing.
    if (_gone || !rhythm || !start || PressedDown) return;
    // The note has not started to fall: the press is reported as bad, but the note stays and can
    // still be hit later.
    if (!IsMoving) {
        rhythm->ApplyNoteInput(NoteStatus::bad, Type, false);
        return;
    }
    const float d = start->Distance;
    // Only the lower bound is tested, since CheckMiss ends the note at the upper one. With the
    // window 700 to 900, a press at 650 is bad, 720 good and 800 perfect.
    PressedDown = d >= _distanceGood;
    NoteStatus grade = NoteStatus::bad;
    if (PressedDown) {
        const bool perfect = _distancePerfect.x <= d && d <= _distancePerfect.y;
        grade = perfect ? NoteStatus::perfect : NoteStatus::good;
        rhythm->AddRhythmCoins(perfect ? SerenataNoteType::perfect : SerenataNoteType::good);
        if (IsLongnote)
            if (Engine::UI::Image* bridge = _bridge.Get()) {
                Engine::Tween::ScaleX(bridge->GetTransform(), 2.0f, 0.15f).SetEase(Engine::Ease::OutBack);
                Engine::Tween::Color(*bridge, _bridgeActiveColor, 0.25f);
            }
    }
    ShowResponse(grade, start);
    rhythm->ApplyNoteInput(grade, Type, IsLongnote && !PressedDown);
    // A long note that was hit lives on until ButtonUp or until it is held past its tail; in the
    // other cases the press ends the note.
    if (!(IsLongnote && PressedDown)) DestroyNote();
}

void NoteController::ButtonUp()
{
    RhythmBase* rhythm = _rhythm.Get();
    Anchor* end = _anchorEnd.Get();
    // Releases matter only for a long note that is being held; a plain note got its grade on the
    // press.
    if (_gone || !rhythm || !IsLongnote || !PressedDown || !end) return;
    const float d = end->Distance;
    // The tail is measured by its own anchor against the same perfect window as the head, so with
    // 760 to 840 a release at 790 is perfect.
    const NoteStatus grade =
        _distancePerfect.x <= d && d <= _distancePerfect.y ? NoteStatus::perfect : NoteStatus::good;
    ShowResponse(grade, end);
    rhythm->ApplyNoteInput(grade, Type, false);
    DestroyNote();
}

// The response is a separate object under the note's parent, so it outlives the note and anchor
// that are destroyed right after. It gets the note's speed and the grade.
void NoteController::ShowResponse(NoteStatus status, Anchor* at)
{
    Engine::GameObject* prefab = _responseTemplate.Get();
    if (!prefab || !at || !at->Rect) return;
    Engine::GameObject* object = Engine::Instantiate(*prefab, GetTransform().Parent());
    if (auto* rect = object->GetComponent<Engine::UI::RectTransform>()) {
        rect->AnchorMin = at->Rect->AnchorMin;
        rect->AnchorMax = at->Rect->AnchorMax;
        rect->AnchoredPosition = at->Rect->AnchoredPosition;
    }
    if (Response* response = object->GetComponent<Response>()) response->StartUp(_speed, status);
}

void NoteController::DestroyNote()
{
    if (_gone) return;
    // Set before anything else, so a call that comes back here through RemoveNote, or a press
    // before the object is really gone, finds the note finished.
    _gone = true;
    // The rhythm drops the note before its objects are destroyed, so the lane does not keep
    // offering a dead note.
    if (RhythmBase* rhythm = _rhythm.Get()) rhythm->RemoveNote(*this, Type);
    if (Anchor* start = _anchorStart.Get()) Engine::Destroy(start->GetGameObject());
    if (IsLongnote) {
        if (Engine::UI::Image* bridge = _bridge.Get()) Engine::Destroy(bridge->GetGameObject());
        if (Anchor* end = _anchorEnd.Get()) Engine::Destroy(end->GetGameObject());
    }
    Engine::Destroy(GetGameObject());
}

} // namespace ZP::Rhythm

ZP_DEFINE_COMPONENT(ZP::Rhythm::NoteController, "NoteController")
