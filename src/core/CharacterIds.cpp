/*
 * Checks ids against three fixed tables and turns unknown ones into a base look. The predicates
 * and both resolvers search the same tables by exact, case-sensitive match. Ownership is stored
 * nowhere: it follows from an instrument's position relative to the mariachi table, so the order
 * of both tables is part of the logic.
 */
#include "core/CharacterIds.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <array>

namespace ZP::Characters {

namespace {

constexpr std::array<std::string_view, 6> MARIACHIS = {"tito", "enrico", "pedro", "juanito", "lupita", "chucho"};
constexpr std::array<std::string_view, 10> SKINS = {"base",    "vintage", "fb",   "fancy", "poncho",
                                                    "mecha",   "pride",   "enfuego", "gold", "calaverita"};
// Entries i * 4 to i * 4 + 3 belong to MARIACHIS[i]. Adding one instrument in the middle would
// shift the owner of those after it, so a block must stay four long and keep its base entry first.
constexpr std::array<std::string_view, 24> INSTRUMENTS = {
    "guitar_base",     "guitar_sunburst",  "guitar_azul",     "guitar_dorada",   "guitarron_base",  "guitarron_nogal",
    "guitarron_rojo",  "guitarron_plata",  "violin_base",     "violin_ebano",    "violin_rosa",     "violin_cristal",
    "trumpet_base",    "trumpet_plata",    "trumpet_neon",    "trumpet_dorada",  "harp_base",       "harp_jarocha",
    "harp_flores",     "harp_luna",        "vihuela_base",    "vihuela_verde",   "vihuela_fuego",   "vihuela_estrella"};

template <size_t N>
bool Contains(const std::array<std::string_view, N>& names, std::string_view id)
{
    return std::find(names.begin(), names.end(), id) != names.end();
}

} // namespace

std::span<const std::string_view> MariachiIds() { return MARIACHIS; }
std::span<const std::string_view> SkinIds() { return SKINS; }
std::span<const std::string_view> InstrumentIds() { return INSTRUMENTS; }

bool IsMariachi(std::string_view id) { return Contains(MARIACHIS, id); }
bool IsSkin(std::string_view id) { return Contains(SKINS, id); }
bool IsInstrument(std::string_view id) { return Contains(INSTRUMENTS, id); }

std::string_view BaseInstrumentOf(std::string_view mariachi)
{
    // Four instruments per mariachi, in mariachi order, the base one first.
    for (size_t i = 0; i < MARIACHIS.size(); ++i)
        if (MARIACHIS[i] == mariachi) return INSTRUMENTS[i * 4];
    return INSTRUMENTS[0];
}

std::string_view OwnerOf(std::string_view instrument)
{
    // Integer division undoes the grouping: "trumpet_neon" at index 14 gives 14 / 4 = 3, which is
    // juanito.
    for (size_t i = 0; i < INSTRUMENTS.size(); ++i)
        if (INSTRUMENTS[i] == instrument) return MARIACHIS[i / 4];
    return {};
}

std::string ResolveCharacterPath(std::string_view assetPath)
{
    // Mariachi names hold no "_", so the first one splits the two parts.
    const size_t split = assetPath.find('_');
    std::string_view mariachi = assetPath.substr(0, split);
    // Without a "_" the skin stays empty and fails IsSkin, so plain "tito" resolves to
    // "tito_base". A second "_" stays in the skin part, so "tito_gold_x" looks up "gold_x" and
    // also falls back.
    std::string_view skin = split == std::string_view::npos ? std::string_view() : assetPath.substr(split + 1);
    if (IsMariachi(mariachi) && IsSkin(skin)) return std::string(assetPath);
    std::string fallback = std::string(IsMariachi(mariachi) ? mariachi : MARIACHIS[0]) + "_base";
    Engine::Log::Info("Unknown character look \"{}\"; using \"{}\"", assetPath, fallback);
    return fallback;
}

std::string ResolveInstrumentPath(std::string_view instrument, std::string_view mariachi)
{
    if (IsInstrument(instrument)) return std::string(instrument);
    std::string fallback(BaseInstrumentOf(mariachi));
    Engine::Log::Info("Unknown instrument \"{}\"; using \"{}\"", instrument, fallback);
    return fallback;
}

} // namespace ZP::Characters
