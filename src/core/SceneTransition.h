#pragma once
// The full-screen fade around every scene change: cover the screen, load the scene behind the
// cover, hold until the new scene's controller sets GameMaster::SceneReady, then uncover and
// destroy itself. Created only by GameMaster::LoadScene.
#include "core/Enums.h"
#include "platform/core/Color.h"
#include "platform/scene/Component.h"
#include "platform/ui/Widgets.h"

#include <glm/glm.hpp>

namespace ZP {

class GameMaster;

class SceneTransition : public Engine::Behaviour {
    ZP_COMPONENT(SceneTransition, Engine::Behaviour)
public:
    // Returns the transition's own object.
    Engine::GameObject& StartUp(int sceneIndex, float durationFadeIn, float durationFadeOut, Engine::Color color,
                                bool quitApp);
    void ChangeState(TransitionState goTo);

    TransitionState State() const { return _state; }
    float CoverAlpha() const { return _fadeColor.a; }
    Engine::UI::Image* Fader() const { return _fader.Get(); }

    void Update() override;
    void OnDestroy() override;

private:
    void OnSceneLoaded();
    Engine::Coroutine WaitForSceneReady();
    void BuildCover();

    bool _initialized = false;
    bool _quitApp = false;
    int32_t _sceneIndex = 0;
    float _durationFadeIn = 0.0f;
    float _durationFadeOut = 0.0f;
    float _timer = 0.0f;
    glm::vec2 _screenSize{0, 0};
    TransitionState _state = TransitionState::In;
    Engine::Color _fadeColor = Engine::Color::Clear();
    Engine::Ref<Engine::UI::Image> _fader;
    Engine::Ref<GameMaster> _master;
    int _sceneLoadedListener = -1;
};

} // namespace ZP
