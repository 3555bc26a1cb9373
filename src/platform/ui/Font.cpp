/*
 * Turns a codepoint and a size into metrics and into a glyph's box in an atlas page, and keeps the
 * fonts texts ask for by name. Lookups go from the registry to files in the content folder, then
 * to the default font and last to the built-in face; a null _face selects the built-in branches
 * throughout. Measuring reads unscaled font units and touches no texture, while Glyph rasterises
 * on first use and packs the result into a page. Whatever is loaded goes through LoadFontMemory,
 * which registers the font and raises the version, so callers that keep a font know to look it up
 * again.
 */
#include "platform/ui/Font.h"

#include "platform/core/Log.h"
#include "platform/core/Paths.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_ADVANCES_H

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_easy_font.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>

namespace Engine::UI {
namespace {

constexpr int PAGE_SIZE = 1024;
// Empty pixels on each side of a glyph's box, so filtered sampling at its edge does not pick up a
// neighbour.
constexpr int GLYPH_PADDING = 1;
// Rasterisation sizes; a glyph is drawn at the first at or above its size on screen.
constexpr std::array<int, 20> RASTER_SIZES = {8, 10, 12, 14, 16, 20, 24, 28, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 256};
constexpr float ITALIC_SHEAR = 0.2f;

// The built-in face: stb_easy_font's glyphs, 12 units from line to line, baseline 7 below the top.
constexpr float BUILTIN_EM = 10.0f;
constexpr float BUILTIN_ASCENT = 8.0f;
constexpr float BUILTIN_BASELINE = 7.0f;
constexpr float BUILTIN_LINE = 12.0f;

// Starts FreeType on first use and keeps the result, so a failed start is logged once and gives
// null from then on. The library is not shut down here, which lets faces still held at exit be
// released.
FT_Library Library()
{
    static FT_Library library = [] {
        FT_Library created = nullptr;
        if (FT_Init_FreeType(&created) != 0) {
            Log::Error("the font library cannot start; texts use the built-in face");
            return static_cast<FT_Library>(nullptr);
        }
        return created;
    }();
    return library;
}

int RasterSizeFor(float pixels)
{
    // The list must stay ascending, since the first fit wins: 17 px gives 20. The 0.01 slack keeps
    // a size like 16.005, off by rounding, at 16 instead of moving it to 20. Above 256 the largest
    // size is used.
    for (int size : RASTER_SIZES)
        if (static_cast<float>(size) >= pixels - 0.01f) return size;
    return RASTER_SIZES.back();
}

uint64_t GlyphKey(uint32_t codepoint, int rasterSize, bool bold, bool italic)
{
    // Bits 0 and 1 hold the style, the raster size starts at bit 2 and the codepoint at bit 16.
    // The largest size, 256, becomes 1024 after its shift and stays clear of the codepoint. 'A'
    // (65) at 16 bold is 65 * 65536 + 64 + 1 = 4259905.
    return (static_cast<uint64_t>(codepoint) << 16) | (static_cast<uint64_t>(rasterSize) << 2) | (bold ? 1u : 0u) |
           (italic ? 2u : 0u);
}

} // namespace

struct Font::Impl {
    std::vector<uint8_t> Bytes; // FreeType reads the face from here for its whole life
    float UnitsPerEm = BUILTIN_EM;
    float Ascender = BUILTIN_ASCENT, Descender = BUILTIN_ASCENT - BUILTIN_LINE, Height = BUILTIN_LINE;
    mutable std::unordered_map<uint32_t, float> Advances; // font units
    // Glyph index per codepoint; 0 is stored too, so a character the face lacks is looked up once.
    mutable std::unordered_map<uint32_t, FT_UInt> Indices;
    std::unordered_map<uint64_t, GlyphImage> Glyphs;
    std::vector<std::shared_ptr<Texture2D>> Pages;
    // The next free spot on the last page and the height of the row being filled. Earlier pages
    // are not filled further.
    int PenX = 0, PenY = 0, RowHeight = 0;
    // The pixel size the face is set to now; 0 means none yet, which no raster size equals.
    int SetSize = 0;

