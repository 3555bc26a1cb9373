/*
 * Runs the menu's 3D scene: its backdrop and light, camera, character preview, intro and small
 * effects. Awake copies the parts held by the child MenuSet into _set, which the other methods
 * read, so it has to run before StartUp. StartUp wires the character parts, dresses the scene for
 * the local hour, then requests the intro or puts the camera straight at the go-out pose. Both
 * routes meet in SceneryAssetsLoaded, which starts the character load or, without a preview, tells
 * MenuController to check readiness. From then on ChangeState turns the controller's current state
 * into a camera pose, and stored tween ids let a new request replace a running one.
 */
#include "mainmenu/visuals/MenuVisualsController.h"

#include "ambience/WindGenerator.h"
#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "gameplay/stage/MaterialLibrary.h"
#include "mainmenu/MenuController.h"
#include "mainmenu/MenuInterfaceController.h"
#include "mainmenu/visuals/CharacterInspector.h"
#include "mainmenu/visuals/CharacterManager.h"
#include "mainmenu/visuals/SceneryIntroController.h"
#include "platform/animation/Animator.h"
#include "platform/assets/RemoteAssets.h"
#include "platform/core/LocalClock.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"

#include <algorithm>

namespace ZP::Mainmenu {

namespace {

// A function-local static is built on first use, so a loader can be installed even during static
// initialisation. It stays empty until SetTemplateLoader fills it, and LoadTemplate tests for
// that.
TemplateLoader& CustomLoader()
{
    static TemplateLoader loader;
    return loader;
}

// A side copy's offset when the background's width cannot be measured.
constexpr float SIDE_BACKDROP_FALLBACK_OFFSET = 12.0f;
// Neighbouring background tiles overlap by this much, as the parallax lays them.
constexpr float BACKGROUND_OVERLAP = 0.01f;

// Measures in the parent's units: mesh width times the tile's own x scale, less the overlap. A
// mesh 10 wide at scale 2 gives 19.99. A missing renderer or mesh, or a result of zero or less,
// gives the fallback of 12 instead.
float TileWidth(const Engine::GameObject& tile)
{
    auto* renderer = tile.GetComponent<Engine::MeshRenderer>();
    const Engine::Mesh* mesh = renderer ? renderer->GetMesh().get() : nullptr;
    const float width = mesh ? mesh->LocalBounds().Size().x * tile.GetTransform().LocalScale().x - BACKGROUND_OVERLAP : 0.0f;
    return width > 0.0f ? width : SIDE_BACKDROP_FALLBACK_OFFSET;
}

// The position is local to the parent, not a world position. Returns null when nothing could be
// instantiated, so a caller that goes on to use the copy has to check.
Engine::GameObject* PlaceCopy(const Engine::GameObject& original, Engine::Transform& parent, const char* name,
                              const glm::vec3& position)
{
    Engine::GameObject* copy = Engine::Instantiate(original, &parent);
    if (!copy) return nullptr;
    copy->SetName(name);
    copy->GetTransform().SetLocalPosition(position);
    return copy;
}

} // namespace

// An installed loader takes over the whole request, including when the callback runs. Otherwise
// the callback gets the resource, or null if the path does not exist. The path is captured by
// value because the caller's string may be gone by the time the delayed call runs.
void LoadTemplate(const std::string& path, TemplateArrival arrived)
{
    if (const TemplateLoader& custom = CustomLoader()) {
        custom(path, std::move(arrived));
        return;
    }
    // Handed over from the frame loop, never inside the caller, as a download would be.
    Engine::Tween::DelayedCall(0.0f, [path, arrived = std::move(arrived)] {
        arrived(Engine::Resources::Exists(path) ? Engine::Resources::Load(path) : nullptr);
    });
}

// The loader is consulted on each LoadTemplate call, so a change affects later requests only, and
// an empty loader brings the built-in resource path back.
void SetTemplateLoader(TemplateLoader loader) { CustomLoader() = std::move(loader); }

// The reflector is given these strings, not the C++ names, so renaming a member does not change
// the name it sees.
void CameraPose::Reflect(Engine::Reflector& r)
{
    r.Field("position", position);
    r.Field("rotation", rotation);
    r.Field("fieldOfView", fieldOfView);
}

void MenuSetParts::Reflect(Engine::Reflector& r)
{
    r.Field("_camera", _camera);
    r.Field("_characterManager", _characterManager);
    r.Field("_characterInspector", _characterInspector);
    r.Field("_tweeningDuration", _tweeningDuration);
    r.Field("_goOutTweeningDuration", _goOutTweeningDuration);
    r.Field("_skyboxHolder", _skyboxHolder);
    r.Field("_sceneLight", _sceneLight);
    r.Field("_postProcessingBox", _postProcessingBox);
    r.Field("_hayBall", _hayBall);
    r.Field("_hayBallSpawn", _hayBallSpawn);
    r.Field("_rose", _rose);
    r.Field("_windGenerator", _windGenerator);
    r.Field("_confettiParticles", _confettiParticles);
    r.Field("_petParticles", _petParticles);
    r.Field("_materialLibrary", _materialLibrary);
    r.Field("_lightingVariations", _lightingVariations);
    r.Field("_mainPose", _mainPose);
    r.Field("_playPose", _playPose);
    r.Field("_stylePose", _stylePose);
    r.Field("_goOutPose", _goOutPose);
    r.Field("_goOutColor", _goOutColor);
    r.Field("_introObjects", _introObjects);
    r.Field("_backgroundOffset", _backgroundOffset);
    r.Field("_foregroundOffset", _foregroundOffset);
    r.Field("_effectsOffset", _effectsOffset);
    r.Field("_extraContent", _extraContent);
}

// Calling Parts.Reflect directly lists the parts as fields of the component itself, with no nested
// "Parts" level, after those of the base class.
void MenuSet::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    Parts.Reflect(r);
}

