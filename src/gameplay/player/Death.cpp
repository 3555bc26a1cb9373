/*
 * Ties the death types to their text names and fills in the fields of the two lethal markers.
 * DeathSurface also lays out its strip in Awake from its tiles and tolerance, so those must be set
 * before it wakes.
 */
#include "gameplay/player/Death.h"

#include "core/GameUtilities.h"
#include "platform/core/Log.h"
#include "platform/scene/EnumNames.h"
#include "platform/scene/Reflect.h"

#include <glm/vec2.hpp>

namespace ZP {

namespace {

// Parsing and naming share this table, so a written name reads back as the same value. A new death
// type needs a row here.
constexpr auto DEATH_TYPES = Engine::MakeEnumNames<DeathType>(
    {{DeathType::Collision, "Collision"}, {DeathType::Trigger, "Trigger"}, {DeathType::Fall, "Fall"}});

} // namespace

bool EnumFromName(std::string_view name, DeathType& value) { return DEATH_TYPES.Parse(name, value); }
const char* EnumName(DeathType value) { return DEATH_TYPES.Name(value); }

} // namespace ZP

namespace ZP::Player {

void Death::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("deathType", _deathType);
}

void DeathSurface::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_edgeTolerance", _edgeTolerance);
    r.Field("_thorns", _thorns);
    r.Field("_thornsSide", _thornsSide);
}

void DeathSurface::Awake()
{
    Engine::GameObject* middle = _thorns.Get();
    Engine::GameObject* side = _thornsSide.Get();
    // Both tiles are dereferenced below, so one missing tile is enough to leave the strip
    // untouched.
    if (!middle || !side) {
        Engine::Log::Error("DeathSurface \"{}\" has no thorn tiles; the strip keeps its placeholders",
                           GetGameObject().Name());
        return;
    }
    // This only reports the case; the call below still runs on the empty strip.
    if (GameUtilities::GetAllRenderers(GetTransform()).empty())
        Engine::Log::Error("DeathSurface \"{}\" has no placeholder meshes to lay its strip along; it is removed",
                           GetGameObject().Name());
    // One tolerance serves both ends: the default gives (0.25, 0.25).
    GameUtilities::CreateInterativeBlocks(GetGameObject(), *side, *middle, glm::vec2(_edgeTolerance, _edgeTolerance));
}

} // namespace ZP::Player

ZP_DEFINE_COMPONENT(ZP::Player::Death, "Death")
ZP_DEFINE_COMPONENT(ZP::Player::DeathSurface, "DeathSurface")
