/*
 * Adapts the base entry to the wave modes: it locks a mode that is not playable, shows a notice
 * for it, prints the best results in colour and runs the stars along with the selection. StartUp
 * goes through the base first, and the click and release handlers switch the stars around the base
 * calls.
 */
#include "mainmenu/play/StageSerenataButton.h"

#include "language/TextItem.h"
#include "mainmenu/play/MenuSectionPlay.h"
#include "mainmenu/play/StarsOverlay.h"
#include "mainmenu/widgets/MenuItemController.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/ui/NumberFormat.h"

namespace ZP::Mainmenu {

void StageSerenataButton::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_hiWave", _hiWave);
    r.Field("_hiScore", _hiScore);
    r.Field("_starsController", _starsController);
    r.Field("_wavesColor", _wavesColor);
    r.Field("_coinsColor", _coinsColor);
    r.Field("_comingSoon", _comingSoon);
}

void StageSerenataButton::SetParts(Language::ComplexTextItem* hiWave, Language::ComplexTextItem* hiScore,
                                   StarsOverlay* stars, Engine::GameObject* comingSoon)
{
    _hiWave = hiWave;
    _hiScore = hiScore;
    _starsController = stars;
    _comingSoon = comingSoon;
}

// An unplayable mode is locked whatever the data says. The test reads the StageType member, so the
// base must have stored it before asking.
bool StageSerenataButton::IsEntryLocked(const Gamedata::DataStageItem* data) const
{
    return !ModePlayable(StageType) || StageButton::IsEntryLocked(data);
}

void StageSerenataButton::StartUp(MenuSectionPlay& sectionPlay, const Gamedata::DataStageItem* data,
                                  ZP::StageType stageType, int index)
{
    StageButton::StartUp(sectionPlay, data, stageType, index);
    // The notice follows the mode, not the lock: a playable entry locked for another reason shows
    // none.
    if (Engine::GameObject* notice = _comingSoon.Get()) notice->SetActive(!ModePlayable(stageType));
}

// For example, "633D3D" and 12 give "<color=#633D3D>12</color>".
std::string StageSerenataButton::ColoredValue(const std::string& hexColor, int32_t value)
{
    return "<color=#" + hexColor + ">" + Engine::UI::FormatN0(static_cast<int64_t>(value)) + "</color>";
}

void StageSerenataButton::SetHighScore(int32_t hiwave, int32_t hiscore)
{
    if (Language::ComplexTextItem* wave = _hiWave.Get())
        wave->SetVariableText(ColoredValue(_wavesColor, hiwave)).CheckLanguageDictionay();
    if (Language::ComplexTextItem* score = _hiScore.Get())
        score->SetVariableText(ColoredValue(_coinsColor, hiscore)).CheckLanguageDictionay();
}

void StageSerenataButton::ClickHandler()
{
    // Tested before the base call, which may change IsSelected.
    if (!IsSelected)
        if (StarsOverlay* stars = _starsController.Get()) stars->On();
    StageButton::ClickHandler();
    // Runs on later presses too, so the call has to cope with a mark already removed.
    if (MenuItemController* item = _itemController.Get()) item->RemoveExclamationMark(false);
}

void StageSerenataButton::ReleaseSelection()
{
    StageButton::ReleaseSelection();
    if (StarsOverlay* stars = _starsController.Get()) stars->Off();
}

} // namespace ZP::Mainmenu

ZP_DEFINE_COMPONENT(ZP::Mainmenu::StageSerenataButton, "StageSerenataButton")
