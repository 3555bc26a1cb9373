/*
 * Turns JSON documents into trees of game objects and live trees back into JSON, and keeps the
 * loaded templates. Copying uses both halves: a tree is serialized with local ids and a new one is
 * built from that document, so component state that Reflect does not list is not carried over.
 * References to objects outside the tree become numbers into a list of externals, which the
 * builder must be given along with the document. Resources::Load looks among the loaded templates,
 * then the registered builders, then the files, and parks the result under an inactive holder.
 */
#include "platform/scene/Prefab.h"

#include "platform/core/Log.h"
#include "platform/core/FileIndex.h"
#include "platform/core/Paths.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneManager.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace Engine {
namespace {

// Keys of an object node that are not component fields.
const std::set<std::string, std::less<>> NODE_KEYS = {"name", "tag", "layer", "active", "id", "position",
                                                      "rotation", "scale", "components", "children", "prefab"};

// The number 5 and the string "5" give the same key, so a document may write an id either way.
std::string IdKey(const Json& id) { return id.is_string() ? id.get<std::string>() : id.dump(); }

// Resolves the ids of one document, and {"ext": n} for the cloner.
class BuildContext final : public ReferenceContext {
public:
    // `externals` is borrowed, not owned, and may be null; it is the list that {"ext": n} indexes
    // and must live as long as this context is used.
    BuildContext(std::string origin, const std::vector<Ref<Object>>* externals)
        : _origin(std::move(origin)), _externals(externals)
    {
    }

    void AddId(const Json& id, Object& target, std::string_view where)
    {
        if (!id.is_string() && !id.is_number_integer()) {
            Log::Error("{}: {}: field 'id' must be a string or an integer", _origin, where);
            return;
        }
        if (!_ids.emplace(IdKey(id), Ref<Object>(&target)).second)
            Log::Error("{}: {}: id {} is used twice; references get the first", _origin, where, id.dump());
    }

    // Each failure sets `error` and yields null through the comma operator, leaving the report to
    // the caller. The forms are tried in the order ref, ext, resource.
    Object* Resolve(const Json& value, std::string& error) override
    {
        if (!value.is_object()) return error = "expected {\"ref\": id} or {\"resource\": path}", nullptr;
        if (auto ref = value.find("ref"); ref != value.end()) {
            auto found = _ids.find(IdKey(*ref));
            if (found == _ids.end() || !found->second) return error = "no object or component has id " + ref->dump(), nullptr;
            return found->second.Get();
        }
        if (auto ext = value.find("ext"); ext != value.end() && _externals) {
            // The unsigned test refuses a negative number before get<size_t> could wrap it to a
            // huge index. With two externals, 0 and 1 are accepted and 2 is refused.
            if (!ext->is_number_unsigned() || ext->get<size_t>() >= _externals->size()) return error = "bad external reference", nullptr;
            Object* target = (*_externals)[ext->get<size_t>()].Get();
            if (!target) return error = "the referenced object no longer exists", nullptr;
            return target;
        }
        if (auto resource = value.find("resource"); resource != value.end()) {
            if (!resource->is_string()) return error = "a resource path must be a string", nullptr;
            GameObject* root = Resources::Load(resource->get<std::string>());
            if (!root) return error = "no resource \"" + resource->get<std::string>() + "\"", nullptr;
            return root;
        }
        return error = "expected {\"ref\": id} or {\"resource\": path}", nullptr;
    }

    Json Describe(const Object*) override { return nullptr; }

private:
    std::string _origin;
    const std::vector<Ref<Object>>* _externals;
    std::map<std::string, Ref<Object>> _ids;
};

// Fields points into the document being built, which must stay in place and unchanged until
// ApplyFields has run.
struct PendingFields {
    Ref<Component> Target;
    const Json* Fields;
    std::string Where;
};

// Builds one document, with ids scoped to it. A nested prefab gets a builder of its own, so its
// ids cannot clash with those of the outer document; of the nested template's objects, the outer
// document can name just the root, by giving the node an id.
class TreeBuilder {
public:
    TreeBuilder(std::string origin, const std::vector<Ref<Object>>* externals)
        : _origin(std::move(origin)), _context(_origin, externals)
    {
    }

