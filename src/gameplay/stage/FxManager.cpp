/*
 * Turns each beat into three timed pulses written as float properties on shared materials. Awake
 * finds the materials and puts them at rest; BeatSignal only arms the timers and flags, and Update
 * advances each pulse until it returns its material to rest and clears its own flag. Both
 * BeatSignal and Update ask the scene controller whether the run phase has ended and do nothing
 * once it has. Pickup bursts are separate from the beat: each is a new instance, with the latest
 * one remembered for StopAnimation.
 */
#include "gameplay/stage/FxManager.h"

#include "core/GlobalVariables.h"
#include "core/StageLayers.h"
#include "gameplay/player/IController.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Time.h"

namespace ZP::Stage {

namespace {

// The rest values equal the end of the wave's travel, so resetting it when the time is up causes
// no jump.
constexpr float WAVE_OFFSET_START = 0.5f;
constexpr float WAVE_OFFSET_REST = -0.5f;
constexpr float WAVE_ALPHA_START = 0.0f;
constexpr float WAVE_ALPHA_REST = 1.0f;

// An empty name gives null silently and an unknown one is logged; the callers skip a null
// material, so the other pulses still run.
std::shared_ptr<Engine::Material> FindMaterial(const std::string& name)
{
    if (name.empty()) return nullptr;
    auto material = Engine::Materials::Find(name);
    if (!material) Engine::Log::Info("FxManager: no material \"{}\"; its pulse is skipped", name);
    return material;
}

// Share of a timed step done, 0 ... 1; a step of no length is done at once.
float Progress(float elapsed, float duration) { return duration > 0.0f ? Engine::Mathf::Clamp01(elapsed / duration) : 1.0f; }

} // namespace

void FxManager::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_fresnelBeat", _fresnelBeat);
    r.Field("_fresnelFadeIn", _fresnelFadeIn);
    r.Field("_fresnelFadeOut", _fresnelFadeOut);
    r.Field("_fresnelStrengthId", _fresnelStrengthId);
    r.Field("_fresnelMaterials", _fresnelMaterials);
    r.Field("_pickupOffsetStart", _pickupOffsetStart);
    r.Field("_pickupOffsetFinish", _pickupOffsetFinish);
    r.Field("_pickupFxDuration", _pickupFxDuration);
    r.Field("_pickupOffsetId", _pickupOffsetId);
    r.Field("_pickupMaterial", _pickupMaterial);
    r.Field("_pickupParticles", _pickupParticles);
    r.Field("_waveDuration", _waveDuration);
    r.Field("_waveOffsetId", _waveOffsetId);
    r.Field("_waveAlphaId", _waveAlphaId);
    r.Field("_waveMaterial", _waveMaterial);
}

void FxManager::Awake()
{
    Controller();
    _rimMaterials.clear();
    for (const std::string& name : _fresnelMaterials)
        if (auto material = FindMaterial(name)) _rimMaterials.push_back(std::move(material));
    _notesMaterial = FindMaterial(_pickupMaterial);
    _waveFxMaterial = FindMaterial(_waveMaterial);
    // The default applies only when the scene names no template and the resource exists; otherwise
    // the template stays empty and PickupParticles does nothing.
    if (!_pickupParticles && Engine::Resources::Exists(DEFAULT_PICKUP_PARTICLES))
        _pickupParticles = Engine::Resources::Load(DEFAULT_PICKUP_PARTICLES);

    // The materials are shared, so rest values are written here in case an earlier pulse left them
    // part way.
    _obstaclesFxOn = false;
    SetRimStrength(GlobalVariables::FRESNEL_BASE_VALUE);
    ResetPickupFx();
    ResetWaveFx();
}

// The lookup is repeated until a controller is found, so one that appears after Awake is still
// picked up.
IController* FxManager::Controller()
{
    if (!_gameController)
        if (Engine::GameObject* holder = Engine::GameObject::FindWithTag(TAG_GAME_CONTROLLER))
            _gameController = holder->GetComponent<IController>();
    return _gameController.Get();
}

// With no controller the phase counts as still running, so the pulses play.
bool FxManager::RunPhaseEnded()
{
    IController* controller = Controller();
    return controller && controller->IsRunPhaseEnded();
}

void FxManager::BeatSignal()
{
    if (RunPhaseEnded()) return;
    // A beat during a pulse rises again from wherever the last one had got to.
    _fresnelIni = _rimMaterials.empty() ? GlobalVariables::FRESNEL_BASE_VALUE
                                        : _rimMaterials.front()->GetFloat(_fresnelStrengthId);
    _fresnelEnd = _fresnelBeat;
    _fresnelTimer = 0.0f;
    _fresnelTimeUp = _fresnelFadeIn;
    _fresnelRising = true;
    _obstaclesFxOn = true;

    // Unlike the rim, the sweep and the wave start over from their first values even when a beat
    // interrupts them.
    _pickupFxTimer = 0.0f;
    _pickupFxOn = true;
    _waveTimer = 0.0f;
    _waveFxOn = true;
}

