#pragma once
// The timing point that moves a note: it waits for its time, then falls down the lane at the
// note's speed, keeping the distance it has travelled. A plain note has one (its head), a long
// note two (head and tail). The variant decides the clock: AnchorStage follows the stage's
// music (and the pre-roll before it), AnchorSerenata the serenata's wave clock.
#include "platform/core/Color.h"
#include "platform/scene/Component.h"

namespace Engine::UI {
class Image;
class RectTransform;
} // namespace Engine::UI

namespace ZP::Stage {
class StageController;
}

namespace ZP::Rhythm {

class NoteController;
class RhythmBase;

class Anchor : public Engine::Behaviour {
    ZP_COMPONENT(Anchor, Engine::Behaviour)
public:
    bool IsMoving = false;
    float Distance = 0.0f;
    Engine::Ref<Engine::UI::RectTransform> Rect;

    virtual Anchor& StartUp(NoteController& note, RhythmBase& rhythm, float time, float speed, Engine::Color color);
    virtual void UpdateAnchor(float deltaTime);

    float NoteTime() const { return _time; }
    float Speed() const { return _speed; }

    void Reflect(Engine::Reflector& r) override;
    void Awake() override;

protected:
    void Begin();
    void Fall(float deltaTime);
    // Shrinks to nothing over 0.15 s, once.
    void ShrinkAway();

    float _time = 0.0f;
    float _speed = 0.0f;
    Engine::Ref<Engine::UI::Image> _dynamic;
    Engine::Ref<NoteController> _note;
    Engine::Ref<RhythmBase> _rhythm;
    bool _shrinking = false;
};

// What a serenata's rhythm tells its anchors: the wave clock and whether its music plays.
class ISerenataClock {
public:
    virtual ~ISerenataClock() = default;
    virtual float WaveClock() const = 0;
    virtual bool SerenataMusicPlaying() const = 0;
};

class AnchorSerenata : public Anchor {
    ZP_COMPONENT(AnchorSerenata, Anchor)
public:
    Anchor& StartUp(NoteController& note, RhythmBase& rhythm, float time, float speed, Engine::Color color) override;
    void UpdateAnchor(float deltaTime) override;

private:
    ISerenataClock* _serenata = nullptr; // the rhythm itself, which outlives its anchors
};

} // namespace ZP::Rhythm

namespace ZP::Stage {

class AnchorStage : public Rhythm::Anchor {
    ZP_COMPONENT(AnchorStage, Rhythm::Anchor)
public:
    Anchor& StartUp(Rhythm::NoteController& note, Rhythm::RhythmBase& rhythm, float time, float speed,
                    Engine::Color color) override;
    void UpdateAnchor(float deltaTime) override;

private:
    Engine::Ref<StageController> _stage;
};

} // namespace ZP::Stage
