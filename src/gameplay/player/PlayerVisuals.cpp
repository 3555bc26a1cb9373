/*
 * Dresses the runner and plays its effects: it loads the character and instrument, throws loose
 * copies of sombrero and instrument and takes them back, and keeps a shadow on the ground below.
 * LoadCharacter has to come before SetCharacterHolders, because the instrument is hung on the
 * loaded model. PlayerMovement triggers the jump, landing and impact effects, and in return its
 * ground probe places the shadow. One-shot effects play as copies of the scene's particle systems,
 * with the latest kept so that StopFx can pause it.
 */
#include "gameplay/player/PlayerVisuals.h"

#include "core/CharacterIds.h"
#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "core/IPerformance.h"
#include "core/StageLayers.h"
#include "gameplay/player/CharacterAsset.h"
#include "gameplay/player/IController.h"
#include "gameplay/player/IPlayable.h"
#include "gameplay/player/InstrumentAsset.h"
#include "gameplay/player/PlayerAnimation.h"
#include "gameplay/player/PlayerMovement.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Runtime.h"

namespace ZP::Player {

namespace {

constexpr glm::vec3 GAIN_COINS_OFFSET{-0.221f, 0.11f, 0.0f};
constexpr glm::vec3 RHYTHM_SHOCK_SHIFT{0.15f, 0.35f, 0.2f};
constexpr float DUST_DELAY = 0.3f;
constexpr float DUST_LIFETIME = 1.3f;

// Callers roll this once per throw and scale force and torque by the same number, so a harder
// throw also spins faster.
float FlingStrength() { return Engine::Random::Range(0.5f, 1.5f); }

// Switches drawing only. The objects stay active, unlike the held instruments, which are
// deactivated as a whole.
void SetRenderersEnabled(Engine::GameObject& object, bool enabled)
{
    for (auto* renderer : object.GetComponentsInChildren<Engine::Renderer>(true)) renderer->SetEnabled(enabled);
}

// Accepts an empty ref, and leaves the ref empty so that the tests for a flying or held piece read
// correctly afterwards.
void DestroyObject(Engine::Ref<Engine::GameObject>& object)
{
    if (auto* target = object.Get()) Engine::Destroy(target);
    object.Reset();
}

} // namespace

void PlayerVisuals::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_characterContainer", _characterContainer);
    r.Field("_shadowPlane", _shadowPlane);
    r.Field("_trampolineJump", _trampolineJump);
    r.Field("_dust", _dust);
    r.Field("_impact", _impact);
    r.Field("_impactPositionForward", _impactPositionForward);
    r.Field("_impactPositionUp", _impactPositionUp);
    r.Field("_shock", _shock);
    r.Field("_wave", _wave);
    r.Field("_gainCoins", _gainCoins);
    r.Field("_trail", _trail);
}

void PlayerVisuals::Awake()
{
    _core.Reset(GetComponent<IPlayable>());
    // Thrown pieces start at the runner's own body, so without these two rules they would knock
    // against each other and push the runner.
    Engine::Physics::IgnoreLayerCollision(Stage::LAYER_FLYING_PIECES, Stage::LAYER_FLYING_PIECES);
    Engine::Physics::IgnoreLayerCollision(Stage::LAYER_FLYING_PIECES, Stage::LAYER_PLAYER);
}

// Null until a character is loaded, and also when the model has no CharacterAsset, so callers have
// to test it.
CharacterAsset* PlayerVisuals::Asset() const
{
    auto* model = _characterAsset.Get();
    return model ? model->GetComponent<CharacterAsset>() : nullptr;
}

