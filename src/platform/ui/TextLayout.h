#pragma once
// Text layout: rich-text tags, line breaking, alignment and best-fit sizing, in the local
// units of a label's rectangle (origin at the rectangle's bottom-left corner, y up). Labels
// call it when their text or rectangle change; tests call it directly.
//
// Rich-text tags: <b>…</b>, <i>…</i>, <color=#RRGGBB>…</color> (also #RRGGBBAA and the names
// white, black, red, green, blue, yellow, orange, purple, grey), <size=N>…</size> (pixels, or
// N% of the label's size). A tag that is not one of these, or is malformed, shows as text.
#include "platform/core/Color.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::UI {

class Font;

enum class TextAnchor : int {
    UpperLeft = 0, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight,
};
bool EnumFromName(std::string_view name, TextAnchor& value);
const char* EnumName(TextAnchor value);

enum class FontStyle : int { Normal = 0, Bold, Italic, BoldItalic };
bool EnumFromName(std::string_view name, FontStyle& value);
const char* EnumName(FontStyle value);

// One visible character with the style its tags gave it.
struct StyledChar {
    uint32_t Codepoint = 0;
    Color Tint = Color::White();
    bool Tinted = false; // a colour tag set Tint; otherwise the label's own colour shows
    float Size = 0; // pixels, before best fit scales it
    bool Bold = false;
    bool Italic = false;
};

// Decodes UTF-8 (bad bytes become U+FFFD) and, when `rich`, applies and removes the tags.
std::vector<StyledChar> ParseText(std::string_view text, bool rich, float size, FontStyle style);

struct TextSettings {
    std::string_view Text;
    bool Rich = true;
    std::shared_ptr<Font> Face;
    float FontSize = 14;
    FontStyle Style = FontStyle::Normal;
    TextAnchor Alignment = TextAnchor::UpperLeft;
    float LineSpacing = 1.0f;
    bool Wrap = true;          // break lines at the rectangle's width
    bool Truncate = true;      // drop lines that do not fit the rectangle's height (the first always stays)
    bool BestFit = false;      // the largest whole size from MinSize to MaxSize that fits
    int MinSize = 10;
    int MaxSize = 40;
    glm::vec2 Extents{0, 0};   // the rectangle's size
};

struct LaidGlyph {
    StyledChar Char;
    glm::vec2 Pen{0, 0}; // on the baseline, rectangle units
    float Size = 0;      // final pixel size
    int Line = 0;
};

struct TextLine {
    float Width = 0;
    float Ascent = 0;
    float Height = 0;
    float Baseline = 0; // y of the baseline
    int FirstGlyph = 0;
    int GlyphCount = 0;
};

struct TextLayoutResult {
    std::vector<LaidGlyph> Glyphs; // visible characters, spaces included, line feeds left out
    std::vector<TextLine> Lines;
    glm::vec2 Size{0, 0};          // of the laid-out block
    float FontSize = 0;            // after best fit
    bool Truncated = false;        // lines were dropped or the text runs past the rectangle
    bool WordBroken = false;       // a word wider than the line was split across lines

    std::string LineText(int line) const; // UTF-8, for tests and diagnostics
};

TextLayoutResult LayoutText(const TextSettings& settings);
// The width and height the text takes without wrapping (for a label's preferred size).
glm::vec2 MeasureText(const TextSettings& settings);

} // namespace Engine::UI
