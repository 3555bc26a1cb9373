#pragma once
// Assets the content build serves as they are authored or installed, without rendering: the
// language catalog, one dictionary per language and the fonts. They are listed in the manifest
// with the rendered ones, and the build checks that they agree: every language of the catalog
// has its dictionary, and every font a dictionary names is a listed font.
//
//   lang/Catalog.json      key "Catalog", type "language-catalog", label "language"
//   lang/<KEY>.json        key <KEY> ("LANG_EN"), type "language-dictionary", label "language"
//   fonts/<file>.ttf|otf   key: the font's name (Engine::UI::FontNameOfFile), type "font", label "fonts";
//                          the rich-text names (Engine::UI::FONT_ALIASES) share their face's file
//   blocks/<label>/<name>.json   key <name>, type "block", label <label> ("easy", "medium", "hard",
//                          "extra"); a block's root must be named as its file, and a key may be
//                          used once across the labels
#include "platform/assets/Manifest.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ZP::Tools {

struct AuthoredAssets {
    std::vector<Engine::Assets::ManifestEntrySource> Entries;
    std::vector<std::string> Errors; // each also logged
};

// Lists what `content` holds under lang/, fonts/ and blocks/ (any may be absent).
AuthoredAssets ListAuthoredAssets(const std::filesystem::path& content);

} // namespace ZP::Tools