void PlayerVisuals::LoadCharacter(const std::string& assetPath)
{
    std::string path = Characters::ResolveCharacterPath(assetPath);
    Engine::GameObject* model = Engine::Resources::Load(std::string(Characters::CHARACTERS_PREFIX) + path);
    Engine::Transform* container = _characterContainer.Get();
    // Both are checked before anything is destroyed, so a failed load leaves the current character
    // and its instrument in place.
    if (!model || !container) {
        Engine::Log::Error("LoadCharacter {}: {}", path, model ? "the runner has no character container" : "no such model");
        return;
    }
    DestroyObject(_characterAsset);
    DestroyObject(_instrument);
    DestroyObject(_offhand);
    Engine::GameObject* copy = Engine::Instantiate(*model, container);
    _characterAsset.Reset(copy);
    _characterRenderers.clear();
    // CharacterIsVisible reads this list, so it has to be rebuilt with each new model.
    for (auto* renderer : GameUtilities::GetAllRenderers(*container)) _characterRenderers.emplace_back(renderer);
    if (auto* core = _core.Get())
        if (auto* animation = core->GetAnimation()) animation->StartUp(*copy);
}

PlayerVisuals& PlayerVisuals::SetCharacterHolders(CharacterAsset& asset)
{
    Engine::Transform& self = GetTransform();
    if (auto* shock = _shock.Get()) {
        Engine::GameObject& old = shock->GetGameObject();
        // The shock is replaced by a copy placed at this character's own offset and parented to
        // the runner. If the copy fails, the old one stays in use.
        Engine::GameObject* copy = Engine::Instantiate(old, self.Position() + asset.ShockParticleOffset,
                                                       old.GetTransform().Rotation(), &self);
        if (copy) {
            _shock.Reset(copy->GetComponent<Engine::ParticleSystem>());
            // When the effect sits on the runner's own object, destroying that object would remove
            // the runner itself.
            if (&old != &GetGameObject()) Engine::Destroy(old);
        }
    }
    // LoadInstrument finds the holder through Asset() and not through the parameter, so the
    // character must already be loaded. It also has to precede WarmUp, which reads the physics
    // piece from the held instrument.
    LoadInstrument(GameUtilities::GetGameMaster().GetInstrumentResource(true, ""));
    Stage::IController* controller = _core ? _core->GetMainController() : nullptr;
    if (controller) {
        controller->CreateShared3dPortrait(asset.GetGameObject());
        if (auto* rewind = controller->GetRewindController()) rewind->StartUp(asset.GetGameObject());
    }
    WarmUp(asset);
    // Set before CheckAssetsReady is called, so a check made inside that call already sees this
    // runner as loaded.
    _characterAssetsLoaded = true;
    if (auto* core = _core.Get())
        if (auto* performance = core->GetPerformanceController()) performance->CheckAssetsReady();
    return *this;
}

void PlayerVisuals::WarmUp(CharacterAsset& asset)
{
    // One copy of each physics piece, made and dropped now, so the first death does not
    // stall on building them.
    std::vector<const Engine::GameObject*> pieces;
    if (auto* sombrero = asset.Sombrero.Get()) pieces.push_back(sombrero);
    if (auto* instrument = _instrument.Get())
        if (auto* info = instrument->GetComponent<InstrumentAsset>())
            if (auto* rigid = info->rigidInstrument.Get()) pieces.push_back(rigid);
    for (const Engine::GameObject* piece : pieces) {
        Engine::GameObject* copy = Engine::Instantiate(*piece, GetTransform().Position(), glm::quat(1, 0, 0, 0));
        if (!copy) continue;
        // Keeps the trial copy from starting to fall before it is removed.
        if (auto* body = copy->GetComponent<Engine::Rigidbody>()) body->SetUseGravity(false);
        Engine::Destroy(copy);
    }
}

void PlayerVisuals::LoadInstrument(const std::string& assetPath)
{
    CharacterAsset* asset = Asset();
    Engine::Transform* holder = asset ? asset->InstrumentHolder.Get() : nullptr;
    // A holder can only come from an existing asset, so past this test asset is not null either.
    if (!holder) {
        Engine::Log::Error("LoadInstrument {}: the character has no instrument holder", assetPath);
        return;
    }
    std::string id = Characters::ResolveInstrumentPath(assetPath, asset->Mariachi);
    Engine::GameObject* instrument = Engine::Resources::Load(std::string(Characters::INSTRUMENTS_PREFIX) + id);
    if (!instrument) return;
    // The old pieces go only once the new instrument has loaded, so an unknown path leaves the
    // runner holding what it had.
    DestroyObject(_instrument);
    DestroyObject(_offhand);
    HeldInstrument held = HoldInstrument(*asset, *instrument);
    _instrument.Reset(held.Instrument);
    _offhand.Reset(held.Offhand);
}