    // Finds room for a w x h box, opening a new page when the current one is full.
    bool Allocate(int w, int h, int& page, int& x, int& y)
    {
        // A box that cannot fit even an empty page is refused before any page is opened for it.
        // With 1 pixel of padding on both sides the limit is 1022.
        if (w + 2 * GLYPH_PADDING > PAGE_SIZE || h + 2 * GLYPH_PADDING > PAGE_SIZE) return false;
        if (Pages.empty()) NewPage();
        // Boxes are packed in rows from left to right, and a full row moves the pen down by its
        // tallest box. The row wrap has to come before the height test below, which needs the new
        // PenY.
        if (PenX + w + 2 * GLYPH_PADDING > PAGE_SIZE) {
            PenX = 0;
            PenY += RowHeight;
            RowHeight = 0;
        }
        if (PenY + h + 2 * GLYPH_PADDING > PAGE_SIZE) NewPage();
        page = static_cast<int>(Pages.size()) - 1;
        // The caller gets the inner corner, while the pen moves past the padding too. On a fresh
        // page a 10 x 12 box lands at (1, 1), leaves PenX at 12 and makes the row 14 high.
        x = PenX + GLYPH_PADDING;
        y = PenY + GLYPH_PADDING;
        PenX += w + 2 * GLYPH_PADDING;
        RowHeight = std::max(RowHeight, h + 2 * GLYPH_PADDING);
        return true;
    }

    void NewPage()
    {
        auto page = std::make_shared<Texture2D>();
        page->Width = page->Height = PAGE_SIZE;
        page->Rgba.assign(static_cast<size_t>(PAGE_SIZE) * PAGE_SIZE * 4, 0);
        // White everywhere; coverage lives in the alpha, so tints colour the glyphs.
        for (size_t i = 0; i < page->Rgba.size(); i += 4) page->Rgba[i] = page->Rgba[i + 1] = page->Rgba[i + 2] = 255;
        page->Version = 1;
        Pages.push_back(page);
        PenX = PenY = RowHeight = 0;
    }

    // Copies w * h tightly packed coverage bytes into the alpha channel only, leaving the white
    // colour as it is. The box must come from Allocate, as nothing is checked here. The version
    // grows so that users of the texture can tell its pixels changed.
    void Blit(int page, int x, int y, int w, int h, const std::vector<uint8_t>& coverage)
    {
        Texture2D& texture = *Pages[page];
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col)
                texture.Rgba[(static_cast<size_t>(y + row) * PAGE_SIZE + (x + col)) * 4 + 3] = coverage[static_cast<size_t>(row) * w + col];
        ++texture.Version;
    }
};

// Runs before the members are destroyed, so the face is released while the bytes it reads from
// still exist. It is defined here because the unique_ptr needs the complete Impl to delete it.
Font::~Font()
{
    if (_face) FT_Done_Face(static_cast<FT_Face>(_face));
}

namespace {

// Looks the index up through the cache. A result of 0 is FreeType's missing-glyph index, which
// HasGlyph reports as absent and Glyph draws as the face's own placeholder.
FT_UInt IndexOf(FT_Face face, std::unordered_map<uint32_t, FT_UInt>& cache, uint32_t codepoint)
{
    auto found = cache.find(codepoint);
    if (found != cache.end()) return found->second;
    FT_UInt index = FT_Get_Char_Index(face, codepoint);
    cache.emplace(codepoint, index);
    return index;
}

// stb_easy_font knows printable ASCII; everything else draws as its '?'.
char BuiltInChar(uint32_t codepoint) { return codepoint >= 32 && codepoint < 127 ? static_cast<char>(codepoint) : '?'; }

float BuiltInAdvanceUnits(uint32_t codepoint)
{
    char text[2] = {BuiltInChar(codepoint), 0};
    return static_cast<float>(stb_easy_font_width(text));
}

} // namespace

bool Font::HasGlyph(uint32_t codepoint) const
{
    if (!_face) return codepoint >= 32 && codepoint < 127;
    return IndexOf(static_cast<FT_Face>(_face), _impl->Indices, codepoint) != 0;
}

