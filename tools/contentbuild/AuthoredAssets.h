#pragma once
// Assets the content build serves as they are authored or installed, without rendering: the
// language catalog, one dictionary per language and the fonts. They are listed in the manifest
// with the rendered ones, and the build checks that they agree: every language of the catalog
// has its dictionary, and every font a dictionary names is a listed font.
//
//   lang/Catalog.json      key "Catalog", type "language-catalog", label "language"
//   lang/<KEY>.json        key <KEY> ("LANG_EN"), type "language-dictionary", label "language"
//   fonts/<file>.ttf|otf   key: the font's name (FontKeyOfFile), type "font", label "fonts"
#include "platform/assets/Manifest.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ZP::Tools {

// The name texts ask for a font file by, as the game's font lookup reads it: the font
// packages' "Family_NNNWeight[_Italic].ttf" becomes "Family-Weight[Italic]"
// ("Nunito_700Bold.ttf" → "Nunito-Bold", "Nunito_900Black_Italic.ttf" → "Nunito-BlackItalic",
// "Nunito_400Regular_Italic.ttf" → "Nunito-Italic"); any other file is named by its stem.
std::string FontKeyOfFile(std::string_view fileName);

// Rich-text font names and the face each one draws with; each is listed as a font of its own
// that shares the face's file.
inline constexpr std::pair<std::string_view, std::string_view> RICH_FONT_FACES[] = {
    {"Nunito-Title", "Nunito-Black"},       {"Rowdies-Title", "Rowdies-Bold"},
    {"Nunito-Overlay", "Nunito-ExtraBold"}, {"Nunito-ItalicOverlay", "Nunito-ExtraBoldItalic"},
    {"Rowdies-Button", "Rowdies-Regular"},
};

struct AuthoredAssets {
    std::vector<Engine::Assets::ManifestEntrySource> Entries;
    std::vector<std::string> Errors; // each also logged
};

// Lists what `content` holds under lang/ and fonts/ (either may be absent).
AuthoredAssets ListAuthoredAssets(const std::filesystem::path& content);

} // namespace ZP::Tools
