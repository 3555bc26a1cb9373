/*
 * Plays a one-shot flash driven wholly by tweens. Start picks what to fade, then launches a fade
 * and a spin side by side; the fade-out is chained to the fade-in, and the spin's completion
 * destroys the object.
 */
#include "ambience/LightSpinnerFx.h"

#include "platform/core/Random.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Widgets.h"

namespace ZP::Ambience {

void LightSpinnerFx::Start()
{
    _group = GetComponent<Engine::UI::CanvasGroup>();
    // Renderers are gathered only when there is no canvas group, which is also how SetAlpha
    // chooses between the two.
    if (!_group)
        for (Engine::Renderer* renderer : GetGameObject().GetComponentsInChildren<Engine::Renderer>(true))
            _renderers.emplace_back(renderer);

    Engine::Transform& transform = GetTransform();
    transform.Rotate({0.0f, 0.0f, static_cast<float>(Engine::Random::Range(-45, 0))});
    SetAlpha(0.0f);
    Engine::Tween::Value(*this, 0.0f, 1.0f, FADE_IN, [this](float alpha) { SetAlpha(alpha); })
        .SetEase(Engine::Ease::OutQuart)
        .OnComplete([this] {
            Engine::Tween::Value(*this, 1.0f, 0.0f, FADE_OUT, [this](float alpha) { SetAlpha(alpha); })
                .SetEase(Engine::Ease::InOutCubic);
        });
    // The fades take 0.18 + 0.58 = 0.76 seconds and the spin 0.8, so the flash is already
    // transparent when its object goes.
    Engine::Tween::RotateAround(transform, {0.0f, 0.0f, 1.0f}, SPIN_DEGREES, SPIN_DURATION).OnComplete([this] {
        Engine::Destroy(GetGameObject());
    });
}

void LightSpinnerFx::SetAlpha(float alpha)
{
    if (Engine::UI::CanvasGroup* group = _group.Get()) {
        group->Alpha = alpha;
        return;
    }
    for (auto& ref : _renderers)
        if (Engine::Renderer* renderer = ref.Get()) renderer->SetColor(renderer->GetColor().WithAlpha(alpha));
}

} // namespace ZP::Ambience

ZP_DEFINE_COMPONENT(ZP::Ambience::LightSpinnerFx, "LightSpinnerFx")
