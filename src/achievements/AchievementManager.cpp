/*
 * Turns a met condition into a stored unlock and an announcement. Check changes the catalog entry,
 * restarts the delayed save and queues a hidden pop-up; after the play delay PlayAchievements
 * starts the front pop-up, which calls Done when it has shrunk away, and Done starts the next.
 * StartUp has to run after the achievement record is loaded, because until then Check does
 * nothing. The observer and the clock are shared by all managers of the process, while the queue
 * and the pending save belong to one manager.
 */
#include "achievements/AchievementManager.h"

#include "achievements/AchievementIds.h"
#include "achievements/AchievementUnlock.h"
#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "datastorage/Records.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Runtime.h"
#include "platform/services/Analytics.h"

#include <algorithm>
#include <ctime>
#include <utility>

namespace ZP::Achievements {

namespace {

// A function-local static is constructed on first use, so the observer can be set before any
// manager exists and outlives scene changes.
AchievementManager::UnlockObserver& Observer()
{
    static AchievementManager::UnlockObserver observer;
    return observer;
}

AchievementManager::Clock& DateClock()
{
    static AchievementManager::Clock clock;
    return clock;
}

std::chrono::system_clock::time_point Today()
{
    // An empty function counts as false, which is how a null clock brings back the system time.
    return DateClock() ? DateClock()() : std::chrono::system_clock::now();
}

} // namespace

void AchievementManager::SetUnlockObserver(UnlockObserver observer) { Observer() = std::move(observer); }

void AchievementManager::SetClockForTesting(Clock clock) { DateClock() = std::move(clock); }

std::string AchievementManager::FormatDate(std::chrono::system_clock::time_point time)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&seconds, &local);
    // Month, day and a four-digit year with two dashes take ten characters plus the terminator, so
    // 16 bytes are enough.
    char text[16];
    std::strftime(text, sizeof text, "%m-%d-%Y", &local);
    return text;
}

void AchievementManager::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_achievementTemplate", _achievementTemplate);
}

void AchievementManager::Awake()
{
    RegisterAchievementPictures();
    if (GameUtilities::HasGameMaster()) _master = GameUtilities::GetGameMaster();
    // A template authored in the scene wins. The default is loaded only if it exists; with
    // neither, unlocks are still saved but not shown.
    if (!_achievementTemplate && Engine::Resources::Exists(DEFAULT_TEMPLATE))
        _achievementTemplate = Engine::Resources::Load(DEFAULT_TEMPLATE);
}

void AchievementManager::SetTemplate(Engine::GameObject* popUpTemplate) { _achievementTemplate = popUpTemplate; }

void AchievementManager::StartUp(bool checkForAchievements, Engine::Audio::AudioSource* audioSource, float playDelay)
{
    if (!_master && GameUtilities::HasGameMaster()) _master = GameUtilities::GetGameMaster();
    // Unlocking before the record is loaded would be overwritten by the load.
    const bool loaded = _master && !DataStorage::Of(*_master.Get()).achievements.key.empty();
    // Decided once, here: if the record arrives later, checking stays off until StartUp is called
    // again.
    _checking = checkForAchievements && loaded;
    _audioSource = audioSource;
    _playDelay = playDelay;
}

// An id that is unknown or already unlocked changes no entry, so callers may repeat a check
// whenever the condition holds.
void AchievementManager::Check(std::string_view achievementId)
{
    if (!_checking || !_master) return;
    auto& dictionary = DataStorage::Of(*_master.Get()).achievements.dic_achievements;
    const std::string id(achievementId);
    // Noted before the lookup, so ids missing from the catalog are listed too.
    if (std::find(_checked.begin(), _checked.end(), id) == _checked.end()) _checked.push_back(id);
    if (DataStorage::AchievementObj* found = dictionary.Find(id); found && found->achievement_so) {
        Gamedata::DataAchievementItem& entry = *found->achievement_so;
        // Guards the first unlock: a repeated check keeps the original date and causes no second
        // event, save or pop-up.
        if (entry.State != AchievementState::unlocked) {
            entry.State = AchievementState::unlocked;
            entry.Date = FormatDate(Today());
            Engine::Analytics::CustomEvent("AchievementUnlocked", nlohmann::ordered_json{{"title", entry.Title}});
            Engine::Log::Info("Achievement \"{}\" unlocked", id);
            StartDelayedSave();
            QueuePopUp(entry.Title, entry.Image);
            if (Observer()) Observer()(id);
        }
    }
    // Looks at the whole queue, not just this id, so a check that unlocked nothing can still
    // schedule playback of a waiting pop-up. Surplus calls end at once in PlayAchievements while
    // one is running.
    if (_unlockedAchievements.empty()) return;
    // The weak reference lets the callback do nothing if the manager is destroyed during the
    // delay.
    Engine::Ref<AchievementManager> self(this);
    Engine::Tween::DelayedCall(*this, _playDelay, [self] {
        if (AchievementManager* manager = self.Get()) manager->PlayAchievements();
    });
}

