#pragma once
// One table per enumeration that is written by name (content, logs, the command line), read
// both ways so the name a value is written with and the names it is read from cannot drift:
//
//   constexpr auto BLEND_MODES = MakeEnumNames<BlendMode>(
//       {{BlendMode::Opaque, "opaque"}, {BlendMode::Alpha, "alpha"}, {BlendMode::Additive, "additive"}});
//   bool EnumFromName(std::string_view name, BlendMode& value) { return BLEND_MODES.Parse(name, value); }
//   const char* EnumName(BlendMode value) { return BLEND_MODES.Name(value); }
//
// Those two functions are what Reflect (NamedEnum) reads and writes enum fields through.
// Names compare exactly; lookups walk the table, which is a handful of entries.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>

namespace Engine {

template <class E>
struct EnumEntry {
    E Value;
    const char* Name;
};

template <class E, size_t N>
class EnumNames {
    static_assert(std::is_enum_v<E>);

public:
    using Entry = EnumEntry<E>;

    constexpr explicit EnumNames(const Entry (&entries)[N])
    {
        for (size_t i = 0; i < N; ++i) _entries[i] = entries[i];
    }

    // The first name listed for `value`, or `fallback` when the table does not list it.
    constexpr const char* Name(E value, const char* fallback = "") const
    {
        for (const Entry& entry : _entries)
            if (entry.Value == value) return entry.Name;
        return fallback;
    }

    constexpr std::optional<E> Find(std::string_view name) const
    {
        for (const Entry& entry : _entries)
            if (name == entry.Name) return entry.Value;
        return std::nullopt;
    }

    // Leaves `value` as it was when the name is unknown.
    constexpr bool Parse(std::string_view name, E& value) const
    {
        const std::optional<E> found = Find(name);
        if (found) value = *found;
        return found.has_value();
    }

    constexpr E ParseOr(std::string_view name, E fallback) const { return Find(name).value_or(fallback); }

    constexpr size_t size() const { return N; }
    constexpr const Entry* begin() const { return _entries.data(); }
    constexpr const Entry* end() const { return _entries.data() + N; }

private:
    std::array<Entry, N> _entries{};
};

template <class E, size_t N>
constexpr EnumNames<E, N> MakeEnumNames(const EnumEntry<E> (&entries)[N])
{
    return EnumNames<E, N>(entries);
}

} // namespace Engine