void MenuVisualsController::Reflect(Engine::Reflector& r) { Super::Reflect(r); }

void MenuVisualsController::Awake()
{
    _main = GetComponent<MenuController>();
    AdoptSet();
}

// The parts are copied, so later changes to the MenuSet component do not reach this controller.
// Without a set, _set keeps its defaults and the methods below skip whatever is missing.
void MenuVisualsController::AdoptSet()
{
    auto* set = GetGameObject().GetComponentInChildren<MenuSet>(true);
    if (!set) {
        Engine::Log::Error("Menu visuals: no set (the template \"Menu/Set\") under {}; the menu has no plaza",
                           GetGameObject().Name());
        return;
    }
    _set = set->Parts;
    // Records the camera's starting field of view, so the tracked value agrees with the camera
    // before the first GoToState.
    if (auto* camera = _set._camera.Get()) _currentFieldOfView = camera->FieldOfView;
}

bool MenuVisualsController::IsCharacterLoaded() const
{
    // Without a preview there is nothing to wait for.
    const CharacterManager* manager = _set._characterManager.Get();
    return !manager || manager->CharacterReady;
}

// Null means either that there is no preview or that the manager has no animator at present;
// callers treat both alike.
Engine::Animator* MenuVisualsController::CharacterAnimator() const
{
    const CharacterManager* manager = _set._characterManager.Get();
    return manager ? manager->CharacterAnimator() : nullptr;
}

// Any index outside the list, negative ones included, gives null, which ApplyVariation takes as
// plain white light. The pointer goes into the vector in _set, so it must not be kept across a
// change to that list.
const TimeAmbience* MenuVisualsController::CurrentVariation() const
{
    if (_variation < 0 || _variation >= static_cast<int>(_set._lightingVariations.size())) return nullptr;
    return &_set._lightingVariations[static_cast<size_t>(_variation)];
}

