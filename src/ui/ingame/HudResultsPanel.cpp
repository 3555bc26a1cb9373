/*
 * Drives the results display from hidden panel to finished coin count, mostly through tweens. The
 * panel hangs under a mask whose bottom edge does the rolling: Start lifts it by the overlay
 * height and Reveal brings it back to 0, with Fill needed in between to activate the object and
 * write the figures. ShowBonus animates the coin label that Fill writes, so it comes after Fill.
 * Medal notices take a separate path: StartUp hides or removes them, the push methods queue those
 * won, and AnimateNotifications plays the queue.
 */
#include "ui/ingame/HudResultsPanel.h"

#include "gameplay/stage/StageResultsPanel.h"
#include "language/LanguageManager.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/Widgets.h"
#include "ui/ingame/HudParts.h"
#include "ui/ingame/LocalisedLabel.h"
#include "ui/ingame/StageUI.h"
#include "ui/ingame/StageUIButton.h"

#include <fmt/format.h>

#include <cmath>

namespace ZP::Stage {

using Engine::Ease;
namespace Tween = Engine::Tween;

void HudResultsPanel::Find(const HudParts& parts)
{
    _resultsPanelMask = parts.Rect("ResultsMask");
    _medalRun = parts.Part("ResultsMask/ResultsPanel/RunMedal/Icon");
    _medalSerenata = parts.Part("ResultsMask/ResultsPanel/RhythmMedal/Icon");
    _notesCounter = parts.Get<Engine::UI::Text>("ResultsMask/ResultsPanel/Notes/Value");
    _serenataPerformance = parts.Get<Engine::UI::Text>("ResultsMask/ResultsPanel/Performance/Value");
    _serenataPerfect = parts.Get<Engine::UI::Text>("ResultsMask/ResultsPanel/Counts/Perfect/Value");
    _serenataGood = parts.Get<Engine::UI::Text>("ResultsMask/ResultsPanel/Counts/Good/Value");
    _serenataBad = parts.Get<Engine::UI::Text>("ResultsMask/ResultsPanel/Counts/Bad/Value");
    _serenataMiss = parts.Get<Engine::UI::Text>("ResultsMask/ResultsPanel/Counts/Miss/Value");
    _resultsNewCoins = parts.Get<Engine::UI::Text>("ResultsMask/ResultsPanel/Coins/Value");
    _bonusCoinsWrapper = parts.Rect("ResultsMask/ResultsPanel/Coins/BonusCoins");
    _bonusCoinsValue = parts.Get<Engine::UI::Text>("ResultsMask/ResultsPanel/Coins/BonusCoins/Value");
    _resultsButtons = parts.Rect("ResultsMask/ResultsPanel/ResultsButtons");
    _resultsShare = parts.Get<Gameplay::StageUIButton>("ResultsMask/ResultsPanel/ResultsButtons/ShareButton");
    _runMedalRect = parts.Rect("Notices/RunMedalNotice");
    _runMedalLabelCanvas = parts.Get<Engine::UI::CanvasGroup>("Notices/RunMedalNotice/Label");
    _serenataMedalRect = parts.Rect("Notices/RhythmMedalNotice");
    _serenataMedalLabelCanvas = parts.Get<Engine::UI::CanvasGroup>("Notices/RhythmMedalNotice/Label");
}

void HudResultsPanel::Start(float overlayHeight)
{
    if (auto* mask = _resultsPanelMask.Get()) {
        // Raising the bottom edge by the overlay height rolls the mask up; only y changes, the x
        // offset is kept.
        mask->SetOffsetMin(glm::vec2(mask->OffsetMin().x, overlayHeight));
        mask->GetGameObject().SetActive(false);
    }
    if (auto* wrapper = _bonusCoinsWrapper.Get()) {
        wrapper->GetTransform().SetLocalScale(glm::vec3(0.0f));
        wrapper->GetGameObject().SetActive(false);
    }
}

void HudResultsPanel::StartUp(StageUI& hud, bool runNoticeGone, bool rhythmNoticeGone)
{
    if (auto* share = _resultsShare.Get()) share->StartUp(hud, 0);
    // Queued entries are built from the notice rectangles, which `settle` may destroy below, so
    // the queue is emptied first.
    _notifications.clear();
    // Takes the reference itself, so the member becomes null after a removal; QueueNotice then
    // finds nothing and ignores a later push. A kept notice is only deactivated.
    auto settle = [](Engine::Ref<Engine::UI::RectTransform>& notice, bool removed) {
        Engine::UI::RectTransform* rect = notice.Get();
        if (!rect) return;
        if (removed) {
            Engine::Destroy(rect->GetGameObject());
            notice = nullptr;
        } else {
            rect->GetGameObject().SetActive(false);
        }
    };
    settle(_runMedalRect, runNoticeGone);
    settle(_serenataMedalRect, rhythmNoticeGone);
}

void HudResultsPanel::Fill(const StageResultsPanel& results, bool jumpToSerenata)
{
    if (auto* mask = _resultsPanelMask.Get()) mask->GetGameObject().SetActive(true);
    if (Engine::GameObject* medal = _medalRun.Get()) medal->SetActive(results.MedalRun);
    if (Engine::GameObject* medal = _medalSerenata.Get()) medal->SetActive(results.MedalSerenata);
    // With `jumpToSerenata` set the counter shows dashes; otherwise 12 collected of 40 reads "12 /
    // 40".
    SetText(_notesCounter, jumpToSerenata ? std::string("--/--") : fmt::format("{} / {}", results.Collected, results.Total));
    SetTextId(_serenataPerformance, Language::LanguageManager::GetPerformanceID(results.Performance()));
    SetText(_serenataPerfect, ": " + std::to_string(results.NotesPerfect));
    SetText(_serenataGood, ": " + std::to_string(results.NotesGood));
    SetText(_serenataBad, ": " + std::to_string(results.NotesBad));
    SetText(_serenataMiss, ": " + std::to_string(results.NotesMiss));
    SetText(_resultsNewCoins, results.Coins);
}

void HudResultsPanel::ShowBonus(int bonus, int before, int after)
{
    SetText(_bonusCoinsValue, "+" + std::to_string(bonus));
    Engine::UI::RectTransform* wrapper = _bonusCoinsWrapper.Get();
    if (!wrapper) {
        // With no bonus box to animate, the final total is written at once.
        SetText(_resultsNewCoins, Engine::UI::FormatN0(static_cast<int64_t>(after)));
        return;
    }
    wrapper->GetGameObject().SetActive(true);
    Engine::Transform& transform = wrapper->GetTransform();
    transform.SetLocalScale(glm::vec3(0.0f));
    // The times chain from here: the box waits 3.1 s and grows for 0.45 s, so it is full at 3.55
    // s. The coin count starts 0.75 s later, at 4.3 s, and ends at 5.3 s. The box starts to shrink
    // 4 s after it filled, at 7.55 s.
    Tween::Scale(transform, 1.0f, 0.45f).SetDelay(3.1f).SetEase(Ease::OutBack).OnComplete([this, &transform, before, after] {
        Tween::DelayedCall(_owner, 0.75f, [this, before, after] {
            Engine::UI::Text* coins = _resultsNewCoins.Get();
            if (!coins) return;
            // OutQuad runs fast first: counting from 100 to 140, the label already shows 130 at
            // half time. Rounding to the nearest coin keeps the cast from cutting 139.6 down to
            // 139.
            Tween::Value(*coins, static_cast<float>(before), static_cast<float>(after), 1.0f, [coins](float v) {
                coins->SetText(Engine::UI::FormatN0(static_cast<int64_t>(std::nearbyint(v))));
            }).SetEase(Ease::OutQuad);
        });
        Tween::Scale(transform, 0.0f, 0.4f).SetDelay(4.0f).SetEase(Ease::InBack);
    });
}

void HudResultsPanel::PlaceShareButton()
{
    Engine::UI::RectTransform* row = _resultsButtons.Get();
    Gameplay::StageUIButton* share = _resultsShare.Get();
    if (!row || !share || !share->Rect()) return;
    const float rowHalf = row->Size().x * 0.5f;
    // With centred anchor and pivot this lines up the right edges of button and row: a row 600
    // wide and a button 120 wide give 300 - 60 = 240.
    share->Rect()->AnchoredPosition = glm::vec2(rowHalf - share->Rect()->Size().x * 0.5f, 0.0f);
    share->RefreshPosition();
    // The button is left at zero scale and not pressable; ShowShareButton is the later step that
    // brings it in.
    share->GetTransform().SetLocalScale(glm::vec3(0.0f));
    if (share->GetButton()) share->GetButton()->SetInteractable(false);
}

void HudResultsPanel::Reveal(float overlayHeight, std::function<void()> revealed)
{
    // Set before the mask check, so Shown is true even without a mask, and from the start of the
    // roll-down rather than its end.
    _resultsShown = true;
    Engine::UI::RectTransform* mask = _resultsPanelMask.Get();
    if (!mask) return;
    Tween::Value(*mask, overlayHeight, 0.0f, 0.6f, [mask](float bottom) {
        mask->SetOffsetMin(glm::vec2(mask->OffsetMin().x, bottom));
    }).SetEase(Ease::InOutQuad).OnComplete(std::move(revealed));
}

void HudResultsPanel::ShowShareButton(float delay)
{
    if (auto* share = _resultsShare.Get()) share->ShowButton(delay);
}

void HudResultsPanel::AnimateNotifications()
{
    // Notices play in the order they were pushed: the first gets a delay of 1, the second 3.
    float delay = 1.0f;
    for (Gameplay::PushNotification& notice : _notifications) {
        notice.Animate(delay);
        delay += 2.0f;
    }
}

void HudResultsPanel::QueueNotice(Engine::Ref<Engine::UI::RectTransform>& notice, Engine::UI::CanvasGroup* label, bool hasMedal)
{
    Engine::UI::RectTransform* rect = notice.Get();
    if (!rect) return;
    if (!hasMedal) {
        Engine::Destroy(rect->GetGameObject());
        notice = nullptr;
        return;
    }
    _notifications.emplace_back(rect, label);
}

void HudResultsPanel::PushRunNotification(bool hasMedal) { QueueNotice(_runMedalRect, _runMedalLabelCanvas.Get(), hasMedal); }

void HudResultsPanel::PushSerenataNotification(bool hasMedal)
{
    QueueNotice(_serenataMedalRect, _serenataMedalLabelCanvas.Get(), hasMedal);
}

bool HudResultsPanel::LockButtons()
{
    if (_resultsButtonsLocked) return false;
    _resultsButtonsLocked = true;
    return true;
}

void HudResultsPanel::ReleaseShareButton()
{
    // The lock covers the whole row, so it is cleared even when the share button is missing.
    _resultsButtonsLocked = false;
    if (auto* share = _resultsShare.Get()) share->ReleaseButton();
}

} // namespace ZP::Stage