    // Works in two passes so that a reference may point forward: the first creates objects and
    // components and collects their ids, the second fills in the component fields. If the first
    // child's component holds {"ref": "door"} and "door" is the id of the second child, that id is
    // known by the time the field is read. BeginConstruction and EndConstruction bracket both
    // passes.
    GameObject* Build(const Json& node, Transform* parent)
    {
        Runtime::Get().BeginConstruction();
        GameObject* root = CreateNode(node, parent, node.value("name", std::string("GameObject")));
        for (auto& pending : _fields) ApplyFields(pending);
        Runtime::Get().EndConstruction(root);
        return root;
    }

private:
    struct TemplateCopy {
        Json Document;
        std::vector<Ref<Object>> Externals;
    };
    std::map<const GameObject*, TemplateCopy> _templates;

    // Returns null when the node itself is unusable, which costs that branch alone: the loop over
    // children ignores the result and goes on. `where` is the path of names used in log messages,
    // such as "Hall/Lamp/child 2".
    GameObject* CreateNode(const Json& node, Transform* parent, const std::string& where)
    {
        if (!node.is_object()) {
            Log::Error("{}: {}: an object must be a JSON object; left out", _origin, where);
            return nullptr;
        }
        GameObject* object = nullptr;
        if (auto nested = node.find("prefab"); nested != node.end()) {
            if (!nested->is_string()) {
                Log::Error("{}: {}: field 'prefab' must be a path; left out", _origin, where);
                return nullptr;
            }
            GameObject* source = Resources::Load(nested->get<std::string>());
            if (!source) {
                Log::Error("{}: {}: prefab \"{}\" does not exist; left out", _origin, where, nested->get<std::string>());
                return nullptr;
            }
            // A template used many times in one tree (notes, props) is written out once; nothing
            // changes a template while a tree is being built.
            auto [copy, added] = _templates.try_emplace(source);
            if (added) copy->second.Document = Prefab::Serialize(*source, &copy->second.Externals);
            object = TreeBuilder(source->Name(), &copy->second.Externals).Build(copy->second.Document, parent);
            if (!object) return nullptr;
        } else {
            object = Runtime::Get().CreateObject("GameObject", parent);
        }
        // Runs on a nested prefab too, so the node's own fields go on top of the template's, and
        // its components and children are added to those the template brought.
        ApplyObjectFields(*object, node, where);

        if (auto components = node.find("components"); components != node.end()) {
            if (!components->is_array()) Log::Error("{}: {}: field 'components' must be a list", _origin, where);
            else
                for (size_t i = 0; i < components->size(); ++i) AddComponent(*object, (*components)[i], where);
        }
        if (auto children = node.find("children"); children != node.end()) {
            if (!children->is_array()) {
                Log::Error("{}: {}: field 'children' must be a list", _origin, where);
            } else {
                for (size_t i = 0; i < children->size(); ++i) {
                    const Json& child = (*children)[i];
                    std::string name = child.is_object() && child.contains("name") && child["name"].is_string()
                                           ? child["name"].get<std::string>()
                                           : "child " + std::to_string(i);
                    CreateNode(child, &object->GetTransform(), where + "/" + name);
                }
            }
        }
        return object;
    }

    void ApplyObjectFields(GameObject& object, const Json& node, const std::string& where)
    {
        // Only the object's own fields: a copy of the whole node would copy its subtree, at
        // every level of the tree.
        Json fields = Json::object();
        for (auto& [key, value] : node.items())
            if (key != "components" && key != "children") fields[key] = value;
        Reflector reflector(Reflector::Mode::Read, fields, &_context, _origin + ": " + where);
        std::string name = object.Name();
        std::string tag = object.Tag();
        int layer = object.Layer();
        bool active = object.ActiveSelf();
        reflector.Field("name", name);
        reflector.Field("tag", tag);
        reflector.Field("layer", layer);
        reflector.Field("active", active);
        // A layer of 32 is reported, and the object keeps the layer it had.
        if (layer < 0 || layer > 31) {
            reflector.Fail("layer", "must be 0 to 31");
            layer = object.Layer();
        }
        object.SetName(name);
        object.SetTag(tag);
        object.SetLayer(layer);
        object.SetActive(active);
        object.GetTransform().Reflect(reflector);
        if (auto id = node.find("id"); id != node.end()) _context.AddId(*id, object, where);
        for (auto& [key, value] : node.items())
            if (!NODE_KEYS.contains(key)) Log::Error("{}: {}: unknown field '{}'; ignored", _origin, where, key);
    }

