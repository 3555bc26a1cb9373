/*
 * Turns pointer events on a lane button into lane presses and releases on the bound rhythm; an
 * unbound button ignores them. Side buttons also pass their colour to the rhythm.
 */
#include "gameplay/rhythm/NoteButton.h"

#include "gameplay/rhythm/RhythmBase.h"
#include "platform/scene/Reflect.h"
#include "platform/ui/Widgets.h"

namespace ZP::Rhythm {

void NoteButton::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_noteType", _noteType);
}

void NoteButton::OnPointerDown(Engine::UI::PointerEventData& event)
{
    // The pointer id goes along so that the release can be matched to this same press.
    if (RhythmBase* rhythm = _rhythm.Get()) rhythm->PressLane(_noteType, event.PointerId);
}

void NoteButton::OnPointerUp(Engine::UI::PointerEventData& event)
{
    if (RhythmBase* rhythm = _rhythm.Get()) rhythm->ReleaseLane(_noteType, event.PointerId);
}

void SideButton::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_dynamic", _dynamic);
    r.Field("_backgroundFx", _backgroundFx);
}

void SideButton::Bind(RhythmBase& rhythm)
{
    // The base call stores the rhythm, which ShareColor reads, so it has to come first.
    NoteButton::Bind(rhythm);
    ShareColor();
}

void SideButton::Start()
{
    // Repeats the sharing done in Bind; ShareColor does nothing until both rhythm and image are
    // there, so either order of binding and starting works.
    ShareColor();
    // The background gets the lane's colour at zero alpha: tinted, but not visible yet.
    if (Engine::UI::Image* dynamic = _dynamic.Get())
        if (Engine::UI::Image* background = _backgroundFx.Get()) background->SetColor(dynamic->GetColor().WithAlpha(0.0f));
}

void SideButton::ShareColor()
{
    RhythmBase* rhythm = _rhythm.Get();
    Engine::UI::Image* dynamic = _dynamic.Get();
    if (rhythm && dynamic) rhythm->SetButtonColor(dynamic->GetColor(), _noteType);
}

} // namespace ZP::Rhythm

ZP_DEFINE_COMPONENT(ZP::Rhythm::NoteButton, "NoteButton")
ZP_DEFINE_COMPONENT(ZP::Rhythm::SideButton, "SideButton")
