// Unlocking through the scene's manager, run on the real frame loop: the catalog entry, its
// date, the analytics event, the single delayed write, the pop-up queue and its timing, and
// the faults around leaving the scene and a missing pop-up template.
#include "support/GameTest.h"
#include "support/ScratchDir.h"

#include "achievements/AchievementManager.h"
#include "achievements/AchievementUnlock.h"
#include "core/GameData.h"
#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "datastorage/Records.h"
#include "datastorage/StoreValues.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Runtime.h"
#include "platform/services/Analytics.h"
#include "platform/services/SettingsStore.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <ctime>
#include <fstream>
#include <memory>

using namespace ZP;
using Achievements::AchievementManager;
using Achievements::AchievementState;

namespace {

// Counts the writes of the achievement record, whichever way the store is asked.
class CountingStore final : public Engine::SettingsStore {
public:
    // The counter is borrowed, so it must outlive the store. The fixture reads its own `_writes`
    // through it.
    explicit CountingStore(int& writes) : _writes(writes) {}
    bool HasKey(std::string_view key) override { return _inner.HasKey(key); }
    std::optional<std::string> GetString(std::string_view key) override { return _inner.GetString(key); }
    bool SetString(std::string_view key, std::string_view value) override
    {
        if (key == DataStorage::KEY_ACHIEVEMENTS) ++_writes;
        return _inner.SetString(key, value);
    }
    bool DeleteKey(std::string_view key) override { return _inner.DeleteKey(key); }
    std::vector<std::string> Keys() override { return _inner.Keys(); }
    bool Apply(const std::vector<Engine::StoreWrite>& writes) override
    {
        // A batch goes straight to the inner store and never through this class's SetString, so it
        // has to be counted here, and no write is counted twice.
        for (const Engine::StoreWrite& write : writes)
            if (write.Key == DataStorage::KEY_ACHIEVEMENTS) ++_writes;
        return _inner.Apply(writes);
    }

private:
    Engine::MemorySettingsStore _inner;
    int& _writes;
};

// std::tm counts years from 1900 and months from 0, so 7 March 2024 becomes 124, 2 and 7. A
// tm_isdst of -1 lets mktime work out daylight saving, and noon keeps a shift of an hour from
// changing the date.
std::chrono::system_clock::time_point LocalNoon(int year, int month, int day)
{
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = 12;
    local.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

class AchievementManagerTest : public Testing::GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // Installed before the records are loaded, so that loading and later saving both use this
        // store.
        Engine::SetSettings(std::make_unique<CountingStore>(_writes));
        auto catalog = Gamedata::GameData::LoadFile(Engine::Paths::ContentDir() / "data" / "catalog.json");
        ASSERT_TRUE(catalog);
        _catalog = std::move(*catalog);
        DataStorage::LoadMenuRecords(DataStorage::Of(Master()), _catalog);
        Engine::Analytics::SetSinkFile(_events);
        AchievementManager::SetClockForTesting([] { return LocalNoon(2024, 3, 7); });
        // Reset last, so that a write made while loading does not count towards a test's total.
        _writes = 0;
    }
    void TearDown() override
    {
        // The clock and the sink file are set through static calls and would otherwise carry over
        // into later tests.
        AchievementManager::SetClockForTesting({});
        Engine::Analytics::SetSinkFile({});
        GameTest::TearDown();
    }

    static GameMaster& Master() { return GameUtilities::GetGameMaster(); }

    AchievementManager* MakeManager(bool checking = true)
    {
        // `_scene` holds the latest manager's object only. A test that makes a second manager
        // destroys the first one before that.
        _scene = Engine::GameObject::Create("Stage");
        auto* manager = _scene->AddComponent<AchievementManager>();
        manager->StartUp(checking, nullptr, 0.0f);
        return manager;
    }

    // The reference points into the fixture's catalog, so a test can prepare an entry before a
    // check and read the result after it. An unknown id throws, which fails the test.
    Gamedata::DataAchievementItem& Entry(const std::string& id)
    {
        for (auto& entry : _catalog.Achievements)
            if (entry->AchievementId == id) return *entry;
        throw std::runtime_error("no achievement " + id);
    }

