/*
 * Runs a single pop-up from growing in to shrinking away. StartUp fills it and hides it, then Go
 * begins a chain in which each stage starts the next: grow, Wait, GoOut, and finally the manager's
 * Done, which destroys the pop-up and moves the queue on. The unlock sound is loaded separately
 * from Awake and may arrive at any point. Callbacks hold weak references, so a pop-up destroyed
 * midway ends its own chain quietly.
 */
#include "achievements/AchievementUnlock.h"

#include "achievements/AchievementManager.h"
#include "language/TextItem.h"
#include "platform/assets/RemoteAssets.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Widgets.h"

namespace ZP::Achievements {

using Engine::Ease;
namespace Tween = Engine::Tween;

void AchievementUnlock::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_rect", _rect);
    r.Field("_lightFx", _lightFx);
    r.Field("_title", _title);
    r.Field("_thumbnail", _thumbnail);
    r.Field("_timer", _timer);
}

void AchievementUnlock::Awake()
{
    if (!_rect) _rect = GetComponent<Engine::UI::RectTransform>();
    Engine::Ref<AchievementUnlock> self(this);
    // The load may finish after the pop-up is gone, hence the check before the clip is stored. A
    // failure is logged and costs only the sound.
    Engine::Assets::Loader().LoadAsset(UNLOCK_SOUND_KEY, [self](const Engine::Assets::AssetRequest& request) {
        AchievementUnlock* popUp = self.Get();
        if (!popUp) return;
        if (request.Succeeded()) popUp->_unlockSound = request.As<Engine::Audio::AudioClip>();
        else Engine::Log::Error("AchievementUnlock: \"{}\" failed: {}", request.Key(), request.Error());
    });
}

void AchievementUnlock::StartUp(const std::string& title, const std::string& thumbnail, AchievementManager& manager,
                                Engine::Audio::AudioSource* audioSource, float timer)
{
    _manager = manager;
    _as = audioSource;
    // Replaces any time set through reflection with the one the manager passes.
    _timer = timer;
    _titleId = "achievements_" + title;
    if (Engine::UI::Text* label = _title.Get()) {
        auto* item = label->GetGameObject().GetComponent<Language::TextItem>();
        if (!item) item = label->GetGameObject().AddComponent<Language::TextItem>();
        item->SetID(_titleId).CheckLanguageDictionay();
    }
    if (Engine::UI::Image* picture = _thumbnail.Get()) picture->Sprite = thumbnail;
    if (Engine::UI::Image* rays = _lightFx.Get()) rays->SetColor(rays->GetColor().WithAlpha(0.0f));
    // Scale zero keeps the pop-up active but unseen until Go; the rays start transparent for the
    // same reason.
    GetTransform().SetLocalScale(glm::vec3(0.0f));
}

void AchievementUnlock::Go()
{
    // The sound is played only if its clip has arrived by now; the animation does not wait for it.
    if (Engine::Audio::AudioSource* source = _as.Get(); source && _unlockSound) source->PlayOneShot(_unlockSound);
    Engine::Ref<AchievementUnlock> self(this);
    Tween::Scale(GetTransform(), 1.0f, GROW_TIME).SetEase(Ease::OutBack).OnComplete([self] {
        if (AchievementUnlock* popUp = self.Get()) popUp->Wait();
    });
}

void AchievementUnlock::Wait()
{
    Engine::Ref<AchievementUnlock> self(this);
    // Scheduled before the rays are looked up, so a pop-up without a light image still leaves on
    // time. The light fades and turns alongside this timer and has no say in when GoOut runs.
    Tween::DelayedCall(*this, _timer, [self] {
        if (AchievementUnlock* popUp = self.Get()) popUp->GoOut();
    });
    Engine::UI::Image* rays = _lightFx.Get();
    if (!rays) return;
    Engine::Ref<Engine::UI::Image> light(rays);
    Tween::Alpha(*rays, 1.0f, RAYS_IN_TIME).SetEase(Ease::OutCubic).OnComplete([light] {
        if (Engine::UI::Image* image = light.Get()) Tween::Alpha(*image, 0.0f, RAYS_OUT_TIME).SetEase(Ease::InOutCubic);
    });
    Tween::RotateAround(rays->GetTransform(), glm::vec3(0, 0, 1), RAYS_TURN_DEGREES, RAYS_TURN_TIME);
}

void AchievementUnlock::GoOut()
{
    Engine::Ref<AchievementUnlock> self(this);
    Tween::Scale(GetTransform(), 0.0f, SHRINK_TIME).SetEase(Ease::InBack).OnComplete([self] {
        AchievementUnlock* popUp = self.Get();
        if (!popUp) return;
        // Done destroys the copy that holds this pop-up, so it comes last, once the shrinking is
        // complete.
        if (AchievementManager* manager = popUp->_manager.Get()) manager->Done();
    });
}

} // namespace ZP::Achievements

ZP_DEFINE_COMPONENT(ZP::Achievements::AchievementUnlock, "AchievementUnlock")
