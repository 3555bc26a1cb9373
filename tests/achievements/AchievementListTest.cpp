// The menu's achievement rows and the one table of ids: every id the game unlocks exists in
// the catalog with a picture and both texts in both dictionaries.
#include "support/GameTest.h"

#include "achievements/AchievementIds.h"
#include "achievements/AchievementItem.h"
#include "core/GameData.h"
#include "language/LanguageData.h"
#include "platform/core/Paths.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Prefab.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Widgets.h"

#include <fstream>
#include <set>
#include <sstream>

using namespace ZP;
using Achievements::AchievementState;

namespace {

// Title and description derive from the id ("01" gives "01t" and "01d"), so two entries never
// share a text unless they share an id.
std::shared_ptr<Gamedata::DataAchievementItem> MakeEntry(std::string id, AchievementState state, std::string date)
{
    auto entry = std::make_shared<Gamedata::DataAchievementItem>();
    entry->AchievementId = id;
    entry->Title = id + "t";
    entry->Description = id + "d";
    entry->State = state;
    entry->Date = std::move(date);
    entry->Image = std::string(Achievements::PICTURE_PREFIX) + id;
    entry->LockedImage = std::string(Achievements::LOCKED_PICTURE);
    return entry;
}

class AchievementListTest : public Testing::GameTest {};

// Rows keep the catalog's order within each group: 02 and 04 are unlocked, 01 is revealed and
// follows them although it is first in the catalog, and the hidden 03 gets no row.
TEST_F(AchievementListTest, UnlockedRowsComeFirstThenRevealedOnesAndHiddenOnesAreLeftOut)
{
    const Achievements::AchievementList catalog = {
        MakeEntry("01", AchievementState::revealed, ""),
        MakeEntry("02", AchievementState::unlocked, "00-00-0000"),
        MakeEntry("03", AchievementState::hidden, ""),
        MakeEntry("04", AchievementState::unlocked, "03-07-2024"),
    };
    auto* rowTemplate = Engine::Resources::Load<Achievements::AchievementItem>("UI/AchievementItem");
    ASSERT_NE(rowTemplate, nullptr);
    // Taken from the template, so the expected positions below still hold when the row's design
    // changes height.
    const float rowHeight = rowTemplate->GetComponent<Engine::UI::RectTransform>()->SizeDelta.y;

    Engine::GameObject* holder = Engine::GameObject::Create("Container");
    auto* container = holder->AddComponent<Engine::UI::RectTransform>();
    // Rows of an earlier build are replaced, not added to.
    for (int pass = 0; pass < 2; ++pass)
        Achievements::CreateAchievementItems(*container, *rowTemplate, catalog, "locked_bg", "unlocked_bg");

    // ASSERT rather than EXPECT, because the loop below dereferences three children. Two passes
    // that added up would give six.
    ASSERT_EQ(holder->ChildObjectCount(), 3);
    const char* names[] = {"achievement_02", "achievement_04", "achievement_01"};
    for (int i = 0; i < 3; ++i) {
        Engine::GameObject& row = *holder->ChildObject(i);
        EXPECT_EQ(row.Name(), names[i]);
        // The first row starts 40 below the top and each further one is a row height plus a gap of
        // 34 lower. With a height of 100 that is -40, -174 and -308.
        EXPECT_FLOAT_EQ(row.GetComponent<Engine::UI::RectTransform>()->AnchoredPosition.y, -40.0f - i * (rowHeight + 34.0f));
    }
    auto* legacy = holder->ChildObject(0)->GetComponent<Achievements::AchievementItem>();
    auto* dated = holder->ChildObject(1)->GetComponent<Achievements::AchievementItem>();
    auto* locked = holder->ChildObject(2)->GetComponent<Achievements::AchievementItem>();
    // An unlocked row dated "00-00-0000" hides its date label, while a real date is shown.
    EXPECT_FALSE(legacy->DateLabel()->GetGameObject().ActiveSelf());
    EXPECT_TRUE(dated->DateLabel()->GetGameObject().ActiveSelf());
    EXPECT_EQ(dated->Thumbnail()->Sprite, "achievements/achievement_04");
    EXPECT_EQ(locked->Thumbnail()->Sprite, Achievements::LOCKED_PICTURE);
    // A margin of 40, two steps of row and gap, the last row without a gap, and a margin of 40:
    // 448 for a row height of 100.
    EXPECT_FLOAT_EQ(container->SizeDelta.y, 40 + (rowHeight + 34) * 2 + rowHeight + 40);

    // An empty catalog must still clear the old rows, and the container keeps the height of one
    // row plus both margins.
    Achievements::CreateAchievementItems(*container, *rowTemplate, {}, "locked_bg", "unlocked_bg");
    EXPECT_EQ(holder->ChildObjectCount(), 0);
    EXPECT_FLOAT_EQ(container->SizeDelta.y, rowHeight + 80);
}

// A file that does not parse gives an empty table, so the test fails on the first key it looks up
// and names that key.
Language::TextTable Dictionary(const char* file)
{
    std::ifstream in(Engine::Paths::ContentDir() / "lang" / file);
    std::stringstream text;
    text << in.rdbuf();
    const auto dictionary = Language::ParseLanguageDictionary(text.str(), file);
    return dictionary ? Language::BuildTextTable(*dictionary) : Language::TextTable{};
}

TEST_F(AchievementListTest, EveryIdHasAConditionAPictureAndBothTextsInBothLanguages)
{
    auto catalog = Gamedata::GameData::LoadFile(Engine::Paths::ContentDir() / "data" / "catalog.json");
    ASSERT_TRUE(catalog);
    const Language::TextTable dictionaries[] = {Dictionary("LANG_EN.json"), Dictionary("LANG_ES.json")};
    Achievements::RegisterAchievementPictures();

    // Filled during the walk over the catalog and used afterwards for the opposite check, from
    // rules to catalog.
    std::set<std::string> inCatalog;
    for (const auto& entry : catalog->Achievements) {
        SCOPED_TRACE(entry->AchievementId);
        inCatalog.insert(entry->AchievementId);
        // The assertion ends the test on a missing rule, since the next lines dereference it.
        const Achievements::AchievementRule* rule = Achievements::FindRule(entry->AchievementId);
        ASSERT_NE(rule, nullptr) << "catalog id without a condition";
        EXPECT_FALSE(rule->Condition.empty());
        EXPECT_FALSE(rule->CheckedBy.empty());
        EXPECT_EQ(entry->Image, std::string(Achievements::PICTURE_PREFIX) + entry->AchievementId);
        EXPECT_TRUE(Engine::UI::Sprites::Exists(entry->Image));
        EXPECT_TRUE(Engine::UI::Sprites::Exists(entry->LockedImage));
        for (const auto& texts : dictionaries)
            for (const std::string& index : {entry->Title, entry->Description}) {
                // The catalog stores only the tail of the key; the "achievements_" prefix is added
                // here. The search result must be asserted before its text is read.
                auto found = texts.find("achievements_" + index);
                ASSERT_NE(found, texts.end()) << "achievements_" << index;
                EXPECT_FALSE(found->second.empty());
            }
    }
    // The loop above proves that each catalog id has a rule. This one finds a rule whose id the
    // catalog lacks, which the first loop could never meet.
    for (const Achievements::AchievementRule& rule : Achievements::AchievementRules())
        EXPECT_TRUE(inCatalog.count(std::string(rule.Id))) << rule.Id << " is unlocked by the game but not in the catalog";
    EXPECT_TRUE(Engine::UI::Sprites::Exists(Achievements::LIGHT_RAYS_PICTURE));
}

} // namespace
