/*
 * Swaps the previewed model through two chained loads. LoadCharacter picks the look and requests
 * the model; CharacterArrived replaces the old pieces, poses the new model and calls
 * LoadInstrument, whose arrival fills the holders found on that model. Both loads carry the number
 * in _request, so a newer LoadCharacter makes both outdated. A failed load ends in Ready too,
 * which sets CharacterReady and lets the menu go on.
 */
#include "mainmenu/visuals/CharacterManager.h"

#include "core/CharacterIds.h"
#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "gameplay/player/CharacterAsset.h"
#include "gameplay/player/FaceAnimation.h"
#include "gameplay/player/InstrumentAsset.h"
#include "mainmenu/MenuController.h"
#include "mainmenu/visuals/MenuVisualsController.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"

namespace ZP::Mainmenu {

namespace {

constexpr std::string_view FALLBACK_MARIACHI = "tito";
constexpr std::string_view BASE_SKIN = "base";

void DestroyObject(Engine::Ref<Engine::GameObject>& object)
{
    // An empty reference is skipped, so callers may clear pieces that were not made.
    if (Engine::GameObject* held = object.Get()) Engine::Destroy(held);
    object.Reset();
}

void Place(Engine::GameObject& piece, const glm::vec3& offset, const glm::vec3& rotation)
{
    piece.GetTransform().SetLocalPosition(offset);
    piece.GetTransform().SetLocalEulerAngles(rotation);
}

} // namespace

void CharacterManager::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_face", _face);
}

void CharacterManager::Awake()
{
    // A face set through Reflect wins, then one already on the object; a new one is added as the
    // last resort.
    if (!_face) _face = GetComponent<Player::FaceAnimation>();
    if (!_face) _face = GetGameObject().AddComponent<Player::FaceAnimation>();
}

CharacterManager& CharacterManager::StartUp(MenuController& main)
{
    _main = &main;
    return *this;
}

void CharacterManager::ResolveLook()
{
    GameMaster& master = GameUtilities::GetGameMaster();
    _mariachi = master.PlayerCharacterResource();
    if (!Characters::IsMariachi(_mariachi)) {
        Engine::Log::Info("Menu preview: the saved character \"{}\" is no mariachi; showing {}", _mariachi,
                          FALLBACK_MARIACHI);
        _mariachi = FALLBACK_MARIACHI;
    }
    // Asked for after the fallback, so the skin is that of the mariachi shown and not of the
    // rejected name.
    std::string skin = master.GetSkinResource(false, _mariachi);
    _look = _mariachi + "_" + skin;
    // The skin needs both a known name and an existing model; otherwise tito, for example, is
    // shown as "tito_base". The base look itself is not checked here, but CharacterArrived copes
    // with a null asset.
    if (!Characters::IsSkin(skin) ||
        !Engine::Resources::Exists(std::string(Characters::CHARACTERS_PREFIX) + _look)) {
        Engine::Log::Info("Menu preview: {}'s skin \"{}\" names no model; showing the base skin", _mariachi, skin);
        _look = _mariachi + "_" + std::string(BASE_SKIN);
    }
}

void CharacterManager::ResolveInstrument()
{
    GameMaster& master = GameUtilities::GetGameMaster();
    const std::string saved = master.GetInstrumentResource(false, _mariachi);
    // Depends on _mariachi, so ResolveLook must have run before.
    _instrumentId = Characters::ResolveInstrumentPath(saved, _mariachi);
    if (!Engine::Resources::Exists(std::string(Characters::INSTRUMENTS_PREFIX) + _instrumentId)) {
        Engine::Log::Info("Menu preview: the instrument \"{}\" has no model; {} plays its own", _instrumentId, _mariachi);
        _instrumentId = std::string(Characters::BaseInstrumentOf(_mariachi));
    }
}

bool CharacterManager::Wanted(uint64_t request, const char* what) const
{
    if (request != _request) return false; // a later load replaced it
    const MenuController* main = _main.Get();
    // Without a menu set, the arrival still counts as wanted.
    if (main && main->GoingOut()) {
        Engine::Log::Info("Menu preview: the {} arrived after the menu started to leave; it is not shown", what);
        return false;
    }
    return true;
}

void CharacterManager::LoadCharacter()
{
    CharacterReady = false;
    _characterLoaded = false;
    _instrumentLoaded = false;
    // Raising the number makes the arrivals of earlier loads fail in Wanted. The old model stays
    // in place until the new load arrives.
    const uint64_t request = ++_request;
    ResolveLook();
    // The callback holds a reference and tests it, because the load can finish after this
    // component is gone.
    Engine::Ref<CharacterManager> self(this);
    LoadTemplate(std::string(Characters::CHARACTERS_PREFIX) + _look, [self, request](Engine::GameObject* asset) {
        if (CharacterManager* manager = self.Get()) manager->CharacterArrived(request, asset);
    });
}

