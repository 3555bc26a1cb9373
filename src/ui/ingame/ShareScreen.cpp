/*
 * Runs the share card of a stage: it builds the widgets, poses a copy of the character for a
 * portrait, captures the card to a PNG, hands it to the share service and tries to unlock the
 * pending skin. Awake builds the card, Start hides it, CreateShare3D prepares the model, and
 * SetValues fills the card and opens it. ShareRoutine then takes _state from Opening through
 * Sharing to Shared, the one state from which the card can be closed, and CloseRoutine ends in
 * Closed. The lighting scene is loaded on opening and unloaded on closing.
 */
#include "ui/ingame/ShareScreen.h"

#include "achievements/AchievementManager.h"
#include "core/Boot.h"
#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "core/GlobalVariables.h"
#include "core/StageLayers.h"
#include "gameplay/player/CharacterAsset.h"
#include "gameplay/player/FaceAnimation.h"
#include "language/LanguageManager.h"
#include "language/TextItem.h"
#include "platform/animation/Animator.h"
#include "platform/assets/RemoteAssets.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Capture.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/Share.h"
#include "platform/tween/Tween.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Widgets.h"
#include "ui/ingame/ShareRules.h"

#include <memory>
#include <span>

namespace ZP::Stage {

namespace {

constexpr float OPEN_FADE_SECONDS = 0.4f;
constexpr float CLOSE_FADE_SECONDS = 0.2f;
// Time given to the animator to bring the copy into its pose before FreezePortrait takes the
// animator away.
constexpr float POSE_SECONDS = 0.25f;
// About ten seconds: a queue of a few achievement pop-ups.
constexpr int POP_UP_WAIT_FRAMES = 600;
constexpr const char* POSE_STATE = "pose";
// The card's left part holds the texts; the portrait camera draws the right part.
constexpr float INFO_PANEL_SHARE = 0.56f;
// PlaceCard finds the camera by this name, so the name must match the object in the lighting
// scene.
constexpr const char* SHARE_CAMERA_NAME = "ShareCamera";
constexpr const char* SHARE_BACKGROUND_KEY = "share_bg";
// On a narrow screen the portrait's part of the card is narrower: the model stands a little
// further from the camera, in world units of the lighting scene.
constexpr glm::vec3 NARROW_SHARE3D_OFFSET{0.05f, -0.1f, 0.95f};

// The card's parts, in the shape the layout below reads best.
Engine::UI::RectTransform* AddRect(Engine::GameObject& object, glm::vec2 anchorMin, glm::vec2 anchorMax,
                                   glm::vec2 position = {0, 0}, glm::vec2 size = {0, 0})
{
    return &Engine::UI::Build::Rect(object, anchorMin, anchorMax, position, size);
}

Engine::UI::Image* AddImage(Engine::GameObject& object, Engine::Color color, const std::string& sprite = {})
{
    return &Engine::UI::Build::AddImage(object, color, sprite);
}

Engine::UI::Text* AddText(Engine::GameObject& object, const char* font, float size, Engine::Color color,
                          Engine::UI::TextAnchor alignment = Engine::UI::TextAnchor::MiddleLeft)
{
    return &Engine::UI::Build::AddText(object, font, size, color, alignment);
}

Engine::GameObject* Child(Engine::GameObject& parent, const char* name) { return &Engine::UI::Build::Child(parent, name); }

// Walks the whole tree, because setting the layer on the root alone would leave the model's parts
// on their old layers.
void SetLayerRecursively(Engine::GameObject& object, int layer)
{
    object.SetLayer(layer);
    for (int i = 0; i < object.ChildObjectCount(); ++i) SetLayerRecursively(*object.ChildObject(i), layer);
}

// Replaces the first marker only: "Saved: _VALUE_" with "a.png" becomes "Saved: a.png". A text
// without the marker comes back unchanged, so an empty one stays empty and ShowSavedLine can still
// detect it.
std::string ReplaceValue(std::string text, const std::string& value)
{
    const std::string marker = "_VALUE_";
    if (const auto at = text.find(marker); at != std::string::npos) text.replace(at, marker.size(), value);
    return text;
}

// A model without the state keeps the pose it was copied in.
void PlayPose(Engine::Animator& animator)
{
    const int pose = Engine::Animator::StringToHash(POSE_STATE);
    // The first layer that has the state plays it, and the search stops there.
    for (int layer = 0; layer < animator.LayerCount(); ++layer)
        if (animator.HasState(layer, pose)) {
            animator.Play(pose, layer);
            return;
        }
    Engine::Log::Info("ShareScreen: the model has no \"{}\" state; the portrait keeps its current pose", POSE_STATE);
}

} // namespace

void ShareScreen::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_serenataColor", _serenataColor);
    r.Field("_masterColor", _masterColor);
    r.Field("_cardColor", _cardColor);
}

