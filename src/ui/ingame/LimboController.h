#pragma once
// The stage's limbo screen: a full-screen panel that covers the stage at its start, slides in
// and out around every retry and in at the exit, shows the stage title and the attempt, and
// shows the stage coins (doubled) flowing into the wallet.
#include "core/Enums.h"
#include "gameplay/stage/IStageLimbo.h"
#include "platform/scene/Component.h"
#include "ui/ingame/CoinCounterFx.h"

#include <glm/vec3.hpp>

#include <memory>

namespace Engine::Audio {
class AudioClip;
}

namespace Engine::UI {
class CanvasGroup;
}

namespace ZP::Stage {

class StageController;

class LimboController : public Engine::Behaviour, public IStageLimbo {
    ZP_COMPONENT(LimboController, Engine::Behaviour)
public:
    Engine::GameObject& GetGameObject() const override { return Behaviour::GetGameObject(); }
    void StartUp(StageController& stage) override;
    void Animate(LimboTransitionType transition) override;
    void UpdateCoins(int newCoinsIni, int newCoinsEnd, int totalCoinsIni, int totalCoinsEnd, bool boosted) override;

    const std::string& TitleText() const;
    const std::string& AttemptsText() const;
    LimboTransitionType CurrentTransition() const { return _currentTransition; }
    // Where the sliding panel is: `_xMovement` off to the right, 0 covering, negative gone.
    float PanelX() const;
    bool Covering() const;

    void Reflect(Engine::Reflector& r) override;
    void Awake() override;

private:
    void SlideIn();
    void SlideOut();
    void End();
    void SetPanelX(float x);
    Engine::UI::Text* FindText(std::string_view path) const;

    Engine::Ref<StageController> _stage;
    std::string _applyCoinsKey = "sfx_apply_coins";
    std::string _applyCoinsBoostKey = "sfx_apply_coins_boost";
    std::shared_ptr<Engine::Audio::AudioClip> _applyCoins;
    std::shared_ptr<Engine::Audio::AudioClip> _applyCoinsBoost;
    float _slideDuration = 0.5f;
    float _xMovement = 0.0f;
    Engine::Ref<Engine::UI::RectTransform> _mainRect;
    Engine::Ref<Engine::UI::Text> _title;
    Engine::Ref<Engine::UI::Text> _attempts;
    Engine::Ref<Engine::GameObject> _innerContainer;
    Engine::Ref<Engine::UI::Text> _totalCoins;
    Engine::Ref<Engine::UI::Text> _newCoins;
    Engine::Ref<Engine::UI::RectTransform> _arrow;
    Engine::Ref<Engine::UI::CanvasGroup> _arrowCanvas;
    glm::vec2 _arrowInitialPosition{0.0f};
    Engine::Ref<Engine::Transform> _x2;
    Gameplay::CoinCounterFx _totalCoinsCounter;
    Gameplay::CoinCounterFx _newCoinsCounter;
    LimboTransitionType _currentTransition = LimboTransitionType::first;
};

} // namespace ZP::Stage