    void AddComponent(GameObject& object, const Json& entry, const std::string& where)
    {
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
            Log::Error("{}: {}: a component needs a \"type\"; left out", _origin, where);
            return;
        }
        std::string typeName = entry["type"].get<std::string>();
        std::string at = where + " " + typeName;
        // The object already has its transform, and ApplyObjectFields has read its fields from the
        // node.
        if (typeName == "Transform") {
            Log::Error("{}: {}: transform fields belong on the object; left out", _origin, at);
            return;
        }
        const TypeInfo* type = ComponentRegistry::Find(typeName);
        if (!type || !type->CanCreate()) {
            Log::Error("{}: {}: field 'type': no component type \"{}\"; left out", _origin, where, typeName);
            return;
        }
        Component* component = object.AddComponent(type->Create());
        if (auto id = entry.find("id"); id != entry.end()) _context.AddId(*id, *component, at);
        // Queued instead of applied, because the ids of later nodes are still unknown. The weak
        // Ref covers a component that is gone before its turn comes.
        _fields.push_back({Ref<Component>(component), &entry, at});
    }

    void ApplyFields(PendingFields& pending)
    {
        Component* component = pending.Target.Get();
        if (!component) return;
        Json fields = *pending.Fields;
        Reflector reflector(Reflector::Mode::Read, fields, &_context, _origin + ": " + pending.Where);
        component->Reflect(reflector);
        // The keys that the component's Reflect asked for are the valid ones, so a misspelt field
        // is reported here instead of being silently lost.
        const auto& known = reflector.Visited();
        for (auto& [key, value] : fields.items())
            if (key != "type" && key != "id" && std::find(known.begin(), known.end(), key) == known.end())
                Log::Error("{}: {}: unknown field '{}'; ignored", _origin, pending.Where, key);
    }

    // Declared before _context, since the constructor passes this member on and members are
    // initialised in declaration order.
    std::string _origin;
    BuildContext _context;
    std::vector<PendingFields> _fields;
};

// Writes a live tree out with local ids for everything inside it.
class SerializeContext final : public ReferenceContext {
public:
    explicit SerializeContext(std::vector<Ref<Object>>* externals) : _externals(externals) {}

    // Must cover the whole tree before SerializeNode starts, so that a reference to a node further
    // on already has an id. Ids count up depth first: a root with two components takes 0, they
    // take 1 and 2, and its first child takes 3.
    void Number(const GameObject& object)
    {
        _ids.emplace(&object, static_cast<int64_t>(_ids.size()));
        for (auto& component : object.Components()) _ids.emplace(component.get(), static_cast<int64_t>(_ids.size()));
        for (Transform* child : object.GetTransform().Children()) Number(child->GetGameObject());
    }
    int64_t IdOf(const Object& object) const { return _ids.at(&object); }

    Object* Resolve(const Json&, std::string& error) override { return error = "not reading", nullptr; }

    // A target inside the tree gives {"ref": id}; one outside gives {"ext": index}, or null when
    // the caller passed no list for externals.
    Json Describe(const Object* target) override
    {
        // A transform is named by its object's id (the object stands for its transform), since
        // the written node declares no id of the transform itself.
        if (const auto* transform = dynamic_cast<const Transform*>(target)) target = &transform->GetGameObject();
        if (auto found = _ids.find(target); found != _ids.end()) return Json{{"ref", found->second}};
        // Templates stay shared: a copy points at the same template as its original.
        if (!_externals) return nullptr;
        // Reuses an existing slot, so two fields pointing at the same outside object are written
        // with the same number.
        for (size_t i = 0; i < _externals->size(); ++i)
            if ((*_externals)[i].Get() == target) return Json{{"ext", i}};
        _externals->emplace_back(const_cast<Object*>(target));
        return Json{{"ext", _externals->size() - 1}};
    }

private:
    std::vector<Ref<Object>>* _externals;
    std::map<const Object*, int64_t> _ids;
};