void ShareScreen::Awake()
{
    // The card must exist before Start, which switches its parts off.
    BuildCard();
    // A root of its own: under the overlay canvas it would follow the canvas's screen placement.
    Engine::GameObject* holder = Engine::GameObject::Create("Share3D");
    holder->GetTransform().SetPosition(SHARE_STAGE_POSITION);
    holder->SetLayer(SHARE_LAYER);
    _share3D = holder;
}

void ShareScreen::Start()
{
    // The game master may be absent here; SetValues looks for it again.
    if (GameUtilities::HasGameMaster()) _master = &GameUtilities::GetGameMaster();
    // The object stays active with its canvas disabled, so nothing of the card is drawn while the
    // portrait coroutine can still run on it.
    GetGameObject().SetActive(true);
    if (Engine::GameObject* holder = _share3D.Get()) {
        holder->SetActive(true);
        // The height is raised to at least 1 to avoid dividing by zero; std::max does not change a
        // real height.
        const float aspect = static_cast<float>(Engine::Screen::Width()) / static_cast<float>(std::max(1, Engine::Screen::Height()));
        if (aspect <= GlobalVariables::SCREENSIZE_BREAKPOINT_SMALL)
            holder->GetTransform().SetPosition(SHARE_STAGE_POSITION + NARROW_SHARE3D_OFFSET);
    }
    if (auto* canvas = _canvas.Get()) canvas->SetEnabled(false);
    if (auto* group = _canvasGroup.Get()) group->Interactable = false;
    if (auto* blocker = _blocker.Get()) blocker->SetActive(true);
    if (auto* back = _backButton.Get()) back->GetGameObject().SetActive(false);
}

