#pragma once
// A lane button: every pointer pressing it is its own press, and its release lets go of the
// lane only when no other finger, key or controller button still holds it (RhythmBase keeps
// the holders). SideButton is the decorated lane button whose coloured image gives the lane
// its colour.
#include "core/Enums.h"
#include "platform/scene/Component.h"
#include "platform/ui/EventSystem.h"

namespace Engine::UI {
class Image;
}

namespace ZP::Rhythm {

class RhythmBase;

class NoteButton : public Engine::Behaviour,
                   public Engine::UI::IPointerDownHandler,
                   public Engine::UI::IPointerUpHandler {
    ZP_COMPONENT(NoteButton, Engine::Behaviour)
public:
    NoteType Lane() const { return _noteType; }
    // The rhythm the lane reports to, given by the rhythm's lane set-up.
    virtual void Bind(RhythmBase& rhythm) { _rhythm = rhythm; }

    void OnPointerDown(Engine::UI::PointerEventData& event) override;
    void OnPointerUp(Engine::UI::PointerEventData& event) override;
    void Reflect(Engine::Reflector& r) override;

protected:
    NoteType _noteType = NoteType::a;
    Engine::Ref<RhythmBase> _rhythm;
};

class SideButton : public NoteButton {
    ZP_COMPONENT(SideButton, NoteButton)
public:
    void Bind(RhythmBase& rhythm) override;
    void Reflect(Engine::Reflector& r) override;
    void Start() override;

private:
    void ShareColor();

    Engine::Ref<Engine::UI::Image> _dynamic;
    Engine::Ref<Engine::UI::Image> _backgroundFx;
};

} // namespace ZP::Rhythm
