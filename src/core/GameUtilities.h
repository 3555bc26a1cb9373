#pragma once
// Shared static helpers: the game master, colours and fonts, renderer walks, template
// instantiation, and the save-store helpers (defined in datastorage/StoreValues.cpp).
#include "core/Enums.h"
#include "platform/core/Color.h"
#include "platform/scene/GameObject.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class Renderer;
class Material;
} // namespace Engine

namespace ZP {

// A material and the name of its colour property, for SetMaterialColor.
struct DynamicMaterial {
    std::shared_ptr<Engine::Material> material;
    std::string colorId;
};

class GameMaster;
class SceneTransition;
namespace Gamedata {
struct GameData;
enum class Mariachi : int32_t;
} // namespace Gamedata

class GameUtilities {
public:
    // The single game master, created on the first call on an object named "Game Master".
    static GameMaster& GetGameMaster();
    // True once GetGameMaster has created it (and it still exists).
    static bool HasGameMaster();

    // A new empty object carrying a SceneTransition (only GameMaster::LoadScene uses it).
    static SceneTransition& LoadScene();

    // "RRGGBB" or "RRGGBBAA"; alpha 255 unless the text is exactly 8 characters long.
    static Engine::Color GetColorFromHex(std::string_view hex);
    static FontType GetFontType(std::string_view fontName);

    // Clones `asset` under `parent`, sends it "StartUp" with the parent as argument (no
    // receiver required), mirrors it on x when `flipped`, and places it at local `position`.
    static Engine::GameObject* InstantiateAsset(Engine::GameObject& asset, Engine::GameObject* parent,
                                                glm::vec3 position, bool flipped);
    // The renderer of `target` itself, then those of its descendants, depth first in child order.
    static std::vector<Engine::Renderer*> GetAllRenderers(Engine::Transform& target);
    // A random index of `count` other than `last` in one draw (any index when `last` is not one
    // of them; the only one when there is one); -1 when there are none.
    static int RandomIndexOtherThan(int count, int last);
    static void SetMaterialColor(const std::vector<DynamicMaterial>& materials, Engine::Color color);
    // Replaces the placeholder meshes under `source` with a strip of whole-unit tiles (side
    // pieces at both ends, the far one mirrored, middle pieces between) and fits its capsule
    // collider to the strip less the margins at each end.
    static void CreateInterativeBlocks(Engine::GameObject& source, Engine::GameObject& sideAsset,
                                       Engine::GameObject& midAsset, glm::vec2 colliderMargin);
    // The terrain point straight below `rawPosition` within 20 units (turning `rotateTransform`
    // to the surface when given), or `rawPosition` when nothing is there.
    static glm::vec3 GetGroundedPosition(glm::vec3 rawPosition, uint32_t scenarioLayerMask,
                                         Engine::Transform* rotateTransform = nullptr);

    // Sends `functionName` to every active root object and its children.
    static void BroadcastAll(std::string_view functionName);

    // Save-store helpers. Values are enciphered with GlobalVariables::CRYPTO_KEY.
    static std::string SaveStoreValue(const std::string& key, const std::string& rawData);
    static std::vector<std::string> LoadStoreValue(const std::string& key, bool useJson);
    static std::vector<std::string> ParseStoreString(const std::string& key, const std::string& value);
    static void RemoveOldStoreValue(const std::string& key);
    // Writes the normal ("sa") or master ("sb") stage record from the catalog entries.
    static void SaveStagesData(std::string_view key);

    // What `last_played` holds after the two endless modes.
    static constexpr std::string_view SERENATA_RESOURCE = "serenata";
    static constexpr std::string_view ENDLESS_RESOURCE = "endless";
    // The player's mariachi, from the saved character; tito (with a log line) when it names none.
    static Gamedata::Mariachi PlayerMariachi(const GameMaster& master);
    // Everything stage selection records before the stage scene loads: the scope of the set,
    // the active stage and mariachi, and `last_played` saved. The menu and the command line
    // both start stages through it. False (and a log line) for an index outside the set.
    static bool PrepareStageStart(GameMaster& master, const Gamedata::GameData& catalog, StageType type, int32_t index);
};

} // namespace ZP