void CharacterManager::CharacterArrived(uint64_t request, Engine::GameObject* asset)
{
    if (!Wanted(request, "character")) return;
    // The held pieces go before the character whose holders they hang from. This happens ahead of
    // the null check, so a failed load does not leave the old look on show.
    DestroyObject(_offhand);
    DestroyObject(_instrument);
    DestroyObject(_character);
    _characterAnimator.Reset();
    if (!asset) {
        // Nothing to show is still an answer: the menu must not wait for it.
        Engine::Log::Error("Menu preview: no model \"{}\"; the plaza stands empty", _look);
        Ready();
        return;
    }
    Engine::GameObject* model = Engine::Instantiate(*asset, &GetTransform());
    if (!model) {
        Engine::Log::Error("Menu preview: the model \"{}\" could not be made", _look);
        Ready();
        return;
    }
    model->GetTransform().SetLocalPosition(glm::vec3(0.0f));
    // glm's constructor takes w first, so this is the identity rotation.
    model->GetTransform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    _character = model;
    _characterLoaded = true;
    if (auto* animator = model->GetComponent<Engine::Animator>()) {
        _characterAnimator = animator;
        animator->Play(POSE_STATE, 0, 0.0f);
    }
    if (auto* face = _face.Get()) {
        auto* characterAsset = model->GetComponent<Player::CharacterAsset>();
        // Called even without a CharacterAsset, then with null, instead of leaving the face set up
        // for the previous model.
        face->StartUp(characterAsset ? characterAsset->Face() : nullptr);
    }
    // Started only now because the instrument's holder is part of the model.
    LoadInstrument();
}

void CharacterManager::LoadInstrument()
{
    _instrumentLoaded = false;
    CharacterReady = false;
    // Uses the current number without raising it, as the instrument goes with the character load
    // in progress or already shown.
    const uint64_t request = _request;
    ResolveInstrument();
    Engine::Ref<CharacterManager> self(this);
    LoadTemplate(std::string(Characters::INSTRUMENTS_PREFIX) + _instrumentId, [self, request](Engine::GameObject* asset) {
        if (CharacterManager* manager = self.Get()) manager->InstrumentArrived(request, asset);
    });
}

void CharacterManager::InstrumentArrived(uint64_t request, Engine::GameObject* asset)
{
    if (!Wanted(request, "instrument")) return;
    // Cleared here as well, because LoadInstrument can be called by itself while the character
    // stays.
    DestroyObject(_offhand);
    DestroyObject(_instrument);
    Engine::GameObject* model = _character.Get();
    auto* characterAsset = model ? model->GetComponent<Player::CharacterAsset>() : nullptr;
    Engine::Transform* holder = characterAsset ? characterAsset->InstrumentHolder.Get() : nullptr;
    if (!asset || !holder) {
        Engine::Log::Error("Menu preview: {}; {} stands empty-handed", asset ? "the model has no instrument holder"
                                                                              : "no instrument \"" + _instrumentId + "\"",
                           _look);
        Ready();
        return;
    }
    if (Engine::GameObject* held = Engine::Instantiate(*asset, holder)) {
        Place(*held, characterAsset->InstrumentOffset, characterAsset->InstrumentRotation);
        _instrument = held;
        PlaceOffhand(*held);
    }
    _instrumentLoaded = true;
    Ready();
}

void CharacterManager::PlaceOffhand(Engine::GameObject& instrument)
{
    // The instrument names the second piece and the character says where it goes. If either is
    // lacking, nothing is placed and _offhand stays empty, as InstrumentArrived has just cleared
    // it.
    auto* info = instrument.GetComponent<Player::InstrumentAsset>();
    Engine::GameObject* offhand = info ? info->offHand.Get() : nullptr;
    auto* characterAsset = _character ? _character->GetComponent<Player::CharacterAsset>() : nullptr;
    Engine::Transform* holder = characterAsset ? characterAsset->OffhandHolder.Get() : nullptr;
    if (!offhand || !holder) return;
    if (Engine::GameObject* piece = Engine::Instantiate(*offhand, holder)) {
        Place(*piece, characterAsset->OffhandOffset, characterAsset->OffhandRotation);
        _offhand = piece;
    }
}

void CharacterManager::Ready()
{
    CharacterReady = true;
    IdleFace();
    MenuController* main = _main.Get();
    // Read before the flag is set, so it is false for the first Ready and true afterwards.
    const bool reload = _shownOnce;
    _shownOnce = true;
    if (!main) return;
    // Back in the stage list the menu is already running: starting it again would bring the
    // stage list in a second time.
    if (reload && main->CurrentState == MenuState::play) return;
    // Reached on the first load and on reloads outside the play state; CharacterReady is already
    // true by now.
    main->CheckAssetsReady();
}

void CharacterManager::HappyFace()
{
    if (auto* face = _face.Get()) face->Happy();
}

void CharacterManager::IdleFace()
{
    if (auto* face = _face.Get()) face->Idle();
}

} // namespace ZP::Mainmenu

ZP_DEFINE_COMPONENT(ZP::Mainmenu::CharacterManager, "CharacterManager")
