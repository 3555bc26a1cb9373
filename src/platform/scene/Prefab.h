#pragma once
// Templates: JSON prefabs, the resources folder and Instantiate.
//
// A prefab is one object node:
//   {"name": "Coin", "tag": "PickUp", "layer": 9, "active": true, "id": "coin",
//    "position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//    "components": [{"type": "PickUp", "id": "pickup", "enabled": true, "value": 5,
//                    "target": {"ref": "coin"}, "effect": {"resource": "Fx/gain_coins"}}],
//    "children": [ ...nodes..., {"prefab": "Props/hay", "name": "Hay", "position": [2, 0, 0]}]}
// Ids are local to the document. {"ref": id} names an object or component of the same
// document (an object id stands for its first component of the field's type); {"resource":
// path} names a template. A nested {"prefab": path} node copies that template and then applies
// the node's name, tag, layer, active flag and transform.
//
// Every object of a tree exists, with every field set, before the first Awake runs.
#include "platform/scene/Reflect.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class GameObject;
class Transform;

namespace Prefab {

// Builds the tree under `parent` (or at the root of the active scene). A node that is not an
// object gives null; bad parts are logged with `origin` and left out.
GameObject* Build(const Json& document, std::string_view origin, Transform* parent = nullptr);
// Reads and builds a prefab file; null (and a log line) when it cannot be read or parsed.
GameObject* BuildFile(const std::filesystem::path& file, Transform* parent = nullptr);

// The tree as a prefab document with references inside it as local ids. References to
// objects outside the tree are written as {"ext": n}, meaningful only to the same `externals`.
Json Serialize(const GameObject& root, std::vector<Ref<Object>>* externals = nullptr);

} // namespace Prefab

// Templates by path ("Stages/stage_01", "Characters/tito_base"): the JSON files under
// content/resources, or a registered C++ builder for procedural ones. A template is built once
// and kept, inactive and outside every scene, for the life of the process.
namespace Resources {

using Builder = std::function<void(GameObject& root)>;

// Default: Paths::ContentDir()/"resources".
void SetRoot(std::filesystem::path root);
// A procedural template: `build` fills an empty root object named after the path's last part.
void RegisterBuilder(std::string path, Builder build);

// True when a template of that exact path exists (file or builder); no file is opened for
// anything else, so a path cannot leave the resources folder.
bool Exists(std::string_view path);
// The template's root, or null (and a log line) when there is none.
GameObject* Load(std::string_view path);
// The file templates directly inside `folder` ("Stages" gives "Stages/stage_01", ...), in order.
std::vector<std::string> FilesIn(std::string_view folder);
// A file template's document as written, without building it; empty (and a log line) when
// there is no such file or it cannot be parsed.
std::optional<Json> ReadDocument(std::string_view path);
// A live copy of the template, as Instantiate(*Load(path)) gives. A file template not built yet
// is built straight into the scene and not kept: a level is copied once per stage, and building
// the template first and then copying it did the work three times over.
GameObject* Instantiate(std::string_view path, Transform* parent = nullptr);
// The first component T on the template's root.
template <class T>
T* Load(std::string_view path)
{
    GameObject* root = Load(path);
    return root ? root->GetComponent<T>() : nullptr;
}

// Forgets built templates and the file index (tests; the runtime's reset destroys the objects).
void UnloadAll();
// Between scenes: drops the file index so it is read afresh. Built templates stay, since live
// components may hold references to them and they are cheap to keep.
void UnloadUnusedAssets();

} // namespace Resources

// A copy of a live object or template with all its children and components. References inside
// the copy point into the copy; references to other objects stay as they were.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent = nullptr);
// Copies the component's object and returns the copy's matching component.
template <class T>
    requires std::is_base_of_v<Component, T>
T* Instantiate(const T& original, Transform* parent = nullptr)
{
    const GameObject& object = original.GetGameObject();
    GameObject* copy = Instantiate(object, parent);
    if (!copy) return nullptr;
    auto originals = object.GetComponents<T>();
    auto copies = copy->GetComponents<T>();
    for (size_t i = 0; i < originals.size() && i < copies.size(); ++i)
        if (originals[i] == &original) return copies[i];
    return copy->GetComponent<T>();
}

} // namespace Engine
