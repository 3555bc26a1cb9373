// The endless course, in the order a wave is built:
//   Layout: blocks end to end, pickups, the themed terrain, the registered objects
//   The asset swap (obstacles and trampolines in the mode's art), the gate and the points
//   The ambience, parallax and effects
//   Freezing on exit
#include "endless/EndlessVisuals.h"

#include "ambience/AmbienceFx.h"
#include "ambience/NightFxController.h"
#include "ambience/ParallaxController.h"
#include "audio/StageUtilities.h"
#include "core/GameUtilities.h"
#include "core/StageAmbience.h"
#include "core/StageLayers.h"
#include "creator/BlocksTheme.h"
#include "creator/EndlessVisualBuilder.h"
#include "endless/DynablockData.h"
#include "endless/EndlessController.h"
#include "endless/EndlessGateController.h"
#include "endless/EndlessPlayer.h"
#include "endless/EndlessShuffler.h"
#include "endless/EndlessShufflerParams.h"
#include "gameplay/player/Death.h"
#include "gameplay/player/PlayerAnimation.h"
#include "gameplay/player/PlayerInput.h"
#include "gameplay/player/PlayerMovement.h"
#include "gameplay/player/PlayerVisuals.h"
#include "gameplay/stage/FxManager.h"
#include "gameplay/stage/MaterialLibrary.h"
#include "gameplay/stage/PickUp.h"
#include "gameplay/stage/FlagController.h"
#include "gameplay/stage/ProgressPoint.h"
#include "gameplay/stage/StageCamera.h"
#include "gameplay/stage/Trampoline.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Coroutine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

namespace ZP::Endless {

namespace {

// Pickup markers carry this tag too, so the search in RegisterInteractiveObjects can meet used
// markers; its filter drops those that are switched off or being destroyed.
constexpr const char* TAG_PICKUP = "Respawn";
constexpr const char* TAG_GATE = "Serenata";
// A runner this far below the lowest block entry has fallen out of the course.
constexpr float FALL_DEPTH = 9.0f;

// Searches depth first, a parent before its children and siblings in order, and returns the first
// match. An inactive object can't match, but its children are still searched, so a marker that is
// active itself is found even under a switched-off parent.
Engine::GameObject* FirstTagged(Engine::Transform& root, std::string_view tag)
{
    if (root.GetGameObject().CompareTag(tag) && root.GetGameObject().ActiveSelf()) return &root.GetGameObject();
    for (Engine::Transform* child : root.Children())
        if (Engine::GameObject* found = FirstTagged(*child, tag)) return found;
    return nullptr;
}

} // namespace

void EndlessVisuals::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    // The string is the name the field is registered under, and here and for the gate it differs
    // from the member's name. Renaming a member should leave its string alone.
    r.Field("pickupPrefab", _pickupTemplate);
    r.Field("gatePrefab", _gateTemplate);
    r.Field("_themes", _themes);
    r.Field("_ambience", _ambience);
    r.Field("_materialLibrary", _materialLibrary);
    r.Field("_thorns", _thorns);
    r.Field("_thornsSide", _thornsSide);
    r.Field("_nopal", _nopal);
    r.Field("_cactus", _cactus);
    r.Field("_trampolineAir", _trampolineAir);
    r.Field("_trampolineAlpha", _trampolineAlpha);
}

// Has to run before BuildWave, which does nothing without the controller. A material library that
// was not assigned is taken from this same object.
EndlessVisuals& EndlessVisuals::StartUp(EndlessController& main)
{
    _main = main;
    _totalAmbience = 5;
    if (!_materialLibrary) _materialLibrary = GetComponent<Stage::MaterialLibrary>();
    return *this;
}

// Layout ---------------------------------------------------------------------------------------

