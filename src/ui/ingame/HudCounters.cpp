/*
 * Keeps the top bar's numbers, boxes and floating gain texts up to date. The parts are looked up
 * first, by Find or by FindCoins alone, and StartUp then writes the opening values. Coin amounts
 * go through two counter objects that animate their labels, while notes are kept here as a count
 * and a total and rewritten on each change. Methods skip widgets that were not found, so a HUD
 * with fewer parts can share this code.
 */
#include "ui/ingame/HudCounters.h"

#include "core/GameData.h"
#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "core/GlobalVariables.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/Widgets.h"
#include "ui/ingame/HudParts.h"

#include <fmt/format.h>

#include <algorithm>

namespace ZP::Stage {

using Engine::Ease;
namespace Tween = Engine::Tween;

namespace {

// Anchored heights of the wallet box: it slides 115 units between its place on the bar and its
// waiting place above.
constexpr float TOTAL_COINS_SHOWN_Y = -25.0f;
constexpr float TOTAL_COINS_HIDDEN_Y = 90.0f;

// White stands for no mariachi, and also for a value that matches no case.
Engine::Color MariachiColor(const std::optional<Gamedata::Mariachi>& mariachi)
{
    const char* hex = "FFFFFF";
    if (mariachi) {
        switch (*mariachi) {
        case Gamedata::Mariachi::tito: hex = GlobalVariables::HEX_COLOR_TITO; break;
        case Gamedata::Mariachi::enrico: hex = GlobalVariables::HEX_COLOR_ENRICO; break;
        case Gamedata::Mariachi::juanito: hex = GlobalVariables::HEX_COLOR_JUANITO; break;
        case Gamedata::Mariachi::pedro: hex = GlobalVariables::HEX_COLOR_PEDRO; break;
        case Gamedata::Mariachi::lupita: hex = GlobalVariables::HEX_COLOR_LUPITA; break;
        case Gamedata::Mariachi::chucho: hex = GlobalVariables::HEX_COLOR_CHUCHO; break;
        }
    }
    return GameUtilities::GetColorFromHex(hex);
}

} // namespace

void HudCounters::Find(const HudParts& parts, Engine::Color increaseColor, Engine::Color decreaseColor)
{
    _hudPerformance = parts.Rect("Top/Performance");
    _performanceRun = parts.Get<Engine::UI::CanvasGroup>("Top/Performance/Run");
    _runTotalNotes = parts.Get<Engine::UI::Text>("Top/Performance/Run/NotesText");
    _stageProgress = parts.Get<Engine::UI::Slider>("Top/Progress");
    _progressBarColoredFill = parts.Get<Engine::UI::Image>("Top/Progress/FillArea/Fill");
    FindCoins(parts, increaseColor, decreaseColor);
}

void HudCounters::FindCoins(const HudParts& parts, Engine::Color increaseColor, Engine::Color decreaseColor)
{
    _hudNewCoins = parts.Rect("Top/NewCoins");
    _newCoinsText = parts.Get<Engine::UI::Text>("Top/NewCoins/NewCoinsText");
    _hudTotalCoins = parts.Rect("Top/TotalCoins");
    if (Engine::GameObject* bag = parts.Part("Top/TotalCoins/CoinBag")) _totalCoinsIcon = bag->GetTransform();
    _totalCoinsText = parts.Get<Engine::UI::Text>("Top/TotalCoins/TotalCoinsText");
    _floatingTexts = parts.Part("FloatingTexts");

    // The counters are built around the labels, so the text lookups above have to come first.
    // Their size pulse is turned off, leaving the colour pulse.
    _newCoinsFx = Gameplay::CoinCounterFx(_newCoinsText.Get(), increaseColor, decreaseColor);
    _newCoinsFx.SetIsAbbreviated(true, 1'000'000).SetHasScaleTween(false);
    _totalCoinsFx = Gameplay::CoinCounterFx(_totalCoinsText.Get(), increaseColor, decreaseColor);
    _totalCoinsFx.SetIsAbbreviated(true, 1'000'000).SetHasScaleTween(false);
}

void HudCounters::Start()
{
    if (auto* box = _hudTotalCoins.Get()) box->AnchoredPosition.y = TOTAL_COINS_HIDDEN_Y;
}

void HudCounters::StartUp(int stageCoins, const GameMaster& master)
{
    // Equal start and end values write the number at once, so the HUD opens without counting up
    // from zero.
    _newCoinsFx.Animate(stageCoins, stageCoins);
    _totalCoinsFx.Animate(master.PlayerCoins(), master.PlayerCoins());
    if (auto* fill = _progressBarColoredFill.Get()) fill->SetColor(MariachiColor(master.ActiveMariachi));
}

void HudCounters::OnDestroy()
{
    Tween::Cancel(_bagColorTweenId);
    Tween::Cancel(_bagScaleTweenId);
}

// Writes both numbers together, for example "12 / 80", so a change to either goes through here.
void HudCounters::WriteRunCounter() { SetText(_runTotalNotes, fmt::format("{} / {}", _runCurrentNotes, _runTotal)); }

void HudCounters::StartRun(int total)
{
    _runTotal = total;
    _runCurrentNotes = 0;
    WriteRunCounter();
}

// Zero is a reset, not a no-op: from 12, adding 5 gives 17, and then passing 0 gives 0. The count
// is not capped at the run's total.
int HudCounters::AddNotes(int val)
{
    _runCurrentNotes = val == 0 ? 0 : _runCurrentNotes + val;
    WriteRunCounter();
    return _runCurrentNotes;
}

void HudCounters::SetProgress(float progress)
{
    // Set without notifying, so listeners on the slider do not take the game's own update for user
    // input.
    if (auto* bar = _stageProgress.Get()) bar->SetValueWithoutNotify(progress);
}

void HudCounters::ShowPlayerCoins(bool instantly)
{
    Engine::UI::RectTransform* rect = _hudTotalCoins.Get();
    if (!rect) return;
    if (instantly) {
        // A slide still in progress would go on moving the box after it has been placed.
        Tween::Cancel(*rect);
        rect->AnchoredPosition.y = TOTAL_COINS_SHOWN_Y;
        return;
    }
    Tween::MoveAnchoredY(*rect, TOTAL_COINS_SHOWN_Y, 0.4f).SetEase(Ease::OutQuint);
}

void HudCounters::HidePlayerCoins()
{
    if (Engine::UI::RectTransform* rect = _hudTotalCoins.Get())
        Tween::MoveAnchoredY(*rect, TOTAL_COINS_HIDDEN_Y, 0.4f).SetEase(Ease::OutQuint);
}

void HudCounters::AnimateStageCoins(int start, int end) { _newCoinsFx.Animate(start, end); }

void HudCounters::AnimatePlayerCoins(int start, int end) { _totalCoinsFx.Animate(start, end); }

// Both effects take 0.5 s: 0.12 s to red and 1.75 times the size, then 0.38 s back. The return
// legs aim at fixed values, white and scale 1, so restarting in the middle of a flash still ends
// at rest. Each leg replaces the stored handle, which lets a cancel reach the return leg too.
void HudCounters::AnimateCoinBag()
{
    Engine::Transform* bag = _totalCoinsIcon.Get();
    if (!bag) return;
    Tween::Cancel(_bagColorTweenId);
    Tween::Cancel(_bagScaleTweenId);
    if (auto* image = bag->GetComponent<Engine::UI::Image>())
        _bagColorTweenId = Tween::Color(*image, Engine::Color{1.0f, 0.0f, 0.0f, 1.0f}, 0.12f).OnComplete([this, image] {
            _bagColorTweenId = Tween::Color(*image, Engine::Color::White(), 0.38f).SetEase(Ease::InOutCubic);
        });
    _bagScaleTweenId = Tween::Scale(*bag, glm::vec3(1.75f, 1.75f, 1.0f), 0.12f).SetEase(Ease::OutBack).OnComplete([this, bag] {
        _bagScaleTweenId = Tween::Scale(*bag, glm::vec3(1.0f), 0.38f).SetEase(Ease::InOutCubic);
    });
}

// Each box rises 90 units from its own current height and is switched off on arrival. The wallet
// is not moved here.
void HudCounters::SlideOffTop()
{
    for (auto* box : {_hudPerformance.Get(), _hudNewCoins.Get()})
        if (box)
            Tween::MoveAnchoredY(*box, box->AnchoredPosition.y + 90.0f, 0.4f).SetEase(Ease::InCubic).OnComplete([box] {
                box->GetGameObject().SetActive(false);
            });
}

// Builds a throwaway label that removes itself. It starts transparent, fades in over 0.08 s and
// out over 0.42 s, which together match the 0.5 s rise, and the end of the fade destroys it.
void HudCounters::FloatText(const std::string& text, glm::vec2 localPosition, float rise)
{
    Engine::GameObject* container = _floatingTexts.Get();
    if (!container) return;
    Engine::GameObject* label = Engine::GameObject::Create("GainCoins", &container->GetTransform());
    label->AddComponent<Engine::UI::RectTransform>()->SizeDelta = glm::vec2(240.0f, 70.0f);
    auto* textComponent = label->AddComponent<Engine::UI::Text>();
    textComponent->SetText(text);
    textComponent->Font = "Rowdies-Bold";
    textComponent->FontSize = 48.0f;
    textComponent->Alignment = Engine::UI::TextAnchor::MiddleCenter;
    // Keeps the floating label from catching presses meant for the widgets beneath it.
    textComponent->RaycastTarget = false;
    textComponent->SetColor(Engine::Color{1.0f, 0.86f, 0.3f, 0.0f});
    auto* outline = label->AddComponent<Engine::UI::Outline>();
    outline->EffectColor = Engine::Color{0.35f, 0.12f, 0.02f, 0.9f};
    outline->EffectDistance = glm::vec2(3.0f, -3.0f);
    label->GetTransform().SetLocalPosition(glm::vec3(localPosition, 0.0f));
    Tween::MoveLocalY(label->GetTransform(), localPosition.y + rise, 0.5f).SetEase(Ease::OutQuad);
    Tween::Alpha(*textComponent, 1.0f, 0.08f).OnComplete([textComponent, label] {
        Tween::Alpha(*textComponent, 0.0f, 0.42f).SetEase(Ease::InOutQuint).OnComplete([label] { Engine::Destroy(*label); });
    });
}

// Chooses how far to lift the text: 110 units for a jumping runner and 50 otherwise. Past the
// finish line it is 40 while the notes scroll; once they do not, it is 25 and the text is set
// aside.
glm::vec2 HudCounters::CreateGainCoinsText(int val, glm::vec2 screenPosition, bool isJumping, bool finishLineReached,
                                           bool notesScrolling)
{
    if (finishLineReached) return FloatGainText(val, screenPosition, notesScrolling ? 40.0f : 25.0f, !notesScrolling);
    return FloatGainText(val, screenPosition, isJumping ? 110.0f : 50.0f, false);
}

// Lifts first, then sets aside: local (120, 500) with lift 25 becomes y = 525 and ends at (-400,
// 400). A point that cannot be converted counts as the container's origin. Without a container no
// text appears and the screen point comes back unchanged.
glm::vec2 HudCounters::FloatGainText(int val, glm::vec2 screenPosition, float lift, bool setAside)
{
    auto* rect = RectOf(_floatingTexts.Get());
    if (!rect) return screenPosition;
    glm::vec2 local = rect->ScreenPointToLocal(screenPosition).value_or(glm::vec2(0.0f));
    local.y += lift;
    if (setAside) local = glm::vec2(-400.0f, std::min(local.y, 400.0f));
    FloatText("+" + std::to_string(val), local, 100.0f);
    return glm::vec2(rect->GetTransform().TransformPoint(glm::vec3(local, 0.0f)));
}

void HudCounters::CreateBottomGainCoins(int val)
{
    auto* containerRect = RectOf(_floatingTexts.Get());
    Engine::UI::RectTransform* boxRect = _hudNewCoins.Get();
    if (!containerRect || !boxRect) return;
    // The box and the floating texts sit under different parents, so the position is carried over
    // through world space.
    const glm::vec3 boxWorld = boxRect->GetTransform().Position();
    glm::vec2 local(containerRect->GetTransform().InverseTransformPoint(boxWorld));
    // A box 200 wide puts the text 120 units to the left of the box's position.
    local.x -= 0.6f * boxRect->Size().x;
    local.y += 80.0f;
    FloatText("+" + std::to_string(val), local, 70.0f);
}

} // namespace ZP::Stage