void MenuVisualsController::StartUp()
{
    GameMaster& master = GameUtilities::GetGameMaster();
    // The character parts are started before LoadAmbience because, when no intro is shown, that
    // call reaches LoadCharacter before it returns. The inspector needs a manager to refer to, so
    // it is started only when there is one.
    if (CharacterManager* manager = Characters()) {
        if (MenuController* main = _main.Get()) manager->StartUp(*main);
        if (CharacterInspector* inspector = _set._characterInspector.Get()) inspector->StartUp(*manager, *this);
    }
    LoadAmbience();
    if (master.ShowIntro) {
        // The template may arrive after this controller is destroyed, so the callback holds a Ref
        // and checks it rather than capturing this.
        Engine::Ref<MenuVisualsController> self(this);
        LoadTemplate(INTRO_ASSET, [self](Engine::GameObject* asset) {
            if (MenuVisualsController* visuals = self.Get()) visuals->LoadIntroAssetsDone(asset);
        });
    } else {
        // Back from a game mode: Go moves on from here to the stage list's pose.
        GoToState(_set._goOutPose, 0.0f, true);
    }
    if (auto* pet = _set._petParticles.Get()) pet->GetGameObject().SetActive(true);
}

void MenuVisualsController::LoadAmbience()
{
    // A reported height of 0 becomes 1 so that the division stays defined. The float casts keep
    // the fraction: 1920 by 1080 gives about 1.78, not 1.
    const int height = std::max(1, Engine::Screen::Height());
    _aspectRatio = static_cast<float>(Engine::Screen::Width()) / static_cast<float>(height);
    // The aspect ratio has to be known by now: it decides here on the extra scenery, and
    // BuildBackdrop reads it again for the side tiles.
    if (_aspectRatio > EXTRA_CONTENT_ASPECT) LoadExtraContent();
    _variation = PickVariation(_set._lightingVariations, Engine::LocalClock::Now().Hour);
    ApplyVariation(CurrentVariation());
    // With no intro to wait for, the scenery counts as loaded at once. When one is shown,
    // LoadIntroAssetsDone makes this call instead.
    if (!GameUtilities::GetGameMaster().ShowIntro) SceneryAssetsLoaded();
}

// Tries the fetched scenery first and the set's own _extraContent second. SceneryAssetsLoaded does
// not wait for either, so the wide-screen scenery may appear after the menu has opened.
void MenuVisualsController::LoadExtraContent()
{
    Engine::Ref<MenuVisualsController> self(this);
    Engine::Assets::Loader().LoadAsset(EXTRA_CONTENT_ASSET, [self](const Engine::Assets::AssetRequest& request) {
        MenuVisualsController* visuals = self.Get();
        if (!visuals) return;
        if (request.Succeeded()) {
            // Downloaded scenery is a prefab document: data, never code.
            const auto document = Engine::Json::parse(std::string(request.Text()), nullptr, false);
            // The scenery is parented next to the skybox holder, not inside it, so a holder
            // without a parent leaves nowhere to put it.
            Engine::Transform* holder = visuals->_set._skyboxHolder.Get();
            Engine::Transform* parent = holder ? holder->Parent() : nullptr;
            if (!document.is_discarded() && parent)
                if (Engine::GameObject* content = Engine::Prefab::Build(document, EXTRA_CONTENT_ASSET, parent)) {
                    visuals->PlaceExtraContent(*content, "fetched");
                    return;
                }
            // Reached when the text does not parse, when Build returns nothing, or when there is
            // no parent. Control then falls through to the built-in copy, as it does after a
            // failed download.
            Engine::Log::Error("Menu visuals: \"{}\" is no scenery; the built-in wide-screen scenery stands in",
                               EXTRA_CONTENT_ASSET);
        } else {
            Engine::Log::Info("Menu visuals: \"{}\" could not be fetched ({}); the built-in wide-screen scenery stands in",
                              EXTRA_CONTENT_ASSET, request.Error());
        }
        const Engine::GameObject* fallback = visuals->_set._extraContent.Get();
        Engine::Transform* holder = visuals->_set._skyboxHolder.Get();
        if (!fallback || !holder || !holder->Parent()) return;
        if (Engine::GameObject* content = Engine::Instantiate(*fallback, holder->Parent()))
            visuals->PlaceExtraContent(*content, "built-in");
    });
}