void EndlessVisuals::BuildWave(const std::vector<Dynablocks::DynablockData>& blocks,
                               const Dynablocks::EndlessShufflerParams& params)
{
    EndlessController* main = _main.Get();
    if (!main) return;
    // The old wave is removed at once, not at the end of the frame, because the tag search in
    // RegisterInteractiveObjects covers the whole scene and not just the new root.
    if (Engine::Transform* previous = _currentWaveVisuals.Get()) Engine::Runtime::Get().DestroyImmediate(&previous->GetGameObject());
    InteractiveObjects.clear();
    StartPoint = nullptr;
    FinishPoint = nullptr;
    _currentGate = nullptr;

    Engine::GameObject* root = Engine::GameObject::Create(fmt::format("Wave_{}", main->Wave));
    // Stored before any block is placed, so that a wave given up halfway is still found and
    // destroyed by the next BuildWave.
    _currentWaveVisuals = &root->GetTransform();
    // Where the next block's entry has to be. Each block is shifted by cursor minus its Start,
    // then the cursor advances by End minus Start. A first block with Start (1, 0) and End (11, 2)
    // shifts by (-1, 0) and leaves the cursor at (10, 2); a second with Start (0, 1) then shifts
    // by (10, 1), so its entry meets that exit.
    glm::vec2 cursor{0.0f};
    float lowest = std::numeric_limits<float>::max();
    for (const Dynablocks::DynablockData& block : blocks) {
        Engine::GameObject* source = block.BlockObject.Get();
        if (!source) {
            main->WaveCannotBeBuilt(fmt::format("the wave's block \"{}\" has no template", block.BlockId));
            return;
        }
        Engine::GameObject* instance = Engine::Instantiate(*source, &root->GetTransform());
        const glm::vec3 p = instance->GetTransform().Position();
        instance->GetTransform().SetPosition({p.x + cursor.x - block.Start.x, p.y + cursor.y - block.Start.y, 0.0f});
        instance->GetTransform().SetEulerAngles(glm::vec3(0.0f));
        lowest = std::min(lowest, cursor.y);
        cursor += glm::vec2(block.End.x - block.Start.x, block.End.y - block.Start.y);
        // Taken again after the cursor has moved, so the exit of the last block counts as well.
        // With a lowest entry or exit at -3, FallLimitY becomes -12.
        lowest = std::min(lowest, cursor.y);
    }
    // Must stay ahead of the fall limit: with no blocks, lowest is still the largest float and the
    // limit would be meaningless.
    if (blocks.empty()) {
        main->WaveCannotBeBuilt("the wave has no blocks");
        return;
    }
    // Comes before the registration, so that the new pickups exist and the markers they replace
    // are already switched off when the tags are searched.
    if (Engine::GameObject* pickup = _pickupTemplate.Get()) Dynablocks::SpawnPickUps(*root, main->Wave, params, *pickup);
    RenderBlocks();
    // A gap without its own fall trigger must still end the run.
    FallLimitY = lowest - FALL_DEPTH;
    RegisterInteractiveObjects();
    // Once the build's destructions have happened.
    StartCoroutine([](EndlessVisuals* self) -> Engine::Coroutine {
        co_await Engine::EndOfFrame{};
        // BuildWave has returned by now, so after a good build the controller is told the visuals
        // are ready before the art is swapped. The swap also runs when the checks at the end of
        // BuildWave give the wave up.
        self->SwapAssets();
    }(this));
    CreateEndlessGate();
    InitiateScenarioElements(root->GetTransform());
    SetAmbience();
    // The three references were cleared at the top, so one that is set here belongs to this wave.
    // Ready is reported when all three are found; otherwise the controller gets the first missing
    // one as the reason.
    if (!StartPoint || !FinishPoint || !_currentGate) {
        main->WaveCannotBeBuilt(!StartPoint    ? "the wave has no start point"
                                : !FinishPoint ? "the wave has no finish point"
                                               : "the wave's ending has no \"Serenata\" marker for the gate");
        return;
    }
    main->SetVisualsReady();
}

