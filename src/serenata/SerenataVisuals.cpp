/*
 * Dresses the serenata's set: the mariachi with his instrument, the light, the moving scenery and
 * the sunset effect. StartUp loads the character once and builds the first scenery; CreateScenario
 * can then be called again to swap the scenery while the character stays. Movement is switched for
 * the animator and the parallax together, so that running in place looks like travelling. An
 * absent model, instrument or ambience is logged and the serenata goes on with what it has.
 */
#include "serenata/SerenataVisuals.h"

#include "ambience/SunsetFxController.h"
#include "core/CharacterIds.h"
#include "core/GameData.h"
#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "core/StageAmbience.h"
#include "gameplay/player/CharacterAsset.h"
#include "gameplay/player/FaceAnimation.h"
#include "gameplay/player/InstrumentAsset.h"
#include "gameplay/stage/MaterialLibrary.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"
#include "serenata/SerenataController.h"
#include "serenata/SerenataParallax.h"

namespace ZP::Serenata {

namespace {

constexpr glm::vec3 GAIN_COINS_OFFSET{-0.221f, 0.11f, 0.0f};
// These names have to match the parameters and the state in the character's animator.
constexpr const char* RUN_PARAMETER = "isRunPlaying";
constexpr const char* GROUNDED_PARAMETER = "isGrounded";
constexpr const char* IDLE_STATE = "idle";

} // namespace

// The strings are the names under which the fields are reflected, and they need not equal the
// members: "MainCamera" stands for _mainCamera. A member can be renamed freely, but changing a
// string changes the outward name.
void SerenataVisuals::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("MainCamera", _mainCamera);
    r.Field("CharacterHolder", _characterHolder);
    r.Field("_light", _light);
    r.Field("_gainCoins", _gainCoins);
    r.Field("_frontBlocks", _frontBlocks);
    r.Field("_ambiences", _ambiences);
    r.Field("_raysHolder", _raysHolder);
    r.Field("_materialLibrary", _materialLibrary);
    r.Field("_parallax", _parallax);
    r.Field("_sparks", _sparks);
}

void SerenataVisuals::Awake()
{
    // Hashed once here; PoseCharacter and ToggleRun use the hash, so Awake must come before
    // StartUp.
    _animRunningId = Engine::Animator::StringToHash(RUN_PARAMETER);
    // References set beforehand win, and the search only fills empty ones.
    if (!_parallax) _parallax = GetGameObject().GetComponentInChildren<SerenataParallax>(true);
    if (!_materialLibrary) _materialLibrary = GetComponent<Stage::MaterialLibrary>();
}

// Ready is set even when the character or the scenery could not be made, since both are only
// logged and must not hold up the start.
void SerenataVisuals::StartUp(SerenataController& main)
{
    _main = main;
    LoadCharacter();
    CreateScenario();
    Ready = true;
    main.CheckAssetsReady();
}

// The mariachi ------------------------------------------------------------------------------------

SerenataVisuals::Look SerenataVisuals::PlayerLook()
{
    GameMaster& master = GameUtilities::GetGameMaster();
    // Without a mariachi chosen in the menu (a scene opened directly) the saved one plays.
    const std::string character =
        master.ActiveMariachi ? std::string(Gamedata::EnumName(*master.ActiveMariachi)) : master.PlayerCharacterResource();
    // Skin and instrument are both asked for this same character, so they belong together even
    // when the saved mariachi stands in.
    const std::string skin = master.GetSkinResource(false, character);
    return {Characters::ResolveCharacterPath(character + "_" + skin), master.GetInstrumentResource(false, character)};
}

