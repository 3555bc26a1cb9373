#pragma once
// Fonts for the interface's texts, read with FreeType. A font is asked for by the name the
// content uses ("Nunito-Bold", "Rowdies-Regular", ...) and found as a TTF file in
// content/fonts/, either under that name or under the font package's own file name
// ("Nunito_700Bold.ttf"). A missing font is logged once and replaced by the default font
// (Nunito-Black); when no font file exists at all, a small built-in face keeps text readable.
//
// Layout measures in unscaled font units, so the same text lays out identically in a window
// and headless; glyphs are rasterised into atlas textures only for drawing, at a size bucket
// near the size on screen.
#include "platform/render/DrawList.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine::UI {

// A glyph as drawn: its place in an atlas page and its box relative to the pen position on
// the baseline, in pixels of the size it was rasterised at.
struct GlyphImage {
    int Page = -1; // -1: nothing to draw (a space)
    int X = 0, Y = 0, Width = 0, Height = 0; // in the page, pixels
    float Left = 0, Top = 0;                 // bearing: box left and top above the baseline
    int RasterSize = 0;
};

class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& Name() const { return _name; }
    bool IsBuiltIn() const { return _face == nullptr; }

    bool HasGlyph(uint32_t codepoint) const;
    // At a size in pixels (the em size); `bold` adds the width synthetic emboldening adds.
    float Advance(uint32_t codepoint, float size, bool bold) const;
    float Kerning(uint32_t left, uint32_t right, float size) const;
    float Ascender(float size) const;
    float Descender(float size) const; // negative: below the baseline
    float LineHeight(float size) const;

    // Rasterises on first use. The page's texture changes (and its Version grows) as glyphs are added.
    const GlyphImage& Glyph(uint32_t codepoint, float pixelSize, bool bold, bool italic);
    std::shared_ptr<const Texture2D> Page(int index) const;

    // Extra advance of a synthetic bold glyph, as a share of the size.
    static constexpr float BOLD_EXTRA = 0.04f;

private:
    friend std::shared_ptr<Font> LoadFontMemory(std::string, std::vector<uint8_t>);
    friend std::shared_ptr<Font> BuiltInFont();
    Font() = default;

    struct Impl;
    std::string _name;
    void* _face = nullptr; // FT_Face; null for the built-in face
    std::unique_ptr<Impl> _impl;
};

// The font named `name`, or the default font after one log line.
std::shared_ptr<Font> FindFont(std::string_view name);
std::shared_ptr<Font> DefaultFont();
bool FontExists(std::string_view name);

// Fonts that arrive at run time (remote assets) or live elsewhere; later lookups find them.
std::shared_ptr<Font> LoadFontMemory(std::string name, std::vector<uint8_t> bytes);
std::shared_ptr<Font> LoadFontFile(std::string name, const std::filesystem::path& file);
// The face drawn when no font file can be read.
std::shared_ptr<Font> BuiltInFont();

inline constexpr std::string_view DEFAULT_FONT = "Nunito-Black";

// Rich labels' font names and the plain face each one is drawn with.
inline constexpr std::pair<std::string_view, std::string_view> FONT_ALIASES[] = {
    {"Nunito-Title", "Nunito-Black"},       {"Rowdies-Title", "Rowdies-Bold"},
    {"Nunito-Overlay", "Nunito-ExtraBold"}, {"Nunito-ItalicOverlay", "Nunito-ExtraBoldItalic"},
    {"Rowdies-Button", "Rowdies-Regular"},
};

// The name texts ask for a font file by, the lookup's rule read backwards: the font packages'
// "Family_NNNWeight[_Italic].ttf" is "Family-Weight[Italic]" ("Nunito_700Bold.ttf" is
// "Nunito-Bold", "Nunito_400Regular_Italic.ttf" is "Nunito-Italic"); any other file goes by its stem.
std::string FontNameOfFile(std::string_view fileName);

// Forgets loaded fonts, so a changed content folder is read again (tests).
void ClearFonts();
// Grows whenever a font is loaded or the fonts are cleared, so labels look their font up again
// (a font that arrives after its label was made replaces the stand-in).
uint64_t FontsVersion();

} // namespace Engine::UI
