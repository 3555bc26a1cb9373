#pragma once
// The serenata's HUD: the wave HUD with the rhythm panel (the four lane buttons rising into
// place for a wave and dropping away after it) and results that also count the perfect and good
// hits. The controller drives it; the serenata rhythm binds its lanes to the panel made here.
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"
#include "ui/ingame/WaveHud.h"

#include <array>
#include <string>

namespace Engine::UI {
class CanvasGroup;
class RectTransform;
class Text;
} // namespace Engine::UI

namespace ZP::Serenata {

class SerenataController;

class SerenataUI : public Gameplay::WaveHud {
    ZP_COMPONENT(SerenataUI, Gameplay::WaveHud)
public:
    void StartUp(SerenataController& main);
    // The rhythm panel goes first, then the results open.
    void FailedWave() override;
    // The panel takes input again only once its lanes have faded in.
    void ShowRhythmPanel(bool show);
    // The results' retry: the limbo covers, a new scenery is built behind it.
    void RestartSerenata();
    void RestartGame() override { RestartSerenata(); }
    // Behind the limbo of a retry: the results rolled up, the lanes white again.
    void RestartSerenataPost();
    // The controller is leaving (from the pause panel or the results): no more pause or presses.
    void ExitSerenata();
    glm::vec2 CreateGainCoinsText(int val, glm::vec2 screenPosition, bool isJumping) override;

    // The panel the rhythm binds its lanes from (null when the template is missing).
    Engine::GameObject* RhythmPanel() const { return _rhythmPanel.Get(); }
    bool RhythmPanelInteractive() const;
    std::string ResultsPerfectText() const;
    std::string ResultsGoodText() const;

    void Awake() override;

protected:
    // Pausing while notes scroll lets go of all four lanes.
    void OnPausing() override;
    void OpenResults() override;

private:
    void MakeRhythmPanel();
    void SetPanelInteractive(bool interactive);
    void MoveLaneButton(int lane, float y, float delay);

    std::string _rhythmPanelResource = "UI/RhythmPanel";
    Engine::Ref<SerenataController> _serenata;
    Engine::Ref<Engine::GameObject> _rhythmPanel;
    Engine::Ref<Engine::UI::CanvasGroup> _rhythmPanelCanvas;
    Engine::Ref<Engine::UI::CanvasGroup> _lanesWrapper;
    // Lanes a to d and their buttons.
    std::array<Engine::Ref<Engine::UI::RectTransform>, 4> _lanes;
    std::array<Engine::Ref<Engine::UI::RectTransform>, 4> _buttons;
    Engine::Ref<Engine::UI::Text> _serenataPerfect;
    Engine::Ref<Engine::UI::Text> _serenataGood;
    Engine::TweenHandle _panelHide;
};

} // namespace ZP::Serenata