    std::vector<std::string> UnlockEventTitles() const
    {
        std::vector<std::string> titles;
        std::ifstream file(_events);
        for (std::string line; std::getline(file, line);) {
            // Parsing without exceptions turns a malformed line into a discarded value, which the
            // object check then skips.
            const auto event = nlohmann::json::parse(line, nullptr, false);
            if (event.is_object() && event.value("event", "") == "AchievementUnlocked")
                titles.push_back(event["parameters"].value("title", ""));
        }
        return titles;
    }

    // The saved entry of `id`, as the store holds it.
    static nlohmann::json Saved(const std::string& id)
    {
        const auto fields = GameUtilities::LoadStoreValue(DataStorage::KEY_ACHIEVEMENTS, true);
        // An empty record or an unknown id gives a null json. Calling value() on that throws, so a
        // test expecting a saved entry fails instead of comparing defaults.
        if (fields.empty()) return {};
        const auto document = nlohmann::json::parse(fields.front(), nullptr, false);
        if (!document.is_object()) return {};
        for (const auto& entry : document["data"]["achievements"])
            if (entry.value("id", "") == id) return entry;
        return {};
    }

    int _writes = 0;
    Gamedata::GameData _catalog;
    Engine::GameObject* _scene = nullptr;
    // Must stay declared before `_events`, whose initialiser builds its path from this directory.
    Testing::ScratchDir _scratch{"zp-achievements"};
    const std::filesystem::path _events = _scratch / "events.jsonl";
};

TEST_F(AchievementManagerTest, ThreeUnlocksInOneFrameShowThreePopUpsInTurnAndWriteOnce)
{
    AchievementManager* manager = MakeManager();
    Frames();
    manager->Check("01");
    manager->Check("04");
    manager->Check("05");

    // No frame has run since the checks, so state, date and event must already be in place when
    // Check returns. Only the write and the pop-ups take time.
    for (const char* id : {"01", "04", "05"}) {
        EXPECT_EQ(Entry(id).State, AchievementState::unlocked) << id;
        EXPECT_EQ(Entry(id).Date, "03-07-2024") << id;
    }
    EXPECT_EQ(UnlockEventTitles(), (std::vector<std::string>{Entry("01").Title, Entry("04").Title, Entry("05").Title}));
    EXPECT_EQ(manager->QueuedPopUps(), 3u);

    // Watch the pop-ups frame by frame: which one is up, and when the record is written.
    std::vector<std::string> shown;
    // The negative values mean "not seen yet", so that each time is recorded only once, at the
    // first frame where its condition holds.
    double elapsed = 0.0, writtenAt = -1.0, queueEmptyAt = -1.0;
    while (elapsed < 7.0) {
        Frames();
        elapsed += Testing::FRAME;
        // A title is added only when it differs from the last one, which reduces many frames to
        // one entry per pop-up.
        if (const auto* popUp = manager->CurrentPopUp(); popUp && (shown.empty() || shown.back() != popUp->TitleId()))
            shown.push_back(popUp->TitleId());
        if (_writes > 0 && writtenAt < 0) writtenAt = elapsed;
        if (manager->QueuedPopUps() == 0 && queueEmptyAt < 0) queueEmptyAt = elapsed;
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"achievements_" + Entry("01").Title, "achievements_" + Entry("04").Title,
                                               "achievements_" + Entry("05").Title}));
    EXPECT_EQ(_writes, 1);
    // The delay counts from the first check, with two frames of tolerance for when the timer is
    // stepped.
    EXPECT_NEAR(writtenAt, AchievementManager::SAVE_DELAY, 2 * Testing::FRAME);
    // Pop-ups run one after another, so the queue empties after three full cycles of growing,
    // staying and shrinking. Six frames of tolerance allow two for each cycle.
    const double each = Achievements::AchievementUnlock::GROW_TIME + AchievementManager::POPUP_TIME +
                        Achievements::AchievementUnlock::SHRINK_TIME;
    EXPECT_NEAR(queueEmptyAt, 3 * each, 6 * Testing::FRAME);
    EXPECT_FALSE(manager->AnimationRunning());
    // An unlocked entry is saved as state 0. The default of -1 keeps a missing field from passing
    // as unlocked.
    EXPECT_EQ(Saved("04").value("state", -1), 0);
    EXPECT_EQ(Saved("04").value("date", ""), "03-07-2024");
    // The copies of the template are gone with the queue.
    EXPECT_EQ(_scene->ChildObjectCount(), 0);
}