// The card, built once: a full-screen overlay with the cover (blocker) on top.
void ShareScreen::BuildCard()
{
    using Engine::Color;
    using Engine::UI::TextAnchor;
    Engine::GameObject& root = GetGameObject();
    AddRect(root, {0, 0}, {1, 1});
    auto* canvas = root.AddComponent<Engine::UI::Canvas>();
    // Over the HUD and the results; achievement pop-ups (70) stay above it, so one still showing
    // when the card opens finishes in sight while the picture waits for it.
    canvas->SortingOrder = 60;
    auto* scaler = root.AddComponent<Engine::UI::CanvasScaler>();
    scaler->UiScaleMode = Engine::UI::ScaleMode::ScaleWithScreenSize;
    scaler->ReferenceResolution = {1920, 1080};
    // Width and height weigh equally when the layout is scaled from 1920x1080.
    scaler->MatchWidthOrHeight = 0.5f;
    root.AddComponent<Engine::UI::GraphicRaycaster>();
    _canvas = canvas;
    _canvasGroup = root.AddComponent<Engine::UI::CanvasGroup>();

    const Color dark{0.10f, 0.05f, 0.14f, 1.0f};
    // Both covers start with no width, their left and right anchors being equal. PlaceCard moves
    // the inner anchor of each, and on a screen that is kept whole they remain empty.
    Engine::GameObject* left = Child(root, "CoverLeft");
    AddRect(*left, {0, 0}, {0, 1});
    _coverLeft = AddImage(*left, dark);
    Engine::GameObject* right = Child(root, "CoverRight");
    AddRect(*right, {1, 0}, {1, 1});
    _coverRight = AddImage(*right, dark);

    Engine::GameObject* card = Child(root, "Card");
    _card = AddRect(*card, {0, 0}, {1, 1});

    Engine::GameObject* info = Child(*card, "Background");
    AddRect(*info, {0, 0}, {INFO_PANEL_SHARE, 1});
    _background = AddImage(*info, _cardColor);
    Engine::GameObject* picture = Child(*info, "Mariachis");
    AddRect(*picture, {0, 0}, {1, 1});
    _mariachis = AddImage(*picture, Color{1, 1, 1, 0.35f}, "UI/GradientUp");

    Engine::GameObject* icon = Child(*info, "StageIcon");
    AddRect(*icon, {0, 1}, {0, 1}, {190, -190}, {220, 220});
    _stageIcon = AddImage(*icon, Color{1, 1, 1, 1}, "UI/Star");

    const Color cream{1.0f, 0.91f, 0.66f, 1.0f};
    Engine::GameObject* title = Child(*info, "StageTitle");
    // The anchors stretch the title across the panel, so its width is relative: -380 makes it 380
    // units narrower than the panel.
    AddRect(*title, {0, 1}, {1, 1}, {170, -190}, {-380, 200});
    AddText(*title, "Rowdies-Title", 72, cream);
    _stageTitle = title->AddComponent<Language::StageTextItem>();

    Engine::GameObject* performance = Child(*info, "Performance");
    AddRect(*performance, {0, 0.5f}, {1, 0.5f}, {0, 20}, {-160, 120});
    AddText(*performance, "Rowdies-Regular", 84, Color{1, 1, 1, 1}, TextAnchor::MiddleCenter);
    _performance = performance->AddComponent<Language::TextItem>();

    Engine::GameObject* coinIcon = Child(*info, "CoinIcon");
    AddRect(*coinIcon, {0.5f, 0.5f}, {0.5f, 0.5f}, {-150, -130}, {110, 110});
    AddImage(*coinIcon, Color{1, 1, 1, 1}, "UI/Coin");
    Engine::GameObject* coins = Child(*info, "Coins");
    AddRect(*coins, {0.5f, 0.5f}, {0.5f, 0.5f}, {90, -130}, {360, 120});
    _coins = AddText(*coins, "Rowdies-Regular", 88, cream);

    Engine::GameObject* url = Child(*info, "UrlText");
    AddRect(*url, {0, 0}, {1, 0}, {0, 90}, {-120, 80});
    _urlText = AddText(*url, "Nunito-Bold", 44, cream, TextAnchor::MiddleCenter);
    _urlText->SetText("Zapatilo");

    Engine::GameObject* saved = Child(root, "SavedLine");
    AddRect(*saved, {0, 0}, {1, 0}, {0, 40}, {-200, 60});
    _savedLine = AddText(*saved, "Nunito-Bold", 30, Color{1, 1, 1, 1}, TextAnchor::MiddleCenter);
    // Hidden until the picture has been taken, so the line never appears in it.
    saved->SetActive(false);

    Engine::GameObject* back = Child(root, "ShareBackButton");
    AddRect(*back, {1, 1}, {1, 1}, {-90, -90}, {120, 120});
    auto* backImage = AddImage(*back, Color{1, 1, 1, 1}, "UI/Cross");
    // The image has to accept pointer hits for the button to receive clicks.
    backImage->RaycastTarget = true;
    auto* button = back->AddComponent<Engine::UI::Button>();
    // Clicks and the device's back key both end in HideShareScreen, which checks the state itself.
    button->OnClick.AddListener([this] { HideShareScreen(); });
    _backButton = button;

    // Siblings draw in order, so the blocker must be created last to cover everything, the back
    // button included.
    Engine::GameObject* blocker = Child(root, "ShareBlocker");
    _blockerRect = AddRect(*blocker, {0, 0}, {1, 1});
    _blockerImage = AddImage(*blocker, Color{0, 0, 0, 1});
    // While the cover is up it also catches the pointer, so nothing beneath it can be pressed
    // during a fade.
    _blockerImage->RaycastTarget = true;
    _blocker = blocker;
}