// Keeps at most one instance: the previous one is destroyed before the new one is remembered.
void MenuVisualsController::PlaceExtraContent(Engine::GameObject& content, const char* origin)
{
    if (Engine::GameObject* old = _extraContentInstance.Get()) Engine::Destroy(old);
    content.SetName("ExtraContent");
    _extraContentInstance = &content;
    Engine::Log::Info("Menu visuals: wide-screen scenery placed ({})", origin);
}

// Each setting has a neutral value, intensity 1 or white, used when there is no ambience. A
// variation without an ambience still requests its music track, while a null variation requests
// none.
void MenuVisualsController::ApplyVariation(const TimeAmbience* variation)
{
    const Stage::StageAmbience* ambience = variation ? variation->ambience.Get() : nullptr;
    if (variation) {
        if (MenuController* main = _main.Get()) main->RequestMusicTrack(variation->musicTrackId);
        if (ambience) BuildBackdrop(*ambience);
        else
            Engine::Log::Error("Menu visuals: the lighting variation from {}:00 names no ambience; the plaza stands "
                               "in plain light",
                               variation->from);
    }
    // Called with null as well, since that is what switches the post-processing box off.
    SwitchPostProcessing(ambience);
    if (Engine::Light* light = _set._sceneLight.Get()) {
        light->Intensity = ambience ? ambience->lightIntensity : 1.0f;
        light->Color = ambience ? ambience->lightColor : Engine::Color::White();
    }
    Engine::RenderSettings::SetAmbientLight(ambience ? ambience->ambientColor : Engine::Color::White());
    if (const Stage::MaterialLibrary* library = _set._materialLibrary.Get())
        GameUtilities::SetMaterialColor(library->Materials(), ambience ? ambience->scenarioColor : Engine::Color::White());
}

// Adds copies under the holder and removes none, so it expects a holder that has not been dressed
// yet.
void MenuVisualsController::BuildBackdrop(const Stage::StageAmbience& ambience)
{
    Engine::Transform* holder = _set._skyboxHolder.Get();
    if (!holder) {
        Engine::Log::Error("Menu visuals: the set has no skybox holder; the plaza has no backdrop");
        return;
    }
    if (const Engine::GameObject* background = ambience.backGround.Get()) {
        PlaceCopy(*background, *holder, "Background", _set._backgroundOffset);
        // Wide screens would see past a single tile, so one more goes on each side. With the
        // centre at x 0 and a step of 19.99, the copies stand at -19.99 and 19.99, and each
        // 20-wide tile overlaps the centre one by 0.01.
        if (_aspectRatio > SIDE_BACKDROP_ASPECT) {
            const glm::vec3 side(TileWidth(*background), 0.0f, 0.0f);
            PlaceCopy(*background, *holder, "BackgroundLeft", _set._backgroundOffset - side);
            PlaceCopy(*background, *holder, "BackgroundRight", _set._backgroundOffset + side);
        }
    } else {
        Engine::Log::Error("Menu visuals: the ambience {} has no background; the sky is the camera's plain colour",
                           ambience.GetGameObject().Name());
    }
    if (const Engine::GameObject* foreground = ambience.foreGround.Get())
        PlaceCopy(*foreground, *holder, "Foreground", _set._foregroundOffset);
    // The effects copy is sent "ForcedStartUp" by name once it is in place; if no copy was made,
    // there is nothing to send it to.
    if (const Engine::GameObject* effects = ambience.fxManager.Get())
        if (Engine::GameObject* copy = PlaceCopy(*effects, *holder, "AmbienceFx", _set._effectsOffset))
            copy->SendMessage("ForcedStartUp");
}