float Font::Advance(uint32_t codepoint, float size, bool bold) const
{
    auto found = _impl->Advances.find(codepoint);
    float units;
    if (found != _impl->Advances.end()) {
        units = found->second;
    } else {
        if (!_face) {
            units = BuiltInAdvanceUnits(codepoint);
        } else {
            FT_Face face = static_cast<FT_Face>(_face);
            FT_Fixed advance = 0;
            FT_UInt index = IndexOf(face, _impl->Indices, codepoint);
            // FT_LOAD_NO_SCALE returns plain font units, untouched by the pixel size Glyph last
            // set on the shared face. A failed query counts as 0 and is cached like any other
            // value.
            units = FT_Get_Advance(face, index, FT_LOAD_NO_SCALE, &advance) == 0 ? static_cast<float>(advance) : 0.0f;
        }
        _impl->Advances.emplace(codepoint, units);
    }
    float pixels = units * size / _impl->UnitsPerEm;
    return bold ? pixels + size * BOLD_EXTRA : pixels;
}

// The adjustment to add between two neighbours, usually negative, read unscaled and then scaled
// like an advance. The built-in face and faces without kerning data give 0.
float Font::Kerning(uint32_t left, uint32_t right, float size) const
{
    if (!_face) return 0.0f;
    FT_Face face = static_cast<FT_Face>(_face);
    if (!FT_HAS_KERNING(face)) return 0.0f;
    FT_Vector kerning{0, 0};
    if (FT_Get_Kerning(face, IndexOf(face, _impl->Indices, left), IndexOf(face, _impl->Indices, right), FT_KERNING_UNSCALED,
                       &kerning) != 0)
        return 0.0f;
    return static_cast<float>(kerning.x) * size / _impl->UnitsPerEm;
}

// These three scale font units by size / UnitsPerEm. The built-in face at size 20 gives an
// ascender of 16, a descender of -8 and a line height of 24.
float Font::Ascender(float size) const { return _impl->Ascender * size / _impl->UnitsPerEm; }
float Font::Descender(float size) const { return _impl->Descender * size / _impl->UnitsPerEm; }
float Font::LineHeight(float size) const { return _impl->Height * size / _impl->UnitsPerEm; }

std::shared_ptr<const Texture2D> Font::Page(int index) const
{
    if (index < 0 || index >= static_cast<int>(_impl->Pages.size())) return nullptr;
    return _impl->Pages[index];
}

