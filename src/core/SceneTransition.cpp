/*
 * Covers the screen with a colour, loads a scene or quits, and uncovers the screen once the new
 * scene is ready. StartUp builds the cover and starts the In state; Update fades it and asks for
 * the load, then Hold keeps it opaque. The scene-loaded listener starts a coroutine that polls
 * GameMaster::SceneReady and switches to Out. At the end of Out the game master is released for
 * the next transition and this object is destroyed.
 */
#include "core/SceneTransition.h"

#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "platform/core/Screen.h"
#include "platform/scene/Coroutine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"

#include <algorithm>

namespace ZP {

Engine::GameObject& SceneTransition::StartUp(int sceneIndex, float durationFadeIn, float durationFadeOut,
                                             Engine::Color color, bool quitApp)
{
    // The cover has to outlive the scene it hides, or it would vanish in the middle of the change.
    Engine::SceneManager::DontDestroyOnLoad(GetGameObject());
    _master = &GameUtilities::GetGameMaster();
    GetGameObject().SetName("Transition Canvas");

    _screenSize = {static_cast<float>(Engine::Screen::Width()), static_cast<float>(Engine::Screen::Height())};
    Engine::Ref<SceneTransition> self(this);
    // Registered before the fade starts, so the load that Update asks for later can't be missed.
    _sceneLoadedListener = Engine::SceneManager::AddSceneLoadedListener([self](const Engine::Scene&, Engine::LoadSceneMode) {
        if (auto* transition = self.Get()) transition->OnSceneLoaded();
    });
    _sceneIndex = sceneIndex;
    _durationFadeIn = durationFadeIn;
    _durationFadeOut = durationFadeOut;
    _quitApp = quitApp;
    // The given alpha is ignored: the fade always starts clear.
    _fadeColor = color.WithAlpha(0.0f);

    BuildCover();
    _timer = 0.0f;
    _state = TransitionState::In;
    // Update does nothing until this is set, so it never runs with half-set fields.
    _initialized = true;
    return GetGameObject();
}

// The reference resolution and the cover's size both come from the screen size read in StartUp, so
// the centred image fills the screen.
void SceneTransition::BuildCover()
{
    auto& object = GetGameObject();
    auto* canvas = object.AddComponent<Engine::UI::Canvas>();
    canvas->RenderMode = Engine::UI::RenderMode::ScreenSpaceOverlay;
    canvas->SortingOrder = 1;
    auto* scaler = object.AddComponent<Engine::UI::CanvasScaler>();
    scaler->UiScaleMode = Engine::UI::ScaleMode::ScaleWithScreenSize;
    scaler->ReferenceResolution = _screenSize;
    object.AddComponent<Engine::UI::GraphicRaycaster>();

    auto* blocker = Engine::GameObject::Create("Screen Blocker", &object.GetTransform());
    auto* rect = blocker->AddComponent<Engine::UI::RectTransform>();
    rect->AnchorMin = rect->AnchorMax = rect->Pivot = {0.5f, 0.5f};
    rect->AnchoredPosition = {0, 0};
    rect->SizeDelta = _screenSize;
    auto* image = blocker->AddComponent<Engine::UI::Image>();
    image->SetColor(_fadeColor);
    // The cover does not catch touches.
    image->RaycastTarget = false;
    _fader = image;
}

void SceneTransition::ChangeState(TransitionState goTo)
{
    _state = goTo;
    _timer = 0.0f;
}

void SceneTransition::Update()
{
    if (!_initialized || _state == TransitionState::Hold) return;
    _timer += Engine::Time::DeltaTime();
    if (_state == TransitionState::In) {
        // Elapsed share of the fade: 0.5 s into a 2 s fade gives alpha 0.25. A zero duration skips
        // the division and covers the screen on the first update.
        _fadeColor.a = _durationFadeIn > 0.0f ? std::clamp(_timer / _durationFadeIn, 0.0f, 1.0f) : 1.0f;
        if (_timer >= _durationFadeIn) {
            _fadeColor.a = 1.0f;
            _timer = 0.0f;
            // Set before the load is requested; set afterwards, it could overwrite a move to Out
            // made by a load that finishes at once.
            _state = TransitionState::Hold;
            if (_quitApp) Engine::SceneManager::Quit();
            else Engine::SceneManager::LoadScene(_sceneIndex);
        }
    } else if (_state == TransitionState::Out) {
        _fadeColor.a = _durationFadeOut > 0.0f ? 1.0f - std::clamp(_timer / _durationFadeOut, 0.0f, 1.0f) : 0.0f;
        if (_timer >= _durationFadeOut) {
            _fadeColor.a = 0.0f;
            // Tell the game master before destroying this object, so that LoadScene accepts
            // requests again.
            if (auto* master = _master.Get()) master->LoadSceneCompleted(_sceneIndex);
            Engine::Runtime::Get().Destroy(&GetGameObject());
        }
    }
    if (auto* fader = _fader.Get()) fader->SetColor(_fadeColor);
}

// Removes the listener first, because a second scene load would otherwise start a second waiting
// coroutine.
void SceneTransition::OnSceneLoaded()
{
    if (_sceneLoadedListener >= 0) Engine::SceneManager::RemoveSceneLoadedListener(_sceneLoadedListener);
    _sceneLoadedListener = -1;
    StartCoroutine(WaitForSceneReady());
}

// There is no time limit: the screen stays covered until the scene sets SceneReady.
Engine::Coroutine SceneTransition::WaitForSceneReady()
{
    // The first check runs at once, so a scene that is already ready uncovers this frame.
    while (!_master || !_master->SceneReady) co_await Engine::NextFrame{};
    ChangeState(TransitionState::Out);
}

// Covers the case where the object goes before any scene has loaded. The value -1 means no
// listener, so one already removed isn't removed twice.
void SceneTransition::OnDestroy()
{
    if (_sceneLoadedListener >= 0) Engine::SceneManager::RemoveSceneLoadedListener(_sceneLoadedListener);
    _sceneLoadedListener = -1;
}

} // namespace ZP

ZP_DEFINE_COMPONENT(ZP::SceneTransition, "SceneTransition")
