#pragma once
// The floating grade label of a press ("Perfect!", "Good", "Bad", "Miss"): it drifts down with
// the notes at a fraction of their speed, bursts a hit ring for a good or perfect, fades and
// removes itself.
#include "core/Enums.h"
#include "platform/core/Color.h"
#include "platform/scene/Component.h"

#include <string>
#include <vector>

namespace Engine::UI {
class Graphic;
class RectTransform;
} // namespace Engine::UI

namespace ZP::Rhythm {

class Response : public Engine::Behaviour {
    ZP_COMPONENT(Response, Engine::Behaviour)
public:
    void StartUp(float speed, NoteStatus status);
    NoteStatus Status() const { return _status; }

    void Reflect(Engine::Reflector& r) override;
    void Awake() override;
    void Update() override;

private:
    void ShowMessage(size_t index, Engine::Color color);
    void SpawnHitRing();

    float _speedMultiplier = 0.3f;
    float _timeLimit = 0.5f;
    float _speed = 0.0f;
    Engine::Ref<Engine::UI::RectTransform> _rect;
    // A label or a picture: a Text shows the message as text, an Image as a sprite name.
    Engine::Ref<Engine::UI::Graphic> _messageImg;
    // Perfect, good, bad, missed.
    std::vector<std::string> _messagesSprites{"Perfect!", "Good", "Bad", "Miss"};
    Engine::Color _perfect = Engine::Color::White();
    Engine::Color _good = Engine::Color::White();
    Engine::Color _bad{1.0f, 0.0f, 0.0f, 1.0f};
    Engine::Ref<Engine::UI::Graphic> _bg;
    Engine::Color _badBg = Engine::Color::Black();
    Engine::Ref<Engine::GameObject> _hitRing;
    NoteStatus _status = NoteStatus::missed;
};

} // namespace ZP::Rhythm
