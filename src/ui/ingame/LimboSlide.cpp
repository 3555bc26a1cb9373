/*
 * Wipes a screen in and out by moving a panel and its content in opposite directions, and plays
 * the timed sequence that shows new coins joining the wallet. In both classes SetUp comes first,
 * because the tweens start on the owner it stores; SetDistance must also run before the first
 * slide, or the panel has no distance to travel. Scene objects are held through Engine::Ref and
 * checked on use. The tween callbacks capture `this`, so the object must last as long as the owner
 * that runs them.
 */
#include "ui/ingame/LimboSlide.h"

#include "platform/assets/RemoteAssets.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Widgets.h"

#include <glm/vec3.hpp>

#include <string>
#include <utility>

namespace ZP::Gameplay {

using Engine::Ease;
namespace Tween = Engine::Tween;

namespace {

constexpr float ARROW_DELAY = 0.3f;
constexpr float TOTAL_DELAY = 0.47f;
constexpr float ARROW_RISE = 60.0f;
constexpr float FLOATING_RISE = 70.0f;

} // namespace

// The sliding panel ------------------------------------------------------------------------------

void LimboSlide::SetUp(Engine::Behaviour& owner, Engine::UI::RectTransform* main, Engine::UI::RectTransform* content,
                       float duration)
{
    _owner = owner;
    _mainRect = main;
    _contentRect = content;
    _slideDuration = duration;
}

// Without a panel the canvas width stands in for its width, so a 1920 canvas gives (1920 + 1920) *
// 0.5 = 1920, one whole canvas.
void LimboSlide::SetDistance(float canvasWidth)
{
    const float panelWidth = _mainRect ? _mainRect->Size().x : canvasWidth;
    _xMovement = (canvasWidth + panelWidth) * 0.5f;
}

float LimboSlide::X() const { return _mainRect ? _mainRect->AnchoredPosition.x : 0.0f; }

// The content takes the opposite offset to cancel the panel's own: with the panel at 300 the
// content sits at -300 inside it.
void LimboSlide::Place(float x)
{
    Engine::UI::RectTransform* main = _mainRect.Get();
    if (!main) return;
    main->AnchoredPosition.x = x;
    if (Engine::UI::RectTransform* content = _contentRect.Get()) content->AnchoredPosition.x = -x;
}

void LimboSlide::SlideIn(std::function<void()> covered)
{
    Engine::Behaviour* owner = _owner.Get();
    // With no owner there is nothing to run the tween, so `covered` is not called either.
    if (!owner) return;
    Tween::Cancel(_slideTween);
    // A panel already on screen (covering, or coming in) goes on from there rather than
    // jumping off and uncovering the scene for a moment.
    const float x = X();
    // With a distance of 1920, a panel at 500 carries on from 500, while one at -1920 after a
    // slide out, or at -300 in the middle of one, starts again from 1920.
    const float from = x >= 0.0f && x < _xMovement ? x : _xMovement;
    Place(from);
    _slideTween = Tween::Value(*owner, from, 0.0f, _slideDuration, [this](float x) { Place(x); })
                      .SetEase(Ease::OutSine)
                      .OnComplete(std::move(covered));
}

void LimboSlide::SlideOut(std::function<void()> gone)
{
    Engine::Behaviour* owner = _owner.Get();
    if (!owner) return;
    Tween::Cancel(_slideTween);
    // Starting at X() lets the panel leave before it has finished arriving. It ends on a negative
    // x, which SlideIn's range test rejects, so the next slide in starts from the right again.
    _slideTween = Tween::Value(*owner, X(), -_xMovement, _slideDuration, [this](float x) { Place(x); })
                      .SetEase(Ease::InSine)
                      .OnComplete(std::move(gone));
}

// The coin banking display -----------------------------------------------------------------------

void LimboCoinBanking::SetUp(Engine::Behaviour& owner, const Parts& parts)
{
    _owner = owner;
    _totalCoins = parts.TotalCoins;
    _newCoins = parts.NewCoins;
    _arrow = parts.Arrow;
    // An arrow without a CanvasGroup still rises, but the badge and the boost sound are skipped,
    // since AnimateArrow hangs them on the group's fade.
    _arrowCanvas = parts.Arrow ? parts.Arrow->GetComponent<Engine::UI::CanvasGroup>() : nullptr;
    _x2 = parts.X2;
    _area = parts.Area;
    _totalCoinsCounter = CoinCounterFx(parts.TotalCoins);
    _newCoinsCounter = CoinCounterFx(parts.NewCoins);
    // Stored before any animation moves the arrow. Each rise starts from this place, so repeated
    // shows do not push the arrow up by another 60 every time.
    if (parts.Arrow) _arrowPosition = parts.Arrow->AnchoredPosition;
}

void LimboCoinBanking::LoadSounds(Engine::Behaviour& owner, const std::string& applyCoinsKey,
                                  const std::string& applyCoinsBoostKey)
{
    for (auto [key, clip] : {std::pair{&applyCoinsKey, &_applyCoins}, std::pair{&applyCoinsBoostKey, &_applyCoinsBoost}}) {
        // The clip stays null for an empty key, and AnimateArrow tests the clip before playing it.
        if (key->empty()) continue;
        // The display lives inside its owner: while the owner is there, so is `clip`.
        Engine::Ref<Engine::Behaviour> alive(&owner);
        Engine::Assets::Loader().LoadAsset(*key, [alive, clip](const Engine::Assets::AssetRequest& request) {
            if (!alive) return;
            if (request.Succeeded()) *clip = request.As<Engine::Audio::AudioClip>();
            else Engine::Log::Error("Limbo: \"{}\" failed: {}", request.Key(), request.Error());
        });
    }
}

void LimboCoinBanking::ResetArrow(glm::vec2 position)
{
    PlaceArrow(position);
    if (Engine::UI::CanvasGroup* group = _arrowCanvas.Get()) group->Alpha = 0.0f;
    // A zero scale hides the badge while leaving it active, ready for AnimateArrow to grow it.
    if (Engine::Transform* x2 = _x2.Get()) x2->SetLocalScale(glm::vec3(0.0f));
}

// Leaves _arrowPosition alone, so the next AnimateArrow still starts from the place taken at
// set-up.
void LimboCoinBanking::PlaceArrow(glm::vec2 position)
{
    if (Engine::UI::RectTransform* arrow = _arrow.Get()) arrow->AnchoredPosition = position;
}

void LimboCoinBanking::SetArrowShown(bool shown)
{
    if (Engine::UI::RectTransform* arrow = _arrow.Get()) arrow->GetGameObject().SetActive(shown);
}

void LimboCoinBanking::Show(int newCoinsIni, int newCoinsEnd, int totalCoinsIni, int totalCoinsEnd, bool boosted,
                            Engine::Audio::AudioSource* source)
{
    Engine::Behaviour* owner = _owner.Get();
    if (newCoinsIni == 0 || !owner) return;
    _newCoinsCounter.Animate(newCoinsIni, newCoinsEnd);
    // The source may be destroyed during the 0.3 s delay; the Ref then yields null and the arrow
    // rises in silence.
    Engine::Ref<Engine::Audio::AudioSource> sound(source);
    Tween::DelayedCall(*owner, ARROW_DELAY, [this, sound, boosted] { AnimateArrow(boosted, sound.Get()); });
    // newCoinsIni goes along for the floating label, which shows that amount and not the
    // difference of the totals: Show(50, 0, 200, 250, ...) floats "+50" while the wallet runs from
    // 200 to 250.
    Tween::DelayedCall(*owner, TOTAL_DELAY, [this, newCoinsIni, totalCoinsIni, totalCoinsEnd] {
        AnimateTotal(newCoinsIni, totalCoinsIni, totalCoinsEnd);
    });
}

void LimboCoinBanking::AnimateArrow(bool boosted, Engine::Audio::AudioSource* source)
{
    // Played before the widget checks, so the sound does not depend on there being an arrow.
    if (source && _applyCoins) source->PlayOneShot(_applyCoins);
    Engine::UI::RectTransform* arrow = _arrow.Get();
    Engine::Behaviour* owner = _owner.Get();
    if (!arrow || !owner) return;
    arrow->AnchoredPosition = _arrowPosition;
    Tween::MoveAnchored(*arrow, _arrowPosition + glm::vec2(0.0f, ARROW_RISE), 1.05f).SetEase(Ease::OutCubic);
    Engine::UI::CanvasGroup* group = _arrowCanvas.Get();
    if (!group) return;
    Engine::Ref<Engine::Audio::AudioSource> sound(source);
    Tween::Alpha(*group, 1.0f, 0.12f).OnComplete([this, sound] {
        if (Engine::Audio::AudioSource* played = sound.Get(); played && _applyCoinsBoost)
            played->PlayOneShot(_applyCoinsBoost);
        // The badge overshoots to 1.8 and settles at 1: 0.12 + 0.25 + 0.15 = 0.52 s after the
        // arrow starts, before its fade out begins.
        if (Engine::Transform* x2 = _x2.Get())
            Tween::Scale(*x2, 1.8f, 0.25f).SetEase(Ease::OutQuad).OnComplete([x2] {
                Tween::Scale(*x2, 1.0f, 0.15f).SetEase(Ease::InQuad);
            });
    });
    // Counted from the start of the rise: the arrow is transparent again at 0.9 s, or at 1.05 s
    // when boosted, just as the rise ends.
    Tween::DelayedCall(*owner, boosted ? 0.9f : 0.75f, [group] { Tween::Alpha(*group, 0.0f, 0.15f); });
}

void LimboCoinBanking::AnimateTotal(int newCoinsIni, int totalCoinsIni, int totalCoinsEnd)
{
    _totalCoinsCounter.Animate(totalCoinsIni, totalCoinsEnd);
    Engine::UI::Text* total = _totalCoins.Get();
    Engine::GameObject* area = _area.Get();
    if (!total || !area) return;
    Engine::GameObject* label = Engine::GameObject::Create("GainedCoins", &area->GetTransform());
    label->AddComponent<Engine::UI::RectTransform>()->SizeDelta = glm::vec2(300.0f, 80.0f);
    auto* text = label->AddComponent<Engine::UI::Text>();
    text->SetText("+" + std::to_string(newCoinsIni));
    text->Font = total->Font;
    text->FontSize = total->FontSize;
    text->Alignment = Engine::UI::TextAnchor::MiddleCenter;
    text->RaycastTarget = false;
    text->SetColor(Engine::Color::White().WithAlpha(0.0f));
    // The label and the total share the area as parent, so a local position can be copied from one
    // to the other.
    const glm::vec3 start = total->GetTransform().LocalPosition();
    label->GetTransform().SetLocalPosition(start);
    Tween::MoveLocalY(label->GetTransform(), start.y + FLOATING_RISE, 0.5f);
    Tween::Alpha(*text, 1.0f, 0.08f).OnComplete([text, label] {
        // 0.08 + 0.42 s matches the 0.5 s rise, so the label is destroyed as it reaches the top.
        Tween::Alpha(*text, 0.0f, 0.42f).SetEase(Ease::InOutQuint).OnComplete([label] { Engine::Destroy(*label); });
    });
}

} // namespace ZP::Gameplay