void AchievementManager::QueuePopUp(const std::string& title, const std::string& image)
{
    Engine::GameObject* popUpTemplate = _achievementTemplate.Get();
    // The template's root is usually a canvas of its own, with the pop-up inside it.
    AchievementUnlock* source = popUpTemplate ? popUpTemplate->GetComponentInChildren<AchievementUnlock>(true) : nullptr;
    if (!source) {
        // The unlock and its save stand; only the announcement is lost.
        if (!_missingTemplateLogged)
            Engine::Log::Error("AchievementManager on \"{}\" has no pop-up template; unlocks are not shown",
                               GetGameObject().Name());
        _missingTemplateLogged = true;
        return;
    }
    // The whole template is cloned, canvas included. The queue therefore keeps the copy beside the
    // pop-up: the copy is what Done destroys, the pop-up is what gets played.
    Engine::GameObject* copy = Engine::Instantiate(*popUpTemplate, &GetTransform());
    if (!copy) return;
    copy->SetActive(true);
    AchievementUnlock* popUp = copy->GetComponentInChildren<AchievementUnlock>(true);
    if (!popUp) {
        Engine::Destroy(copy);
        return;
    }
    popUp->GetGameObject().SetActive(true);
    // StartUp scales the pop-up to zero, so queued copies stay unseen until their turn.
    popUp->StartUp(title, image, *this, _audioSource.Get(), POPUP_TIME);
    _unlockedAchievements.push_back({copy, popUp});
}

// Null while the front pop-up is still waiting for the play delay, even though the queue is not
// empty.
AchievementUnlock* AchievementManager::CurrentPopUp() const
{
    return _animationRunning && !_unlockedAchievements.empty() ? _unlockedAchievements.front().PopUp.Get() : nullptr;
}

// Plays one at a time: the front entry stays queued while it is on screen and is removed by Done.
// The recursion past lost pop-ups ends because each step removes one entry.
void AchievementManager::PlayAchievements()
{
    if (_animationRunning || _unlockedAchievements.empty()) return;
    AchievementUnlock* first = _unlockedAchievements.front().PopUp.Get();
    if (!first) {
        // Destroyed with its parent or by a scene change: skip it.
        _unlockedAchievements.erase(_unlockedAchievements.begin());
        PlayAchievements();
        return;
    }
    _animationRunning = true;
    first->Go();
}

void AchievementManager::Done()
{
    if (!_unlockedAchievements.empty()) {
        if (Engine::GameObject* copy = _unlockedAchievements.front().Copy.Get()) Engine::Destroy(copy);
        _unlockedAchievements.erase(_unlockedAchievements.begin());
    }
    // Must be cleared before the call below, which returns at once while the flag is set. The next
    // pop-up follows directly, without another play delay.
    _animationRunning = false;
    PlayAchievements();
}

// Each unlock restarts the countdown. With unlocks at 0 and 0.6 seconds, the first timer is
// cancelled and one save runs at 1.6 seconds.
void AchievementManager::StartDelayedSave()
{
    StopSaveData();
    Engine::Ref<AchievementManager> self(this);
    _saveCO = Engine::Tween::DelayedCall(*this, SAVE_DELAY, [self] {
        if (AchievementManager* manager = self.Get()) manager->SaveData();
    });
}

void AchievementManager::StopSaveData()
{
    if (_saveCO) Engine::Tween::Cancel(_saveCO);
    // An empty handle is what marks "nothing pending" for SavePending and FlushPendingSave.
    _saveCO = {};
}

void AchievementManager::SaveData()
{
    // Clearing the timer first keeps a direct call from being followed by a second, delayed write.
    StopSaveData();
    // At a world reset the game master may already be gone, and the record with it.
    if (GameMaster* master = _master.Get()) master->SaveAchievementsConfiguration();
}

void AchievementManager::FlushPendingSave()
{
    // Leaving the scene within the second of an unlock would otherwise lose its save.
    if (_saveCO) SaveData();
}

// If both this and the quit handler run, the second finds the handle empty and does not write
// again.
void AchievementManager::OnDestroy() { FlushPendingSave(); }

void AchievementManager::OnApplicationQuit() { FlushPendingSave(); }

} // namespace ZP::Achievements

ZP_DEFINE_COMPONENT(ZP::Achievements::AchievementManager, "AchievementManager",
                    ZP_METHOD(ZP::Achievements::AchievementManager, SaveData),
                    ZP_METHOD(ZP::Achievements::AchievementManager, PlayAchievements))
