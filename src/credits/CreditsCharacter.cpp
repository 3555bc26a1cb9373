/*
 * Runs one band member of the credits: finds its model, puts an instrument in its hands, blinks
 * its face and reacts to timeline and animation events. Awake settles the references and the
 * instrument, and Start gives the face its own material, which ApplyOffset then writes to. Update
 * counts up to a blink and steps through it while the character is idle. StopWaiting and HappyFace
 * end the idle state for good, which also stops the blinking.
 */
#include "credits/CreditsCharacter.h"

#include "core/CharacterIds.h"
#include "gameplay/player/CharacterAsset.h"
#include "gameplay/player/InstrumentAsset.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"

#include <cmath>

namespace ZP::Credits {

namespace {

constexpr glm::vec2 IDLE_FACE{0.0f, 0.0f};
constexpr glm::vec2 HAPPY_FACE{0.25f, -0.5f};
// The values climb and come back, so the second half of a blink mirrors the first.
constexpr float BLINK_OFFSETS[CreditsCharacter::BLINK_STEPS] = {0.25f, 0.5f, 0.75f, 0.5f, 0.25f};
// The dust of a stop is thrown back, away from the way the runner came.
constexpr float DUST_TURN_DEGREES = -120.0f;
constexpr float DUST_SECONDS = 2.0f;

} // namespace

void CreditsCharacter::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_blinkSpeed", _blinkSpeed);
    r.Field("_blinkIntervals", _blinkIntervals);
    r.Field("_face", _face);
    r.Field("_dust", _dust);
    r.Field("_sound", _sound);
    r.Field("_anim", _anim);
    r.Field("_instrument", _instrument);
}

void CreditsCharacter::Awake()
{
    // A reference already filled through the reflected fields wins; the holder's own components
    // are only the fallback.
    if (!_anim) _anim = GetComponent<Engine::Animator>();
    if (!_sound) _sound = GetComponent<Engine::Audio::AudioSource>();
    FindModel();
}

void CreditsCharacter::FindModel()
{
    auto* asset = GetGameObject().GetComponentInChildren<Player::CharacterAsset>(true);
    if (!asset) {
        Engine::Log::Error("CreditsCharacter {}: no character model under it", GetGameObject().Name());
        return;
    }
    _model = &asset->GetGameObject();
    if (!_face) _face = asset->Face();
    _wornSombrero = asset->WornSombrero();
    // The holder's animator poses the model; the model's own one would fight it.
    if (auto* own = asset->GetGameObject().GetComponent<Engine::Animator>(); own && own != _anim.Get())
        own->SetEnabled(false);
    HoldInstrument();
}

void CreditsCharacter::HoldInstrument()
{
    auto* asset = _model ? _model->GetComponent<Player::CharacterAsset>() : nullptr;
    Engine::Transform* holder = asset ? asset->InstrumentHolder.Get() : nullptr;
    if (!holder) return;
    // With no instrument named, the mariachi's base instrument is used; either way the id passes
    // through ResolveInstrumentPath before loading.
    const std::string id = Characters::ResolveInstrumentPath(
        _instrument.empty() ? std::string(Characters::BaseInstrumentOf(asset->Mariachi)) : _instrument, asset->Mariachi);
    Engine::GameObject* instrument = Engine::Resources::Load(std::string(Characters::INSTRUMENTS_PREFIX) + id);
    if (!instrument) return;
    Engine::GameObject* held = Engine::Instantiate(*instrument, holder);
    if (!held) return;
    held->GetTransform().SetLocalPosition(asset->InstrumentOffset);
    held->GetTransform().SetLocalEulerAngles(asset->InstrumentRotation);
    auto* info = held->GetComponent<Player::InstrumentAsset>();
    // An instrument may come with a second piece for the other hand; it is added only if the model
    // has a holder for it too.
    Engine::GameObject* offhand = info ? info->offHand.Get() : nullptr;
    Engine::Transform* offhandHolder = asset->OffhandHolder.Get();
    if (!offhand || !offhandHolder) return;
    if (Engine::GameObject* piece = Engine::Instantiate(*offhand, offhandHolder)) {
        piece->GetTransform().SetLocalPosition(asset->OffhandOffset);
        piece->GetTransform().SetLocalEulerAngles(asset->OffhandRotation);
    }
}