// The choice hangs on the exact name of the ambience's game object. Renaming "Night" or "Dawn"
// there gives depth 0 and turns the box off, as does having no ambience.
void MenuVisualsController::SwitchPostProcessing(const Stage::StageAmbience* ambience)
{
    // The conditional produces a temporary string, and binding it to a const reference keeps it
    // alive until the function ends.
    const std::string& name = ambience ? ambience->GetGameObject().Name() : std::string();
    _postProcessingDepth = name == "Night" ? NIGHT_POST_DEPTH : name == "Dawn" ? DAWN_POST_DEPTH : 0;
    if (Engine::GameObject* box = _set._postProcessingBox.Get()) box->SetActive(_postProcessingDepth > 0);
}

// Takes the template, or null if it was not found. A missing template, a camera without a parent
// and a copy without the controller component all end the same way: the failure is logged and
// loading carries on.
void MenuVisualsController::LoadIntroAssetsDone(Engine::GameObject* asset)
{
    Engine::Camera* camera = _set._camera.Get();
    Engine::Transform* parent = camera ? camera->GetTransform().Parent() : nullptr;
    SceneryIntroController* intro = nullptr;
    if (asset && parent) {
        // The rig's first two children are the intro's to move while it plays.
        std::vector<Engine::Transform*> lent;
        // Collected before the copy is instantiated under the same parent. With fewer than two
        // children in the rig, the copy could otherwise be lent to itself.
        for (int i = 0; i < parent->ChildCount() && lent.size() < 2; ++i) lent.push_back(parent->GetChild(i));
        Engine::GameObject* copy = Engine::Instantiate(*asset, parent);
        intro = copy ? copy->GetComponent<SceneryIntroController>() : nullptr;
        if (intro) {
            intro->StartUp(INTRO_OBJECT_NAME, std::move(lent), *this).PrepareAnimationClip();
        } else if (copy) {
            Engine::Log::Error("Menu visuals: \"{}\" has no SceneryIntroController; the menu opens without the intro",
                               INTRO_ASSET);
            // A copy without the component could never be played, so it is not left standing under
            // the camera's rig.
            Engine::Destroy(copy);
        }
    } else {
        Engine::Log::Error("Menu visuals: {}; the menu opens without the intro",
                           asset ? "the camera has no rig to play the intro under" : "no intro \"Props/intro_animation\"");
    }
    // Null after any failure, and PlayIntro reads that as having nothing to play.
    _introAsset = intro;
    // A failed intro still counts as loaded, or the scene's fade would wait for ever.
    _sceneryIntroAssetsLoaded = true;
    SceneryAssetsLoaded();
}

// Works once: the flag is set before anything else is called, so a repeated or nested call returns
// at once. Without a manager no character will load, so the controller is asked directly to check
// whether all is ready.
void MenuVisualsController::SceneryAssetsLoaded()
{
    if (IsSceneryAssetsLoaded) return;
    IsSceneryAssetsLoaded = true;
    if (CharacterManager* manager = Characters()) manager->LoadCharacter();
    else if (MenuController* main = _main.Get()) main->CheckAssetsReady();
}

void MenuVisualsController::ChangeState()
{
    // Hidden on every change and shown again only for the style state, so no other state has to
    // remember to close it.
    if (CharacterInspector* inspector = _set._characterInspector.Get()) inspector->Show(false);
    const MenuController* main = _main.Get();
    // Without a controller the scene behaves as in the main state.
    const MenuState state = main ? main->CurrentState : MenuState::main;
    switch (state) {
    case MenuState::intro: PlayIntro(); break;
    case MenuState::main:
        // The hay ball is drawn afresh on each entry to main. Achievements and info share the same
        // pose but make no draw.
        if (Engine::Random::Range(0, 2) == 1) SpawnHayBall();
        GoToState(_set._mainPose, _set._tweeningDuration, false);
        break;
    case MenuState::play: GoToState(_set._playPose, _set._tweeningDuration, false); break;
    case MenuState::style:
        if (CharacterInspector* inspector = _set._characterInspector.Get()) inspector->Show(true);
        GoToState(_set._stylePose, _set._tweeningDuration, false);
        break;
    case MenuState::achievements:
    case MenuState::info: GoToState(_set._mainPose, _set._tweeningDuration, false); break;
    }
}