// The keys written here are the ones CreateNode and its helpers read, so both sides must be
// changed together. Children and components marked as destroying are left out.
Json SerializeNode(const GameObject& object, SerializeContext& context)
{
    Json node = Json::object();
    node["name"] = object.Name();
    node["tag"] = object.Tag();
    node["layer"] = object.Layer();
    node["active"] = object.ActiveSelf();
    node["id"] = context.IdOf(object);
    {
        // The transform is written into the node itself, not as a component entry, because
        // ApplyObjectFields reads it from there.
        Reflector transform(Reflector::Mode::Write, node, &context, object.Name());
        object.GetTransform().Reflect(transform);
    }
    Json components = Json::array();
    for (auto& component : object.Components()) {
        if (component.get() == &object.GetTransform() || component->IsDestroying()) continue;
        Json entry = Json::object();
        entry["type"] = component->GetType().Name();
        entry["id"] = context.IdOf(*component);
        Reflector fields(Reflector::Mode::Write, entry, &context, object.Name());
        component->Reflect(fields);
        components.push_back(std::move(entry));
    }
    node["components"] = std::move(components);
    Json children = Json::array();
    for (Transform* child : object.GetTransform().Children())
        if (!child->GetGameObject().IsDestroying()) children.push_back(SerializeNode(child->GetGameObject(), context));
    node["children"] = std::move(children);
    return node;
}

// An unreadable file and invalid JSON both end as a logged error and nullopt; the parse exception
// does not leave this function.
std::optional<Json> ReadJsonFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error("{}: cannot be read", file.string());
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        return Json::parse(text.str());
    } catch (const Json::parse_error& error) {
        Log::Error("{}: not valid JSON: {}", file.string(), error.what());
        return std::nullopt;
    }
}

// ---- Resources -------------------------------------------------------------------------

struct ResourceState {
    std::optional<std::filesystem::path> Root;
    std::map<std::string, Resources::Builder, std::less<>> Builders;
    std::optional<FileIndex> Files;
    // These handles are weak, so an entry can turn empty when its template is destroyed and must
    // be tested before use.
    std::map<std::string, Ref<GameObject>, std::less<>> Loaded;
    Ref<GameObject> Holder;
};

// A function-local static is built on first use, so RegisterBuilder also works when called while
// other static objects are being initialised.
ResourceState& Resource()
{
    static ResourceState state;
    return state;
}

std::filesystem::path ResourceRoot()
{
    return Resource().Root ? *Resource().Root : Paths::ContentDir() / "resources";
}

// The index of template files, by path without ".json". Names come from the folder listing,
// so a requested path is only ever compared with them, never opened.
const FileIndex& ResourceFiles()
{
    // Listed on first use and kept until SetRoot, UnloadAll or UnloadUnusedAssets drops it; files
    // added in between are not seen.
    auto& files = Resource().Files;
    if (!files) files = IndexJsonFiles(ResourceRoot());
    return *files;
}

// The parent of the loaded templates. Because it is inactive, the templates under it are inactive
// in the hierarchy even when their own flag says active, and it is that own flag which copies take
// over.
GameObject* TemplateHolder()
{
    auto& holder = Resource().Holder;
    if (!holder) {
        // GameObject::Create puts the object in the active scene, so the template scene is made
        // active for the moment and the previous one put back.
        int previous = Runtime::Get().ActiveSceneId();
        Runtime::Get().SetActiveSceneId(SceneManager::TEMPLATE_SCENE);
        GameObject* made = GameObject::Create("Templates");
        made->SetActive(false);
        Runtime::Get().SetActiveSceneId(previous);
        holder.Reset(made);
    }
    return holder.Get();
}

} // namespace

namespace Prefab {

GameObject* Build(const Json& document, std::string_view origin, Transform* parent)
{
    return TreeBuilder(std::string(origin), nullptr).Build(document, parent);
}

GameObject* BuildFile(const std::filesystem::path& file, Transform* parent)
{
    auto document = ReadJsonFile(file);
    if (!document) return nullptr;
    return Build(*document, file.filename().string(), parent);
}

Json Serialize(const GameObject& root, std::vector<Ref<Object>>* externals)
{
    SerializeContext context(externals);
    context.Number(root);
    return SerializeNode(root, context);
}

} // namespace Prefab