// Puts the chosen model under the holder, gives it its instrument and face, and poses it. No
// holder, no such resource and a failed copy all end in the one error below, and the character
// references stay empty, which the other methods allow for.
void SerenataVisuals::LoadCharacter()
{
    const Look look = PlayerLook();
    const std::string path = std::string(Characters::CHARACTERS_PREFIX) + look.Character;
    Engine::Transform* holder = _characterHolder.Get();
    Engine::GameObject* model = holder && Engine::Resources::Exists(path) ? Engine::Resources::Load(path) : nullptr;
    Engine::GameObject* copy = model ? Engine::Instantiate(*model, holder) : nullptr;
    if (!copy) {
        Engine::Log::Error("Serenata: {}; the waves play without the mariachi",
                           holder ? "no model \"" + path + "\"" : std::string("the set has no CharacterHolder"));
        return;
    }
    // The copy can carry a position and rotation of its own from the prefab; clearing them makes
    // it stand exactly where the holder is.
    copy->GetTransform().SetLocalPosition(glm::vec3(0.0f));
    copy->GetTransform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    _character = copy;

    // A model without this component gets no instrument and no face, but is still posed.
    if (auto* asset = copy->GetComponent<Player::CharacterAsset>()) {
        const std::string id = Characters::ResolveInstrumentPath(look.Instrument, asset->Mariachi);
        const std::string instrumentPath = std::string(Characters::INSTRUMENTS_PREFIX) + id;
        Engine::GameObject* instrument =
            Engine::Resources::Exists(instrumentPath) ? Engine::Resources::Load(instrumentPath) : nullptr;
        if (instrument) {
            const Player::HeldInstrument held = Player::HoldInstrument(*asset, *instrument);
            _instrument = held.Instrument;
            _offhand = held.Offhand;
        }
        // One message covers both failures: the resource does not exist, or it exists but could
        // not be placed in the hands.
        if (!_instrument)
            Engine::Log::Error("Serenata: {} holds no instrument (\"{}\" {})", look.Character, instrumentPath,
                               instrument ? "has no place in his hands" : "does not exist");
        // The face animation sits on the holder, not on the model, and is given the face of the
        // new copy.
        if (auto* face = holder->GetComponent<Player::FaceAnimation>()) face->StartUp(asset->Face());
    }
    PoseCharacter();
}

void SerenataVisuals::PoseCharacter()
{
    Engine::GameObject* model = _character.Get();
    auto* animator = model ? model->GetComponent<Engine::Animator>() : nullptr;
    // Stored even when null, so ToggleRun and FreezeVisuals do nothing for a model without an
    // animator.
    _characterAnimator = animator;
    if (!animator) return;
    // Set once here and not touched again by this class: the mariachi counts as standing on the
    // ground throughout.
    animator->SetBool(GROUNDED_PARAMETER, true);
    animator->SetBool(_animRunningId, false);
    animator->Play(IDLE_STATE);
}

// Falls back step by step, from the place of the sombrero to the holder and then to this object,
// so callers get a usable position even without a model.
glm::vec3 SerenataVisuals::CharacterHeadPosition() const
{
    Engine::GameObject* model = _character.Get();
    auto* asset = model ? model->GetComponent<Player::CharacterAsset>() : nullptr;
    if (Engine::Transform* head = asset ? asset->SombreroHolder.Get() : nullptr) return head->Position();
    if (Engine::Transform* holder = _characterHolder.Get()) return holder->Position();
    return GetTransform().Position();
}

// The two must change together, or he would run on still ground or slide along while idle.
void SerenataVisuals::ToggleMovement(bool on)
{
    ToggleRun(on);
    if (SerenataParallax* parallax = _parallax.Get()) parallax->ToggleScenarioMovement(on);
}

void SerenataVisuals::ToggleRun(bool on)
{
    if (Engine::Animator* animator = _characterAnimator.Get()) animator->SetBool(_animRunningId, on);
}

// Disabling the animator holds the pose he is in, where ToggleRun(false) would leave it playing.
void SerenataVisuals::FreezeVisuals()
{
    if (Engine::Animator* animator = _characterAnimator.Get()) animator->SetEnabled(false);
    if (SerenataParallax* parallax = _parallax.Get()) parallax->ToggleScenarioMovement(false);
}

// Effects ------------------------------------------------------------------------------------------

void SerenataVisuals::CreateGainCoins(glm::vec3 position)
{
    // The particle system serves as a template: each call plays a copy, so bursts close together
    // do not cut each other off.
    Engine::ParticleSystem* burst = _gainCoins.Get();
    if (!burst) return;
    Engine::Camera* camera = _mainCamera.Get();
    if (!camera) camera = Engine::Camera::Main();
    const Engine::GameObject& source = burst->GetGameObject();
    // Parented to the camera, when there is one, so the burst keeps its place in the view.
    Engine::GameObject* copy = Engine::Instantiate(source, position + GAIN_COINS_OFFSET, source.GetTransform().Rotation(),
                                                   camera ? &camera->GetTransform() : nullptr);
    if (!copy) return;
    // The template may be kept inactive, and a copy would then start inactive too.
    copy->SetActive(true);
    if (auto* particles = copy->GetComponent<Engine::ParticleSystem>()) particles->Play();
}