// Puts a free copy of the original where the held piece is, at that piece's world scale, and gives
// it one push and one spin. A copy without a rigid body just stays there. The caller keeps the
// returned object and has to destroy it.
Engine::GameObject* PlayerVisuals::Fling(const Engine::GameObject& original, const Engine::GameObject& at,
                                         glm::vec3 force, glm::vec3 torque)
{
    const Engine::Transform& place = at.GetTransform();
    Engine::GameObject* copy = Engine::Instantiate(original, place.Position(), place.Rotation());
    if (!copy) return nullptr;
    copy->GetTransform().SetLocalScale(place.LossyScale()); // the held piece grows with the character
    if (auto* body = copy->GetComponent<Engine::Rigidbody>()) {
        body->AddForce(force, Engine::ForceMode::Impulse);
        body->AddTorque(torque, Engine::ForceMode::Impulse);
    }
    return copy;
}

void PlayerVisuals::DynamicSombreroOn()
{
    CharacterAsset* asset = Asset();
    Engine::GameObject* sombrero = asset ? asset->Sombrero.Get() : nullptr;
    Engine::Transform* holder = asset ? asset->SombreroHolder.Get() : nullptr;
    if (!sombrero || !holder) return;
    DestroyObject(_dynamicSombrero);
    // Parented to the holder first so that the character's offset and rotation apply in the
    // holder's space, then detached so that it flies free of the head.
    Engine::GameObject* copy = Engine::Instantiate(*sombrero, holder);
    if (!copy) return;
    copy->GetTransform().SetLocalPosition(asset->SombreroOffset);
    copy->GetTransform().SetLocalEulerAngles(asset->SombreroRotation);
    copy->GetTransform().SetParent(nullptr, true);
    float r = FlingStrength();
    if (auto* body = copy->GetComponent<Engine::Rigidbody>()) {
        // With r between 0.5 and 1.5 the push runs from (2, 2, 0) to (6, 6, 0), forward and up.
        body->AddForce({4 * r, 4 * r, 0}, Engine::ForceMode::Impulse);
        body->AddTorque({10 * r, 3 * r, 2 * r}, Engine::ForceMode::Impulse);
    }
    _dynamicSombrero.Reset(copy);
    // Hidden last, so each early return above leaves the worn sombrero showing.
    if (auto* worn = asset->WornSombrero()) SetRenderersEnabled(worn->GetGameObject(), false);
}

void PlayerVisuals::DynamicSombreroOff()
{
    CharacterAsset* asset = Asset();
    // With no sombrero in flight there is nothing to take back, so repeated calls leave the worn
    // one as it is.
    if (!asset || !_dynamicSombrero) return;
    DestroyObject(_dynamicSombrero);
    if (auto* worn = asset->WornSombrero()) SetRenderersEnabled(worn->GetGameObject(), true);
}

void PlayerVisuals::DynamicInstrumentOn()
{
    Engine::GameObject* instrument = _instrument.Get();
    auto* info = instrument ? instrument->GetComponent<InstrumentAsset>() : nullptr;
    Engine::GameObject* rigid = info ? info->rigidInstrument.Get() : nullptr;
    if (!rigid) return;
    DestroyObject(_dynamicInstrument);
    // Hiding the held instrument does not affect the throw: Fling copies the separate physics
    // piece and takes only the place and scale from this object.
    instrument->SetActive(false);
    float r = FlingStrength();
    _dynamicInstrument.Reset(Fling(*rigid, *instrument, {2 * r, 2 * r, 0}, {10 * r, 2 * r, r}));
}