// Copies the character under the portrait holder, strips the copy down to what a still model
// needs, starts its pose and leaves the rest to FreezePortrait. Without a holder, or if the copy
// fails, the card simply has no portrait model.
void ShareScreen::CreateShare3D(Engine::GameObject& character, Engine::GameObject* player)
{
    Engine::GameObject* holder = _share3D.Get();
    if (!holder) return;
    Engine::GameObject* copy = Engine::Instantiate(character, &holder->GetTransform());
    if (!copy) return;
    copy->GetTransform().SetLocalPosition(glm::vec3(0.0f));
    // glm::quat takes w first, so this is the identity rotation.
    copy->GetTransform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    // The face is set before the loop below, which destroys the CharacterAsset that gives access
    // to the face renderer. The material comes from the live player's FaceAnimation, and the copy
    // keeps its own when any link is missing.
    auto* asset = copy->GetComponent<Player::CharacterAsset>();
    if (asset && player)
        if (auto* face = player->GetComponentInChildren<Player::FaceAnimation>(true))
            if (Engine::Renderer* faceRenderer = asset->Face(); faceRenderer && face->OriginalFaceMaterial())
                faceRenderer->SetSharedMaterial(face->OriginalFaceMaterial());
    // Removes the game components from the copy's root so that it does not act as a second
    // character. The Transform places it and the Animator is still needed for the pose; child
    // objects are left for FreezePortrait.
    for (Engine::Component* component : copy->GetComponents<Engine::Component>()) {
        if (dynamic_cast<Engine::Transform*>(component) || dynamic_cast<Engine::Animator*>(component)) continue;
        Engine::Destroy(*component);
    }
    if (auto* animator = copy->GetComponent<Engine::Animator>()) PlayPose(*animator);
    StartCoroutine(FreezePortrait(copy));
}

// Holds the copy by Ref and looks it up again after each wait, since it may be destroyed in
// between.
Engine::Coroutine ShareScreen::FreezePortrait(Engine::Ref<Engine::GameObject> copy)
{
    co_await Engine::Seconds{POSE_SECONDS};
    Engine::GameObject* model = copy.Get();
    if (!model) co_return;
    SetLayerRecursively(*model, SHARE_LAYER);
    for (auto* particles : model->GetComponentsInChildren<Engine::ParticleSystem>(true)) Engine::Destroy(*particles);
    for (auto* trail : model->GetComponentsInChildren<Engine::TrailRenderer>(true)) Engine::Destroy(*trail);
    // A mask with the share layer's bit alone keeps the model's own lights from lighting the
    // stage.
    for (auto* light : model->GetComponentsInChildren<Engine::Light>(true)) light->CullingMask = 1 << SHARE_LAYER;
    co_await Engine::EndOfFrame{};
    if ((model = copy.Get()))
        if (auto* animator = model->GetComponent<Engine::Animator>()) {
            // With the animator gone nothing moves the model any more, and it holds the pose it
            // has reached.
            animator->SetEnabled(false);
            Engine::Destroy(*animator);
        }
    if (Engine::GameObject* holder = _share3D.Get()) holder->SetActive(false);
    DeactivateWhenClosed();
}

// Not from inside a coroutine of this screen (switching the object off ends it), and not while
// a card is up: a portrait made late, after Share was pressed, leaves the card alone.
void ShareScreen::DeactivateWhenClosed()
{
    // The delayed call is not tied to this object and may run after it is destroyed, hence the
    // Ref.
    Engine::Ref<ShareScreen> self(this);
    // The state is read when the call runs, not when it is made, so a card opened in between stays
    // active.
    Engine::Tween::DelayedCall(0.0f, [self] {
        if (ShareScreen* screen = self.Get(); screen && screen->_state == State::Closed)
            screen->GetGameObject().SetActive(false);
    });
}

