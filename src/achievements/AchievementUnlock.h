#pragma once
// The pop-up that announces one unlock: it grows in with its sound, stays up while light rays
// flash and turn behind it, shrinks away and tells its manager, which then plays the next one.
// Made by the manager from its template; the template's root holds this component.
#include "platform/scene/Component.h"

#include <memory>
#include <string>

namespace Engine::Audio {
class AudioClip;
class AudioSource;
} // namespace Engine::Audio

namespace Engine::UI {
class Image;
class RectTransform;
class Text;
} // namespace Engine::UI

namespace ZP::Achievements {

class AchievementManager;

class AchievementUnlock : public Engine::Behaviour {
    ZP_COMPONENT(AchievementUnlock, Engine::Behaviour)
public:
    static constexpr float GROW_TIME = 0.2f;
    static constexpr float SHRINK_TIME = 0.225f;
    static constexpr float RAYS_IN_TIME = 0.18f;
    static constexpr float RAYS_OUT_TIME = 0.58f;
    static constexpr float RAYS_TURN_TIME = 0.8f;
    static constexpr float RAYS_TURN_DEGREES = -100.0f;
    static constexpr const char* UNLOCK_SOUND_KEY = "sfx_achievement";

    // `title` is the entry's title index; the label shows "achievements_" + title.
    void StartUp(const std::string& title, const std::string& thumbnail, AchievementManager& manager,
                 Engine::Audio::AudioSource* audioSource, float timer);
    void Go();
    void Wait();
    void GoOut();

    const std::string& TitleId() const { return _titleId; }
    Engine::UI::RectTransform* Rect() const { return _rect.Get(); }

    void Reflect(Engine::Reflector& r) override;
    void Awake() override;

private:
    Engine::Ref<Engine::UI::RectTransform> _rect;
    Engine::Ref<Engine::UI::Image> _lightFx;
    Engine::Ref<Engine::UI::Text> _title;
    Engine::Ref<Engine::UI::Image> _thumbnail;
    std::shared_ptr<Engine::Audio::AudioClip> _unlockSound;
    float _timer = 1.4f;
    Engine::Ref<Engine::Audio::AudioSource> _as;
    Engine::Ref<AchievementManager> _manager;
    std::string _titleId;
};

} // namespace ZP::Achievements
