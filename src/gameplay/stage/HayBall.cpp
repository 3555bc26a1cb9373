/*
 * Holds the ball's animator off until its model is first visible, then switches it on for good.
 * Start finds the two parts and Update waits for visibility; from then on the animation drives the
 * ball through DustParticle and AutoDestroy.
 */
#include "gameplay/stage/HayBall.h"

#include "platform/animation/Animator.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Runtime.h"

namespace ZP::Stage {

void HayBall::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_dustParticles", _dustParticles);
}

void HayBall::Start()
{
    _animator = GetGameObject().GetComponentInChildren<Engine::Animator>(true);
    _model = GetGameObject().GetComponentInChildren<Engine::MeshRenderer>(true);
    // A ball lacking either part counts as rolling at once: its animator, if there is one, is left
    // as it was and Update has nothing to wait for.
    _rolling = !_animator || !_model;
    if (!_rolling) _animator->SetEnabled(false);
}

void HayBall::Update()
{
    if (_rolling || !_model || !_model->IsVisible()) return;
    // Set once and never cleared, so leaving the screen does not stop the roll.
    _rolling = true;
    if (Engine::Animator* animator = _animator.Get()) animator->SetEnabled(true);
}

void HayBall::DustParticle()
{
    if (!_dustParticles) return;
    // The animation moves the ball's model, not this object: the dust goes where the model is.
    const Engine::Renderer* model = GetGameObject().GetComponentInChildren<Engine::MeshRenderer>();
    const glm::vec3 position = model ? model->GetTransform().Position() : GetTransform().Position();
    Engine::Instantiate(*_dustParticles, position, glm::quat(1, 0, 0, 0));
}

void HayBall::AutoDestroy() { Engine::Destroy(GetGameObject()); }

} // namespace ZP::Stage

ZP_DEFINE_COMPONENT(ZP::Stage::HayBall, "HayBall", ZP_METHOD(ZP::Stage::HayBall, DustParticle),
                    ZP_METHOD(ZP::Stage::HayBall, AutoDestroy))