namespace Resources {

// Dropping the index makes the next lookup list the new folder. Templates already loaded stay
// loaded.
void SetRoot(std::filesystem::path root)
{
    Resource().Root = std::move(root);
    Resource().Files.reset();
}

void RegisterBuilder(std::string path, Builder build) { Resource().Builders[std::move(path)] = std::move(build); }

bool Exists(std::string_view path)
{
    return Resource().Builders.contains(path) || ResourceFiles().contains(path);
}

// Returns the shared template, not an instance, so a change made to it shows up in later copies. A
// failed build is not remembered, and the next call tries again.
GameObject* Load(std::string_view path)
{
    auto& state = Resource();
    if (auto loaded = state.Loaded.find(path); loaded != state.Loaded.end()) {
        if (loaded->second) return loaded->second.Get();
        // The template behind this entry was destroyed. The entry has to go, because the emplace
        // below would not replace an existing key.
        state.Loaded.erase(loaded);
    }
    GameObject* holder = TemplateHolder();
    GameObject* root = nullptr;
    if (auto builder = state.Builders.find(path); builder != state.Builders.end()) {
        // The object is named after the last part of the path: "props/lamp" gives "lamp", and
        // "lamp" without a slash is kept whole.
        std::string name(path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1));
        Runtime::Get().BeginConstruction();
        root = Runtime::Get().CreateObject(name, &holder->GetTransform());
        builder->second(*root);
        Runtime::Get().EndConstruction(root);
    } else if (auto file = ResourceFiles().find(path); file != ResourceFiles().end()) {
        root = Prefab::BuildFile(file->second, &holder->GetTransform());
    } else {
        Log::Error("resource \"{}\" does not exist", path);
        return nullptr;
    }
    if (root) state.Loaded.emplace(std::string(path), Ref<GameObject>(root));
    return root;
}

std::vector<std::string> FilesIn(std::string_view folder)
{
    std::vector<std::string> paths;
    // The trailing slash keeps "props" from matching "props2/lamp", and the second search drops
    // deeper files: for "props", "props/lamp" is listed and "props/old/lamp" is not.
    const std::string prefix = std::string(folder) + "/";
    for (const auto& [path, file] : ResourceFiles())
        if (path.starts_with(prefix) && path.find('/', prefix.size()) == std::string::npos) paths.push_back(path);
    return paths;
}

std::optional<Json> ReadDocument(std::string_view path)
{
    auto file = ResourceFiles().find(path);
    if (file == ResourceFiles().end()) {
        Log::Error("resource \"{}\" does not exist", path);
        return std::nullopt;
    }
    return ReadJsonFile(file->second);
}

// A file whose template is not loaded yet is built directly under `parent`, which spares a
// template and a copy but reads the file again next time. Loaded templates and paths with a
// builder go through Load and are copied. An unknown path also reaches Load, which logs it and
// returns null.
GameObject* Instantiate(std::string_view path, Transform* parent)
{
    auto& state = Resource();
    if (auto loaded = state.Loaded.find(path); loaded == state.Loaded.end() || !loaded->second)
        if (!state.Builders.contains(path))
            if (auto file = ResourceFiles().find(path); file != ResourceFiles().end())
                return Prefab::BuildFile(file->second, parent);
    GameObject* root = Load(path);
    return root ? Engine::Instantiate(*root, parent) : nullptr;
}

void UnloadAll()
{
    // Registered builders and the root folder are kept, so the same paths can be loaded again
    // afterwards.
    auto& state = Resource();
    for (auto& [path, root] : state.Loaded)
        if (root) Runtime::Get().DestroyImmediate(root.Get());
    state.Loaded.clear();
    if (state.Holder) Runtime::Get().DestroyImmediate(state.Holder.Get());
    state.Holder.Reset();
    state.Files.reset();
}

// Drops the file listing alone; loaded templates stay.
void UnloadUnusedAssets() { Resource().Files.reset(); }

} // namespace Resources

GameObject* Instantiate(const GameObject& original, Transform* parent)
{
    // Filled by Serialize and read while building, so it has to live until Build returns.
    std::vector<Ref<Object>> externals;
    Json document = Prefab::Serialize(original, &externals);
    // The copy is active as its original is on its own, whatever holds the original.
    return TreeBuilder(original.Name(), &externals).Build(document, parent);
}

GameObject* Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation, Transform* parent)
{
    std::vector<Ref<Object>> externals;
    Json document = Prefab::Serialize(original, &externals);
    document["position"] = Json::array({position.x, position.y, position.z});
    document["rotation"] = Json::array({rotation.x, rotation.y, rotation.z, rotation.w});
    GameObject* copy = TreeBuilder(original.Name(), &externals).Build(document, parent);
    // Given in world space; the builder set them as local values under the parent.
    if (copy && parent) {
        // Under a parent at (10, 0, 0) without rotation or scaling, a request for (12, 0, 0) was
        // first built as local 12, which is world 22; this call brings it to 12.
        copy->GetTransform().SetPosition(position);
        copy->GetTransform().SetRotation(rotation);
    }
    return copy;
}

} // namespace Engine
