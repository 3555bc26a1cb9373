#pragma once
// The two halves every limbo screen shares (the stage's and the wave modes'): the panel that
// slides over the screen and away again, and the display of coins being banked into the
// wallet. Plain objects owned by the limbo component; their tweens run on it and stop with it.
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"
#include "ui/ingame/CoinCounterFx.h"

#include <glm/vec2.hpp>

#include <functional>
#include <memory>
#include <string>

namespace Engine::Audio {
class AudioClip;
class AudioSource;
} // namespace Engine::Audio

namespace Engine::UI {
class CanvasGroup;
class RectTransform;
class Text;
} // namespace Engine::UI

namespace ZP::Gameplay {

// The full-screen panel: it comes in from the right (ease-out sine), covers, and leaves to the
// left (ease-in sine) while its content stays where the screen is, so the panel wipes the
// content in and out rather than carrying it.
class LimboSlide {
public:
    LimboSlide() = default;
    void SetUp(Engine::Behaviour& owner, Engine::UI::RectTransform* main, Engine::UI::RectTransform* content,
               float duration);
    // How far the panel moves to be fully off screen: half the canvas and half the panel.
    void SetDistance(float canvasWidth);
    float Distance() const { return _xMovement; }

    // From off screen at the right (or from where it is, when already on screen) to covering;
    // `covered` runs when it arrives, after the whole duration either way.
    void SlideIn(std::function<void()> covered);
    // From where it is to off screen at the left; `gone` runs when it arrives.
    void SlideOut(std::function<void()> gone);
    // Where the panel is: Distance() off to the right, 0 covering, negative gone.
    float X() const;
    void Place(float x);

private:
    Engine::Ref<Engine::Behaviour> _owner;
    Engine::Ref<Engine::UI::RectTransform> _mainRect;
    Engine::Ref<Engine::UI::RectTransform> _contentRect;
    float _slideDuration = 0.5f;
    float _xMovement = 0.0f;
    // A new slide replaces one still running, so two never fight over the panel.
    Engine::TweenHandle _slideTween;
};

// The coin area of a limbo: the new coins counting away, an arrow rising with a ×2 badge, the
// wallet counting up and a floating "+N".
class LimboCoinBanking {
public:
    struct Parts {
        Engine::UI::Text* TotalCoins = nullptr;
        Engine::UI::Text* NewCoins = nullptr;
        Engine::UI::RectTransform* Arrow = nullptr;
        Engine::Transform* X2 = nullptr;
        // Where the floating "+N" is made; TotalCoins is one of its children.
        Engine::GameObject* Area = nullptr;
    };

    LimboCoinBanking() = default;
    // Makes the two counters and takes the arrow's place as where it rises from.
    void SetUp(Engine::Behaviour& owner, const Parts& parts);
    // The banking sounds are small remote assets: the display is silent until they arrive.
    void LoadSounds(Engine::Behaviour& owner, const std::string& applyCoinsKey, const std::string& applyCoinsBoostKey);

    Gameplay::CoinCounterFx& TotalCounter() { return _totalCoinsCounter; }
    Gameplay::CoinCounterFx& NewCounter() { return _newCoinsCounter; }
    // Where the arrow starts its rise (taken at set-up).
    glm::vec2 ArrowPosition() const { return _arrowPosition; }
    // The arrow at its start, transparent, and the badge hidden: a fresh panel.
    void ResetArrow(glm::vec2 position);
    void PlaceArrow(glm::vec2 position);
    void SetArrowShown(bool shown);

    // Nothing when `newCoinsIni` is 0. The new coins count down at once, the arrow rises after
    // 0.3 s and the wallet counts up after 0.47 s; `source` may be null (no sound).
    void Show(int newCoinsIni, int newCoinsEnd, int totalCoinsIni, int totalCoinsEnd, bool boosted,
              Engine::Audio::AudioSource* source);

private:
    void AnimateArrow(bool boosted, Engine::Audio::AudioSource* source);
    void AnimateTotal(int newCoinsIni, int totalCoinsIni, int totalCoinsEnd);

    Engine::Ref<Engine::Behaviour> _owner;
    Engine::Ref<Engine::UI::Text> _totalCoins;
    Engine::Ref<Engine::UI::Text> _newCoins;
    Engine::Ref<Engine::UI::RectTransform> _arrow;
    Engine::Ref<Engine::UI::CanvasGroup> _arrowCanvas;
    Engine::Ref<Engine::Transform> _x2;
    Engine::Ref<Engine::GameObject> _area;
    glm::vec2 _arrowPosition{0.0f};
    std::shared_ptr<Engine::Audio::AudioClip> _applyCoins;
    std::shared_ptr<Engine::Audio::AudioClip> _applyCoinsBoost;
    Gameplay::CoinCounterFx _totalCoinsCounter;
    Gameplay::CoinCounterFx _newCoinsCounter;
};

} // namespace ZP::Gameplay
