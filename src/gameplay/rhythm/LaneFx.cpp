/*
 * Plays two short tweened effects whose objects are destroyed by the completion callback of their
 * own tween, so the code that spawns them has nothing to clean up.
 */
#include "gameplay/rhythm/LaneFx.h"

#include "platform/scene/Reflect.h"
#include "platform/scene/Runtime.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Widgets.h"

namespace ZP::Rhythm {

void LaneFx::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_img", _img);
}

Engine::Transform& LaneFx::StartUp(bool isMistake)
{
    Engine::UI::Image* image = _img.Get();
    if (!image) image = GetComponent<Engine::UI::Image>();
    // With no image there would be no tween to end the effect, so the object is destroyed at once.
    if (!image) {
        Engine::Destroy(GetGameObject());
        return GetTransform();
    }
    if (isMistake) image->SetColor(Engine::Color(1.0f, 0.0f, 0.0f, image->GetColor().a));
    // Fades in for 0.1 s, then out for 0.4 s, so the object lives about half a second. The second
    // tween starts from the first one's callback so the two never compete for the alpha.
    Engine::Tween::Alpha(*image, 1.0f, 0.1f).OnComplete([this, image] {
        Engine::Tween::Alpha(*image, 0.0f, 0.4f).SetEase(Engine::Ease::OutCubic).OnComplete([this] {
            Engine::Destroy(GetGameObject());
        });
    });
    return GetTransform();
}

void HitRingController::Start()
{
    auto* image = GetComponent<Engine::UI::Graphic>();
    Engine::Tween::Scale(GetTransform(), 1.5f, 0.25f).SetEase(Engine::Ease::OutCubic).OnComplete([this] {
        Engine::Destroy(GetGameObject());
    });
    // Lasts as long as the scaling, so the ring is fully faded when it is destroyed. Without a
    // graphic it still scales and removes itself.
    if (image) Engine::Tween::Alpha(*image, 0.0f, 0.25f).SetEase(Engine::Ease::OutCubic);
}

} // namespace ZP::Rhythm

ZP_DEFINE_COMPONENT(ZP::Rhythm::LaneFx, "LaneFx")
ZP_DEFINE_COMPONENT(ZP::Rhythm::HitRingController, "HitRingController")