// The returned reference stays valid while other glyphs are added, because an unordered_map does
// not move its elements when it grows. The box is in pixels of RasterSize, which can differ from
// pixelSize, so the caller has to scale it.
const GlyphImage& Font::Glyph(uint32_t codepoint, float pixelSize, bool bold, bool italic)
{
    int rasterSize = RasterSizeFor(pixelSize);
    uint64_t key = GlyphKey(codepoint, rasterSize, bold, italic);
    if (auto found = _impl->Glyphs.find(key); found != _impl->Glyphs.end()) return found->second;

    GlyphImage image;
    image.RasterSize = rasterSize;
    std::vector<uint8_t> coverage;
    int width = 0, height = 0;

    if (_face) {
        FT_Face face = static_cast<FT_Face>(_face);
        // Setting the size makes FreeType rescale the face, so it is done only when the bucket
        // changes. A width of 0 means the same as the height.
        if (_impl->SetSize != rasterSize) {
            FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(rasterSize));
            _impl->SetSize = rasterSize;
        }
        FT_UInt index = IndexOf(face, _impl->Indices, codepoint);
        // Embolden and shear work on outlines, so embedded bitmaps are refused. If loading or
        // rendering fails, width and height stay 0 and the glyph ends up as nothing to draw.
        if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) == 0 &&
            face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
            FT_GlyphSlot slot = face->glyph;
            // Outline coordinates count 64 units to the pixel: at size 32 the strength is 32 *
            // 0.04 * 64 = 81 after truncation, about 1.3 px.
            if (bold) FT_Outline_Embolden(&slot->outline, static_cast<FT_Pos>(rasterSize * BOLD_EXTRA * 64.0f));
            if (italic) {
                // A 16.16 fixed-point matrix, where 0x10000 is 1. It gives x + 0.2 * y and leaves
                // y alone, so points on the baseline stay put and higher ones lean right.
                FT_Matrix shear{0x10000, static_cast<FT_Fixed>(ITALIC_SHEAR * 0x10000), 0, 0x10000};
                FT_Outline_Transform(&slot->outline, &shear);
            }
            if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
                const FT_Bitmap& bitmap = slot->bitmap;
                width = static_cast<int>(bitmap.width);
                height = static_cast<int>(bitmap.rows);
                // FreeType's rows are pitch bytes apart, which may be more than the width, so they
                // are copied without the gap Blit does not expect. A space renders to an empty
                // bitmap and leaves this empty.
                coverage.resize(static_cast<size_t>(width) * height);
                for (int row = 0; row < height; ++row)
                    for (int col = 0; col < width; ++col)
                        coverage[static_cast<size_t>(row) * width + col] = bitmap.buffer[row * bitmap.pitch + col];
                image.Left = static_cast<float>(slot->bitmap_left);
                image.Top = static_cast<float>(slot->bitmap_top);
            }
        }
    } else {
        // Fill stb_easy_font's quads, sampled 4 x 4 per pixel for soft edges.
        char text[2] = {BuiltInChar(codepoint), 0};
        if (text[0] != ' ') {
            // Pixels per built-in unit: at raster size 20 it is 2, so the 12-unit line becomes 24
            // pixels, plus one spare row below.
            float scale = static_cast<float>(rasterSize) / BUILTIN_EM;
            std::vector<float> vertices(2000);
            int quads = stb_easy_font_print(0, 0, text, nullptr, vertices.data(), static_cast<int>(vertices.size() * sizeof(float)));
            float boldExtra = bold ? rasterSize * BOLD_EXTRA : 0.0f;
            // Room for the advance, the extra bold width and the lean at the top. The slant share
            // is reserved for upright glyphs too.
            width = static_cast<int>(std::ceil(BuiltInAdvanceUnits(codepoint) * scale + boldExtra + ITALIC_SHEAR * rasterSize)) + 1;
            height = static_cast<int>(std::ceil(BUILTIN_LINE * scale)) + 1;
            coverage.assign(static_cast<size_t>(width) * height, 0);
            constexpr int SAMPLES = 4;
            for (int row = 0; row < height; ++row)
                for (int col = 0; col < width; ++col) {
                    int hits = 0;
                    for (int sy = 0; sy < SAMPLES; ++sy)
                        for (int sx = 0; sx < SAMPLES; ++sx) {
                            float py = (row + (sy + 0.5f) / SAMPLES) / scale;
                            float px = (col + (sx + 0.5f) / SAMPLES) / scale;
                            // The sample is moved instead of the glyph. With py = 2, five units
                            // above the baseline, px = 4 tests the point 3, so that part of the
                            // glyph appears one unit further right.
                            if (italic) px -= ITALIC_SHEAR * (BUILTIN_BASELINE - py);
                            for (int q = 0; q < quads; ++q) {
                                // Each quad is four vertices of 16 bytes (x, y, z and a colour),
                                // hence 16 floats. Vertices 0 and 2 are opposite corners, at
                                // floats 0 and 8. For bold, the box grows by half the extra width
                                // on each side.
                                const float* v = &vertices[static_cast<size_t>(q) * 16];
                                float x0 = v[0], y0 = v[1], x1 = v[8], y1 = v[9];
                                if (px >= x0 - boldExtra / scale * 0.5f && px < x1 + boldExtra / scale * 0.5f && py >= y0 && py < y1) {
                                    ++hits;
                                    break;
                                }
                            }
                        }
                    // Of 16 samples, 8 hits give 127 and all 16 give 255. The break above keeps
                    // overlapping quads from counting a sample twice.
                    coverage[static_cast<size_t>(row) * width + col] = static_cast<uint8_t>(hits * 255 / (SAMPLES * SAMPLES));
                }
            image.Left = 0.0f;
            image.Top = BUILTIN_BASELINE * scale;
        }
    }

    // Allocate runs only for a box with an area, so blank glyphs take no atlas room. Page -1
    // covers blank, failed and oversized glyphs alike, and it is cached below, so none of them is
    // tried again.
    if (width > 0 && height > 0 && _impl->Allocate(width, height, image.Page, image.X, image.Y)) {
        image.Width = width;
        image.Height = height;
        _impl->Blit(image.Page, image.X, image.Y, width, height, coverage);
    } else {
        image.Page = -1;
    }
    return _impl->Glyphs.emplace(key, image).first->second;
}

// ---- The font registry -------------------------------------------------------------------