void PlayerVisuals::DynamicInstrumentOff()
{
    if (!_characterAsset || !_dynamicInstrument) return;
    DestroyObject(_dynamicInstrument);
    if (auto* instrument = _instrument.Get()) instrument->SetActive(true);
}

// Works like DynamicInstrumentOn for the second piece, but throws it higher and spins it more: at
// r = 1 the push is (2, 4, 0) against (2, 2, 0).
void PlayerVisuals::DynamicOffhandOn()
{
    Engine::GameObject* offhand = _offhand.Get();
    auto* info = offhand ? offhand->GetComponent<InstrumentAsset>() : nullptr;
    Engine::GameObject* rigid = info ? info->rigidInstrument.Get() : nullptr;
    if (!rigid) return;
    DestroyObject(_dynamicOffhand);
    offhand->SetActive(false);
    float r = FlingStrength();
    _dynamicOffhand.Reset(Fling(*rigid, *offhand, {2 * r, 4 * r, 0}, {20 * r, 10 * r, 10 * r}));
}

void PlayerVisuals::DynamicOffhandOff()
{
    if (!_characterAsset || !_dynamicOffhand) return;
    DestroyObject(_dynamicOffhand);
    if (auto* offhand = _offhand.Get()) offhand->SetActive(true);
}

void PlayerVisuals::ToggleTrail(bool on)
{
    if (auto* trail = _trail.Get())
        if (trail->Emitting() != on) trail->SetEmitting(on);
}

void PlayerVisuals::CreateDust()
{
    if (auto* dust = _dust.Get()) dust->Play();
}

void PlayerVisuals::CreateDustDelayed()
{
    auto* dust = _dust.Get();
    if (!dust) return;
    glm::vec3 euler = dust->GetTransform().LocalEulerAngles();
    dust->GetTransform().SetLocalEulerAngles({euler.x, -90.0f, euler.z});
    // The dust plays after 0.3 s and its object is removed at 1.3 s, which leaves it one second to
    // be seen. The call goes by name, so it depends on CreateDust being registered at the end of
    // the file.
    Invoke("CreateDust", DUST_DELAY);
    if (&dust->GetGameObject() != &GetGameObject()) Engine::Destroy(dust->GetGameObject(), DUST_LIFETIME);
}

// Plays a copy and leaves the original untouched, so effects can overlap without restarting each
// other. The copy keeps the original's rotation. Returns null when the effect is not set or cannot
// be copied.
Engine::GameObject* PlayerVisuals::CopyEffect(const Engine::Ref<Engine::ParticleSystem>& effect, glm::vec3 position,
                                              Engine::Transform* parent)
{
    auto* original = effect.Get();
    if (!original) return nullptr;
    const Engine::GameObject& source = original->GetGameObject();
    Engine::GameObject* copy = Engine::Instantiate(source, position, source.GetTransform().Rotation(), parent);
    if (copy)
        if (auto* system = copy->GetComponent<Engine::ParticleSystem>()) system->Play();
    return copy;
}

void PlayerVisuals::CreateTrampolineJump()
{
    if (auto* copy = CopyEffect(_trampolineJump, GetTransform().Position()))
        _jump.Reset(copy->GetComponent<Engine::ParticleSystem>());
}

void PlayerVisuals::CreateJumpWave()
{
    // The wave appears at the ring and not at the runner, so SetTrampolinePosition must have been
    // called before the jump.
    if (auto* copy = CopyEffect(_wave, _lastTrampolinePosition))
        _lastWave.Reset(copy->GetComponent<Engine::ParticleSystem>());
}

// The offset is added to the runner's position; PlayerMovement passes the upward one for a trigger
// death and the forward one for a collision.
void PlayerVisuals::CreateImpact(glm::vec3 offset)
{
    if (auto* copy = CopyEffect(_impact, GetTransform().Position() + offset))
        _lastImpact.Reset(copy->GetComponent<Engine::ParticleSystem>());
    PlayShock();
}

void PlayerVisuals::PlayShock()
{
    if (auto* shock = _shock.Get()) shock->Play();
}