void MenuVisualsController::PlayIntro()
{
    // Go runs again after every preview reload; the intro plays once.
    if (_introPlaying) return;
    // Not cleared once the intro ends, which is what keeps later calls from playing it again.
    _introPlaying = true;
    if (SceneryIntroController* intro = _introAsset.Get()) {
        intro->Go();
        return;
    }
    Engine::Log::Info("Menu visuals: no intro to play; the title comes at once");
    // Completion is deferred even with nothing to play, so IntroCompleted does not run on the
    // controller while it may still be inside its own state change.
    Engine::Tween::DelayedCall(*this, 0.0f, [this] { PlayIntroDone(); });
}

// Ends the intro on this side and hands control back to MenuController. It is also registered by
// name at the end of the file, so a rename has to be made there too.
void MenuVisualsController::PlayIntroDone()
{
    _introAsset.Reset();
    if (MenuController* main = _main.Get()) main->IntroCompleted();
}

// Destroys the objects listed for the intro, skipping entries that no longer refer to anything.
void MenuVisualsController::IntroCompleted()
{
    for (auto& object : _set._introObjects)
        if (Engine::GameObject* held = object.Get()) Engine::Destroy(held);
}

// The ball takes the spawn point's position and rotation and becomes its sibling, not its child.
// If either the template or the spawn point is missing, nothing appears.
void MenuVisualsController::SpawnHayBall()
{
    const Engine::GameObject* hayBall = _set._hayBall.Get();
    const Engine::Transform* spawn = _set._hayBallSpawn.Get();
    if (!hayBall || !spawn) return;
    if (Engine::GameObject* ball = Engine::Instantiate(*hayBall, spawn->Position(), spawn->Rotation(), spawn->Parent()))
        ball->SetName("HayBall");
}

// The duration passed here does double duty: GoToState also recognises the go-out move by it and
// picks its easing.
void MenuVisualsController::GoToStage() { GoToState(_set._goOutPose, _set._goOutTweeningDuration, false); }

// Moves the camera to a pose, at once when asked to or when the duration is zero or less,
// otherwise with three tweens for lens, position and rotation that share one duration and easing.
void MenuVisualsController::GoToState(const CameraPose& pose, float duration, bool skipTween)
{
    Engine::Camera* camera = _set._camera.Get();
    if (!camera) return;
    Engine::Transform& place = camera->GetTransform();
    // Cancelled before either path, or the earlier tween would go on writing its own field of view
    // over the new one.
    Engine::Tween::Cancel(_fieldOfViewTweenId);
    if (skipTween || duration <= 0.0f) {
        // Position and rotation tweens still running on the transform would pull the camera away
        // again after the jump.
        Engine::Tween::Cancel(place);
        camera->FieldOfView = pose.fieldOfView;
        _currentFieldOfView = pose.fieldOfView;
        place.SetLocalPosition(pose.position);
        place.SetLocalEulerAngles(pose.rotation);
        return;
    }
    // An exact float comparison works because GoToStage passes this very field. If
    // _tweeningDuration held the same number, say 1.5 for both, the ordinary moves would use
    // InQuad too.
    const Engine::Ease ease = duration == _set._goOutTweeningDuration ? Engine::Ease::InQuad : Engine::Ease::InOutCubic;
    Engine::Ref<Engine::Camera> target(camera);
    // Starts from the lens as it is now, not from the last pose. A move from 60 to 40 interrupted
    // at 50 goes on from 50, without a jump.
    _fieldOfViewTweenId = Engine::Tween::Value(*this, camera->FieldOfView, pose.fieldOfView, duration,
                                               [this, target](float fieldOfView) {
                                                   if (Engine::Camera* lens = target.Get()) lens->FieldOfView = fieldOfView;
                                                   _currentFieldOfView = fieldOfView;
                                               })
                              .SetEase(ease);
    Engine::Tween::MoveLocal(place, pose.position, duration).SetEase(ease);
    // Poses store Euler angles in degrees, while the rotation tween takes a quaternion, hence the
    // conversion that the immediate path does not need.
    Engine::Tween::RotateLocal(place, Engine::EulerDegreesToQuat(pose.rotation), duration).SetEase(ease);
}