// Having no usable theme does not fail the wave: the method returns early and BuildWave carries on
// with the plain terrain. The error is logged once per component, not once per wave.
void EndlessVisuals::RenderBlocks()
{
    Engine::Transform* root = _currentWaveVisuals.Get();
    EndlessController* main = _main.Get();
    if (!root || !main) return;
    const int pick = GameUtilities::RandomIndexOtherThan(static_cast<int>(_themes.size()), _lastTheme);
    Engine::GameObject* themeObject = pick >= 0 ? _themes[static_cast<size_t>(pick)].Get() : nullptr;
    const Creator::BlocksTheme* theme = themeObject ? themeObject->GetComponent<Creator::BlocksTheme>() : nullptr;
    if (!theme) {
        if (!_noThemeLogged) Engine::Log::Error("EndlessVisuals: no block theme; the terrain keeps its plain boxes");
        _noThemeLogged = true;
        return;
    }
    // Remembered after the theme has proved usable, so an empty slot or an object without
    // BlocksTheme does not replace the last theme really shown.
    _lastTheme = pick;
    Dynablocks::EndlessVisualBuilder(root->GetGameObject(), *theme, main->Wave);
}

void EndlessVisuals::RegisterInteractiveObjects()
{
    InteractiveObjects.clear();
    for (const char* tag : {TAG_PICKUP, Stage::TAG_INTERACTIVE})
        for (Engine::GameObject* object : Engine::GameObject::FindGameObjectsWithTag(tag))
            if (object->ActiveInHierarchy() && !object->IsDestroying()) InteractiveObjects.emplace_back(object);
}

// The swap, the gate and the points ------------------------------------------------------------

void EndlessVisuals::SwapAssets()
{
    // A frame's end lies between registration and this loop, so an entry may have lost its object
    // and is skipped. Death is tested before Trampoline, and an object with both is treated as a
    // hazard.
    for (auto& entry : InteractiveObjects) {
        Engine::GameObject* object = entry.Get();
        if (!object || object->IsDestroying()) continue;
        if (Player::Death* death = object->GetComponent<Player::Death>()) {
            switch (death->GetDeathType()) {
            // A fall trigger keeps what it has; the other two kinds get new art.
            case DeathType::Fall: break;
            case DeathType::Trigger: SwapThorns(*object); break;
            case DeathType::Collision: SwapCactus(*object); break;
            }
            continue;
        }
        Stage::Trampoline* trampoline = object->GetComponent<Stage::Trampoline>();
        if (!trampoline) continue;
        if (trampoline->IsMidAir()) {
            Engine::GameObject* replacement = _trampolineAir.Get();
            if (!replacement) continue;
            Engine::GameObject* copy = Engine::Instantiate(*replacement, object->GetTransform().Parent());
            copy->GetTransform().SetPosition(object->GetTransform().Position());
            Engine::Destroy(*object);
            // The list must follow the replacement, or FreezeVisuals would find a destroyed object
            // here and leave the new trampoline animating. Only the position is carried over;
            // scale and rotation come from the new template.
            entry = copy;
            continue;
        }
        const std::shared_ptr<Engine::Material> lights =
            _trampolineAlpha.empty() ? nullptr : Engine::Materials::Find(_trampolineAlpha);
        // The loop walks its own list, so destroying a child cannot upset the iteration. Lights
        // are looked for exactly two levels down, by name; if the material is not found they keep
        // their own, while the "Mesh" child is removed either way.
        const std::vector<Engine::Transform*> children = object->GetTransform().Children();
        for (Engine::Transform* child : children) {
            for (Engine::Transform* grandchild : child->Children())
                if (lights && (grandchild->GetGameObject().Name() == "mid_light" || grandchild->GetGameObject().Name() == "side_light"))
                    if (auto* renderer = grandchild->GetGameObject().GetComponent<Engine::Renderer>())
                        renderer->SetSharedMaterial(lights);
            if (child->GetGameObject().Name() == "Mesh") Engine::Destroy(child->GetGameObject());
        }
    }
}

