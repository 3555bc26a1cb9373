#include "ui/ingame/LimboController.h"

#include "audio/SoundManager.h"
#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "gameplay/stage/RunPhase.h"
#include "gameplay/stage/StageController.h"
#include "platform/assets/RemoteAssets.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/Widgets.h"
#include "ui/ingame/LocalisedLabel.h"
#include "ui/ingame/StageUI.h"

namespace ZP::Stage {

using Engine::Ease;
namespace Tween = Engine::Tween;

namespace {

constexpr float RETRY_SLIDE_OUT_AT = 1.3f;
constexpr float LEAVING_END_AT = 1.8f;

} // namespace

void LimboController::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_applyCoins", _applyCoinsKey);
    r.Field("_applyCoinsBoost", _applyCoinsBoostKey);
    r.Field("_slideDuration", _slideDuration);
}

Engine::UI::Text* LimboController::FindText(std::string_view path) const
{
    Engine::Transform* found = GetTransform().Find(path);
    auto* text = found ? found->GetComponent<Engine::UI::Text>() : nullptr;
    if (!text) Engine::Log::Error("LimboController: no text at \"{}\"", path);
    return text;
}

void LimboController::Awake()
{
    Engine::Transform& self = GetTransform();
    if (Engine::Transform* main = self.Find("Main")) _mainRect = main->GetComponent<Engine::UI::RectTransform>();
    if (Engine::Transform* container = self.Find("Main/Content/Coins")) _innerContainer = container->GetGameObject();
    if (Engine::Transform* arrow = self.Find("Main/Content/Coins/Arrow")) {
        _arrow = arrow->GetComponent<Engine::UI::RectTransform>();
        _arrowCanvas = arrow->GetComponent<Engine::UI::CanvasGroup>();
    }
    if (Engine::Transform* x2 = self.Find("Main/Content/Coins/X2")) _x2 = x2;
    _title = FindText("Main/Content/Title");
    _attempts = FindText("Main/Content/Attempts");
    _totalCoins = FindText("Main/Content/Coins/TotalCoins");
    _newCoins = FindText("Main/Content/Coins/NewCoins");
    if (!_mainRect) Engine::Log::Error("LimboController: no \"Main\" panel; the limbo cannot slide");

    // The banking sounds are small remote assets; the limbo is silent until they arrive.
    for (auto [key, clip] : {std::pair{&_applyCoinsKey, &_applyCoins}, std::pair{&_applyCoinsBoostKey, &_applyCoinsBoost}}) {
        if (key->empty()) continue;
        Engine::Ref<LimboController> self(this);
        Engine::Assets::Loader().LoadAsset(*key, [self, clip](const Engine::Assets::AssetRequest& request) {
            if (!self) return;
            if (request.Succeeded()) *clip = request.As<Engine::Audio::AudioClip>();
            else Engine::Log::Error("LimboController: \"{}\" failed: {}", request.Key(), request.Error());
        });
    }
}

void LimboController::StartUp(StageController& stage)
{
    _stage = stage;
    GameMaster& master = GameUtilities::GetGameMaster();
    SetTextId(_attempts, master.JumpToSerenata ? "gameplay_2" : "gameplay_0");
    if (master.ActiveStage) {
        const bool isMaster = master.CurrentStageScope && master.CurrentStageScope->Type == StageType::master;
        SetStageTitle(_title, master.ActiveStage->Title, isMaster);
    } else if (auto* title = _title.Get()) {
        title->SetText({});
    }
    _totalCoinsCounter = Gameplay::CoinCounterFx(_totalCoins.Get());
    _newCoinsCounter = Gameplay::CoinCounterFx(_newCoins.Get());
    const StageUI* hud = stage.GetComponent<StageUI>();
    const float canvasWidth = hud ? hud->OverlaySize().x : 1920.0f;
    const float panelWidth = _mainRect ? _mainRect->Size().x : canvasWidth;
    _xMovement = (canvasWidth + panelWidth) * 0.5f;
    if (Engine::GameObject* container = _innerContainer.Get()) container->SetActive(false);
    if (auto* arrow = _arrow.Get()) _arrowInitialPosition = arrow->AnchoredPosition;
    SetPanelX(0.0f);
}

const std::string& LimboController::TitleText() const
{
    static const std::string none;
    return _title ? _title->GetText() : none;
}

const std::string& LimboController::AttemptsText() const
{
    static const std::string none;
    return _attempts ? _attempts->GetText() : none;
}

float LimboController::PanelX() const { return _mainRect ? _mainRect->AnchoredPosition.x : 0.0f; }

bool LimboController::Covering() const { return GetGameObject().ActiveInHierarchy() && PanelX() == 0.0f; }

// The content stays where the screen is while the panel slides, so the panel wipes it in and out.
void LimboController::SetPanelX(float x)
{
    Engine::UI::RectTransform* main = _mainRect.Get();
    if (!main) return;
    main->AnchoredPosition.x = x;
    if (Engine::Transform* content = GetTransform().Find("Main/Content"))
        if (auto* rect = content->GetComponent<Engine::UI::RectTransform>()) rect->AnchoredPosition.x = -x;
}