void PlayerVisuals::CreateGainCoins(glm::vec3 position)
{
    Stage::IController* controller = _core ? _core->GetMainController() : nullptr;
    Engine::Camera* camera = controller ? controller->GetMainCamera() : nullptr;
    // The coins are parented to a camera so that they move along with the view. Without the
    // stage's camera the main one serves, and with neither they stay fixed in the world.
    if (!camera) camera = Engine::Camera::Main();
    CopyEffect(_gainCoins, position + GAIN_COINS_OFFSET, camera ? &camera->GetTransform() : nullptr);
}

glm::vec3 PlayerVisuals::GetCharacterHeadPosition()
{
    CharacterAsset* asset = Asset();
    if (auto* head = asset ? asset->SombreroHolder.Get() : nullptr) return head->Position();
    return GetTransform().Position();
}

void PlayerVisuals::SetTrampolinePosition(glm::vec3 position) { _lastTrampolinePosition = position; }

glm::vec3 PlayerVisuals::BeginRhythmPhase()
{
    auto* shock = _shock.Get();
    if (shock) {
        Engine::Transform& place = shock->GetTransform();
        // The shift is added to the current position, so each further call would move the shock
        // again.
        place.SetLocalPosition(place.LocalPosition() + RHYTHM_SHOCK_SHIFT);
    }
    if (auto* trail = _trail.Get()) {
        // A trail on its own object goes with that object; on the runner's object only the
        // component is removed.
        if (&trail->GetGameObject() != &GetGameObject()) Engine::Destroy(trail->GetGameObject());
        else Engine::Destroy(trail);
    }
    // Read after the shift, so the caller gets the shock's new place, or the runner's position
    // when there is no shock.
    return shock ? shock->GetTransform().Position() : GetTransform().Position();
}

void PlayerVisuals::StopFx()
{
    // Pausing freezes particles where they are. Disabling the component then ends Update as well,
    // so the shadow stops following and the gravity check no longer runs.
    for (auto* effect : {_dust.Get(), _shock.Get(), _lastWave.Get(), _lastImpact.Get(), _jump.Get()})
        if (effect) effect->Pause();
    SetEnabled(false);
}

// One visible renderer is enough. With no renderers collected the answer is false, so such a
// character counts as out of view.
bool PlayerVisuals::CharacterIsVisible()
{
    for (auto& renderer : _characterRenderers)
        if (renderer && renderer->IsVisible()) return true;
    return false;
}

void PlayerVisuals::Update()
{
    UpdateShadow();
    IPlayable* core = _core.Get();
    // Lets a dead runner fall until it has left the view and then stops it, so the body does not
    // drop without end.
    if (core && core->IsDead() && !CharacterIsVisible())
        if (auto* movement = core->GetMovement()) movement->TurnOffGravity();
}

void PlayerVisuals::UpdateShadow()
{
    Engine::Transform* shadow = _shadowPlane.Get();
    IPlayable* core = _core.Get();
    PlayerMovement* movement = core ? core->GetMovement() : nullptr;
    if (!shadow || !movement) return;
    bool below = movement->HasHitBelow();
    if (shadow->GetGameObject().ActiveSelf() != below) shadow->GetGameObject().SetActive(below);
    // After a missed probe the hit point and rotation are left over from earlier, so they must not
    // be used.
    if (!below) return;
    glm::vec3 self = GetTransform().Position();
    // Only the height comes from the ground: a runner at (12, 3, 0) above ground at height 1 has
    // its shadow at (12, 1, 0), turned to the slope.
    shadow->SetPosition({self.x, movement->HitBelow().y, self.z});
    shadow->SetRotation(movement->HitRotation());
}

} // namespace ZP::Player

// CreateDust is listed here because CreateDustDelayed invokes it by name; renaming it means
// changing both places.
ZP_DEFINE_COMPONENT(ZP::Player::PlayerVisuals, "PlayerVisuals", ZP_METHOD(ZP::Player::PlayerVisuals, CreateDust))
