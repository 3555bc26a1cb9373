#pragma once
// The results panel that slides down over the finished stage: the run and rhythm medals, the
// note and hit counts, the performance, the stage coins with the rhythm bonus counted in, the
// results row's share button, and the notices of medals won this time. A room of StageUI, which
// fills it once the rhythm part has ended and shows it after a hold.
#include "platform/scene/Object.h"
#include "ui/ingame/PushNotification.h"

#include <functional>
#include <vector>

namespace Engine {
class GameObject;
}

namespace Engine::UI {
class CanvasGroup;
class RectTransform;
class Text;
} // namespace Engine::UI

namespace ZP::Gameplay {
class StageUIButton;
}

namespace ZP::Stage {

class HudParts;
class StageUI;
struct StageResultsPanel;

class HudResultsPanel {
public:
    // `owner` is the HUD component: the panel's delayed steps live and die with it.
    explicit HudResultsPanel(Engine::Object& owner) : _owner(owner) {}

    void Find(const HudParts& parts);
    // Before the first frame: the panel waits rolled up above the screen, the bonus hidden.
    void Start(float overlayHeight);
    // The share button reports to `hud`. Notices for medals the stage already has, or for a play
    // that does not count, are removed for good.
    void StartUp(StageUI& hud, bool runNoticeGone, bool rhythmNoticeGone);

    // The medals and counts; the panel is made active, still rolled up.
    void Fill(const StageResultsPanel& results, bool jumpToSerenata);
    // "+bonus" pops up beside the coins, which then count from `before` to `after`.
    void ShowBonus(int bonus, int before, int after);
    // The share button at the right end of the results row (retry has the left end).
    void PlaceShareButton();
    // Rolls the panel down over `overlayHeight`; `revealed` runs once it is down.
    void Reveal(float overlayHeight, std::function<void()> revealed);
    void ShowShareButton(float delay);
    // The medals won this time pop up one after another.
    void AnimateNotifications();
    void PushRunNotification(bool hasMedal);
    void PushSerenataNotification(bool hasMedal);

    // The row takes one press until released; false when it is already locked.
    bool LockButtons();
    void ReleaseShareButton();

    bool Shown() const { return _resultsShown; }
    bool ButtonsLocked() const { return _resultsButtonsLocked; }
    size_t QueuedNotifications() const { return _notifications.size(); }
    Gameplay::StageUIButton* Share() const { return _resultsShare.Get(); }
    Engine::UI::RectTransform* ButtonsRow() const { return _resultsButtons.Get(); }

private:
    void QueueNotice(Engine::Ref<Engine::UI::RectTransform>& notice, Engine::UI::CanvasGroup* label, bool hasMedal);

    Engine::Object& _owner;
    Engine::Ref<Engine::UI::RectTransform> _resultsPanelMask;
    Engine::Ref<Engine::GameObject> _medalRun;
    Engine::Ref<Engine::GameObject> _medalSerenata;
    Engine::Ref<Engine::UI::Text> _notesCounter;
    Engine::Ref<Engine::UI::Text> _serenataPerformance;
    Engine::Ref<Engine::UI::Text> _serenataPerfect;
    Engine::Ref<Engine::UI::Text> _serenataGood;
    Engine::Ref<Engine::UI::Text> _serenataBad;
    Engine::Ref<Engine::UI::Text> _serenataMiss;
    Engine::Ref<Engine::UI::Text> _resultsNewCoins;
    Engine::Ref<Engine::UI::RectTransform> _bonusCoinsWrapper;
    Engine::Ref<Engine::UI::Text> _bonusCoinsValue;
    Engine::Ref<Engine::UI::RectTransform> _resultsButtons;
    Engine::Ref<Gameplay::StageUIButton> _resultsShare;
    bool _resultsButtonsLocked = false;
    bool _resultsShown = false;

    Engine::Ref<Engine::UI::RectTransform> _runMedalRect;
    Engine::Ref<Engine::UI::CanvasGroup> _runMedalLabelCanvas;
    Engine::Ref<Engine::UI::RectTransform> _serenataMedalRect;
    Engine::Ref<Engine::UI::CanvasGroup> _serenataMedalLabelCanvas;
    std::vector<Gameplay::PushNotification> _notifications;
};

} // namespace ZP::Stage