void LimboController::Animate(LimboTransitionType transition)
{
    Engine::Time::SetTimeScale(1.0f);
    _currentTransition = transition;
    if (transition == LimboTransitionType::first) {
        SlideOut();
        return;
    }
    StageController* stage = _stage.Get();
    GameMaster& master = GameUtilities::GetGameMaster();
    if (stage && !master.JumpToSerenata) {
        const int attempts = stage->Run ? stage->Run->Attempts() : 0;
        const int shown = stage->ExitingStage ? attempts : attempts + 1;
        if (stage->ExitingStage && attempts == 1) SetTextId(_attempts, "gameplay_0");
        else SetTextId(_attempts, "gameplay_1", Engine::UI::FormatN0(static_cast<int64_t>(shown)));
    }
    if (auto* arrow = _arrow.Get()) arrow->AnchoredPosition = _arrowInitialPosition;
    if (auto* group = _arrowCanvas.Get()) group->Alpha = 0.0f;
    if (Engine::Transform* x2 = _x2.Get()) x2->SetLocalScale(glm::vec3(0.0f));
    _totalCoinsCounter.Animate(master.PlayerCoins(), master.PlayerCoins());
    const int stageCoins = stage ? stage->StageCoins : 0;
    _newCoinsCounter.Animate(stageCoins, stageCoins);
    SlideIn();
}

void LimboController::SlideIn()
{
    const bool leaving = _stage && _stage->ExitingStage;
    if (leaving) Tween::DelayedCall(*this, LEAVING_END_AT, [this] { End(); });
    else Tween::DelayedCall(*this, RETRY_SLIDE_OUT_AT, [this] { SlideOut(); });
    SetPanelX(_xMovement);
    Tween::Value(*this, _xMovement, 0.0f, _slideDuration, [this](float x) { SetPanelX(x); })
        .SetEase(Ease::OutSine)
        .OnComplete([this] {
            if (StageController* stage = _stage.Get()) stage->LimboScreenCovered(_currentTransition);
        });
}

void LimboController::SlideOut()
{
    Tween::Value(*this, PanelX(), -_xMovement, _slideDuration, [this](float x) { SetPanelX(x); })
        .SetEase(Ease::InSine)
        .OnComplete([this] { End(); });
}

void LimboController::End()
{
    const LimboTransitionType transition = _currentTransition;
    if (StageController* stage = _stage.Get()) stage->LimboAnimationCallback(transition);
    if (transition == LimboTransitionType::last) return;
    if (Engine::GameObject* container = _innerContainer.Get()) container->SetActive(true);
    GetGameObject().SetActive(false);
}

void LimboController::UpdateCoins(int newCoinsIni, int newCoinsEnd, int totalCoinsIni, int totalCoinsEnd, bool boosted)
{
    if (newCoinsIni == 0) return;
    _newCoinsCounter.Animate(newCoinsIni, newCoinsEnd);
    Engine::Audio::AudioSource* source = nullptr;
    if (StageController* stage = _stage.Get())
        if (stage->Sound) source = &stage->Sound->SoundSource();

    Tween::DelayedCall(*this, 0.3f, [this, source, boosted] {
        if (source && _applyCoins) source->PlayOneShot(_applyCoins);
        Engine::UI::RectTransform* arrow = _arrow.Get();
        if (!arrow) return;
        arrow->AnchoredPosition = _arrowInitialPosition;
        Tween::MoveAnchored(*arrow, _arrowInitialPosition + glm::vec2(0.0f, 60.0f), 1.05f).SetEase(Ease::OutCubic);
        if (Engine::UI::CanvasGroup* group = _arrowCanvas.Get()) {
            Tween::Alpha(*group, 1.0f, 0.12f).OnComplete([this, source] {
                if (source && _applyCoinsBoost) source->PlayOneShot(_applyCoinsBoost);
                if (Engine::Transform* x2 = _x2.Get())
                    Tween::Scale(*x2, 1.8f, 0.25f).SetEase(Ease::OutQuad).OnComplete([x2] {
                        Tween::Scale(*x2, 1.0f, 0.15f).SetEase(Ease::InQuad);
                    });
            });
            Tween::DelayedCall(*this, boosted ? 0.9f : 0.75f, [group] { Tween::Alpha(*group, 0.0f, 0.15f); });
        }
    });

    Tween::DelayedCall(*this, 0.47f, [this, newCoinsIni, totalCoinsIni, totalCoinsEnd] {
        _totalCoinsCounter.Animate(totalCoinsIni, totalCoinsEnd);
        Engine::UI::Text* total = _totalCoins.Get();
        Engine::GameObject* container = _innerContainer.Get();
        if (!total || !container) return;
        Engine::GameObject* label = Engine::GameObject::Create("GainedCoins", &container->GetTransform());
        label->AddComponent<Engine::UI::RectTransform>()->SizeDelta = glm::vec2(300.0f, 80.0f);
        auto* text = label->AddComponent<Engine::UI::Text>();
        text->SetText("+" + std::to_string(newCoinsIni));
        text->Font = total->Font;
        text->FontSize = total->FontSize;
        text->Alignment = Engine::UI::TextAnchor::MiddleCenter;
        text->RaycastTarget = false;
        text->SetColor(Engine::Color::White().WithAlpha(0.0f));
        const glm::vec3 start = total->GetTransform().LocalPosition();
        label->GetTransform().SetLocalPosition(start);
        Tween::MoveLocalY(label->GetTransform(), start.y + 70.0f, 0.5f);
        Tween::Alpha(*text, 1.0f, 0.08f).OnComplete([text, label] {
            Tween::Alpha(*text, 0.0f, 0.42f).SetEase(Ease::InOutQuint).OnComplete([label] { Engine::Destroy(*label); });
        });
    });
}

} // namespace ZP::Stage

ZP_DEFINE_COMPONENT(ZP::Stage::LimboController, "LimboController")
