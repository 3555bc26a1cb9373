/*
 * Gives the resource system one builder per template path, so that a later load of that path can
 * make the model by code. The paths come from the id lists: mariachi and skin pairs, instruments
 * and effect names. Instruments also get a physics copy, and those with an off-hand piece get two
 * more paths. The shared materials and face atlases are registered before any builder.
 */
#include "characters/Characters.h"

#include "characters/Builders.h"
#include "characters/ModelKit.h"

#include "core/Boot.h"
#include "platform/scene/Prefab.h"

namespace ZP::Characters {

namespace {

bool g_registered = false;

// After the stage materials.
const StartupRegistration REGISTER_CHARACTERS{1, &RegisterTemplates};

} // namespace

void RegisterTemplates()
{
    if (g_registered) return;
    g_registered = true;
    RegisterModelMaterials();
    RegisterFaceAtlases();
    for (std::string_view mariachi : MariachiIds())
        for (std::string_view skin : SkinIds()) {
            std::string look = std::string(mariachi) + "_" + std::string(skin);
            // The lambda keeps string views, not copies, so the text behind the id lists must live
            // as long as the registered builder.
            Engine::Resources::RegisterBuilder(std::string(CHARACTERS_PREFIX) + look, [mariachi, skin](Engine::GameObject& root) {
                BuildCharacter(root, mariachi, skin);
            });
            Engine::Resources::RegisterBuilder(std::string(SOMBREROS_PREFIX) + look, [mariachi, skin](Engine::GameObject& root) {
                BuildFlyingSombrero(root, mariachi, skin);
            });
        }
    for (std::string_view id : InstrumentIds()) {
        std::string name(id);
        Engine::Resources::RegisterBuilder(std::string(INSTRUMENTS_PREFIX) + name,
                                           [id](Engine::GameObject& root) { BuildInstrument(root, id); });
        Engine::Resources::RegisterBuilder(std::string(RIGID_INSTRUMENTS_PREFIX) + name,
                                           [id](Engine::GameObject& root) { BuildRigidInstrument(root, id); });
        // Skipping here must agree with BuildInstrument, which asks HasOffhand before it loads the
        // off-hand path.
        if (!HasOffhand(id)) continue;
        Engine::Resources::RegisterBuilder(std::string(OFFHAND_PREFIX) + name,
                                           [id](Engine::GameObject& root) { BuildOffhand(root, id); });
        // BuildOffhand puts together this same path, "_offhand" suffix included, so change both
        // together.
        Engine::Resources::RegisterBuilder(std::string(RIGID_INSTRUMENTS_PREFIX) + name + "_offhand",
                                           [id](Engine::GameObject& root) { BuildRigidOffhand(root, id); });
    }
    for (std::string_view effect : EFFECT_NAMES)
        Engine::Resources::RegisterBuilder("Fx/" + std::string(effect),
                                           [effect](Engine::GameObject& root) { BuildEffect(root, effect); });
}

} // namespace ZP::Characters