// The timer is in effect restarted by each call. With 3 seconds asked for at time 0 and again at
// time 2, the particles stop at 5, because the first stop is cancelled.
void MenuVisualsController::PlayConfetti(float timer)
{
    Engine::ParticleSystem* confetti = _set._confettiParticles.Get();
    if (!confetti) return;
    confetti->Play();
    Engine::Tween::Cancel(_confettiTweenId);
    Engine::Ref<Engine::ParticleSystem> target(confetti);
    _confettiTweenId = Engine::Tween::DelayedCall(*this, timer, [target] {
        if (Engine::ParticleSystem* particles = target.Get()) particles->Stop();
    });
}

void MenuVisualsController::TurnOffWind()
{
    if (Ambience::WindGenerator* wind = _set._windGenerator.Get()) wind->SetEnabled(false);
}

// Goes straight to the manager, past the once-only flag in SceneryAssetsLoaded, so the preview can
// be reloaded any number of times.
void MenuVisualsController::ChangeCharacterRequest()
{
    if (CharacterManager* manager = Characters()) manager->LoadCharacter();
}

// Sets off animation, face and particles, each skipped if its part is missing. It starts no timer:
// PetChucho adds one, and any other caller has to call PetChuchoStop itself.
void MenuVisualsController::PetChuchoStart()
{
    if (Engine::Animator* animator = CharacterAnimator()) animator->SetTrigger(PET_TRIGGER);
    if (CharacterManager* manager = Characters()) manager->HappyFace();
    if (Engine::ParticleSystem* pet = _set._petParticles.Get()) pet->Play();
}

// Restores the face and stops the particles. The animator gets no signal here, so the trigger set
// at the start is not undone.
void MenuVisualsController::PetChuchoStop()
{
    if (CharacterManager* manager = Characters()) manager->IdleFace();
    if (Engine::ParticleSystem* pet = _set._petParticles.Get()) pet->Stop();
}

// A style hook, if set, has the final word. Otherwise the manager's current mariachi is compared,
// and having no manager counts as not selected.
bool MenuVisualsController::ChuchoSelected() const
{
    if (_styleHooks.ChuchoSelected) return _styleHooks.ChuchoSelected();
    const CharacterManager* manager = _set._characterManager.Get();
    return manager && manager->Mariachi() == "chucho";
}

// A hook replaces the whole reaction, sound and timer included. Without one, the reaction runs for
// PET_SECONDS and then stops by itself.
void MenuVisualsController::PetChucho()
{
    if (_styleHooks.PetChucho) {
        _styleHooks.PetChucho();
        return;
    }
    PetChuchoStart();
    // The stop left over from an earlier pet must go first, or it would cut this one short.
    // Petting again halfway through therefore gives a full PET_SECONDS from that moment.
    StopPetTimer();
    if (MenuController* main = _main.Get())
        if (MenuInterfaceController* ui = main->Interface()) ui->PlayPetChuchoSound();
    _petTimerId = Engine::Tween::DelayedCall(*this, PET_SECONDS, [this] { PetChuchoStop(); });
}

// Cancels only the pending stop. The face and particles stay as they are until PetChuchoStop runs.
void MenuVisualsController::StopPetTimer() { Engine::Tween::Cancel(_petTimerId); }

} // namespace ZP::Mainmenu

// The listed methods are registered along with the type, so renaming one of them means changing
// its entry here as well.
ZP_DEFINE_COMPONENT(ZP::Mainmenu::MenuVisualsController, "MenuVisualsController",
                    ZP_METHOD(ZP::Mainmenu::MenuVisualsController, PetChuchoStart),
                    ZP_METHOD(ZP::Mainmenu::MenuVisualsController, PetChuchoStop),
                    ZP_METHOD(ZP::Mainmenu::MenuVisualsController, PlayIntroDone))
ZP_DEFINE_COMPONENT(ZP::Mainmenu::MenuSet, "MenuSet")
