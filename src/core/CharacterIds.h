#pragma once
// The names of the runner's looks: the six mariachis, their skins and instruments, and the
// resource paths their templates are loaded by. The templates themselves are built by the
// characters folder; the player resolves names through this before it loads anything.
//
// Ids read from a save are never pasted into a path as they are: ResolveCharacterPath and
// ResolveInstrumentPath accept only the exact names listed here and fall back to the base look.
#include <span>
#include <string>
#include <string_view>

namespace ZP::Characters {

// The six mariachis, the ten skins and every instrument, in catalog order.
std::span<const std::string_view> MariachiIds();
std::span<const std::string_view> SkinIds();
std::span<const std::string_view> InstrumentIds();

bool IsMariachi(std::string_view id);
bool IsSkin(std::string_view id);
bool IsInstrument(std::string_view id);
// The instrument a mariachi starts with ("guitar_base" for tito); "guitar_base" for anything else.
std::string_view BaseInstrumentOf(std::string_view mariachi);
// The mariachi an instrument belongs to; empty when the id is not an instrument.
std::string_view OwnerOf(std::string_view instrument);

// "<mariachi>_<skin>" when both parts are known names; otherwise one log line and
// "<mariachi>_base" (or "tito_base" when the mariachi part is unknown too).
std::string ResolveCharacterPath(std::string_view assetPath);
// The instrument id itself when it is a known name; otherwise one log line and the base
// instrument of `mariachi`.
std::string ResolveInstrumentPath(std::string_view instrument, std::string_view mariachi);

// Resource path prefixes, shared with the tests.
inline constexpr std::string_view CHARACTERS_PREFIX = "Characters/";
inline constexpr std::string_view INSTRUMENTS_PREFIX = "Instruments/";
inline constexpr std::string_view RIGID_INSTRUMENTS_PREFIX = "Instruments/Rigid/";
inline constexpr std::string_view OFFHAND_PREFIX = "Instruments/Offhand/";
inline constexpr std::string_view SOMBREROS_PREFIX = "Sombreros/";
// The animator controller every character model runs.
inline constexpr std::string_view CHARACTER_CONTROLLER = "Characters/mariachi";

} // namespace ZP::Characters
