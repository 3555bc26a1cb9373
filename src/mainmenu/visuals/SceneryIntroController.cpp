/*
 * Lends a set of transforms to the intro's own object, runs one animator state over them, then
 * returns them and destroys the object. StartUp records and takes the pieces, PrepareAnimationClip
 * freezes the state at its beginning, and Go releases it and starts a timer. The clip's event and
 * that timer both lead to AnimationCompleted, where _completed lets just the first one through.
 * StartUp must run before the end, because GiveBack restores from the record made there.
 */
#include "mainmenu/visuals/SceneryIntroController.h"

#include "mainmenu/visuals/MenuVisualsController.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"

#include <algorithm>

namespace ZP::Mainmenu {

void SceneryIntroController::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_anim", _anim);
}

void SceneryIntroController::Awake()
{
    if (!_anim) _anim = GetComponent<Engine::Animator>();
}

SceneryIntroController& SceneryIntroController::StartUp(const std::string& name, std::vector<Engine::Transform*> children,
                                                        MenuVisualsController& visuals)
{
    GetGameObject().SetName(name);
    _visuals = &visuals;
    Engine::Transform& self = GetTransform();
    // Every place is noted before the first child leaves, which would move the others up.
    for (Engine::Transform* child : children)
        if (child && child != &self)
            _lent.push_back({child, child->SiblingIndex(), child->LocalPosition(), child->LocalRotation(), child->LocalScale()});
    for (const Lent& piece : _lent) {
        _children.push_back(piece.Child);
        piece.Child->SetParent(&self, true);
    }
    // The clip found nothing to move before the strings were handed over.
    if (auto* anim = _anim.Get()) anim->Rebind();
    return *this;
}

void SceneryIntroController::PrepareAnimationClip()
{
    Engine::Animator* anim = _anim.Get();
    if (!anim) {
        Engine::Log::Error("Intro {}: no animator; it ends as soon as it starts", GetGameObject().Name());
        return;
    }
    anim->Play(CLIP_STATE, 0, 0.0f);
    anim->SetSpeed(0.0f);
}

// The length is known just while the clip's state is the current one on layer 0; otherwise the
// result is 0 and the timer in Go runs for the margin alone. A 4-second clip gives a 5-second
// timer, a missing animator a 1-second one.
float SceneryIntroController::ClipLength() const
{
    const Engine::Animator* anim = _anim.Get();
    if (!anim) return 0.0f;
    const Engine::AnimatorStateInfo state = anim->GetCurrentStateInfo(0);
    return state.IsName(CLIP_STATE) ? state.Length : 0.0f;
}

void SceneryIntroController::Go()
{
    // A repeated call would start a second timer and lose the handle of the first.
    if (_playing || _completed) return;
    _playing = true;
    if (auto* anim = _anim.Get()) anim->SetSpeed(1.0f);
    // Should the closing event never fire (a clip without it, a skipped frame), the menu
    // still moves on.
    _fallbackId = Engine::Tween::DelayedCall(*this, ClipLength() + FALLBACK_MARGIN, [this] {
        if (_completed) return;
        Engine::Log::Info("Intro {}: the animation did not report its end; ending it now", GetGameObject().Name());
        AnimationCompleted();
    });
}

void SceneryIntroController::AnimationCompleted()
{
    if (_completed) return;
    // Set before anything else, so a call arriving during the steps below returns at once. The
    // pieces leave before Destroy, so they are no longer under the object being removed.
    _completed = true;
    _playing = false;
    Engine::Tween::Cancel(_fallbackId);
    GiveBack();
    if (MenuVisualsController* visuals = _visuals.Get()) visuals->PlayIntroDone();
    Engine::Destroy(GetGameObject());
}

void SceneryIntroController::GiveBack()
{
    // The pieces return to the intro's own parent, not to a recorded one, so the intro must still
    // sit beside the place it borrowed them from.
    Engine::Transform* parent = GetTransform().Parent();
    // Back in their old places among the rig's children, in the pose they rest in.
    std::vector<Lent> lent = _lent;
    // Lowest index first, so the smaller places are filled when the next piece goes in. With A
    // from 0, B from 1 and X left behind, returning B first would end as A, X, B.
    std::sort(lent.begin(), lent.end(), [](const Lent& a, const Lent& b) { return a.SiblingIndex < b.SiblingIndex; });
    for (const Lent& piece : lent) {
        Engine::Transform* child = piece.Child.Get();
        if (!child) continue;
        child->SetParent(parent, false);
        child->SetSiblingIndex(piece.SiblingIndex);
        child->SetLocalPosition(piece.Position);
        child->SetLocalRotation(piece.Rotation);
        child->SetLocalScale(piece.Scale);
    }
    _children.clear();
    _lent.clear();
}

} // namespace ZP::Mainmenu

ZP_DEFINE_COMPONENT(ZP::Mainmenu::SceneryIntroController, "SceneryIntroController",
                    ZP_METHOD(ZP::Mainmenu::SceneryIntroController, AnimationCompleted))
