#pragma once
// Lethal-object markers. A trigger object tagged "Interactive" carrying a Death kills the
// runner that enters it, in the way its death type says (PlayerCore reads it). DeathSurface is
// the thorn strip: laid out by the level as placeholder meshes, it rebuilds itself from whole
// tiles and shortens its lethal capsule at both ends so a near miss is forgiven.
#include "core/Enums.h"
#include "platform/scene/Component.h"

#include <string_view>

namespace ZP {

// So content may write "deathType": "Collision" | "Trigger" | "Fall".
bool EnumFromName(std::string_view name, DeathType& value);
const char* EnumName(DeathType value);

} // namespace ZP

namespace ZP::Player {

class Death : public Engine::Behaviour {
    ZP_COMPONENT(Death, Engine::Behaviour)
public:
    DeathType GetDeathType() const { return _deathType; }
    void SetDeathType(DeathType type) { _deathType = type; }

    void Reflect(Engine::Reflector& reflector) override;

protected:
    DeathType _deathType = DeathType::Fall;
};

class DeathSurface : public Death {
    ZP_COMPONENT(DeathSurface, Death)
public:
    static constexpr float DEFAULT_EDGE_TOLERANCE = 0.25f;

    float EdgeTolerance() const { return _edgeTolerance; }

    void Reflect(Engine::Reflector& reflector) override;
    void Awake() override;

private:
    float _edgeTolerance = DEFAULT_EDGE_TOLERANCE;
    Engine::Ref<Engine::GameObject> _thorns;
    Engine::Ref<Engine::GameObject> _thornsSide;
};

} // namespace ZP::Player
