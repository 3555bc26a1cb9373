/*
 * Loads the stage's named materials at start-up and turns lists of material names into handles
 * paired with the colour property to tint. Lookup goes by registered name, so Resolve finds a
 * stage material only once it has been registered.
 */
#include "gameplay/stage/MaterialLibrary.h"

#include "core/Boot.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/render/Material.h"
#include "platform/scene/Reflect.h"

namespace ZP::Stage {

void MaterialLibrary::Entry::Reflect(Engine::Reflector& r)
{
    r.Field("material", material);
    r.Field("colorId", colorId);
}

int MaterialLibrary::RegisterStageMaterials()
{
    return Engine::Materials::LoadFile(Engine::Paths::ContentDir() / STAGE_MATERIALS_FILE);
}

namespace {

// A namespace-scope object, so its constructor does the registering without an explicit call. The
// lambda drops the count of loaded materials.
const StartupRegistration REGISTER_STAGE_MATERIALS{0, [] { MaterialLibrary::RegisterStageMaterials(); }};

} // namespace

std::vector<MaterialLibrary::Entry> MaterialLibrary::DefaultEntries() { return {{"terrain", "_Color"}}; }

std::vector<DynamicMaterial> MaterialLibrary::Resolve(const std::vector<Entry>& entries)
{
    std::vector<DynamicMaterial> resolved;
    resolved.reserve(entries.size());
    for (const Entry& entry : entries) {
        auto material = Engine::Materials::Find(entry.material);
        if (!material) {
            Engine::Log::Info("Material library: no material \"{}\"; it is not tinted", entry.material);
            // Skipping keeps the other tints working, but the result can be shorter than the
            // entries, so indices need not match.
            continue;
        }
        resolved.push_back({std::move(material), entry.colorId});
    }
    return resolved;
}

void MaterialLibrary::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("materials", _materials);
}

} // namespace ZP::Stage

ZP_DEFINE_COMPONENT(ZP::Stage::MaterialLibrary, "MaterialLibrary")