// The first call settles the colour, title, icon, background and the object to call back. Later
// calls refresh the performance and the coins and open the card again, keeping the rest.
void ShareScreen::SetValues(const std::string& stageTitle, const std::string& performance, int coins,
                            Engine::GameObject& stage, const std::string& image)
{
    if (!_master && GameUtilities::HasGameMaster()) _master = &GameUtilities::GetGameMaster();
    // The cover is made opaque before the canvas is enabled, so the card is never seen while it is
    // being filled.
    if (auto* blocker = _blockerImage.Get()) {
        blocker->GetGameObject().SetActive(true);
        blocker->SetColor(blocker->GetColor().WithAlpha(1.0f));
    }
    if (auto* canvas = _canvas.Get()) canvas->SetEnabled(true);
    if (!_initialized) {
        const auto& scope = _master ? _master->CurrentStageScope : std::nullopt;
        // Other stage types keep the colour _cardColor already has. PlaceCard gives the same
        // colour to the portrait camera.
        if (scope && scope->Type == StageType::master) _cardColor = _masterColor;
        else if (scope && scope->Type == StageType::serenata) _cardColor = _serenataColor;
        if (auto* background = _background.Get()) background->SetColor(_cardColor);
        if (auto* title = _stageTitle.Get()) {
            if (scope && scope->Type != StageType::serenata) title->IsMasterStage(scope->Type == StageType::master);
            // A title of "12" becomes the id "stages_12".
            title->SetID("stages_" + stageTitle);
            title->CheckLanguageDictionay();
        }
        _callBackGO = &stage;
        RequestBackground();
        // An unknown sprite is logged and an empty name is skipped silently; in both cases the
        // star set in BuildCard stays.
        if (!image.empty() && !Engine::UI::Sprites::Exists(image))
            Engine::Log::Info("ShareScreen: no sprite \"{}\" for the stage icon; the card keeps its own", image);
        else if (!image.empty())
            if (auto* icon = _stageIcon.Get()) {
                icon->Sprite = image;
                icon->SetColor(Engine::Color::White());
            }
        _initialized = true;
    }
    if (auto* line = _performance.Get()) {
        const std::string id = Language::LanguageManager::GetPerformanceID(performance);
        line->SetID(id);
        // When the language has no text for the id, the performance string is shown as it was
        // passed, so the line is not left blank.
        if (Language::Manager().GetLanguageString(id).empty()) {
            if (auto* text = line->GetComponent<Engine::UI::Text>()) text->SetText(performance);
        } else {
            line->CheckLanguageDictionay();
        }
    }
    if (auto* text = _coins.Get()) text->SetText(Engine::UI::FormatN0(static_cast<int64_t>(coins)));
    // Keeps the back key off until ShareRoutine has finished with the picture.
    _canUseDeviceBackButton = false;
    OpenScreen();
}

void ShareScreen::RequestBackground()
{
    // The callback holds the image and not the screen, so an answer that comes after the card is
    // gone is dropped. Nothing waits for this load: a picture that arrives after the capture is
    // missing from the PNG.
    Engine::Ref<Engine::UI::Image> target = _mariachis;
    Engine::Assets::Loader().LoadAsset(SHARE_BACKGROUND_KEY, [target](const Engine::Assets::AssetRequest& request) {
        Engine::UI::Image* image = target.Get();
        if (!image) return;
        const auto picture = request.Succeeded() ? request.As<ImageAsset>() : nullptr;
        if (!picture || picture->Width <= 0 || picture->Height <= 0) {
            Engine::Log::Info("ShareScreen: no \"{}\" picture ({}); the card keeps its own", SHARE_BACKGROUND_KEY,
                              request.Error());
            return;
        }
        std::vector<float> rgba(picture->Rgba.size());
        // Bytes become fractions of 1: 255 gives 1.0 and 51 gives 0.2.
        for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = picture->Rgba[i] / 255.0f;
        auto sprite = Engine::UI::Sprites::FromPixels(SHARE_BACKGROUND_KEY, picture->Width, picture->Height, std::span<const float>(rgba));
        image->SetSprite(std::move(sprite));
        // Replaces the 0.35 alpha used for the placeholder gradient, so the picture shows in its
        // own colours.
        image->SetColor(Engine::Color::White());
    });
}

// The card fills the capture area; outside it the covers hide the stage.
void ShareScreen::PlaceCard()
{
    // At least 1, because both sizes are used as divisors or ratios below and in CaptureAreaFor.
    const int width = std::max(1, Engine::Screen::Width());
    const int height = std::max(1, Engine::Screen::Height());
    const ShareCaptureArea area = CaptureAreaFor(width, height);
    // Turns pixels into anchor fractions: at 2400x1080 the area is 1920 wide from x 240, so the
    // card spans 0.1 to 0.9 and the covers take the tenth on either side.
    const float start = static_cast<float>(area.X) / width;
    const float end = static_cast<float>(area.X + area.Width) / width;
    if (auto* card = _card.Get()) {
        card->AnchorMin = {start, 0.0f};
        card->AnchorMax = {end, 1.0f};
    }
    if (auto* left = _coverLeft.Get())
        if (auto* rect = left->GetComponent<Engine::UI::RectTransform>()) rect->AnchorMax = {start, 1.0f};
    if (auto* right = _coverRight.Get())
        if (auto* rect = right->GetComponent<Engine::UI::RectTransform>()) rect->AnchorMin = {end, 0.0f};
    // The camera belongs to the lighting scene, so this has to run after that scene has loaded;
    // without the camera the card is placed all the same.
    if (Engine::GameObject* cameraObject = Engine::GameObject::Find(SHARE_CAMERA_NAME))
        if (auto* camera = cameraObject->GetComponent<Engine::Camera>()) {
            // Continuing the 0.1 to 0.9 example, the portrait starts at 0.1 + 0.8 * 0.56 = 0.548
            // and is 0.352 of the screen wide.
            const float portraitStart = start + (end - start) * INFO_PANEL_SHARE;
            camera->Rect = glm::vec4(portraitStart, 0.0f, end - portraitStart, 1.0f);
            // Matching the card's colour makes the portrait side and the text panel look like one
            // surface.
            camera->BackgroundColor = _cardColor;
        }
}

