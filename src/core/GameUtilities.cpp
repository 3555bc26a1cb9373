/*
 * Gives the rest of the game one set of stateless helpers around a single piece of shared state,
 * the reference to the game master. Starting a stage runs through that object: the index is
 * checked against the catalog first, then the scope, active stage, mariachi and last played stage
 * are recorded on it. The scene helpers build on each other: the strip builder gathers
 * placeholders with the renderer walk and lays its tiles through the common instantiation helper.
 * Colour, font and random index lookups depend only on their arguments and give a fallback for
 * input they can't match.
 */
#include "core/GameUtilities.h"

#include "core/GameData.h"
#include "core/GameMaster.h"
#include "core/SceneTransition.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Transform.h"

#include <glm/gtx/quaternion.hpp>

#include <charconv>

namespace ZP {

namespace {
Engine::Ref<GameMaster> g_gameMaster;
} // namespace

GameMaster& GameUtilities::GetGameMaster()
{
    // The reference stops resolving once the object is gone, so a later call builds a fresh game
    // master instead of returning a dead one.
    if (auto* master = g_gameMaster.Get()) return *master;
    auto* object = Engine::GameObject::Create("Game Master");
    g_gameMaster = object->AddComponent<GameMaster>();
    return *g_gameMaster;
}

bool GameUtilities::HasGameMaster() { return static_cast<bool>(g_gameMaster); }

Gamedata::Mariachi GameUtilities::PlayerMariachi(const GameMaster& master)
{
    // Tito is set before the lookup so that a name matching no enumerator still leaves a playable
    // character.
    Gamedata::Mariachi mariachi = Gamedata::Mariachi::tito;
    if (!Gamedata::EnumFromName(master.PlayerCharacterResource(), mariachi))
        Engine::Log::Info("The saved character \"{}\" is no mariachi; playing tito", master.PlayerCharacterResource());
    return mariachi;
}

bool GameUtilities::PrepareStageStart(GameMaster& master, const Gamedata::GameData& catalog, StageType type, int32_t index)
{
    const Gamedata::StageList& set = type == StageType::master ? catalog.Master : catalog.Stages;
    // The negative test comes before the cast, which would turn -1 into a huge index. An empty
    // catalog slot is refused too, and nothing on the master has changed by this point.
    if (index < 0 || static_cast<size_t>(index) >= set.size() || !set[static_cast<size_t>(index)]) {
        Engine::Log::Info("No stage {} in the {} set of {}; nothing started", index,
                          type == StageType::master ? "master" : "normal", set.size());
        return false;
    }
    const auto& stage = set[static_cast<size_t>(index)];
    master.CreateStageScope(set, type, index);
    master.SetActiveStage(stage).SetActiveMariachi(PlayerMariachi(master));
    master.SetStageResource(stage->Resource, true);
    return true;
}

SceneTransition& GameUtilities::LoadScene()
{
    auto* object = Engine::GameObject::Create("Scene Transition");
    return *object->AddComponent<SceneTransition>();
}

Engine::Color GameUtilities::GetColorFromHex(std::string_view hex)
{
    // Reads two hex digits as a 0 to 1 channel, so "FF9500" gives 1, 149/255 (about 0.58) and 0. A
    // pair that runs past the end of the text, or doesn't start with a hex digit, counts as 0.
    auto byteAt = [&hex](size_t at) -> float {
        unsigned value = 0;
        if (at + 2 > hex.size()) return 0.0f;
        std::from_chars(hex.data() + at, hex.data() + at + 2, value, 16);
        return static_cast<float>(value) / 255.0f;
    };
    const float alpha = hex.size() == 8 ? byteAt(6) : 1.0f;
    return {byteAt(0), byteAt(2), byteAt(4), alpha};
}

FontType GameUtilities::GetFontType(std::string_view fontName)
{
    static constexpr std::pair<std::string_view, FontType> FONTS[] = {
        {"Rowdies-Regular", FontType::native_titles},
        {"Nunito-Bold", FontType::native_regular},
        {"Nunito-ExtraBold", FontType::native_bold},
        {"Nunito-ExtraBoldItalic", FontType::native_bolditalic},
        {"Nunito-BlackItalic", FontType::native_blackitalic},
        {"Nunito-Title", FontType::rich_titles},
        {"Rowdies-Title", FontType::rich_titles_big},
        {"Nunito-Overlay", FontType::rich_overlay},
        {"Nunito-ItalicOverlay", FontType::rich_overlay_special},
        {"Rowdies-Button", FontType::rich_buttons},
    };
    for (const auto& [name, type] : FONTS)
        if (name == fontName) return type;
    // Matching is exact and case-sensitive. The base font "Nunito-Black" has no row of its own and
    // gets its type here, as does any unknown name.
    return FontType::native_black;
}

Engine::GameObject* GameUtilities::InstantiateAsset(Engine::GameObject& asset, Engine::GameObject* parent,
                                                    glm::vec3 position, bool flipped)
{
    auto* copy = Engine::Instantiate(asset, parent ? &parent->GetTransform() : nullptr);
    if (!copy) return nullptr;
    // StartUp runs before the placement below, so a local position set by a receiver is
    // overwritten, and so is its scale when the copy is flipped.
    copy->SendMessage("StartUp", parent);
    if (flipped) copy->GetTransform().SetLocalScale({-1.0f, 1.0f, 1.0f});
    copy->GetTransform().SetLocalPosition(position);
    return copy;
}

std::vector<Engine::Renderer*> GameUtilities::GetAllRenderers(Engine::Transform& target)
{
    std::vector<Engine::Renderer*> found;
    if (auto* own = target.GetGameObject().GetComponent<Engine::Renderer>()) found.push_back(own);
    for (Engine::Transform* child : target.Children()) {
        auto below = GetAllRenderers(*child);
        found.insert(found.end(), below.begin(), below.end());
    }
    return found;
}

void GameUtilities::SetMaterialColor(const std::vector<DynamicMaterial>& materials, Engine::Color color)
{
    for (const auto& entry : materials)
        if (entry.material) entry.material->SetColor(entry.colorId, color);
}

void GameUtilities::CreateInterativeBlocks(Engine::GameObject& source, Engine::GameObject& sideAsset,
                                           Engine::GameObject& midAsset, glm::vec2 colliderMargin)
{
    // 1. One box around every placeholder renderer; the placeholders go.
    const auto renderers = GetAllRenderers(source.GetTransform());
    Engine::Bounds area;
    bool first = true;
    for (auto* renderer : renderers) {
        const Engine::Bounds bounds = renderer->WorldBounds();
        // The first renderer seeds the box; merging into a default box instead could stretch it
        // towards wherever that one lies.
        if (first) area = bounds, first = false;
        else area.Encapsulate(bounds);
        Engine::Runtime::Get().Destroy(&renderer->GetGameObject());
    }
    // 2. Whole units, ties to even; a strip under one unit goes (at the end of the frame).
    const float width = static_cast<float>(Engine::Mathf::RoundToInt(area.Size().x));
    if (width < 1.0f) Engine::Runtime::Get().Destroy(&source);
    // 3. The strip starts at the box's left edge.
    auto& transform = source.GetTransform();
    glm::vec3 position = transform.Position();
    // With placeholders from x = 2.1 to 6.9, the size 4.8 rounds to a width of 5 and the left edge
    // 2.1 rounds to 2. Everything below is measured from this origin in local units.
    position.x = static_cast<float>(Engine::Mathf::RoundToInt(area.Center.x - area.Size().x * 0.5f));
    transform.SetPosition(position);
    // 4. The lethal capsule, shortened by the margin at each end.
    if (auto* capsule = source.GetComponent<Engine::CapsuleCollider>()) {
        // For width 5 and margins 0.5 and 1, the height is 3.5 and the centre 0.5 + 1.75 = 2.25,
        // midway between 0.5 and 4.
        const float height = width - (colliderMargin.x + colliderMargin.y);
        capsule->SetHeight(height);
        capsule->SetCenter({colliderMargin.x + height * 0.5f, 0.0f, 0.0f});
    }
    // 5. End pieces and the w - 1 middle tiles.
    InstantiateAsset(sideAsset, &source, {0.0f, 0.0f, 0.0f}, false);
    InstantiateAsset(sideAsset, &source, {width, 0.0f, 0.0f}, true);
    // Width 5 puts middle tiles at 0.5, 1.5, 2.5 and 3.5, between the end pieces at 0 and 5. Width
    // 1 gets the end pieces alone.
    for (int tile = 0; static_cast<float>(tile) < width - 1.0f; ++tile)
        InstantiateAsset(midAsset, &source, {static_cast<float>(tile) + 0.5f, 0.0f, 0.0f}, false);
}

glm::vec3 GameUtilities::GetGroundedPosition(glm::vec3 rawPosition, uint32_t scenarioLayerMask,
                                             Engine::Transform* rotateTransform)
{
    constexpr float GROUND_SEARCH_DISTANCE = 20.0f;
    Engine::RaycastHit hit;
    if (!Engine::Physics::Raycast(rawPosition, {0.0f, -1.0f, 0.0f}, hit, GROUND_SEARCH_DISTANCE, scenarioLayerMask))
        return rawPosition;
    if (rotateTransform) {
        // The shortest turn from the current up axis to the surface normal needs unit vectors.
        // Multiplying it on the left applies it in world space on top of the existing rotation, so
        // the object tilts without its facing being reset.
        const glm::quat toSurface = glm::rotation(glm::normalize(rotateTransform->Up()), glm::normalize(hit.Normal));
        rotateTransform->SetRotation(toSurface * rotateTransform->Rotation());
    }
    return hit.Point;
}

void GameUtilities::BroadcastAll(std::string_view functionName)
{
    // References rather than raw pointers, because a receiver may destroy a root still waiting in
    // the list; that one then resolves to null and is skipped. Roots created during the broadcast
    // aren't reached.
    std::vector<Engine::Ref<Engine::GameObject>> roots;
    Engine::Runtime::Get().ForEachObject([&roots](Engine::GameObject& object) {
        auto* gameObject = &object;
        if (!gameObject->ParentObject() && gameObject->ActiveInHierarchy() && !gameObject->IsDestroying() &&
            gameObject->SceneId() != Engine::SceneManager::TEMPLATE_SCENE)
            roots.emplace_back(gameObject);
    });
    // Receivers may create or destroy objects; the list was taken first.
    for (auto& root : roots)
        if (auto* object = root.Get()) object->BroadcastMessage(functionName);
}

void GameUtilities::SaveStagesData(std::string_view key) { GetGameMaster().Data().SaveStagesData(key); }

int GameUtilities::RandomIndexOtherThan(int count, int last)
{
    if (count <= 0) return -1;
    if (count == 1) return 0;
    if (last < 0 || last >= count) return Engine::Random::Range(0, count);
    // Draws from one index fewer and shifts picks at or above `last` up by one. With count 4 and
    // last 1, draws 0, 1 and 2 become 0, 2 and 3, so no redraw is needed.
    const int pick = Engine::Random::Range(0, count - 1);
    return pick >= last ? pick + 1 : pick;
}

} // namespace ZP
