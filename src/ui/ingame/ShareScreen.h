#pragma once
// The share card over a finished stage, serenata or endless run. The mode controller hands it
// the character's model once (CreateShare3D: a copy frozen in its "pose" on layer 7) and the
// run's values when Share is pressed (SetValues). Opening loads the lighting scene additively
// (its camera and light see layer 7 only), fades the cover away, waits for the card to be
// drawn, writes "shared_img.png" to the cache folder, hands it to the share service and, when a
// share skin is pending, unlocks it. Closing unloads the lighting scene and sends
// "ShareScreenDismissed" to the controller with whether this visit unlocked the skin.
#include "gameplay/stage/IShareScreen.h"
#include "platform/core/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/Coroutine.h"

#include <glm/vec3.hpp>

#include <string>

namespace Engine {
class Camera;
class GameObject;
namespace UI {
class Button;
class Canvas;
class CanvasGroup;
class Image;
class RectTransform;
class Text;
} // namespace UI
} // namespace Engine

namespace ZP {
class GameMaster;
namespace Language {
class StageTextItem;
class TextItem;
} // namespace Language
} // namespace ZP

namespace ZP::Stage {

// The card's own text ids.
inline constexpr const char* SHARE_TEXT_ID = "gameplay_30";
inline constexpr const char* SHARE_SAVED_TEXT_ID = "gameplay_46";
inline constexpr const char* SHARE_NO_VIEWER_TEXT_ID = "gameplay_47";
inline constexpr const char* SHARE_NOT_SAVED_TEXT_ID = "gameplay_48";
inline constexpr const char* SHARE_SUBJECT = "Zapatilo Share";
inline constexpr int SHARE_LAYER = 7;
// Where the portrait stands: far below every course, seen only by the lighting scene's camera.
inline constexpr glm::vec3 SHARE_STAGE_POSITION{0.0f, -500.0f, 0.0f};

class ShareScreen : public Engine::Behaviour, public IShareScreen {
    ZP_COMPONENT(ShareScreen, Engine::Behaviour)
public:
    Engine::GameObject& GetGameObject() const override { return Behaviour::GetGameObject(); }
    void CreateShare3D(Engine::GameObject& character, Engine::GameObject* player) override;
    void SetValues(const std::string& stageTitle, const std::string& performance, int coins,
                   Engine::GameObject& stage, const std::string& image) override;
    void HideShareScreen();

    Engine::GameObject* Share3d() const { return _share3D.Get(); }
    // What the last share came to, for the card's line and the bot's summary.
    bool LastShareWritten() const { return _lastWritten; }
    bool LastViewerStarted() const { return _lastViewerStarted; }
    bool IsShared() const { return _state == State::Shared; }
    bool IsClosed() const { return _state == State::Closed; }

    void Reflect(Engine::Reflector& r) override;
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    enum class State { Closed, Opening, Sharing, Shared, Closing };

    void BuildCard();
    void OpenScreen();
    void PlaceCard();
    void RequestBackground();
    Engine::Coroutine ShareRoutine();
    Engine::Coroutine CloseRoutine();
    Engine::Coroutine FreezePortrait(Engine::Ref<Engine::GameObject> copy);
    void ShowSavedLine(bool written, bool viewerStarted);
    void DeactivateWhenClosed();
    std::string Localised(const char* id) const;

    Engine::Ref<Engine::GameObject> _share3D;
    Engine::Ref<Engine::GameObject> _callBackGO;
    Engine::Ref<Engine::UI::CanvasGroup> _canvasGroup;
    Engine::Ref<Engine::UI::Image> _mariachis;
    Engine::Ref<Engine::UI::Image> _stageIcon;
    Engine::Ref<Language::StageTextItem> _stageTitle;
    Engine::Ref<Language::TextItem> _performance;
    Engine::Ref<Engine::UI::Text> _coins;
    Engine::Ref<Engine::UI::Text> _urlText;
    Engine::Ref<Engine::UI::Button> _backButton;
    Engine::Ref<Engine::UI::Image> _background;
    Engine::Color _serenataColor{0.09f, 0.36f, 0.85f, 1.0f};
    Engine::Color _masterColor{0.80f, 0.10f, 0.12f, 1.0f};
    Engine::Ref<Engine::UI::Canvas> _canvas;
    Engine::Ref<Engine::GameObject> _blocker;
    Engine::Ref<Engine::UI::RectTransform> _blockerRect;
    Engine::Ref<Engine::UI::Image> _blockerImage;
    bool _initialized = false;
    bool _canUseDeviceBackButton = false;
    bool _skinUnlocked = false;
    GameMaster* _master = nullptr;

    Engine::Ref<Engine::UI::RectTransform> _card;
    Engine::Ref<Engine::UI::Text> _savedLine;
    Engine::Ref<Engine::UI::Image> _coverLeft;
    Engine::Ref<Engine::UI::Image> _coverRight;
    Engine::Color _cardColor{0.96f, 0.55f, 0.13f, 1.0f};
    State _state = State::Closed;
    bool _lastWritten = false;
    bool _lastViewerStarted = false;
};

} // namespace ZP::Stage