TEST_F(AchievementManagerTest, NothingUnlocksWhenCheckingIsOffOrTheIdIsNotNew)
{
    Entry("02").State = AchievementState::unlocked;
    // An old date that differs from the test clock's, so a repeated unlock would show as a changed
    // date.
    Entry("02").Date = "01-01-2020";
    struct Case {
        const char* Name;
        bool Checking;
        bool RecordLoaded;
        const char* Id;
    };
    const Case cases[] = {
        {"checking off", false, true, "01"},
        {"record not loaded", true, false, "01"},
        {"unknown id", true, true, "99"},
        {"already unlocked", true, true, "02"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto& record = DataStorage::Of(Master()).achievements;
        const std::string key = record.key;
        // The key is empty only while the manager starts up and is restored before Check, so this
        // case covers a record that was not loaded at StartUp.
        if (!c.RecordLoaded) record.key.clear();
        AchievementManager* manager = MakeManager(c.Checking);
        record.key = key;
        manager->Check(c.Id);
        // Longer than the save delay, so a wrongly scheduled write would have happened by now.
        RunSeconds(1.5);
        EXPECT_EQ(Entry("01").State, AchievementState::revealed);
        EXPECT_EQ(Entry("02").Date, "01-01-2020");
        EXPECT_EQ(manager->QueuedPopUps(), 0u);
        EXPECT_TRUE(UnlockEventTitles().empty());
        EXPECT_EQ(_writes, 0);
        // Each case needs its own manager. The frame after it lets the destruction take effect
        // before the next one is made.
        Engine::Destroy(_scene);
        Frames();
    }
}

TEST_F(AchievementManagerTest, LeavingTheSceneWithinTheSecondStillSaves)
{
    AchievementManager* manager = MakeManager();
    manager->Check("01");
    RunSeconds(0.3);
    // Proves that the delayed write is still pending, so the one counted below comes from
    // destroying the scene.
    ASSERT_EQ(_writes, 0);
    Engine::Destroy(_scene);
    Frames();
    EXPECT_EQ(_writes, 1);
    EXPECT_EQ(Saved("01").value("state", -1), 0);
    EXPECT_EQ(Saved("01").value("date", ""), "03-07-2024");

    // Quitting flushes the same way, and the cancelled timer writes nothing more.
    manager = MakeManager();
    manager->Check("04");
    manager->OnApplicationQuit();
    // The counter runs on from the first half: one write from leaving the scene and one from
    // quitting.
    EXPECT_EQ(_writes, 2);
    EXPECT_FALSE(manager->SavePending());
    // Waits past the moment the timer would have fired, since a timer left running would bring the
    // count to three.
    RunSeconds(1.5);
    EXPECT_EQ(_writes, 2);
    EXPECT_EQ(Saved("04").value("state", -1), 0);
}

TEST_F(AchievementManagerTest, AMissingPopUpTemplateStillUnlocksAndSaves)
{
    Engine::Log::Capture log;
    AchievementManager* manager = MakeManager();
    Engine::GameObject* plain = Engine::GameObject::Create("NotAPopUp");
    // Two kinds of unusable template: none at all, checked with "04", and an object without the
    // pop-up component, checked with "05".
    for (Engine::GameObject* broken : {static_cast<Engine::GameObject*>(nullptr), plain}) {
        manager->SetTemplate(broken);
        manager->Check(broken ? "05" : "04");
    }
    EXPECT_EQ(Entry("04").State, AchievementState::unlocked);
    EXPECT_EQ(Entry("05").State, AchievementState::unlocked);
    // Neither unlock may leave an entry in the queue, as no pop-up exists that could finish and
    // remove it.
    EXPECT_EQ(manager->QueuedPopUps(), 0u);
    EXPECT_TRUE(log.Contains("has no pop-up template"));
    RunSeconds(1.2);
    // Both unlocks fall within one delay and so share a single write.
    EXPECT_EQ(_writes, 1);
    EXPECT_EQ(Saved("05").value("state", -1), 0);
}

TEST(AchievementDate, IsMonthFirstInLocalTime)
{
    // A day and month that differ show the order: 2 January gives "01-02", and single digits are
    // padded with a zero.
    EXPECT_EQ(AchievementManager::FormatDate(LocalNoon(2027, 1, 2)), "01-02-2027");
    EXPECT_EQ(AchievementManager::FormatDate(LocalNoon(1999, 12, 31)), "12-31-1999");
}

} // namespace
