/*
 * Builds the achievements section in code and fills it with the best results of the wave modes and
 * a list of achievement rows. A static registration ties BuildSection to the template path; Awake
 * then finds the built parts by their object paths, and StartUp fills them once the base has taken
 * the menu controller. Later the list is rebuilt in GoIn, when the refresh flag asks for it.
 */
#include "mainmenu/sections/MenuSectionAchievements.h"

#include "achievements/AchievementItem.h"
#include "core/Boot.h"
#include "core/GameMaster.h"
#include "language/TextItem.h"
#include "mainmenu/MenuController.h"
#include "mainmenu/MenuLayout.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Prefab.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/Widgets.h"

namespace ZP::Mainmenu {

namespace {

constexpr const char* TEMPLATE_PATH = "UI/Menu/SectionAchievements";

// For example, "FF0000" and 7 give "<color=#FF0000>7</color>".
std::string Coloured(const std::string& colour, int32_t value)
{
    return "<color=#" + colour + ">" + Engine::UI::FormatN0(static_cast<int64_t>(value)) + "</color>";
}

// The object names used here are the paths Awake searches, so a rename must be made in both
// places. The component is added before its children exist, so its Awake has to come after the
// builder is done to find them.
void BuildSection(Engine::GameObject& root)
{
    using namespace Layout;
    SectionPanel(root);
    root.AddComponent<MenuSectionAchievements>();
    Header(root, "menu_2");
    Engine::GameObject& scores = Backdrop(root, "Scores", {0.5f, 1}, {0, -255}, {1240, 130});
    // Endless stands at x 330 and serenata at 950. The rows lie 26 to either side of the middle,
    // 52 apart, which leaves 2 between labels 50 high.
    ValueLabel(scores, "EndlessWaves", "menu_25", {0, 0.5f}, {330, 26}, {600, 50}, 34, CREAM);
    ValueLabel(scores, "EndlessCoins", "menu_26", {0, 0.5f}, {330, -26}, {600, 50}, 34, CREAM);
    ValueLabel(scores, "SerenataWaves", "menu_27", {0, 0.5f}, {950, 26}, {600, 50}, 34, CREAM);
    ValueLabel(scores, "SerenataCoins", "menu_28", {0, 0.5f}, {950, -26}, {600, 50}, 34, CREAM);
    Engine::GameObject& list = Engine::UI::Build::Child(root, "List");
    Engine::UI::Build::Rect(list, {0.5f, 0}, {0.5f, 1}, {0, -185}, {1240, -490});
    ScrollList(list, "Scroll");
}

const StartupRegistration REGISTER_TEMPLATE{3, [] { Engine::Resources::RegisterBuilder(TEMPLATE_PATH, BuildSection); }};

} // namespace

void MenuSectionAchievements::Awake()
{
    Super::Awake();
    Engine::GameObject& root = GetGameObject();
    // A reference that is already set is kept; the search just fills empty ones.
    if (!_achievementsContainer) _achievementsContainer = Layout::PartAt<Engine::UI::RectTransform>(root, "List/Scroll/Viewport/Content");
    if (!_endlessWaves) _endlessWaves = Layout::PartAt<Language::ComplexTextItem>(root, "Scores/EndlessWaves");
    if (!_endlessCoins) _endlessCoins = Layout::PartAt<Language::ComplexTextItem>(root, "Scores/EndlessCoins");
    if (!_serenataWaves) _serenataWaves = Layout::PartAt<Language::ComplexTextItem>(root, "Scores/SerenataWaves");
    if (!_serenataCoins) _serenataCoins = Layout::PartAt<Language::ComplexTextItem>(root, "Scores/SerenataCoins");
}

void MenuSectionAchievements::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_achievementItemTemplate", _achievementItemTemplate);
    r.Field("_lockedBackground", _lockedBackground);
    r.Field("_unlockedBackground", _unlockedBackground);
    r.Field("_wavesColor", _wavesColor);
    r.Field("_coinsColor", _coinsColor);
}

void MenuSectionAchievements::StartUp(MenuController& main)
{
    // Both fill methods reach the menu through GetMain and give up on null, so the base must take
    // the controller first.
    Super::StartUp(main);
    FillScores();
    CreateAchievementItems();
}

void MenuSectionAchievements::FillScores()
{
    MenuController* main = GetMain();
    const GameMaster* master = main ? main->Master() : nullptr;
    if (!master) return;
    const std::pair<Language::ComplexTextItem*, std::string> values[] = {
        {_endlessWaves.Get(), Coloured(_wavesColor, master->EndlessHighWave())},
        {_endlessCoins.Get(), Coloured(_coinsColor, master->EndlessHighScore())},
        {_serenataWaves.Get(), Coloured(_wavesColor, master->SerenataHighWave())},
        {_serenataCoins.Get(), Coloured(_coinsColor, master->SerenataHighScore())},
    };
    // A missing label is skipped without holding up the others.
    for (const auto& [item, value] : values)
        if (item) item->SetVariableText(value).CheckLanguageDictionay();
}

void MenuSectionAchievements::CreateAchievementItems()
{
    auto* container = _achievementsContainer.Get();
    auto* rowTemplate = Engine::Resources::Load<Achievements::AchievementItem>(_achievementItemTemplate);
    MenuController* main = GetMain();
    if (!container || !rowTemplate || !main) {
        // Names the first missing piece in the order container, template, controller.
        Engine::Log::Info("MenuSectionAchievements: no {}; the list stays as it is",
                          !container ? "container" : !rowTemplate ? "row template" : "menu controller");
        return;
    }
    // The qualifier is needed, since the plain name would find this member function. The container
    // may already hold rows from an earlier call, so the called function has to deal with them.
    Achievements::CreateAchievementItems(*container, *rowTemplate, main->Catalog().Achievements, _lockedBackground,
                                         _unlockedBackground);
}

void MenuSectionAchievements::GoIn()
{
    if (RefreshAchievements) {
        // Cleared before the attempt, so a rebuild that fails is not tried again until the flag is
        // set anew. Rebuilding before the base call has the list current when the section comes
        // in.
        RefreshAchievements = false;
        CreateAchievementItems();
    }
    Super::GoIn();
}

} // namespace ZP::Mainmenu

ZP_DEFINE_COMPONENT(ZP::Mainmenu::MenuSectionAchievements, "MenuSectionAchievements")
