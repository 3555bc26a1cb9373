/*
 * Derives one visibility flag from the renderers under an object and lets it drive an animator.
 * Start takes the list of renderers once, and Update recomputes the flag from that list.
 */
#include "ambience/RendererWatcher.h"

#include "platform/animation/Animator.h"
#include "platform/render/Renderer.h"

#include <algorithm>

namespace ZP::Ambience {

void RendererWatcher::Start()
{
    _renderers.clear();
    for (Engine::Renderer* renderer : GetGameObject().GetComponentsInChildren<Engine::Renderer>(true))
        _renderers.emplace_back(renderer);
}

void RendererWatcher::Update()
{
    // Null references are skipped, and an empty list gives false.
    _isVisible = std::any_of(_renderers.begin(), _renderers.end(),
                             [](const Engine::Ref<Engine::Renderer>& renderer) { return renderer && renderer->IsVisible(); });
}

void AnimationWatcher::Start()
{
    RendererWatcher::Start();
    _animator = GetGameObject().GetComponentInChildren<Engine::Animator>(true);
}

void AnimationWatcher::Update()
{
    // The base update must run first, or the animator would follow the previous frame's flag.
    RendererWatcher::Update();
    if (Engine::Animator* animator = _animator.Get())
        if (animator->Enabled() != _isVisible) animator->SetEnabled(_isVisible);
}

} // namespace ZP::Ambience

ZP_DEFINE_COMPONENT(ZP::Ambience::RendererWatcher, "RendererWatcher")
ZP_DEFINE_COMPONENT(ZP::Ambience::AnimationWatcher, "AnimationWatcher")