// Works in two passes: it notes each old piece's local position and scale while destroying it,
// then creates the new pieces from the notes. Both templates are required before anything is
// touched, so a missing one leaves the strip as it was.
void EndlessVisuals::SwapThorns(Engine::GameObject& strip)
{
    Engine::GameObject* middle = _thorns.Get();
    Engine::GameObject* side = _thornsSide.Get();
    if (!middle || !side) return;
    std::vector<ThornBlock> pieces;
    const std::vector<Engine::Transform*> children = strip.GetTransform().Children();
    for (Engine::Transform* child : children) {
        const std::string& name = child->GetGameObject().Name();
        // The match is exact, including the "(Clone)" suffix of an instantiated object. Any other
        // name except "Mesh" counts as a middle piece, and "Mesh" itself gets no successor.
        if (name != "Mesh")
            pieces.push_back({child->LocalPosition(), child->LocalScale(), name == "block_thorns_side(Clone)"});
        Engine::Destroy(child->GetGameObject());
    }
    for (const ThornBlock& piece : pieces) {
        Engine::GameObject* copy = Engine::Instantiate(piece.isSide ? *side : *middle, &strip.GetTransform());
        copy->GetTransform().SetLocalPosition(piece.position);
        copy->GetTransform().SetLocalScale(piece.scale);
    }
}

// The placeholder's first child decides the kind: "nopal" gets the nopal template, any other name
// a random cactus. Child order therefore matters. The new art is added beside that child, which is
// then destroyed, while the placeholder and its Death component stay.
void EndlessVisuals::SwapCactus(Engine::GameObject& placeholder)
{
    Engine::Transform& transform = placeholder.GetTransform();
    if (transform.ChildCount() == 0) return;
    Engine::GameObject& first = transform.GetChild(0)->GetGameObject();
    if (first.Name() == "nopal") {
        if (Engine::GameObject* nopal = _nopal.Get()) Engine::Instantiate(*nopal, &transform);
    } else if (_cactus.size() > 1) {
        const auto pick = static_cast<size_t>(Engine::Random::Range(0, static_cast<int32_t>(_cactus.size())));
        if (Engine::GameObject* cactus = _cactus[pick].Get()) Engine::Instantiate(*cactus, &transform);
    }
    Engine::Destroy(first);
}

// The gate becomes a child of the wave root, so it disappears with the wave. It takes only the
// marker's position, and the marker itself is left in place.
void EndlessVisuals::CreateEndlessGate()
{
    Engine::Transform* root = _currentWaveVisuals.Get();
    Engine::GameObject* gateTemplate = _gateTemplate.Get();
    if (!root || !gateTemplate) return;
    Engine::GameObject* marker = FirstTagged(*root, TAG_GATE);
    if (!marker) return;
    Engine::GameObject* gate = Engine::Instantiate(*gateTemplate, root);
    gate->GetTransform().SetPosition(marker->GetTransform().Position());
    // Null when the template has no EndlessGateController, and BuildWave then gives the wave up.
    _currentGate = gate->GetComponent<EndlessGateController>();
}

// Looks at direct children only, so a start or finish tag deeper inside a block is not seen. If
// several children share a tag, the last one wins.
void EndlessVisuals::InitiateScenarioElements(Engine::Transform& wrapper)
{
    for (Engine::Transform* child : wrapper.Children()) {
        Engine::GameObject& object = child->GetGameObject();
        if (object.IsDestroying()) continue;
        if (object.CompareTag(Stage::TAG_START)) StartPoint = child;
        else if (object.CompareTag(Stage::TAG_FINISH)) FinishPoint = child;
    }
}

// A separate step from BuildWave because the finish needs the player's transform. It has to be
// called after the build, which sets FinishPoint, and again for each new wave.
void EndlessVisuals::StartUpFinishPoint()
{
    EndlessController* main = _main.Get();
    Engine::Transform* finish = FinishPoint.Get();
    if (!main || !finish) return;
    if (auto* point = finish->GetComponent<Stage::ProgressPointFinish>()) point->StartUp(*main, main->GetPlayerTransform());
}

void EndlessVisuals::PlayEndlessGateConfetti(glm::vec3 position)
{
    // Only the height is passed on; the gate gets no x or z.
    if (EndlessGateController* gate = _currentGate.Get()) gate->PlayConfetti(position.y);
}

// The ambience ----------------------------------------------------------------------------------

