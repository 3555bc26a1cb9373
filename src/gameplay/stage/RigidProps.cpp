#include "gameplay/stage/RigidProps.h"

#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Runtime.h"

namespace ZP::Stage {

void RigidProps::Awake()
{
    _rend = GetGameObject().GetComponentInChildren<Engine::MeshRenderer>(true);
    _rb = GetComponent<Engine::Rigidbody>();
}

void RigidProps::Update()
{
    Engine::MeshRenderer* renderer = _rend.Get();
    if (!renderer) return;
    if (renderer->IsVisible()) {
        _wasVisible = true;
        return;
    }
    if (!_wasVisible) return;
    if (Engine::Rigidbody* body = _rb.Get()) Engine::Destroy(body);
    _rb.Reset();
    GetGameObject().SetActive(false);
}

} // namespace ZP::Stage

ZP_DEFINE_COMPONENT(ZP::Stage::RigidProps, "RigidProps")