namespace {

struct Registry {
    // Keyed by the name asked for, so an alias has its own entry, face and atlas pages. The
    // transparent comparison lets a string_view be looked up without building a string.
    std::map<std::string, std::shared_ptr<Font>, std::less<>> Loaded;
    // Names already logged as missing. FindFont also uses it to skip searching the disk for them
    // again.
    std::set<std::string, std::less<>> Reported;
    std::shared_ptr<Font> BuiltIn;
    uint64_t Version = 1;
};

Registry& Fonts()
{
    static Registry registry;
    return registry;
}

// Pairs the weight as texts write it with the code in package file names. Both directions,
// CandidateFiles and FontNameOfFile, read this one table, so they stay in step.
constexpr std::pair<std::string_view, std::string_view> WEIGHTS[] = {
    {"Thin", "100Thin"},     {"ExtraLight", "200ExtraLight"}, {"Light", "300Light"},       {"Regular", "400Regular"},
    {"Medium", "500Medium"}, {"SemiBold", "600SemiBold"},     {"Bold", "700Bold"},         {"ExtraBold", "800ExtraBold"},
    {"Black", "900Black"},
};

// "Nunito-BlackItalic" is shipped as "Nunito_900Black_Italic.ttf".
std::vector<std::string> CandidateFiles(std::string_view name)
{
    // The plain names come first and win over a package name. Without a dash there is no family
    // and style to take apart, so they are the only candidates.
    std::vector<std::string> files = {std::string(name) + ".ttf", std::string(name) + ".otf"};
    auto dash = name.find('-');
    if (dash == std::string_view::npos) return files;
    std::string_view family = name.substr(0, dash), style = name.substr(dash + 1);
    bool italic = false;
    if (style.size() >= 6 && style.substr(style.size() - 6) == "Italic") {
        italic = true;
        style.remove_suffix(6);
    }
    // "Nunito-Italic" leaves an empty style once the suffix is gone, so it becomes
    // "Nunito_400Regular_Italic.ttf".
    if (style.empty()) style = "Regular";
    for (auto [weight, code] : WEIGHTS)
        if (style == weight) files.push_back(std::string(family) + "_" + std::string(code) + (italic ? "_Italic" : "") + ".ttf");
    return files;
}

bool ReadFile(const std::filesystem::path& file, std::vector<uint8_t>& bytes)
{
    // An empty file counts as unreadable, so the caller moves on instead of handing FreeType no
    // data.
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !bytes.empty();
}

std::shared_ptr<Font> LoadFromContent(std::string_view name)
{
    // The alias changes which file is searched, not the name the font is registered under.
    // "Rowdies-Title" reads the files of "Rowdies-Bold" but is found as "Rowdies-Title" next time.
    std::string_view faceName = name;
    for (auto [alias, target] : FONT_ALIASES)
        if (name == alias) faceName = target;
    std::filesystem::path folder = Paths::ContentDir() / "fonts";
    for (const std::string& candidate : CandidateFiles(faceName)) {
        std::vector<uint8_t> bytes;
        std::error_code error;
        // The overload with an error code reports a missing or unreachable folder as "not a file"
        // instead of throwing.
        if (!std::filesystem::is_regular_file(folder / candidate, error)) continue;
        if (!ReadFile(folder / candidate, bytes)) continue;
        if (auto font = LoadFontMemory(std::string(name), std::move(bytes))) return font;
    }
    return nullptr;
}

} // namespace

std::string FontNameOfFile(std::string_view fileName)
{
    // Only the last dot is cut off, and a name without one is kept whole. "Rowdies_300Light.ttf"
    // splits into "Rowdies" and "300Light" and gives "Rowdies-Light"; a style outside the table
    // returns the stem.
    std::string_view stem = fileName.substr(0, fileName.rfind('.'));
    const size_t split = stem.find('_');
    if (split == std::string_view::npos || split == 0) return std::string(stem);
    const std::string_view family = stem.substr(0, split);
    std::string_view style = stem.substr(split + 1);
    constexpr std::string_view ITALIC = "_Italic";
    const bool italic = style.ends_with(ITALIC);
    if (italic) style.remove_suffix(ITALIC.size());
    for (auto [weight, code] : WEIGHTS) {
        if (style != code) continue;
        // The regular italic goes by "Italic" alone, as the lookup reads it.
        const std::string_view shown = italic && weight == "Regular" ? std::string_view() : weight;
        return std::string(family) + "-" + std::string(shown) + (italic ? "Italic" : "");
    }
    return std::string(stem);
}