void SerenataVisuals::PlayParticles()
{
    // Unlike the coin burst, this one system is replayed in place.
    if (Engine::ParticleSystem* sparks = _sparks.Get()) sparks->Play();
}

// The scenery --------------------------------------------------------------------------------------

void SerenataVisuals::CreateScenario()
{
    // The pick comes first, so a failed one returns before anything has changed and the old
    // scenery stays whole.
    const int index = PickAmbience();
    if (index < 0) return;
    // Remembered so the next pick differs: with three ambiences and 1 showing, the next is 0 or 2.
    _lastAmbience = index;
    const Stage::StageAmbience& ambience = *_ambiences[static_cast<size_t>(index)];
    ApplyLight(ambience);
    if (SerenataParallax* parallax = _parallax.Get())
        parallax->CreateScenario(ambience.foreGround.Get(), ambience.backGround.Get(), PickFrontBlock());
    // Must come before StartSunset, which puts the new effect under the same holder that is
    // emptied here.
    ClearRays();
    StartSunset(ambience);
}

int SerenataVisuals::PickAmbience()
{
    const int count = static_cast<int>(_ambiences.size());
    // One draw among the others, where drawing again until it differs could go on for ever.
    const int pick = GameUtilities::RandomIndexOtherThan(count, _lastAmbience);
    // The index is tested before it is used, and an empty slot counts as a failure too, so
    // CreateScenario can dereference the result.
    if (pick >= 0 && _ambiences[static_cast<size_t>(pick)]) return pick;
    if (!_noAmbienceLogged)
        Engine::Log::Error("Serenata: {}; the scenery keeps its look",
                           count == 0 ? "the set has no ambiences" : "an ambience of the set is missing");
    // Logged once for this object, however many waves ask again.
    _noAmbienceLogged = true;
    return -1;
}

// The material colour and the ambient light are set even when the set has no light of its own.
// Without a material library the default entries are coloured instead.
void SerenataVisuals::ApplyLight(const Stage::StageAmbience& ambience)
{
    const std::vector<DynamicMaterial> materials =
        _materialLibrary ? _materialLibrary->Materials()
                         : Stage::MaterialLibrary::Resolve(Stage::MaterialLibrary::DefaultEntries());
    GameUtilities::SetMaterialColor(materials, ambience.scenarioColor);
    Engine::RenderSettings::SetAmbientLight(ambience.ambientColor);
    Engine::Light* light = _light.Get();
    if (!light) return;
    light->Intensity = ambience.lightIntensity;
    light->Color = ambience.lightColor;
    light->GetTransform().SetEulerAngles(ambience.lightRotation);
}

// Drawn apart from the ambience, and the same block may come twice in a row. A null result, from
// an empty list or an empty slot, leaves the front lane empty.
Engine::GameObject* SerenataVisuals::PickFrontBlock() const
{
    if (_frontBlocks.empty()) return nullptr;
    return _frontBlocks[static_cast<size_t>(Engine::Random::Range(0, static_cast<int32_t>(_frontBlocks.size())))].Get();
}

void SerenataVisuals::ClearRays()
{
    Engine::Transform* holder = _raysHolder.Get();
    if (!holder) return;
    // Walks a copy of the list, so destroying children cannot disturb the loop.
    const std::vector<Engine::Transform*> children = holder->Children();
    for (Engine::Transform* child : children) Engine::Destroy(child->GetGameObject());
}

// The template is checked for its controller before it is copied, so an unusable effect leaves
// nothing under the holder. An ambience without an effect simply has no sunset.
void SerenataVisuals::StartSunset(const Stage::StageAmbience& ambience)
{
    const Engine::GameObject* effects = ambience.fxManager.Get();
    Engine::Transform* holder = _raysHolder.Get();
    if (!effects || !holder || !effects->GetComponent<Ambience::SunsetFxController>()) return;
    Engine::GameObject* copy = Engine::Instantiate(*effects, holder);
    auto* sunset = copy ? copy->GetComponent<Ambience::SunsetFxController>() : nullptr;
    if (!sunset) return;
    // Centred on the holder before the effect starts, so it does not begin from the prefab's own
    // position.
    copy->GetTransform().SetLocalPosition(glm::vec3(0.0f));
    sunset->StartUp(*this, holder);
}

} // namespace ZP::Serenata

ZP_DEFINE_COMPONENT(ZP::Serenata::SerenataVisuals, "SerenataVisuals")
