#pragma once
// Player-facing texts by id until the language catalogs exist: "stages_N" is the N-th entry of
// the English "LabelsStages" array, "gameplay_N" of "LabelsGameplay", "buttons_N" of
// "LabelsButtons" (content/lang/LANG_EN.json, read once on first use).
#include <string>
#include <string_view>

namespace ZP::Texts {

// The text for `id`; the id itself (and one log line) when it is unknown.
std::string Lookup(std::string_view id);
// The text with "_VALUE_" replaced by `number` written with thousands separators.
std::string Format(std::string_view id, long long number);
// Tests: forget the loaded texts (the next lookup reads the file again).
void Reload();

} // namespace ZP::Texts
