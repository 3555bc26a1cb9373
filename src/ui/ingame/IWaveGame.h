#pragma once
// What the wave modes' shared pieces (the wave limbo and the wave HUD core) need of the mode
// controller that drives them: the serenata and endless controllers implement it.
#include "core/Enums.h"

namespace Engine::Audio {
class AudioSource;
}

namespace ZP::Gameplay {

class IWaveGame {
public:
    virtual ~IWaveGame() = default;

    // The run has failed and a restart is pending: the limbo shows its save panel.
    virtual bool RestartPending() const = 0;
    virtual void LimboScreenCovered(LimboTransitionType transition) = 0;
    virtual void LimboAnimationCallback(LimboTransitionType transition) = 0;
    // Where the limbo plays its banking sounds; null when the scene has none.
    virtual Engine::Audio::AudioSource* EffectsSource() = 0;

    // The HUD reports that it is ready.
    virtual void CheckAssetsReady() = 0;
    virtual int CurrentWave() const = 0;
    // Coins of this run not yet banked.
    virtual int WaveCoins() const = 0;
    // A wave is being played: only then may the game pause.
    virtual bool WavePlaying() const = 0;
    virtual void PauseGame() = 0;
    virtual void ResumeGame() = 0;
    // The results' retry, exit and share; the pause panel's exit.
    virtual void RestartWaves() = 0;
    virtual void ExitGamePre() = 0;
    virtual void ShowShareScreen() = 0;
};

} // namespace ZP::Gameplay