void ShareScreen::OpenScreen()
{
    _state = State::Opening;
    _skinUnlocked = false;
    if (Engine::GameObject* holder = _share3D.Get()) holder->SetActive(true);
    if (auto* back = _backButton.Get()) back->GetGameObject().SetActive(false);
    // Undoes the end of an earlier share: the saved line goes and the card's own text line
    // returns, so the next picture has the right one.
    if (auto* saved = _savedLine.Get()) saved->GetGameObject().SetActive(false);
    if (auto* url = _urlText.Get()) url->GetGameObject().SetActive(true);
    // Additive loading keeps the stage's scene in place. The test avoids a second copy, which one
    // unload would not remove.
    if (!Engine::SceneManager::IsLoaded(SCENE_SHARE_LIGHTING))
        Engine::SceneManager::LoadScene(SCENE_SHARE_LIGHTING, Engine::LoadSceneMode::Additive);
    StartCoroutine(ShareRoutine());
}

Engine::Coroutine ShareScreen::ShareRoutine()
{
    // The portrait needs its camera and light before the cover lifts.
    while (!Engine::SceneManager::IsLoaded(SCENE_SHARE_LIGHTING)) co_await Engine::NextFrame{};
    PlaceCard();
    if (auto* blocker = _blockerImage.Get()) {
        // The flag is shared because the tween's callback and this coroutine can end at different
        // times.
        auto faded = std::make_shared<bool>(false);
        Engine::Tween::Alpha(*blocker, 0.0f, OPEN_FADE_SECONDS).OnComplete([faded] { *faded = true; });
        while (!*faded) co_await Engine::NextFrame{};
        // Even a transparent cover would go on catching the pointer.
        blocker->GetGameObject().SetActive(false);
    }
    if (auto* group = _canvasGroup.Get()) group->Interactable = true;
    _state = State::Sharing;
    // An achievement pop-up still on screen would show through the portrait's side of the
    // picture: let it finish first (bounded, should one never end).
    if (Engine::GameObject* controller = Engine::GameObject::FindWithTag(TAG_GAME_CONTROLLER))
        if (auto* achievements = controller->GetComponent<Achievements::AchievementManager>())
            for (int frame = 0; frame < POP_UP_WAIT_FRAMES && achievements->AnimationRunning(); ++frame)
                co_await Engine::NextFrame{};
    // Once more so the card is drawn without the cover, then read before the next frame.
    co_await Engine::NextFrame{};
    // From here to the end nothing is awaited, so the capture, the share and the unlock happen
    // without another frame in between.
    co_await Engine::EndOfFrame{};

    // The same rule that placed the card, so the picture's edges fall on the card's edges.
    const ShareCaptureArea area = CaptureAreaFor(Engine::Screen::Width(), Engine::Screen::Height());
    const Engine::Capture::Image picture = Engine::Capture::Rect(area.X, area.Y, area.Width, area.Height);
    const auto file = Engine::Share::ImageFile();
    _lastWritten = Engine::Capture::WritePng(picture, file);
    _lastViewerStarted = false;
    // The share service is opened only for a file that was really written.
    if (_lastWritten) {
        const std::string text = Localised(SHARE_TEXT_ID);
        _lastViewerStarted = Engine::Share::Open({.File = file, .Subject = SHARE_SUBJECT, .Text = text}).ViewerStarted;
    }
    // The sheet's outcome is not awaited: a cancelled share unlocks too.
    std::optional<Gamedata::SkinScope> none;
    // A reference, so that the reset inside UnlockShareSkin clears the game master's own scope.
    // Without a game master the empty `none` takes its place and nothing is unlocked.
    auto& scope = _master ? _master->CurrentSkinScope : none;
    GameMaster* master = _master;
    _skinUnlocked = UnlockShareSkin(scope, _lastWritten, [master] {
        if (master) master->SaveSkins();
    });
    // These switches come after the capture: the saved line and the back button stay out of the
    // picture, while the line they replace is in it.
    ShowSavedLine(_lastWritten, _lastViewerStarted);
    if (auto* back = _backButton.Get()) back->GetGameObject().SetActive(true);
    if (auto* url = _urlText.Get()) url->GetGameObject().SetActive(false);
    _canUseDeviceBackButton = true;
    // Until this point HideShareScreen ignores every call, so the card cannot close during the
    // capture.
    _state = State::Shared;
}

