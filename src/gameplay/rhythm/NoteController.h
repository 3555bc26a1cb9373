#pragma once
// One note on a lane, plain or long. It steps its anchors every frame, follows its head (a long
// note stretches between head and tail with a bridge), grades presses and releases by the
// distance travelled, is missed once its head passes the miss line, pays a tic for every
// quarter second a long note is held, and shows the grade as a floating response.
#include "audio/Beat.h"
#include "core/Enums.h"
#include "platform/core/Color.h"
#include "platform/scene/Component.h"

#include <glm/vec2.hpp>

namespace Engine::UI {
class Image;
class RectTransform;
} // namespace Engine::UI

namespace ZP::Rhythm {

class Anchor;
class RhythmBase;

class NoteController : public Engine::Behaviour {
    ZP_COMPONENT(NoteController, Engine::Behaviour)
public:
    bool IsMoving = false;
    bool IsLongnote = false;
    bool PressedDown = false;
    float TimerStart = 0.0f;
    float TimerEnd = 0.0f;
    NoteType Type = NoteType::a;

    NoteController& StartUp(RhythmBase& rhythm, const Audio::Note& values, float distance, Engine::Color anchorColor);
    void ButtonDown();
    void ButtonUp();

    float Speed() const { return _speed; }
    Anchor* StartAnchor() const { return _anchorStart.Get(); }
    Anchor* EndAnchor() const { return _anchorEnd.Get(); }
    Engine::UI::Image* Bridge() const { return _bridge.Get(); }
    float DistanceGood() const { return _distanceGood; }
    glm::vec2 DistancePerfect() const { return _distancePerfect; }
    float DistanceMiss() const { return _distanceMiss; }

    void Reflect(Engine::Reflector& r) override;
    void Awake() override;
    void Update() override;

private:
    Anchor* CreateAnchor(float time, Engine::Color color);
    void CreateBridge();
    void FollowAnchors();
    // True when the note was graded and went.
    bool CheckMiss();
    void CountTics(float deltaTime);
    void ShowResponse(NoteStatus status, Anchor* at);
    void DestroyNote();
    std::string Label(std::string_view kind, float time) const;

    Engine::Ref<RhythmBase> _rhythm;
    Engine::Ref<Engine::GameObject> _anchorTemplate;
    Engine::Ref<Engine::GameObject> _responseTemplate;
    float _speed = 0.0f;
    float _ticTimer = 0.0f;
    float _bridgeWidth = 40.0f;
    Engine::Color _bridgeBaseColor{0.5f, 0.5f, 0.5f, 1.0f};
    Engine::Color _bridgeActiveColor = Engine::Color::White();
    Engine::Ref<Engine::UI::RectTransform> _rect;
    float _distanceGood = 0.0f;
    float _distanceMiss = 0.0f;
    glm::vec2 _distancePerfect{0.0f};
    Engine::Ref<Anchor> _anchorStart;
    Engine::Ref<Anchor> _anchorEnd;
    Engine::Ref<Engine::UI::Image> _bridge;
    bool _gone = false;
};

} // namespace ZP::Rhythm
