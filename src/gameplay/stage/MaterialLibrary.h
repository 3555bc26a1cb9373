#pragma once
// The scenery materials an ambience tints with its scenario colour. A scene value: the stage
// and endless controllers' objects carry one ("materials": [{"material": "terrain",
// "colorId": "_Color"}, ...]); without one the stage's default list applies. Also registers the
// stage's named materials (content/materials/stage.json) at start-up.
#include "core/GameUtilities.h"
#include "platform/scene/Component.h"

#include <string>
#include <vector>

namespace ZP::Stage {

class MaterialLibrary : public Engine::Component {
    ZP_COMPONENT(MaterialLibrary, Engine::Component)
public:
    // One tintable material by its registered name and the colour property the tint sets.
    struct Entry {
        std::string material;
        std::string colorId = "_Color";
        void Reflect(Engine::Reflector& r);
    };

    // Relative to the content folder.
    static constexpr const char* STAGE_MATERIALS_FILE = "materials/stage.json";

    // Registers every material of the stage's materials file; returns how many loaded.
    static int RegisterStageMaterials();
    // What a stage tints when its controller carries no library: the ground.
    static std::vector<Entry> DefaultEntries();
    // The entries resolved to the registered materials; unknown names are logged and left out.
    static std::vector<DynamicMaterial> Resolve(const std::vector<Entry>& entries);

    // This library's materials.
    std::vector<DynamicMaterial> Materials() const { return Resolve(_materials); }

    void Reflect(Engine::Reflector& r) override;

private:
    std::vector<Entry> _materials = DefaultEntries();
};

} // namespace ZP::Stage