void FxManager::Update()
{
    // A pulse interrupted by a zero time scale or the end of the run phase holds its current
    // value; it is not reset.
    if (Engine::Time::TimeScale() == 0.0f || RunPhaseEnded()) return;
    const float deltaTime = Engine::Time::DeltaTime();
    StepRim(deltaTime);
    StepPickup(deltaTime);
    StepWave(deltaTime);
}

void FxManager::StepRim(float deltaTime)
{
    if (!_obstaclesFxOn) return;
    _fresnelTimer += deltaTime;
    SetRimStrength(Engine::Mathf::Lerp(_fresnelIni, _fresnelEnd, Progress(_fresnelTimer, _fresnelTimeUp)));
    if (_fresnelTimer < _fresnelTimeUp) return;
    if (_fresnelRising) {
        _fresnelRising = false;
        // The rise has just written its full value, so the fall starts from there without a step.
        // Time overshot by the last rising frame is dropped: a timer at 0.12 restarts at 0.
        _fresnelIni = _fresnelBeat;
        _fresnelEnd = GlobalVariables::FRESNEL_BASE_VALUE;
        _fresnelTimer = 0.0f;
        _fresnelTimeUp = _fresnelFadeOut;
        return;
    }
    SetRimStrength(GlobalVariables::FRESNEL_BASE_VALUE);
    _obstaclesFxOn = false;
}

void FxManager::StepPickup(float deltaTime)
{
    if (!_pickupFxOn) return;
    _pickupFxTimer += deltaTime;
    // Checked before the write, so the sweep ends by jumping back to its start offset. With the
    // defaults it runs from 1 toward -0.2 and is at 0.4 after 0.2 seconds.
    if (_pickupFxTimer >= _pickupFxDuration) {
        ResetPickupFx();
        return;
    }
    if (_notesMaterial)
        _notesMaterial->SetFloat(_pickupOffsetId, Engine::Mathf::Lerp(_pickupOffsetStart, _pickupOffsetFinish,
                                                                      Progress(_pickupFxTimer, _pickupFxDuration)));
}

void FxManager::StepWave(float deltaTime)
{
    if (!_waveFxOn) return;
    _waveTimer += deltaTime;
    // The timer runs even without a material, so the flag still clears. Halfway, at 0.3 of 0.6
    // seconds, the offset is 0 and the alpha 0.5.
    if (_waveTimer >= _waveDuration) {
        ResetWaveFx();
        return;
    }
    if (!_waveFxMaterial) return;
    const float t = Progress(_waveTimer, _waveDuration);
    _waveFxMaterial->SetFloat(_waveOffsetId, Engine::Mathf::Lerp(WAVE_OFFSET_START, WAVE_OFFSET_REST, t));
    _waveFxMaterial->SetFloat(_waveAlphaId, Engine::Mathf::Lerp(WAVE_ALPHA_START, WAVE_ALPHA_REST, t));
}

void FxManager::SetRimStrength(float value)
{
    for (const MaterialPtr& material : _rimMaterials) material->SetFloat(_fresnelStrengthId, value);
}

void FxManager::ResetPickupFx()
{
    _pickupFxOn = false;
    _pickupFxTimer = 0.0f;
    if (_notesMaterial) _notesMaterial->SetFloat(_pickupOffsetId, _pickupOffsetStart);
}

void FxManager::ResetWaveFx()
{
    _waveFxOn = false;
    _waveTimer = 0.0f;
    if (!_waveFxMaterial) return;
    _waveFxMaterial->SetFloat(_waveOffsetId, WAVE_OFFSET_REST);
    _waveFxMaterial->SetFloat(_waveAlphaId, WAVE_ALPHA_REST);
}

void FxManager::PickupParticles(glm::vec3 position)
{
    if (!_pickupParticles) return;
    // Each pickup overwrites the reference, so StopAnimation can pause only the newest burst. The
    // quaternion is the identity, w first.
    _pickup = Engine::Instantiate(*_pickupParticles, position, glm::quat(1, 0, 0, 0));
}

// Nothing is reset here, so the materials keep the values from their last step.
void FxManager::StopAnimation()
{
    if (_pickup)
        if (auto* burst = _pickup->GetComponentInChildren<Engine::ParticleSystem>()) burst->Pause();
    SetEnabled(false);
}

} // namespace ZP::Stage

ZP_DEFINE_COMPONENT(ZP::Stage::FxManager, "FxManager", ZP_METHOD(ZP::Stage::FxManager, BeatSignal),
                    ZP_METHOD(ZP::Stage::FxManager, StopAnimation))
