/*
 * Turns a grade into a short-lived label. StartUp must be called once the object exists: it scales
 * the drift speed, lets the grade choose words, colour and hit ring, then starts the fades whose
 * end destroys the object. ShowMessage and SpawnHitRing are its two steps and run before the
 * fades, so the colours they set are what the fades start from. Update only moves the label, using
 * the speed that StartUp stored.
 */
#include "gameplay/rhythm/Response.h"

#include "language/LanguageManager.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Time.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Widgets.h"

namespace ZP::Rhythm {

void Response::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_speedMultiplier", _speedMultiplier);
    r.Field("_timeLimit", _timeLimit);
    r.Field("_messageImg", _messageImg);
    r.Field("_messagesSprites", _messagesSprites);
    r.Field("_perfect", _perfect);
    r.Field("_good", _good);
    r.Field("_bad", _bad);
    r.Field("_bg", _bg);
    r.Field("_badBg", _badBg);
    r.Field("_hitRing", _hitRing);
}

void Response::Awake() { _rect = GetComponent<Engine::UI::RectTransform>(); }

void Response::StartUp(float speed, NoteStatus status)
{
    _status = status;
    _rect = GetComponent<Engine::UI::RectTransform>(); // before Awake when made under a hidden panel
    // A fraction of the note's speed: at 1000 units a second and the default multiplier of 0.3 the
    // label drifts at 300, about 150 units in its default half second.
    _speed = _speedMultiplier * speed;
    switch (status) {
    case NoteStatus::perfect:
        SpawnHitRing();
        ShowMessage(0, _perfect);
        break;
    case NoteStatus::good:
        SpawnHitRing();
        ShowMessage(1, _good);
        break;
    case NoteStatus::bad:
    case NoteStatus::missed:
        ShowMessage(status == NoteStatus::bad ? 2 : 3, _bad);
        // Only the hue changes here; the backdrop keeps its own alpha, so the fade below starts
        // from the authored opacity.
        if (Engine::UI::Graphic* bg = _bg.Get()) bg->SetColor(_badBg.WithAlpha(bg->GetColor().a));
        break;
    }
    // The backdrop is gone in half the message's time, 0.25 s against 0.5 s by default.
    if (Engine::UI::Graphic* bg = _bg.Get())
        Engine::Tween::Alpha(*bg, 0.0f, _timeLimit * 0.5f).SetEase(Engine::Ease::OutCubic);
    // The message fade also owns the object's lifetime. Without a message there is no fade to wait
    // for, so the timed destroy below takes over and the object does not stay behind.
    if (Engine::UI::Graphic* message = _messageImg.Get())
        Engine::Tween::Alpha(*message, 0.0f, _timeLimit).SetEase(Engine::Ease::OutCubic).OnComplete([this] {
            Engine::Destroy(GetGameObject());
        });
    else
        Engine::Destroy(GetGameObject(), _timeLimit);
}

// The index counts perfect, good, bad, missed, and must match the order of both _messagesSprites
// and GRADE_TEXT_IDS.
void Response::ShowMessage(size_t index, Engine::Color color)
{
    Engine::UI::Graphic* message = _messageImg.Get();
    if (!message) return;
    // A shorter authored list gives an empty string here rather than a read past its end.
    const std::string content = index < _messagesSprites.size() ? _messagesSprites[index] : std::string();
    if (auto* text = dynamic_cast<Engine::UI::Text*>(message)) {
        // A text message says the grade in the player's language; the authored words stand in
        // until the dictionary has arrived.
        static constexpr const char* GRADE_TEXT_IDS[] = {"gameplay_42", "gameplay_43", "gameplay_44", "gameplay_45"};
        std::string localised = index < std::size(GRADE_TEXT_IDS) ? Language::Manager().GetLanguageString(GRADE_TEXT_IDS[index]) : std::string();
        text->SetText(localised.empty() ? content : localised);
    }
    else if (auto* image = dynamic_cast<Engine::UI::Image*>(message)) image->Sprite = content;
    message->SetColor(color);
}

void Response::SpawnHitRing()
{
    Engine::GameObject* prefab = _hitRing.Get();
    Engine::Transform* parent = GetTransform().Parent();
    if (!prefab || !parent) return;
    // The ring is a sibling of the label, not a child, so destroying the label does not take the
    // ring with it.
    Engine::GameObject* ring = Engine::Instantiate(*prefab, parent);
    ring->GetTransform().SetAsFirstSibling();
    ring->GetTransform().SetLocalScale(glm::vec3(0.5f));
    if (auto* rect = ring->GetComponent<Engine::UI::RectTransform>(); rect && _rect) {
        // An anchored position is measured from the anchors, so these are copied along with it to
        // put the ring exactly on the label.
        rect->AnchorMin = _rect->AnchorMin;
        rect->AnchorMax = _rect->AnchorMax;
        rect->AnchoredPosition = _rect->AnchoredPosition;
    }
}

void Response::Update()
{
    if (Engine::Time::TimeScale() == 0.0f) return;
    if (Engine::UI::RectTransform* rect = _rect.Get()) rect->AnchoredPosition.y -= _speed * Engine::Time::DeltaTime();
}

} // namespace ZP::Rhythm

ZP_DEFINE_COMPONENT(ZP::Rhythm::Response, "Response")
