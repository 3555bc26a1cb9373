/*
 * Plays a pop-up as a set of overlapping tweens, either at once or after a delay. Growth, rise and
 * label fade start together, the fade with its own wait, and the end of the rise triggers the
 * shrink that finally hides the object. PushNotification only holds the references and the timing;
 * PlayPopUp does the motion and can be used without it.
 */
#include "ui/ingame/PushNotification.h"

#include "platform/scene/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Widgets.h"

namespace ZP::Gameplay {

using Engine::Ease;
namespace Tween = Engine::Tween;

namespace {

constexpr float GROW_TIME = 0.25f;
constexpr float RISE = 80.0f;
constexpr float RISE_TIME = 1.71f;
constexpr float SHRINK_TIME = 0.26f;
constexpr float LABEL_DELAY = 0.5f;
constexpr float LABEL_FADE_TIME = 0.25f;

} // namespace

void PlayPopUp(Engine::UI::RectTransform& rect, Engine::UI::CanvasGroup* label)
{
    Engine::GameObject& object = rect.GetGameObject();
    object.SetActive(true);
    Engine::Transform& transform = rect.GetTransform();
    transform.SetLocalScale(glm::vec3(0.0f));
    if (label) {
        label->Alpha = 0.0f;
        Tween::Alpha(*label, 1.0f, LABEL_FADE_TIME).SetDelay(LABEL_DELAY);
    }
    Tween::Scale(transform, 1.0f, GROW_TIME).SetEase(Ease::OutSine);
    // The rise is the longest tween, so it times the exit: hidden after 1.71 + 0.26 = 1.97
    // seconds. It is relative, so a notice at y 100 ends at 180.
    Tween::MoveAnchoredY(rect, rect.AnchoredPosition.y + RISE, RISE_TIME).SetEase(Ease::OutSine).OnComplete([&transform, &object] {
        Tween::Scale(transform, 0.0f, SHRINK_TIME).OnComplete([&object] { object.SetActive(false); });
    });
}

PushNotification::PushNotification(Engine::UI::RectTransform* rect, Engine::UI::CanvasGroup* labelCanvas)
    : _rect(rect), _labelCanvas(labelCanvas)
{
}

void PushNotification::Play()
{
    if (Engine::UI::RectTransform* rect = _rect.Get()) PlayPopUp(*rect, _labelCanvas.Get());
}

void PushNotification::Animate(float delayTimer)
{
    Engine::UI::RectTransform* rect = _rect.Get();
    if (!rect) return;
    if (delayTimer <= 0.0f) {
        Play();
        return;
    }
    // The callback holds copies of the references instead of this, so the PushNotification may be
    // gone when the delay ends. The notice is looked up again then.
    Engine::Ref<Engine::UI::RectTransform> target = _rect;
    Engine::Ref<Engine::UI::CanvasGroup> label = _labelCanvas;
    Tween::DelayedCall(*rect, delayTimer, [target, label] {
        if (Engine::UI::RectTransform* notice = target.Get()) PlayPopUp(*notice, label.Get());
    });
}

} // namespace ZP::Gameplay