std::shared_ptr<Font> LoadFontMemory(std::string name, std::vector<uint8_t> bytes)
{
    FT_Library library = Library();
    if (!library) return nullptr;
    auto font = std::shared_ptr<Font>(new Font());
    font->_name = name;
    font->_impl = std::make_unique<Font::Impl>();
    // The bytes must be in their final place before the face is opened, since FreeType keeps
    // reading from this memory without copying it.
    font->_impl->Bytes = std::move(bytes);
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library, font->_impl->Bytes.data(), static_cast<FT_Long>(font->_impl->Bytes.size()), 0, &face) != 0 ||
        !face || !FT_IS_SCALABLE(face)) {
        // _face is still null at this point, so the destructor will not release the face a second
        // time.
        if (face) FT_Done_Face(face);
        Log::Error("font \"{}\" cannot be read: it is not a scalable font file", name);
        return nullptr;
    }
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    font->_face = face;
    font->_impl->UnitsPerEm = static_cast<float>(face->units_per_EM > 0 ? face->units_per_EM : 1000);
    font->_impl->Ascender = static_cast<float>(face->ascender);
    font->_impl->Descender = static_cast<float>(face->descender);
    // Without a line height of its own, the face gets the span from ascender to descender; the
    // descender is negative, so 1000 and -300 give 1300.
    font->_impl->Height = static_cast<float>(face->height > 0 ? face->height : face->ascender - face->descender);
    // Replaces an earlier font of the same name. Holders of the old one keep it alive until they
    // see the new version and look it up again.
    Fonts().Loaded[name] = font;
    ++Fonts().Version;
    return font;
}

std::shared_ptr<Font> LoadFontFile(std::string name, const std::filesystem::path& file)
{
    std::vector<uint8_t> bytes;
    if (!ReadFile(file, bytes)) {
        Log::Error("font file {} cannot be read", file.string());
        return nullptr;
    }
    return LoadFontMemory(std::move(name), std::move(bytes));
}

std::shared_ptr<Font> BuiltInFont()
{
    Registry& registry = Fonts();
    // Made once, with _face left null and the metrics taken from Impl's defaults. It is kept
    // outside Loaded, so ClearFonts does not drop it.
    if (!registry.BuiltIn) {
        auto font = std::shared_ptr<Font>(new Font());
        font->_name = "built-in";
        font->_impl = std::make_unique<Font::Impl>();
        registry.BuiltIn = font;
    }
    return registry.BuiltIn;
}

bool FontExists(std::string_view name)
{
    // Asking is not free of effects: a font found on disk is loaded, registered and raises the
    // version. A miss is not recorded, so the next call searches the disk again.
    if (Fonts().Loaded.count(name)) return true;
    return LoadFromContent(name) != nullptr;
}

std::shared_ptr<Font> DefaultFont()
{
    Registry& registry = Fonts();
    if (auto found = registry.Loaded.find(DEFAULT_FONT); found != registry.Loaded.end()) return found->second;
    if (auto font = LoadFromContent(DEFAULT_FONT)) return font;
    // insert tells whether the name was new, which limits the message to once until ClearFonts.
    // The disk is still tried on each call, so a default font that appears later is picked up.
    if (registry.Reported.insert(std::string(DEFAULT_FONT)).second)
        Log::Error("the default font {} is missing from {}; texts use the built-in face", DEFAULT_FONT,
                   (Paths::ContentDir() / "fonts").string());
    return BuiltInFont();
}

std::shared_ptr<Font> FindFont(std::string_view name)
{
    if (name.empty()) return DefaultFont();
    Registry& registry = Fonts();
    // Loaded is checked before Reported, so a font that arrives at run time is found even after
    // its name was logged as missing.
    if (auto found = registry.Loaded.find(name); found != registry.Loaded.end()) return found->second;
    if (!registry.Reported.count(name)) {
        if (auto font = LoadFromContent(name)) return font;
        registry.Reported.insert(std::string(name));
        Log::Error("font \"{}\" is missing; the default font stands in", name);
    }
    return DefaultFont();
}

void ClearFonts()
{
    Registry& registry = Fonts();
    // Fonts still held elsewhere live on through their shared_ptr. Forgetting the reported names
    // allows a new disk search and a new log line for each.
    registry.Loaded.clear();
    registry.Reported.clear();
    ++registry.Version;
}

uint64_t FontsVersion() { return Fonts().Version; }

} // namespace Engine::UI