void ShareScreen::ShowSavedLine(bool written, bool viewerStarted)
{
    Engine::UI::Text* line = _savedLine.Get();
    if (!line) return;
    const std::string file = Engine::Share::ImageFile().string();
    std::string text;
    // Chooses between three texts: not saved, saved, and saved but no viewer opened. A share found
    // in Recorded() counts as saved even when no viewer started.
    if (!written) text = Localised(SHARE_NOT_SAVED_TEXT_ID);
    else text = ReplaceValue(Localised(viewerStarted || !Engine::Share::Recorded().empty() ? SHARE_SAVED_TEXT_ID
                                                                                            : SHARE_NO_VIEWER_TEXT_ID),
                             file);
    // With no translated text the line falls back to the bare file path, or to "-" when there is
    // no file.
    if (text.empty()) text = written ? file : "-";
    line->SetText(text);
    line->GetGameObject().SetActive(true);
}

std::string ShareScreen::Localised(const char* id) const
{
    return Language::Manager().GetLanguageString(id);
}

void ShareScreen::Update()
{
    if (_canUseDeviceBackButton && Engine::Input::GetBackKeyDown()) HideShareScreen();
}

void ShareScreen::HideShareScreen()
{
    // Also absorbs a click and a back key in the same frame: the second call finds Closing and
    // returns, so only one CloseRoutine runs.
    if (_state != State::Shared) return;
    _state = State::Closing;
    _canUseDeviceBackButton = false;
    if (auto* group = _canvasGroup.Get()) group->Interactable = false;
    StartCoroutine(CloseRoutine());
}

Engine::Coroutine ShareScreen::CloseRoutine()
{
    if (auto* blocker = _blockerImage.Get()) {
        // The opening fade left the cover inactive at alpha 0, so it comes back invisible and
        // darkens from there.
        blocker->GetGameObject().SetActive(true);
        auto faded = std::make_shared<bool>(false);
        Engine::Tween::Alpha(*blocker, 1.0f, CLOSE_FADE_SECONDS).OnComplete([faded] { *faded = true; });
        while (!*faded) co_await Engine::NextFrame{};
    }
    // A scene still loading cannot be unloaded yet.
    while (!Engine::SceneManager::IsLoaded(SCENE_SHARE_LIGHTING)) co_await Engine::NextFrame{};
    Engine::SceneManager::UnloadSceneAsync(SCENE_SHARE_LIGHTING);
    // Set before DeactivateWhenClosed, whose delayed call switches the object off only in this
    // state.
    _state = State::Closed;
    // Sent while the black cover is still up, so the receiver can change the stage before the
    // canvas goes. The value tells it whether this share unlocked a skin.
    if (Engine::GameObject* target = _callBackGO.Get()) target->SendMessage("ShareScreenDismissed", _skinUnlocked);
    if (auto* canvas = _canvas.Get()) canvas->SetEnabled(false);
    if (Engine::GameObject* holder = _share3D.Get()) holder->SetActive(false);
    DeactivateWhenClosed();
}

} // namespace ZP::Stage

// HideShareScreen is registered alongside the component, so renaming the method means changing it
// here as well.
ZP_DEFINE_COMPONENT(ZP::Stage::ShareScreen, "ShareScreen", ZP_METHOD(ZP::Stage::ShareScreen, HideShareScreen))
