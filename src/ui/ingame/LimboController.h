#pragma once
// The stage's limbo screen: a full-screen panel that covers the stage at its start, slides in
// and out around every retry and in at the exit, shows the stage title and the attempt, and
// shows the stage coins (doubled) flowing into the wallet.
#include "core/Enums.h"
#include "gameplay/stage/IStageLimbo.h"
#include "platform/scene/Component.h"
#include "ui/ingame/LimboSlide.h"

#include <glm/vec2.hpp>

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
    Engine::UI::Text* FindText(std::string_view path) const;
    template <class T>
    T* FindPart(std::string_view path) const;

    Engine::Ref<StageController> _stage;
    std::string _applyCoinsKey = "sfx_apply_coins";
    std::string _applyCoinsBoostKey = "sfx_apply_coins_boost";
    float _slideDuration = 0.5f;
    Engine::Ref<Engine::UI::RectTransform> _mainRect;
    Engine::Ref<Engine::UI::Text> _title;
    Engine::Ref<Engine::UI::Text> _attempts;
    Engine::Ref<Engine::GameObject> _innerContainer;
    glm::vec2 _arrowInitialPosition{0.0f};
    Gameplay::LimboSlide _slide;
    Gameplay::LimboCoinBanking _banking;
    LimboTransitionType _currentTransition = LimboTransitionType::first;
};

} // namespace ZP::Stage
