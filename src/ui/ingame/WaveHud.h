#pragma once
// The HUD of the wave modes (serenata and endless), built from the UI/WaveHUD template: the
// "#N" wave counter, the run's coins and the wallet with floating gains, the pause button and
// panel, the results panel after a failed wave (waves, coins, retry, exit and share) and the
// blocker around the share screen. Its controller drives it through IWaveGame; SerenataUI and
// EndlessUI derive from it. It shares the stage HUD's rooms for the coins, the pause panel and
// the blocker.
#include "core/Enums.h"
#include "platform/core/Color.h"
#include "platform/scene/Component.h"
#include "ui/ingame/GameUIBase.h"
#include "ui/ingame/HudCounters.h"
#include "ui/ingame/HudPausePanel.h"
#include "ui/ingame/HudScreenEffects.h"
#include "ui/ingame/IWaveGame.h"

#include <glm/vec2.hpp>

#include <array>
#include <functional>
#include <string>

namespace Engine::UI {
class Button;
class RectTransform;
class Text;
} // namespace Engine::UI

namespace ZP::Stage {
class HudParts;
}

namespace ZP::Gameplay {

class StageUIButton;

class WaveHud : public GameUIBase {
    ZP_COMPONENT(WaveHud, GameUIBase)
public:
    bool Ready = false;
    bool IsPaused = false;
    // The back key toggles pause (only while a wave is playing).
    bool AllowBackButton = false;

    // Once, when the scene starts: the counters, pause off, the results rolled up; then Ready.
    void StartUp(IWaveGame& main);
    // The wave counter and the pause panel's wave.
    virtual void UpdateLabels();
    void FirstWave();
    // The wave was lost: pausing off and the results opened.
    virtual void FailedWave();
    void StartUpResults(int wave, int coins);
    // Invoked by name after the results hold.
    void ShowResults();
    void StageButtonsCallback(int index, StageUIButtonsType type) override;
    // The results' retry: the controller restarts, and the run's coins box comes back.
    virtual void RestartGame();
    // Behind the limbo of a retry: the results rolled up again.
    void RestartGamePost();
    // The pause panel's exit.
    void ExitGame();

    void HidePlayerCoins();
    void ShowPlayerCoins(bool instantly);
    void AnimateRunCoins(int from, int to);
    void AnimateWallet(int from, int to);
    void EnablePauseButton();
    void DisablePauseButton();
    // Pauses only while a wave plays; resumes whenever paused.
    void PauseResume();

    // "+val" over a screen point, set aside to the left; returns the world point it starts from.
    virtual glm::vec2 CreateGainCoinsText(int val, glm::vec2 screenPosition, bool isJumping);
    void CreateBottomGainCoins(int val);
    void ShowBlocker(std::function<void()> callback);
    void HideBlocker(std::function<void()> callback);
    // The share screen closed: the results buttons take presses again.
    void ReleaseShareButton();

    // Read-only views (the bot, tests).
    bool ResultsShown() const { return _resultsShown; }
    bool ResultsButtonsLocked() const { return _resultsButtonsLocked; }
    bool PausePanelShown() const;
    StageUIButton* ResultsRetry() const { return _resultsRetry.Get(); }
    StageUIButton* ResultsExit() const { return _resultsExit.Get(); }
    StageUIButton* ResultsShare() const { return _resultsShare.Get(); }
    Engine::UI::Button* PauseButton() const { return _pausePanel.PauseButton(); }
    Engine::UI::Button* PauseResumeButton() const { return _pausePanel.ResumeButton(); }
    Engine::UI::Button* PauseExitButton() const { return _pausePanel.ExitButton(); }
    Engine::UI::RectTransform* OverlayCanvas() const { return _overlayCanvasRectTransform.Get(); }
    glm::vec2 OverlaySize() const;
    std::string WaveCounterText() const;
    std::string PauseWaveText() const;
    std::string ResultsWaveText() const;
    std::string ResultsCoinsText() const;
    const CoinCounterFx& RunCoinsCounter() const { return _counters.StageCoinsCounter(); }
    const CoinCounterFx& WalletCounter() const { return _counters.TotalCoinsCounter(); }

    void Reflect(Engine::Reflector& r) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool hasFocus) override;

protected:
    IWaveGame* Main() const { return _main.Get(); }
    Engine::GameObject* Hud() const { return _hud.Get(); }
    // Pausing: what the mode lets go of (the serenata's held lanes).
    virtual void OnPausing() {}
    // The results of the lost wave; by default the controller's wave and coins.
    virtual void OpenResults();
    // "+val" `lift` units over a screen point, where it is.
    glm::vec2 FloatGainTextAt(int val, glm::vec2 screenPosition, float lift)
    {
        return _counters.FloatGainText(val, screenPosition, lift, false);
    }
    // The results panel's row of note counts, shown only by modes that have notes.
    Engine::GameObject* ResultsCounts() const { return _resultsCounts.Get(); }

private:
    void FindResults(const Stage::HudParts& parts);
    void BindButtons();
    // The first-frame set-up; also run by a StartUp that comes before the first frame.
    void Prepare();
    void ApplyWideScreenMargins();
    void PlaceResultsButtons();
    void RollUpResults();
    bool SceneReady() const;
    std::array<StageUIButton*, 3> ResultsButtons() const;

    std::string _hudResource = "UI/WaveHUD";
    float _resultsInvokeTime = 2.0f;
    Engine::Color _increaseColor{0.22f, 0.6f, 1.0f, 1.0f};
    Engine::Color _decreaseColor{1.0f, 0.25f, 0.25f, 1.0f};

    Engine::Ref<IWaveGame> _main;
    Engine::Ref<Engine::GameObject> _hud;
    Engine::Ref<Engine::UI::RectTransform> _overlayCanvasRectTransform;
    Engine::Ref<Engine::UI::RectTransform> _overlayWaveCounterRect;
    Engine::Ref<Engine::UI::Text> _overlayWaveCounter;
    glm::vec2 _hudNewCoinsPosition{0.0f};

    Engine::Ref<Engine::UI::RectTransform> _resultsPanelMask;
    Engine::Ref<Engine::UI::Text> _resultsWave;
    Engine::Ref<Engine::UI::Text> _resultsNewCoins;
    Engine::Ref<Engine::GameObject> _resultsCounts;
    Engine::Ref<Engine::UI::RectTransform> _resultsButtons;
    Engine::Ref<StageUIButton> _resultsRetry;
    Engine::Ref<StageUIButton> _resultsExit;
    Engine::Ref<StageUIButton> _resultsShare;
    // Locked until the first wave, and from a press until the share screen closes.
    bool _resultsButtonsLocked = true;
    bool _resultsShown = false;
    bool _prepared = false;

    Stage::HudCounters _counters;
    Stage::HudPausePanel _pausePanel;
    Stage::HudScreenEffects _effects;
};

} // namespace ZP::Gameplay
