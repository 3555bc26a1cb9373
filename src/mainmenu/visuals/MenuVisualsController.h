#pragma once
// The menu's 3D side: the plaza behind the panels. On the menu's controller object, next to
// MenuController, which drives it: StartUp dresses the plaza for the hour of the day (light,
// tint, backdrop, music) and loads the intro or snaps the camera to the going-out pose; Go and
// ChangeState move the camera to the pose of each menu state; the small effects (confetti,
// hay balls, petting the dog) are played from here. Everything it moves lives in the set, the
// template "Menu/Set" nested under the controller object, whose MenuSet component names the
// parts; the character preview is the set's CharacterManager.
#include "mainmenu/visuals/TimeAmbience.h"
#include "platform/core/Color.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"

#include <glm/vec3.hpp>

#include <functional>
#include <string>
#include <vector>

namespace Engine {
class Camera;
class Light;
class ParticleSystem;
class Animator;
} // namespace Engine

namespace ZP::Ambience {
class WindGenerator;
}
namespace ZP::Stage {
class MaterialLibrary;
}

namespace ZP::Mainmenu {

class MenuController;
class CharacterManager;
class CharacterInspector;
class SceneryIntroController;

// Templates the menu loads once the scene runs (the preview, the intro) arrive on a later
// frame, as a download would, and may arrive after their asker has gone. A missing template
// arrives as null. Tests swap the loader to hold arrivals back or hand them over out of order.
using TemplateArrival = std::function<void(Engine::GameObject* asset)>;
using TemplateLoader = std::function<void(const std::string& path, TemplateArrival arrived)>;
void LoadTemplate(const std::string& path, TemplateArrival arrived);
// Empty restores the loader that serves the built-in resources.
void SetTemplateLoader(TemplateLoader loader);

// Where the camera stands for a menu state: local position and Euler rotation under its rig.
struct CameraPose {
    glm::vec3 position{0.0f};
    glm::vec3 rotation{0.0f};
    float fieldOfView = 30.0f;

    void Reflect(Engine::Reflector& r);
};

// The parts of the set the visuals drive, and the set's scene values.
struct MenuSetParts {
    Engine::Ref<Engine::Camera> _camera;
    Engine::Ref<CharacterManager> _characterManager;
    Engine::Ref<CharacterInspector> _characterInspector;
    float _tweeningDuration = 1.0f;
    float _goOutTweeningDuration = 2.0f;
    Engine::Ref<Engine::Transform> _skyboxHolder;
    Engine::Ref<Engine::Light> _sceneLight;
    Engine::Ref<Engine::GameObject> _postProcessingBox;
    Engine::Ref<Engine::GameObject> _hayBall;
    // Where a hay ball starts its roll.
    Engine::Ref<Engine::Transform> _hayBallSpawn;
    Engine::Ref<Engine::GameObject> _rose;
    Engine::Ref<Ambience::WindGenerator> _windGenerator;
    Engine::Ref<Engine::ParticleSystem> _confettiParticles;
    Engine::Ref<Engine::ParticleSystem> _petParticles;
    Engine::Ref<Stage::MaterialLibrary> _materialLibrary;
    std::vector<TimeAmbience> _lightingVariations;
    CameraPose _mainPose;
    CameraPose _playPose;
    CameraPose _stylePose;
    CameraPose _goOutPose;
    Engine::Color _goOutColor = Engine::Color::White();
    std::vector<Engine::Ref<Engine::GameObject>> _introObjects;
    // Where the backdrop copies go under the skybox holder. The two side copies of a wide
    // screen sit one background width to either side, so they carry the centre one on.
    glm::vec3 _backgroundOffset{0.0f, 0.0f, 7.0f};
    glm::vec3 _foregroundOffset{0.0f, 0.0f, 5.0f};
    glm::vec3 _effectsOffset{-2.8f, 0.0f, -5.0f};
    // Built in when the wide screens' extra content cannot be fetched.
    Engine::Ref<Engine::GameObject> _extraContent;

    void Reflect(Engine::Reflector& r);
};

// On the root of the set: names its parts for the visuals.
class MenuSet : public Engine::Component {
    ZP_COMPONENT(MenuSet, Engine::Component)
public:
    MenuSetParts Parts;

