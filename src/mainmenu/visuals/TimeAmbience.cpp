/*
 * Chooses a lighting variation for an hour from the start hours alone; the list needs no sorting,
 * and the overload for whole variations copies out their starts and asks the other.
 */
#include "mainmenu/visuals/TimeAmbience.h"

#include "platform/scene/Reflect.h"

#include <algorithm>
#include <vector>

namespace ZP::Mainmenu {

void TimeAmbience::Reflect(Engine::Reflector& r)
{
    r.Field("from", from);
    r.Field("musicTrackId", musicTrackId);
    r.Field("ambience", ambience);
}

namespace {

// The first of the greatest starts among those `counts` accepts, or -1.
template <class Accept>
int LatestStart(std::span<const int32_t> starts, Accept counts)
{
    int picked = -1;
    for (size_t i = 0; i < starts.size(); ++i)
        if (counts(starts[i]) && (picked < 0 || starts[i] > starts[static_cast<size_t>(picked)]))
            picked = static_cast<int>(i);
    return picked;
}

} // namespace

int PickVariation(std::span<const int32_t> starts, int hour)
{
    if (starts.empty()) return -1;
    const int32_t earliest = *std::min_element(starts.begin(), starts.end());
    // With starts 6, 12 and 20, hour 3 comes before 6 and gives index 2, while hour 13 goes on to
    // the search below and gives index 1.
    if (hour < earliest) return LatestStart(starts, [](int32_t) { return true; });
    const int picked = LatestStart(starts, [hour](int32_t from) { return from > 0 && from <= hour; });
    // With starts 0, 12 and 20, hour 5 finds no start above 0 that has passed, so index 0 applies.
    return picked >= 0 ? picked : 0;
}

int PickVariation(std::span<const TimeAmbience> variations, int hour)
{
    std::vector<int32_t> starts;
    starts.reserve(variations.size());
    for (const TimeAmbience& variation : variations) starts.push_back(variation.from);
    return PickVariation(starts, hour);
}

} // namespace ZP::Mainmenu
