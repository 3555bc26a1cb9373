#pragma once
// The HUD's top bar: the note counter, the stage coins, the wallet with its coin bag, the
// progress bar, and the "+N" texts that float up where coins are won. A room of StageUI, which
// drives it; the rhythm layout and the results move its boxes.
#include "platform/core/Color.h"
#include "platform/scene/Object.h"
#include "platform/tween/Tween.h"
#include "ui/ingame/CoinCounterFx.h"

#include <glm/vec2.hpp>

#include <string>

namespace Engine {
class GameObject;
class Transform;
} // namespace Engine

namespace Engine::UI {
class CanvasGroup;
class Image;
class RectTransform;
class Slider;
class Text;
} // namespace Engine::UI

namespace ZP {
class GameMaster;
}

namespace ZP::Stage {

class HudParts;

class HudCounters {
public:
    void Find(const HudParts& parts, Engine::Color increaseColor, Engine::Color decreaseColor);
    // Only the two coin boxes and the floating texts: for a HUD without notes or progress bar.
    void FindCoins(const HudParts& parts, Engine::Color increaseColor, Engine::Color decreaseColor);
    // Before the first frame: the wallet waits above the screen.
    void Start();
    // The coins as they stand, and the progress bar in the mariachi's colour.
    void StartUp(int stageCoins, const GameMaster& master);
    void OnDestroy();

    void StartRun(int total);
    // Adds `val` notes to the count (0 resets it) and returns the count.
    int AddNotes(int val);
    int ShownNotes() const { return _runCurrentNotes; }
    void SetProgress(float progress);

    void ShowPlayerCoins(bool instantly);
    void HidePlayerCoins();
    void AnimateStageCoins(int start, int end);
    void AnimatePlayerCoins(int start, int end);
    // Not enough coins for a continue: the coin bag flushes red and swells.
    void AnimateCoinBag();

    // "+val" over a screen point, lifted clear of the runner (or set aside once the run is over);
    // returns the world point the text starts from.
    glm::vec2 CreateGainCoinsText(int val, glm::vec2 screenPosition, bool isJumping, bool finishLineReached,
                                  bool notesScrolling);
    // "+val" `lift` units over a screen point, or, `setAside`, moved to the left at most 400
    // units high; rises 100 units. Returns the world point the text starts from.
    glm::vec2 FloatGainText(int val, glm::vec2 screenPosition, float lift, bool setAside);
    // "+val" rising beside the stage coins.
    void CreateBottomGainCoins(int val);
    // At the results: the notes and stage coins boxes rise out of the screen.
    void SlideOffTop();

    Engine::UI::RectTransform* PerformanceBox() const { return _hudPerformance.Get(); }
    Engine::UI::CanvasGroup* RunNotesGroup() const { return _performanceRun.Get(); }
    Engine::UI::RectTransform* StageCoinsBox() const { return _hudNewCoins.Get(); }
    Engine::UI::RectTransform* WalletBox() const { return _hudTotalCoins.Get(); }
    const Gameplay::CoinCounterFx& StageCoinsCounter() const { return _newCoinsFx; }
    Engine::UI::Slider* ProgressBar() const { return _stageProgress.Get(); }
    const Gameplay::CoinCounterFx& TotalCoinsCounter() const { return _totalCoinsFx; }

private:
    void WriteRunCounter();
    void FloatText(const std::string& text, glm::vec2 localPosition, float rise);

    Engine::Ref<Engine::UI::RectTransform> _hudPerformance;
    Engine::Ref<Engine::UI::CanvasGroup> _performanceRun;
    Engine::Ref<Engine::UI::Text> _runTotalNotes;
    int _runTotal = 0;
    int _runCurrentNotes = 0;

    Engine::Ref<Engine::UI::RectTransform> _hudNewCoins;
    Engine::Ref<Engine::UI::Text> _newCoinsText;
    Gameplay::CoinCounterFx _newCoinsFx;

    Engine::Ref<Engine::UI::RectTransform> _hudTotalCoins;
    Engine::Ref<Engine::UI::Text> _totalCoinsText;
    Engine::Ref<Engine::Transform> _totalCoinsIcon;
    Engine::TweenHandle _bagColorTweenId;
    Engine::TweenHandle _bagScaleTweenId;
    Gameplay::CoinCounterFx _totalCoinsFx;

    Engine::Ref<Engine::UI::Slider> _stageProgress;
    Engine::Ref<Engine::UI::Image> _progressBarColoredFill;

    Engine::Ref<Engine::GameObject> _floatingTexts;
};

} // namespace ZP::Stage