void CreditsCharacter::Start()
{
    if (Engine::Renderer* face = _face.Get(); face && face->SharedMaterial()) {
        // Its own copy, so this face's offset moves no other face that shares the material.
        _faceMaterial = std::make_shared<Engine::Material>(*face->SharedMaterial());
        face->SetSharedMaterial(_faceMaterial);
    }
    // The blink speed is the length of a whole blink: 0.25 seconds over 5 steps gives 0.05 seconds
    // per step.
    _stepSpeed = std::abs(_blinkSpeed) / static_cast<float>(BLINK_STEPS);
    // Starting at a random point keeps the band from blinking in unison; with an interval of 5 the
    // first blink comes after about 0.01 to 5 seconds.
    _blinkTimer = Engine::Random::Range(0.0f, std::abs(_blinkIntervals) - 0.01f);
    ApplyOffset(IDLE_FACE);
}

void CreditsCharacter::Update()
{
    if (!_isIdle || _animationDone || _blinkSpeed <= 0.01f) return;
    const float dt = Engine::Time::DeltaTime();
    if (_isBlinking) {
        _stepTimer += dt;
        if (_stepTimer >= _stepSpeed) {
            // Subtracting rather than zeroing carries the extra time over, so the blink keeps its
            // pace on uneven frames.
            _stepTimer -= _stepSpeed;
            BlinkStep();
        }
        return;
    }
    _blinkTimer += dt;
    if (_blinkTimer < _blinkIntervals) return;
    _isBlinking = true;
    _blinkStep = 0;
    _stepTimer = 0.0f;
    // The first step shows at once, so BlinkStep begins by moving on to index 1.
    ApplyOffset({BLINK_OFFSETS[0], 0.0f});
}

void CreditsCharacter::BlinkStep()
{
    ++_blinkStep;
    if (_blinkStep < BLINK_STEPS) {
        ApplyOffset({BLINK_OFFSETS[_blinkStep], 0.0f});
        return;
    }
    _isBlinking = false;
    _blinkStep = 0;
    // The wait for the next blink starts when this one ends, so the blink's own length comes on
    // top of the interval.
    _blinkTimer = 0.0f;
    ApplyOffset(IDLE_FACE);
}

void CreditsCharacter::ApplyOffset(glm::vec2 offset)
{
    _offset = offset;
    if (_faceMaterial) _faceMaterial->SetVector(FACE_OFFSET_PROPERTY, glm::vec4(offset, 0.0f, 0.0f));
}

Engine::Animator* CreditsCharacter::Anim() const { return _anim.Get(); }

Engine::GameObject* CreditsCharacter::WornSombrero() const
{
    Engine::Renderer* felt = _wornSombrero.Get();
    if (!felt) return nullptr;
    Engine::GameObject* parent = felt->GetGameObject().ParentObject();
    return parent ? parent : &felt->GetGameObject();
}

void CreditsCharacter::StartRunning()
{
    if (auto* anim = _anim.Get()) anim->Play("Run");
}

void CreditsCharacter::StopRunning()
{
    if (Engine::GameObject* dust = _dust.Get()) {
        if (Engine::GameObject* copy = Engine::Instantiate(*dust, &GetTransform())) {
            // The copy is what plays and is destroyed after 2 seconds; the referenced dust object
            // stays available for another stop.
            copy->SetActive(true);
            copy->GetTransform().SetLocalPosition(glm::vec3(0.0f));
            copy->GetTransform().SetLocalEulerAngles({0.0f, DUST_TURN_DEGREES, 0.0f});
            if (auto* particles = copy->GetComponent<Engine::ParticleSystem>()) particles->Play();
            Engine::Destroy(copy, DUST_SECONDS);
        }
    }
    if (auto* anim = _anim.Get()) anim->SetBool("stopped", true);
}

void CreditsCharacter::StopWaiting()
{
    // Update returns early once idle is off, so a blink caught halfway cannot write over the happy
    // face.
    _isIdle = false;
    _isBlinking = false;
    ApplyOffset(HAPPY_FACE);
    _animationDone = true;
    if (auto* anim = _anim.Get()) anim->SetBool("finished", true);
}

// Changes the face only; unlike StopWaiting it leaves the animator and AnimationDone() untouched.
void CreditsCharacter::HappyFace()
{
    _isIdle = false;
    _isBlinking = false;
    ApplyOffset(HAPPY_FACE);
}

void CreditsCharacter::StepSound()
{
    if (_steps.empty()) return;
    auto* sound = _sound.Get();
    if (!sound) return;
    const auto& clip = _steps[static_cast<size_t>(Engine::Random::Range(0, static_cast<int32_t>(_steps.size())))];
    if (clip) sound->PlayOneShot(clip);
}

} // namespace ZP::Credits

// Registered by name so that the animation's events can call them.
ZP_DEFINE_COMPONENT(ZP::Credits::CreditsCharacter, "CreditsCharacter",
                    ZP_METHOD(ZP::Credits::CreditsCharacter, StepSound),
                    ZP_METHOD(ZP::Credits::CreditsCharacter, HappyFace))
