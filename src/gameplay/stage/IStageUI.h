#pragma once
// The stage HUD as the stage controller, the run phase, the rewind and the rhythm phase see it:
// the calls that drive its counters, panels, banners and screen effects, and the flags they
// share with it. StageUI implements it, so the stage never includes the interface folder.
#include "core/Enums.h"

#include <glm/vec2.hpp>

#include <functional>
#include <string>

namespace Engine {
class GameObject;
}

namespace ZP::Stage {

class StageResults;
struct StageResultsPanel;

class IStageUI {
public:
    virtual ~IStageUI() = default;

    bool IsPaused = false;
    bool AllowBackButton = false;
    // Written by the rhythm phase; drives the health glow while the lanes are up.
    HealthStatus Status = HealthStatus::normal;

    // The stage holds the HUD disabled until it has started it up, so the HUD's Start comes after.
    virtual void SetEnabled(bool enabled) = 0;
    virtual void StartUp(const std::string& stageTitle, StageResults& results) = 0;
    // The HUD's root canvas object; the rhythm phase builds its lanes under it when the HUD did not.
    virtual Engine::GameObject* Hud() const = 0;

    // Ready/Go over `timer` seconds; destroyed when the run phase ends.
    virtual void AnimateWorldCanvas(float timer) = 0;
    virtual void DestroyWorldCanvas() = 0;

    virtual void StartRunHUD(int total) = 0;
    // Adds `val` notes to the counter; 0 resets it.
    virtual void UpdateRunHUD(int val) = 0;
    virtual void HidePlayerCoins() = 0;
    virtual void UpdateStageCoins(int start, int end) = 0;
    virtual void UpdatePlayerCoins(int start, int end) = 0;
    // Returns the world point of the floating text (where the coin effect plays).
    virtual glm::vec2 CreateGainCoinsText(int val, glm::vec2 screenPosition, bool isJumping) = 0;
    virtual void CreateBottomGainCoins(int val) = 0;

    virtual void StartUILayoutModification() = 0;
    virtual void ShowRhythmPanel(bool show) = 0;
    virtual void UpdateRhythmHUD(int badOrMissed, int good, int perfect) = 0;

    virtual void ShowFlawless() = 0;
    virtual void PushRunNotification(bool hasMedal) = 0;
    virtual void PushSerenataNotification(bool hasMedal) = 0;
    virtual void CallResults(const StageResultsPanel& results) = 0;

    virtual void ToggleDeath(bool showRetryPanel, bool instantToggle) = 0;
    // A new attempt from the limbo (false) or a bought continue behind the screen flash (true).
    virtual void RestartGame(bool useContinue) = 0;
    virtual void EnablePauseButton() = 0;
    virtual void TogglePauseButton(bool show) = 0;

    // Around the share screen: a full-screen cover that fades in, then out.
    virtual void ShowBlocker(std::function<void()> callback) = 0;
    virtual void HideBlocker(std::function<void()> callback) = 0;
    virtual void ReleaseShareButton() = 0;

    // The continue button is unfolded on the death panel (the rewind ghost previews the continue).
    virtual bool ContinueToggleHeld() const = 0;
};

} // namespace ZP::Stage
