#pragma once
// Scene tests of the wave modes: entering a mode as its menu entry does, waiting on the frame
// loop, and watching the analytics events and achievements a run sends.
#include "support/SceneTest.h"

#include "achievements/AchievementManager.h"
#include "core/GameData.h"
#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "datastorage/Records.h"
#include "language/LanguageManager.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/Analytics.h"

#include <string>
#include <string_view>
#include <vector>

namespace ZP::Testing {

class WaveSceneTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        Engine::Analytics::SetForwarder([this](std::string_view line) { _events.emplace_back(line); });
        Achievements::AchievementManager::SetUnlockObserver([this](const std::string& id) { _unlocked.push_back(id); });
    }
    void TearDown() override
    {
        Achievements::AchievementManager::SetUnlockObserver({});
        Engine::Analytics::SetForwarder({});
        SceneTest::TearDown();
    }

    // What the menu's entry does for the mode kept under `resource`; then the scene's first frames.
    static GameMaster& EnterMode(std::string_view resource, int scene, int walletCoins)
    {
        GameMaster& master = GameUtilities::GetGameMaster();
        const Language::LanguageManager& language = Language::Manager();
        for (int frame = 0; frame < 600 && (language.LoadedLanguageAddress().empty() || !language.FontsLoaded()); ++frame)
            Frames(1);
        // The menu has loaded the records by the time its entry is pressed.
        DataStorage::LoadMenuRecords(DataStorage::Of(master), Gamedata::GameData::Get());
        master.SetStageResource(std::string(resource), false);
        master.SetActiveMariachi(Gamedata::Mariachi::tito);
        master.ModifyPlayerCoins(walletCoins - master.PlayerCoins(), false);
        Engine::SceneManager::LoadScene(scene);
        Frames(2);
        return master;
    }

    // The controller of the scene, as T.
    template <class T>
    static T& Controller()
    {
        Engine::GameObject* controller = Engine::GameObject::FindWithTag("GameController");
        EXPECT_NE(controller, nullptr);
        auto* main = controller ? controller->GetComponent<T>() : nullptr;
        EXPECT_NE(main, nullptr);
        return *main;
    }

    // Frames until `done` holds, at most `limit` seconds; returns the seconds it took.
    template <class F>
    static float RunUntil(F done, float limit = 30.0f)
    {
        float elapsed = 0.0f;
        while (!done() && elapsed < limit) {
            Frames(1);
            elapsed += FRAME;
        }
        return elapsed;
    }

    static bool InMenu() { return Engine::SceneManager::GetActiveScene().BuildIndex == SCENE_MENU; }

    bool EventSent(std::string_view name) const
    {
        for (const std::string& line : _events)
            if (line.find("\"event\":\"" + std::string(name) + "\"") != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> _events;
    std::vector<std::string> _unlocked;
};

} // namespace ZP::Testing
