#pragma once
// The endless and the serenata entries: the mode's best wave and best coins, twinkling stars
// while selected, and an exclamation mark while the mode has never been played. The mark is
// not saved: selecting the entry removes it for this visit only.
#include "mainmenu/play/StageButton.h"

#include <cstdint>
#include <string>

namespace ZP::Language {
class ComplexTextItem;
}

namespace ZP::Mainmenu {

class StarsOverlay;

class StageSerenataButton : public StageButton {
    ZP_COMPONENT(StageSerenataButton, StageButton)
public:
    void StartUp(MenuSectionPlay& sectionPlay, const Gamedata::DataStageItem* data, ZP::StageType stageType,
                 int index) override;
    void ClickHandler() override;
    void ReleaseSelection() override;

    // The parts, for entries put together by code.
    using StageButton::SetParts;
    void SetParts(Language::ComplexTextItem* hiWave, Language::ComplexTextItem* hiScore, StarsOverlay* stars,
                  Engine::GameObject* comingSoon);

    void SetHighScore(int32_t hiwave, int32_t hiscore);
    // The variable texts SetHighScore gives the two composite labels.
    static std::string ColoredValue(const std::string& hexColor, int32_t value);

    Language::ComplexTextItem* HiWave() const { return _hiWave.Get(); }
    Language::ComplexTextItem* HiScore() const { return _hiScore.Get(); }
    StarsOverlay* Stars() const { return _starsController.Get(); }
    Engine::GameObject* ComingSoon() const { return _comingSoon.Get(); }

    void Reflect(Engine::Reflector& r) override;

protected:
    // Locked while the wave modes cannot be played yet.
    bool IsEntryLocked(const Gamedata::DataStageItem* data) const override;

private:
    Engine::Ref<Language::ComplexTextItem> _hiWave;
    Engine::Ref<Language::ComplexTextItem> _hiScore;
    Engine::Ref<StarsOverlay> _starsController;
    std::string _wavesColor = "633D3D";
    std::string _coinsColor = "875C34";
    // The notice shown while the mode cannot be played yet.
    Engine::Ref<Engine::GameObject> _comingSoon;
};

} // namespace ZP::Mainmenu
