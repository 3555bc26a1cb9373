/*
 * Moves the timing points that notes follow. StartUp ties an anchor to its note and rhythm, then
 * the note calls UpdateAnchor each frame: the anchor waits for its clock, calls Begin, and from
 * the next update on falls and adds to Distance. NoteController reads that Distance to grade
 * presses and find misses, so both must advance together with the position.
 */
#include "gameplay/rhythm/Anchor.h"

#include "audio/MusicManager.h"
#include "gameplay/rhythm/NoteController.h"
#include "gameplay/rhythm/RhythmBase.h"
#include "gameplay/rhythm/RhythmPhase.h"
#include "gameplay/stage/StageController.h"
#include "platform/scene/Reflect.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Widgets.h"

namespace ZP::Rhythm {

void Anchor::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_dynamic", _dynamic);
}

void Anchor::Awake() { Rect = GetComponent<Engine::UI::RectTransform>(); }

Anchor& Anchor::StartUp(NoteController& note, RhythmBase& rhythm, float time, float speed, Engine::Color color)
{
    _note = note;
    _rhythm = rhythm;
    _time = time;
    _speed = speed;
    // Awake may not have run yet if the anchor was made under a hidden panel, and the note needs
    // Rect to follow it.
    if (!Rect) Rect = GetComponent<Engine::UI::RectTransform>();
    // Takes the lane's colour but keeps the image's own alpha.
    if (Engine::UI::Image* image = _dynamic.Get()) image->SetColor(color.WithAlpha(image->GetColor().a));
    return *this;
}

void Anchor::UpdateAnchor(float) {}

// Also sets the note moving; until then the note neither follows its anchors nor accepts a press
// as a hit.
void Anchor::Begin()
{
    IsMoving = true;
    if (NoteController* note = _note.Get()) note->IsMoving = true;
}

// At speed 400 and a step of 0.02 s the anchor drops 8 units and Distance grows by 8. Distance
// counts up even without a Rect.
void Anchor::Fall(float deltaTime)
{
    const float step = _speed * deltaTime;
    if (Engine::UI::RectTransform* rect = Rect.Get()) rect->AnchoredPosition.y -= step;
    Distance += step;
}

void Anchor::ShrinkAway()
{
    // UpdateAnchor may ask for this every frame; without the flag each call would start another
    // tween.
    if (_shrinking) return;
    _shrinking = true;
    Engine::Tween::Scale(GetTransform(), 0.0f, 0.15f);
}

Anchor& AnchorSerenata::StartUp(NoteController& note, RhythmBase& rhythm, float time, float speed, Engine::Color color)
{
    Anchor::StartUp(note, rhythm, time, speed, color);
    // Null when the rhythm is not a serenata clock; UpdateAnchor then does nothing and the note
    // never starts.
    _serenata = dynamic_cast<ISerenataClock*>(&rhythm);
    return *this;
}

void AnchorSerenata::UpdateAnchor(float deltaTime)
{
    if (!_serenata) return;
    if (!IsMoving) {
        if (_serenata->WaveClock() >= _time) Begin();
        return;
    }
    if (_serenata->SerenataMusicPlaying()) Fall(deltaTime);
    else if (GetTransform().LocalScale().x > 0.0f) ShrinkAway();
}

} // namespace ZP::Rhythm

namespace ZP::Stage {

Rhythm::Anchor& AnchorStage::StartUp(Rhythm::NoteController& note, Rhythm::RhythmBase& rhythm, float time, float speed,
                                     Engine::Color color)
{
    Anchor::StartUp(note, rhythm, time, speed, color);
    // The stage is looked up on the rhythm's own object; if it is not there, only the pre-roll
    // clock can start the anchor.
    _stage = rhythm.GetComponent<StageController>();
    return *this;
}

// A note starts NoteOffset seconds of music before its time and needs exactly NoteOffset
// seconds to fall the lane, so it reaches the hit line on its beat. Before the music starts
// the rhythm's pre-roll clock stands in for it.
void AnchorStage::UpdateAnchor(float deltaTime)
{
    Rhythm::RhythmBase* rhythm = _rhythm.Get();
    if (!rhythm) return;
    if (!IsMoving) {
        StageController* stage = _stage.Get();
        Audio::MusicManager* music = stage ? stage->Music.Get() : nullptr;
        // With NoteOffset 2, a note at 10 starts when the clip reaches 8. A note at 1 would need
        // clip time -1, so the pre-roll starts it once NoteOffsetTimer reaches 1.
        const bool due = music && music->IsPlaying ? music->AudioClipTime() >= _time - rhythm->NoteOffset()
                                                   : rhythm->NoteOffsetTimer >= _time;
        if (due) Begin();
        return;
    }
    // Once the phase is complete the anchor stops falling, so its Distance can no longer grow into
    // a miss. A rhythm that is not a RhythmPhase just keeps falling.
    auto* phase = dynamic_cast<RhythmPhase*>(rhythm);
    if (phase && phase->PhaseCompleted()) {
        ShrinkAway();
        return;
    }
    Fall(deltaTime);
}

} // namespace ZP::Stage

ZP_DEFINE_COMPONENT(ZP::Rhythm::Anchor, "Anchor")
ZP_DEFINE_COMPONENT(ZP::Rhythm::AnchorSerenata, "AnchorSerenata")
ZP_DEFINE_COMPONENT(ZP::Stage::AnchorStage, "AnchorStage")
