/*
 * Turns a string and its settings into glyphs with pen positions, grouped in lines. ParseText
 * strips the tags and decodes UTF-8 into styled characters, BreakLines puts them on lines, and
 * Arrange drops the lines that do not fit and aligns the rest. LayoutText runs these steps, and
 * for best fit it repeats Arrange at several scales over the same parsed characters. Until the
 * final copy, glyphs refer to characters by index, so that list must not change in between.
 * Vertical positions grow upwards from the bottom of the box, so baselines fall from line to line.
 */
#include "platform/ui/TextLayout.h"

#include "platform/scene/EnumNames.h"
#include "platform/ui/Font.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

namespace Engine::UI {
namespace {

constexpr auto ANCHORS = MakeEnumNames<TextAnchor>({{TextAnchor::UpperLeft, "UpperLeft"},
                                                    {TextAnchor::UpperCenter, "UpperCenter"},
                                                    {TextAnchor::UpperRight, "UpperRight"},
                                                    {TextAnchor::MiddleLeft, "MiddleLeft"},
                                                    {TextAnchor::MiddleCenter, "MiddleCenter"},
                                                    {TextAnchor::MiddleRight, "MiddleRight"},
                                                    {TextAnchor::LowerLeft, "LowerLeft"},
                                                    {TextAnchor::LowerCenter, "LowerCenter"},
                                                    {TextAnchor::LowerRight, "LowerRight"}});
constexpr auto STYLES = MakeEnumNames<FontStyle>({{FontStyle::Normal, "Normal"},
                                                 {FontStyle::Bold, "Bold"},
                                                 {FontStyle::Italic, "Italic"},
                                                 {FontStyle::BoldItalic, "BoldItalic"}});

// Longest tag looked at; anything longer is text.
constexpr size_t MAX_TAG_LENGTH = 48;
// Extents beyond this mean "unbounded": no wrapping, no alignment offset.
constexpr float UNBOUNDED = 1e8f;

// Reads the code point at `i`, which must be inside the text, and moves `i` past it. Malformed
// input gives U+FFFD and moves on by one byte, so a caller's loop always advances.
uint32_t DecodeUtf8(std::string_view text, size_t& i)
{
    auto byte = [&](size_t at) { return static_cast<uint8_t>(text[at]); };
    uint8_t lead = byte(i);
    // The lead byte's high bits tell how many bytes follow: 110 one, 1110 two, 11110 three. A
    // stray continuation byte matches none of them and gives -1.
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
    if (extra < 0) {
        ++i;
        return 0xFFFD;
    }
    // Keeps the payload bits of the lead byte; each following byte adds six more. For E2 82 AC the
    // value goes 0x2, 0x82, 0x20AC.
    uint32_t cp = extra == 0 ? lead : extra == 1 ? lead & 0x1F : extra == 2 ? lead & 0x0F : lead & 0x07;
    for (int k = 1; k <= extra; ++k) {
        if (i + k >= text.size() || (byte(i + k) & 0xC0) != 0x80) {
            // Skips the lead byte alone, so a valid character after a cut-off sequence survives:
            // C3 41 reads as U+FFFD and then "A".
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    i += extra + 1;
    return cp;
}

// The reverse of DecodeUtf8, used to read a line back as text. U+00E9 becomes C3 A9: the top bits
// go into the lead byte and the low six into the next.
void EncodeUtf8(uint32_t cp, std::string& out)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Matches whole names in lower case. No match makes ApplyTag refuse the tag, which then appears as
// plain text.
std::optional<Color> NamedColor(std::string_view name)
{
    struct Named {
        const char* Name;
        Color Value;
    };
    static const Named NAMES[] = {
        {"white", {1, 1, 1, 1}},       {"black", {0, 0, 0, 1}},          {"red", {1, 0, 0, 1}},
        {"green", {0, 0.5f, 0, 1}},    {"blue", {0, 0, 1, 1}},           {"yellow", {1, 0.92f, 0.016f, 1}},
        {"orange", {1, 0.647f, 0, 1}}, {"purple", {0.5f, 0, 0.5f, 1}},   {"grey", {0.5f, 0.5f, 0.5f, 1}},
        {"gray", {0.5f, 0.5f, 0.5f, 1}},
    };
    for (const Named& named : NAMES)
        if (name == named.Name) return named.Value;
    return std::nullopt;
}

std::string_view Unquote(std::string_view value)
{
    // Both ends must carry the same quote mark. The length check stops a lone quote from counting
    // as both ends.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// The formatting in force at one point of the text. The innermost colour and size are at the back
// of their vectors; bold and italic just count open tags. Each kind closes on its own, so
// overlapping tags such as <b><color=red></b></color> work.
struct TagState {
    std::vector<Color> Colors;
    std::vector<float> Sizes;
    int Bold = 0;
    int Italic = 0;
};

// Applies one tag's content (between < and >); false when it is not a tag we know.
bool ApplyTag(std::string_view tag, TagState& state, float baseSize)
{
    bool closing = !tag.empty() && tag.front() == '/';
    if (closing) tag.remove_prefix(1);
    std::string_view name = tag, value;
    if (auto eq = tag.find('='); eq != std::string_view::npos) {
        name = tag.substr(0, eq);
        value = Unquote(tag.substr(eq + 1));
    }
    if (closing) {
        // A closing tag with a value, such as </color=red>, is treated as text. Each refusal in
        // this function comes before any change to the state, and ParseText relies on that when it
        // shows the tag literally.
        if (!value.empty()) return false;
        // A closing tag without an opening one is swallowed, and the count stays at zero so that a
        // later <b> still takes effect. The comma runs the change and then returns true.
        if (name == "b") return state.Bold = std::max(0, state.Bold - 1), true;
        if (name == "i") return state.Italic = std::max(0, state.Italic - 1), true;
        if (name == "color") {
            if (!state.Colors.empty()) state.Colors.pop_back();
            return true;
        }
        if (name == "size") {
            if (!state.Sizes.empty()) state.Sizes.pop_back();
            return true;
        }
        return false;
    }
    if (name == "b" && value.empty()) return ++state.Bold, true;
    if (name == "i" && value.empty()) return ++state.Italic, true;
    if (name == "color" && !value.empty()) {
        // A leading # selects the hex parser; anything else must be in the name table.
        std::optional<Color> color = value.front() == '#' ? Color::FromHex(value) : NamedColor(value);
        if (!color) return false;
        state.Colors.push_back(*color);
        return true;
    }
    if (name == "size" && !value.empty()) {
        bool percent = value.back() == '%';
        // A std::string because strtof needs a terminated buffer. The accepted forms are "20",
        // "20px" and "150%".
        std::string number(percent ? value.substr(0, value.size() - 1) : value);
        if (number.size() > 2 && number.compare(number.size() - 2, 2, "px") == 0) number.resize(number.size() - 2);
        char* end = nullptr;
        float parsed = std::strtof(number.c_str(), &end);
        // The whole text has to be a number, so "20abc" is refused. The negated comparison also
        // refuses NaN.
        if (number.empty() || end != number.c_str() + number.size() || !(parsed > 0.0f)) return false;
        // A percentage refers to the base size, not to the enclosing tag: with a base of 20,
        // "150%" gives 30 at any depth.
        state.Sizes.push_back(percent ? baseSize * parsed / 100.0f : parsed);
        return true;
    }
    return false;
}

// A character on its line: Char is an index into the styled characters, X counts from the line's
// left end, and Size already includes the scale.
struct Placed {
    size_t Char;
    float X;
    float Advance;
    float Size;
};

struct BuiltLine {
    std::vector<Placed> Glyphs;
    float Width = 0;
    float BaseSize = 0; // the size an empty line takes
};

// Measures to the end of the last glyph that is not a space; a line that is empty or all spaces
// has width 0.
float LineWidth(const BuiltLine& line, const std::vector<StyledChar>& chars)
{
    // Trailing spaces take no room at the end of a line.
    for (auto it = line.Glyphs.rbegin(); it != line.Glyphs.rend(); ++it)
        if (chars[it->Char].Codepoint != ' ') return it->X + it->Advance;
    return 0.0f;
}

// Fills lines greedily in one pass. When a character does not fit, the word it belongs to moves to
// a new line with it. `wordBroken` becomes true if a word had to be split, which best fit counts
// as not fitting.
std::vector<BuiltLine> BreakLines(const std::vector<StyledChar>& chars, const TextSettings& settings, float scale, Font& face,
                                  bool& wordBroken)
{
    wordBroken = false;
    // There is at least one line even for empty text, so the result keeps the height of one line.
    std::vector<BuiltLine> lines(1);
    lines.back().BaseSize = settings.FontSize * scale;
    bool wrap = settings.Wrap && settings.Extents.x < UNBOUNDED;
    float maxWidth = settings.Extents.x;
    float pen = 0.0f;
    uint32_t previous = 0;
    float previousSize = 0;
    for (size_t i = 0; i < chars.size(); ++i) {
        const StyledChar& c = chars[i];
        // Ignored altogether, so "\r\n" makes a single break.
        if (c.Codepoint == '\r') continue;
        if (c.Codepoint == '\n') {
            lines.back().Width = LineWidth(lines.back(), chars);
            // A line that stays empty takes its height from the newline's own size.
            lines.emplace_back().BaseSize = c.Size * scale;
            pen = 0.0f;
            // Stops kerning between the last character of one line and the first of the next.
            previous = 0;
            continue;
        }
        float size = c.Size * scale;
        float advance = face.Advance(c.Codepoint, size, c.Bold);
        // Kerning applies between neighbours of equal size; a pair that mixes sizes has no common
        // value.
        if (previous && previousSize == size) pen += face.Kerning(previous, c.Codepoint, size);
        BuiltLine* line = &lines.back();
        // Spaces do not cause a break; they may hang over the edge, where LineWidth ignores them.
        // A line with no glyphs accepts any character, so a box narrower than one character still
        // makes progress. The small tolerance absorbs rounding.
        if (wrap && c.Codepoint != ' ' && !line->Glyphs.empty() && pen + advance > maxWidth + 1e-3f) {
            // Break after the last space of the line, or before this character when the word
            // alone is wider than the line.
            size_t breakAt = line->Glyphs.size();
            // Searches backwards; the test lowers k after comparing, so the unsigned index does
            // not wrap inside the loop.
            for (size_t k = line->Glyphs.size(); k-- > 0;)
                if (chars[line->Glyphs[k].Char].Codepoint == ' ') {
                    breakAt = k;
                    break;
                }
            std::vector<Placed> carried;
            if (breakAt == line->Glyphs.size()) wordBroken = true;
            if (breakAt < line->Glyphs.size()) {
                // For "to be" overflowing at "e", breakAt is 2: "b" is carried, the line is cut to
                // "to", and the space belongs to neither line. If the space was the last glyph,
                // nothing is carried and the new line starts with the current character.
                size_t firstCarried = breakAt;
                while (firstCarried < line->Glyphs.size() && chars[line->Glyphs[firstCarried].Char].Codepoint == ' ')
                    ++firstCarried;
                carried.assign(line->Glyphs.begin() + static_cast<long>(firstCarried), line->Glyphs.end());
                line->Glyphs.resize(breakAt);
            }
            line->Width = LineWidth(*line, chars);
            // Moves the carried word to start at 0 while keeping its inner spacing.
            float shift = carried.empty() ? 0.0f : carried.front().X;
            BuiltLine next;
            next.BaseSize = size;
            for (Placed& placed : carried) {
                placed.X -= shift;
                next.Glyphs.push_back(placed);
            }
            pen = next.Glyphs.empty() ? 0.0f : next.Glyphs.back().X + next.Glyphs.back().Advance;
            lines.push_back(std::move(next));
            line = &lines.back();
        }
        line->Glyphs.push_back({i, pen, advance, size});
        pen += advance;
        previous = c.Codepoint;
        previousSize = size;
    }
    lines.back().Width = LineWidth(lines.back(), chars);
    return lines;
}

// Breaks and positions the text at one scale, which multiplies the sizes set by tags as well as
// the base size. Truncated in the result also means "did not fit", even when no line was dropped;
// LayoutText's search depends on that.
TextLayoutResult Arrange(const std::vector<StyledChar>& chars, const TextSettings& settings, float scale, Font& face)
{
    TextLayoutResult result;
    result.FontSize = settings.FontSize * scale;
    bool wordBroken = false;
    std::vector<BuiltLine> built = BreakLines(chars, settings, scale, face, wordBroken);
    result.WordBroken = wordBroken;

    glm::vec2 extents = settings.Extents;
    bool boundedX = extents.x < UNBOUNDED, boundedY = extents.y < UNBOUNDED;
    float spacing = settings.LineSpacing;

    struct Metrics {
        float Ascent, Height;
    };
    std::vector<Metrics> metrics;
    float total = 0.0f;
    for (const BuiltLine& line : built) {
        float ascent = face.Ascender(line.BaseSize), height = face.LineHeight(line.BaseSize);
        // A line with glyphs is measured by its glyphs alone, so a line of small text is lower
        // than the base size would make it. An empty line keeps the base metrics.
        if (!line.Glyphs.empty()) ascent = height = 0.0f;
        for (const Placed& placed : line.Glyphs) {
            ascent = std::max(ascent, face.Ascender(placed.Size));
            height = std::max(height, face.LineHeight(placed.Size));
        }
        // Spacing stretches the height but not the ascent, so the extra room falls below the
        // line's text.
        metrics.push_back({ascent, height * spacing});
    }

    // Lines that do not fit go; the first always stays.
    size_t kept = built.size();
    for (size_t k = 0; k < built.size(); ++k) {
        // With a height of 50 and lines of 20, the third would reach 60, so two are kept.
        if (settings.Truncate && boundedY && k > 0 && total + metrics[k].Height > extents.y + 1e-3f) {
            kept = k;
            result.Truncated = true;
            break;
        }
        total += metrics[k].Height;
    }
    float widest = 0.0f;
    for (size_t k = 0; k < kept; ++k) widest = std::max(widest, built[k].Width);
    if (boundedY && total > extents.y + 1e-3f) result.Truncated = true;
    if (boundedX && widest > extents.x + 1e-3f) result.Truncated = true;

    // Relies on the enum running left to right and then top to bottom: value 5 gives column 2 and
    // row 1. Reordering TextAnchor would break alignment.
    int column = static_cast<int>(settings.Alignment) % 3, row = static_cast<int>(settings.Alignment) / 3;
    float height = boundedY ? extents.y : total;
    float top = height;
    // With a box 100 high and 40 of text, the top is 100 for the upper row, 70 for the middle and
    // 40 for the lower. Text taller than the box runs over below, on both sides or above, in that
    // order.
    if (boundedY) top = row == 0 ? height : row == 1 ? height - (height - total) * 0.5f : total;

    float y = top;
    for (size_t k = 0; k < kept; ++k) {
        const BuiltLine& line = built[k];
        TextLine out;
        out.Width = line.Width;
        out.Ascent = metrics[k].Ascent;
        out.Height = metrics[k].Height;
        out.Baseline = y - metrics[k].Ascent;
        out.FirstGlyph = static_cast<int>(result.Glyphs.size());
        // Without a width limit, lines are aligned against the widest one instead of the box.
        float width = boundedX ? extents.x : widest;
        float x = column == 0 ? 0.0f : column == 1 ? (width - line.Width) * 0.5f : width - line.Width;
        for (const Placed& placed : line.Glyphs) {
            LaidGlyph glyph;
            glyph.Char = chars[placed.Char];
            glyph.Pen = {x + placed.X, out.Baseline};
            glyph.Size = placed.Size;
            glyph.Line = static_cast<int>(k);
            result.Glyphs.push_back(glyph);
        }
        out.GlyphCount = static_cast<int>(result.Glyphs.size()) - out.FirstGlyph;
        result.Lines.push_back(out);
        y -= metrics[k].Height;
    }
    // The room the kept lines take, not the size of the box.
    result.Size = {widest, total};
    return result;
}

} // namespace

bool EnumFromName(std::string_view name, TextAnchor& value) { return ANCHORS.Parse(name, value); }
const char* EnumName(TextAnchor value) { return ANCHORS.Name(value); }
bool EnumFromName(std::string_view name, FontStyle& value) { return STYLES.Parse(name, value); }
const char* EnumName(FontStyle value) { return STYLES.Name(value); }

// Gives one entry per visible character with its final style, tags removed. Sizes are not scaled
// yet, which lets LayoutText reuse the list for each trial size.
std::vector<StyledChar> ParseText(std::string_view text, bool rich, float size, FontStyle style)
{
    std::vector<StyledChar> chars;
    // An upper bound, since a character uses at least one byte.
    chars.reserve(text.size());
    TagState state;
    bool baseBold = style == FontStyle::Bold || style == FontStyle::BoldItalic;
    bool baseItalic = style == FontStyle::Italic || style == FontStyle::BoldItalic;
    size_t i = 0;
    while (i < text.size()) {
        if (rich && text[i] == '<') {
            size_t end = text.find('>', i + 1);
            // When the tag is unclosed, too long or unknown, the "<" is decoded below as an
            // ordinary character and reading goes on right after it, so "a < b" appears as
            // written.
            if (end != std::string_view::npos && end - i - 1 <= MAX_TAG_LENGTH &&
                ApplyTag(text.substr(i + 1, end - i - 1), state, size)) {
                i = end + 1;
                continue;
            }
        }
        StyledChar c;
        c.Codepoint = DecodeUtf8(text, i);
        c.Size = state.Sizes.empty() ? size : state.Sizes.back();
        c.Bold = baseBold || state.Bold > 0;
        c.Italic = baseItalic || state.Italic > 0;
        if (!state.Colors.empty()) {
            c.Tint = state.Colors.back();
            // Tells a colour set by a tag apart from a character without one.
            c.Tinted = true;
        }
        chars.push_back(c);
    }
    return chars;
}

TextLayoutResult LayoutText(const TextSettings& input)
{
    TextSettings settings = input;
    if (!settings.Face) settings.Face = DefaultFont();
    // Written as a negation to catch NaN as well as zero and below; the size is a divisor further
    // down.
    if (!(settings.FontSize > 0.0f)) settings.FontSize = 1.0f;
    std::vector<StyledChar> chars = ParseText(settings.Text, settings.Rich, settings.FontSize, settings.Style);
    Font& face = *settings.Face;
    if (!settings.BestFit) return Arrange(chars, settings, 1.0f, face);

    // The largest whole size that fits without splitting a word; the minimum when none does.
    int low = std::max(1, std::min(settings.MinSize, settings.MaxSize)), high = std::max(settings.MinSize, settings.MaxSize);
    // Starts at the minimum, so that size is used when no trial fits.
    int best = low;
    while (low <= high) {
        // A binary search: from 10 to 40 it tries 25; if that fits it goes on with 26 to 40 and
        // tries 33.
        int mid = low + (high - low) / 2;
        // Sizes become a scale over the parsed text: a trial of 30 with a font size of 20 gives
        // 1.5.
        TextLayoutResult trial = Arrange(chars, settings, static_cast<float>(mid) / settings.FontSize, face);
        // A size that splits a word across lines does not fit either, while a smaller one may.
        if (!trial.Truncated && !trial.WordBroken) {
            best = mid;
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    return Arrange(chars, settings, static_cast<float>(best) / settings.FontSize, face);
}

// The natural size of the text at its own font size. The extents lie beyond UNBOUNDED, so only
// newlines in the text start new lines, and best fit is switched off.
glm::vec2 MeasureText(const TextSettings& input)
{
    TextSettings settings = input;
    settings.Wrap = false;
    settings.Truncate = false;
    settings.BestFit = false;
    settings.Extents = glm::vec2(std::numeric_limits<float>::max());
    return LayoutText(settings).Size;
}

// Rebuilds the line from its glyphs, so tags, carriage returns and a space dropped at a wrap are
// absent. A line number out of range gives an empty string.
std::string TextLayoutResult::LineText(int line) const
{
    std::string out;
    if (line < 0 || line >= static_cast<int>(Lines.size())) return out;
    const TextLine& l = Lines[line];
    for (int g = l.FirstGlyph; g < l.FirstGlyph + l.GlyphCount; ++g) EncodeUtf8(Glyphs[g].Char.Codepoint, out);
    // Trailing spaces are kept as glyphs but are not part of what the line reads.
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

} // namespace Engine::UI
