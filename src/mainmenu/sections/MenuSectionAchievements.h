#pragma once
// The menu's achievements page: the best waves and scores of the two endless modes, and the
// list of achievements (unlocked first, then the revealed ones) in a scroll view.
#include "mainmenu/MenuSection.h"

#include <string>

namespace Engine::UI {
class RectTransform;
}

namespace ZP::Language {
class ComplexTextItem;
}

namespace ZP::Achievements {
class AchievementItem;
}

namespace ZP::Mainmenu {

class MenuSectionAchievements : public MenuSection {
    ZP_COMPONENT(MenuSectionAchievements, MenuSection)
public:
    // Set when an unlock elsewhere changed the list: the next entry rebuilds it.
    bool RefreshAchievements = false;

    void StartUp(MenuController& main) override;
    void GoIn() override;
    void CreateAchievementItems();

    Engine::UI::RectTransform* Container() const { return _achievementsContainer.Get(); }

    void Awake() override;
    void Reflect(Engine::Reflector& r) override;

private:
    void FillScores();

    Engine::Ref<Engine::UI::RectTransform> _achievementsContainer;
    std::string _achievementItemTemplate = "UI/AchievementItem";
    std::string _lockedBackground = "UI/Panel";
    std::string _unlockedBackground = "UI/Panel";
    Engine::Ref<Language::ComplexTextItem> _endlessWaves, _endlessCoins, _serenataWaves, _serenataCoins;
    std::string _wavesColor = "FF6700";
    std::string _coinsColor = "FF8E00";
};

} // namespace ZP::Mainmenu