    void Reflect(Engine::Reflector& r) override;
};

// What the style section tells the preview about petting the dog. The section sets them when
// it starts; until then the current mariachi counts as selected and the visuals pet the dog
// themselves (the trigger, the happy face, the hearts, the sound and the timer).
struct StyleHooks {
    std::function<bool()> ChuchoSelected;
    std::function<void()> PetChucho;
};

class MenuVisualsController : public Engine::Behaviour {
    ZP_COMPONENT(MenuVisualsController, Engine::Behaviour)
public:
    static constexpr const char* INTRO_ASSET = "Props/intro_animation";
    static constexpr const char* INTRO_OBJECT_NAME = "SkyFlags";
    static constexpr const char* EXTRA_CONTENT_ASSET = "MenuExtraContent";
    static constexpr const char* PET_TRIGGER = "pet";
    static constexpr float PET_SECONDS = 2.5f;
    // Screens wider than these get the extra content and the side backdrops.
    static constexpr float EXTRA_CONTENT_ASPECT = 2.1f;
    static constexpr float SIDE_BACKDROP_ASPECT = 1.78f;
    // Post-processing depth of the two ambiences that use it.
    static constexpr int NIGHT_POST_DEPTH = 4;
    static constexpr int DAWN_POST_DEPTH = 3;

    bool IsSceneryAssetsLoaded = false;
    bool IsCharacterLoaded() const;
    Engine::Animator* CharacterAnimator() const;
    float GoOutTweeningDuration() const { return _set._goOutTweeningDuration; }
    Engine::Color GoOutColor() const { return _set._goOutColor; }
    CharacterManager* Characters() const { return _set._characterManager.Get(); }

    void StartUp();
    void Go() { ChangeState(); }
    void ChangeState();
    void GoToStage();
    void IntroCompleted();
    void PlayConfetti(float timer);
    void TurnOffWind();
    // Reloads the preview after the shop changed the character, skin or instrument.
    void ChangeCharacterRequest();
    void PetChuchoStart();
    void PetChuchoStop();
    // From the intro, once its animation has ended.
    void PlayIntroDone();

    void SetStyleHooks(StyleHooks hooks) { _styleHooks = std::move(hooks); }
    bool ChuchoSelected() const;
    void PetChucho();
    void StopPetTimer();

    // For tests and tools.
    Engine::Camera* MainCamera() const { return _set._camera.Get(); }
    const MenuSetParts& Set() const { return _set; }
    // The variation chosen at start-up; null without variations.
    const TimeAmbience* CurrentVariation() const;
    // 0 when the post-processing volume is off.
    int PostProcessingDepth() const { return _postProcessingDepth; }
    Engine::GameObject* ExtraContent() const { return _extraContentInstance.Get(); }
    SceneryIntroController* Intro() const { return _introAsset.Get(); }

    void Reflect(Engine::Reflector& r) override;
    void Awake() override;

private:
    void AdoptSet();
    void LoadAmbience();
    void LoadExtraContent();
    void PlaceExtraContent(Engine::GameObject& content, const char* origin);
    void ApplyVariation(const TimeAmbience* variation);
    void BuildBackdrop(const Stage::StageAmbience& ambience);
    void SwitchPostProcessing(const Stage::StageAmbience* ambience);
    void LoadIntroAssetsDone(Engine::GameObject* asset);
    void SceneryAssetsLoaded();
    void PlayIntro();
    void SpawnHayBall();
    void GoToState(const CameraPose& pose, float duration, bool skipTween);

    bool _sceneryIntroAssetsLoaded = false;
    Engine::TweenHandle _confettiTweenId;
    float _aspectRatio = 16.0f / 9.0f;
    float _currentFieldOfView = 30.0f;
    MenuSetParts _set;
    Engine::Ref<MenuController> _main;
    Engine::Ref<SceneryIntroController> _introAsset;
    Engine::TweenHandle _fieldOfViewTweenId;
    Engine::TweenHandle _petTimerId;
    int _variation = -1;
    int _postProcessingDepth = 0;
    Engine::Ref<Engine::GameObject> _extraContentInstance;
    bool _introPlaying = false;
    StyleHooks _styleHooks;
};

} // namespace ZP::Mainmenu
