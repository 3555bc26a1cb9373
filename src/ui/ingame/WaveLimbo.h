#pragma once
// The limbo screen of the wave modes (serenata and endless): a full-screen panel that covers
// the scene while the next wave is built. Its "next" container announces the wave about to be
// played and the coins so far; its "save" container shows the run's coins, doubled, going into
// the wallet on a retry or at the exit. The mode controller drives it through IWaveGame and is
// called back when the screen is covered and when the animation ends.
#include "core/Enums.h"
#include "platform/scene/Component.h"
#include "ui/ingame/IWaveGame.h"
#include "ui/ingame/LimboSlide.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace ZP::Gameplay {

class WaveLimbo : public Engine::Behaviour {
    ZP_COMPONENT(WaveLimbo, Engine::Behaviour)
public:
    void StartUp(IWaveGame& main);
    // The save panel before anything is banked: no new coins, the wallet as it is.
    void InitialCoinsValue(int playerCoins);
    // The save panel's wave.
    void SetWaveValue(int wave);
    // Both panels' wave and the next panel's coin figure, which only ever counts up.
    void UpdateLabels(int wave, int coins, int perfect, int good, bool animateNewCoins);
    void UpdateLabels(int wave, int coins, bool animateNewCoins);
    // The save panel's new coins, at once.
    void SetNewCoinsValue(int coins);
    // The banking of the run: the coin display of the stage limbo, boosted or not.
    void AnimateCoins(int newCoinsIni, int newCoinsEnd, int totalCoinsIni, int totalCoinsEnd, bool boosted);
    // `first` uncovers the scene at once; `normal` covers it until SlideOut; `last` covers it
    // and ends 2.0 s after the start. Once `last` has begun it is final.
    void Animate(LimboTransitionType transition);
    // After 1.3 s when `wait`, else at once.
    void SlideOut(bool wait);

    // Read-only views (the bot, tests).
    bool Covering() const;
    float PanelX() const { return _slide.X(); }
    LimboTransitionType CurrentTransition() const { return _currentTransition; }
    bool Final() const { return _final; }
    bool NextShown() const;
    bool SaveShown() const;
    const std::string& NextWaveText() const { return TextOf(_nextWave); }
    const std::string& NextCoinsText() const { return TextOf(_nextCoins); }
    const std::string& NextPerfectText() const { return TextOf(_nextPerfect); }
    const std::string& NextGoodText() const { return TextOf(_nextGood); }
    const std::string& SaveWaveText() const { return TextOf(_saveWave); }
    const std::string& SaveNewCoinsText() const { return TextOf(_newCoins); }
    const std::string& SaveTotalCoinsText() const { return TextOf(_totalCoins); }

    void Reflect(Engine::Reflector& r) override;
    void Awake() override;

protected:
    // The serenata shows the coins a perfect and a good note are worth in the next wave.
    virtual void ShowNoteValues(int /*perfect*/, int /*good*/) {}
    // Just before the banking display starts.
    virtual void BeforeBanking() {}

    Engine::UI::Text* FindText(std::string_view path) const;
    static const std::string& TextOf(const Engine::Ref<Engine::UI::Text>& label);
    void PlaceArrow(glm::vec2 position) { _banking.PlaceArrow(position); }
    glm::vec2 ArrowPosition() const { return _banking.ArrowPosition(); }

    Engine::Ref<Engine::UI::Text> _nextPerfect;
    Engine::Ref<Engine::UI::Text> _nextGood;

private:
    void ShowContainers(bool save);
    void SlideIn();
    void StartSlideOut();
    void End();
    void ShowNextCoins(int coins);
    void CountNextCoins(int coins);

    Engine::Ref<IWaveGame> _main;
    std::string _applyCoinsKey = "sfx_apply_coins";
    std::string _applyCoinsBoostKey = "sfx_apply_coins_boost";
    float _slideDuration = 0.5f;
    Engine::Ref<Engine::UI::RectTransform> _mainRect;
    Engine::Ref<Engine::GameObject> _containerNext;
    Engine::Ref<Engine::UI::Text> _nextWave;
    Engine::Ref<Engine::UI::Text> _nextCoins;
    Engine::Ref<Engine::GameObject> _containerSave;
    Engine::Ref<Engine::UI::Text> _saveWave;
    Engine::Ref<Engine::UI::Text> _totalCoins;
    Engine::Ref<Engine::UI::Text> _newCoins;
    int32_t _tempCoins = 0;
    // The figure on the next panel while it counts, so a count cut short never goes back.
    int32_t _shownCoins = 0;
    Engine::TweenHandle _countTween;
    // The end of `last`, or the slide-out SlideOut(true) asked for.
    Engine::TweenHandle _pendingTween;
    LimboSlide _slide;
    LimboCoinBanking _banking;
    LimboTransitionType _currentTransition = LimboTransitionType::first;
    bool _final = false;
};

// The serenata's limbo: the next panel also tells what a perfect and a good note earn.
class LimboSerenataController : public WaveLimbo {
    ZP_COMPONENT(LimboSerenataController, WaveLimbo)
public:
    void Awake() override;

protected:
    void ShowNoteValues(int perfect, int good) override;
};

// The endless mode's limbo: its arrow goes back to where it started before each banking.
class LimboEndlessController : public WaveLimbo {
    ZP_COMPONENT(LimboEndlessController, WaveLimbo)
protected:
    void BeforeBanking() override { PlaceArrow(ArrowPosition()); }
};

} // namespace ZP::Gameplay