void EndlessVisuals::SetAmbience()
{
    // Also removes the last wave's parallax and effects, since CreateParallaxAndFX puts them under
    // this root.
    if (Engine::Transform* previous = _currentWaveAmbience.Get()) Engine::Runtime::Get().DestroyImmediate(&previous->GetGameObject());
    Engine::GameObject* root = Engine::GameObject::Create("Ambience");
    _currentWaveAmbience = &root->GetTransform();
    _currentAmbience = nullptr;
    // From the ambiences there are, at most the first five, never the last wave's twice running.
    const int count = std::min(_totalAmbience, static_cast<int>(_ambience.size()));
    const int pick = GameUtilities::RandomIndexOtherThan(count, _lastAmbience);
    // Leaves _currentAmbience null, which makes CreateParallaxAndFX do nothing for this wave;
    // _lastAmbience keeps its earlier value.
    if (pick < 0 || !_ambience[static_cast<size_t>(pick)]) return;
    _lastAmbience = pick;
    _currentAmbience = _ambience[static_cast<size_t>(pick)];
    std::vector<DynamicMaterial> materials;
    if (Stage::MaterialLibrary* library = _materialLibrary.Get()) materials = library->Materials();
    Audio::StageUtilities::AmbienceStartUp(materials, *_currentAmbience, root ? &root->GetTransform() : nullptr);
}

// Needs SetAmbience to have run for this wave, as it reads the ambience and the root chosen there.
void EndlessVisuals::CreateParallaxAndFX()
{
    EndlessController* main = _main.Get();
    Stage::StageAmbience* ambience = _currentAmbience.Get();
    Engine::Transform* root = _currentWaveAmbience.Get();
    if (!main || !ambience || !root) return;
    Engine::GameObject* holder = Engine::GameObject::Create("Parallax");
    auto* parallax = holder->AddComponent<Ambience::ParallaxController>();
    Engine::Transform& layers = parallax->StartUp(ambience->foreGround.Get(), ambience->backGround.Get(), *main);
    // The layers come back as an object of their own, so both they and the holder are moved under
    // the ambience root; one left outside would outlive the wave.
    layers.SetParent(root, true);
    holder->GetTransform().SetParent(root, true);
    if (Engine::GameObject* fxTemplate = ambience->fxManager.Get()) {
        Engine::GameObject* fx = Engine::Instantiate(*fxTemplate, root);
        // Effects that carry a NightFxController are left without this start-up call.
        if (!fx->GetComponent<Ambience::NightFxController>())
            if (auto* ambienceFx = fx->GetComponent<Ambience::AmbienceFx>()) ambienceFx->StartUp(*main, root);
    }
}

// Freezing ---------------------------------------------------------------------------------------

void EndlessVisuals::FreezeVisuals()
{
    EndlessController* main = _main.Get();
    if (!main) return;
    if (EndlessPlayer* player = main->GetPlayerCore()) {
        if (Player::PlayerInput* input = player->Input()) input->SetEnabled(false);
        if (Player::PlayerVisuals* visuals = player->Visuals()) visuals->StopFx();
        if (Player::PlayerAnimation* animation = player->Animation()) {
            animation->StopAnimator();
            if (animation->Enabled()) player->TurnOffMovement();
        }
        player->TurnOffMovement();
    }
    if (Stage::FxManager* fx = main->GetFx()) fx->StopAnimation();
    if (Ambience::ParallaxController* parallax = main->GetParallax()) parallax->SetEnabled(false);
    if (Stage::CameraMovement* camera = main->GetCameraMovement()) camera->SetEnabled(false);
    for (auto& entry : InteractiveObjects) {
        Engine::GameObject* object = entry.Get();
        // Registered objects can disappear during the run, which leaves an empty entry behind.
        if (!object) continue;
        if (Stage::PickUp* pickUp = object->GetComponent<Stage::PickUp>()) pickUp->SetEnabled(false);
        else if (Stage::Trampoline* trampoline = object->GetComponent<Stage::Trampoline>()) trampoline->StopAnimation();
    }
}

} // namespace ZP::Endless

ZP_DEFINE_COMPONENT(ZP::Endless::EndlessVisuals, "EndlessVisuals")
