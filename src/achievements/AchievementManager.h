#pragma once
// Unlocks achievements and queues their pop-ups; one per scene (menu, stage, serenata,
// endless). Game code asks it to Check an id when the id's condition holds (the ids and their
// conditions: AchievementIds.h); an unlock marks the catalog entry with today's date, reports
// it to analytics, saves the record a second later (one write for a burst of unlocks) and
// shows the pop-ups one after another.
#include "core/GameMaster.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Audio {
class AudioSource;
}

namespace ZP::Achievements {

class AchievementUnlock;

class AchievementManager : public Engine::Behaviour {
    ZP_COMPONENT(AchievementManager, Engine::Behaviour)
public:
    // Seconds a pop-up stays up between growing in and shrinking away.
    static constexpr float POPUP_TIME = 1.4f;
    static constexpr float SAVE_DELAY = 1.0f;
    // The pop-up used when a scene authors none.
    static constexpr const char* DEFAULT_TEMPLATE = "UI/AchievementUnlock";

    void StartUp(bool checkForAchievements, Engine::Audio::AudioSource* audioSource, float playDelay);
    void Check(std::string_view achievementId);
    // Cancels a pending delayed save and writes the record now.
    void SaveData();
    void StopSaveData();

    // Reached by the pop-up when it has left the screen.
    void PlayAchievements();
    void Done();

    bool CheckingEnabled() const { return _checking; }
    // The ids asked for while checking was on, in order, each once, whether or not they unlocked.
    const std::vector<std::string>& Checked() const { return _checked; }
    bool AnimationRunning() const { return _animationRunning; }
    bool SavePending() const { return static_cast<bool>(_saveCO); }
    size_t QueuedPopUps() const { return _unlockedAchievements.size(); }
    AchievementUnlock* CurrentPopUp() const;
    void SetTemplate(Engine::GameObject* popUpTemplate);

    // Hears every unlock of the process, in order (the bot's summary lists them).
    using UnlockObserver = std::function<void(const std::string& achievementId)>;
    static void SetUnlockObserver(UnlockObserver observer);
    // The date an unlock records; null goes back to the system clock.
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    static void SetClockForTesting(Clock clock);
    // "MM-dd-yyyy" in local time.
    static std::string FormatDate(std::chrono::system_clock::time_point time);

    void Reflect(Engine::Reflector& r) override;
    void Awake() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

private:
    void StartDelayedSave();
    void QueuePopUp(const std::string& title, const std::string& image);
    void FlushPendingSave();

    Engine::Ref<Engine::GameObject> _achievementTemplate;
    bool _checking = false;
    bool _animationRunning = false;
    float _playDelay = 0.0f;
    Engine::Ref<Engine::Audio::AudioSource> _audioSource;
    Engine::TweenHandle _saveCO;
    Engine::Ref<GameMaster> _master;
    // Each queued pop-up and the copy of the template it sits in.
    struct QueuedPopUp {
        Engine::Ref<Engine::GameObject> Copy;
        Engine::Ref<AchievementUnlock> PopUp;
    };
    std::vector<QueuedPopUp> _unlockedAchievements;
    std::vector<std::string> _checked;
    bool _missingTemplateLogged = false;
};

} // namespace ZP::Achievements
