#pragma once
// A real TrueType font made in memory, for tests that need a font file of their own rather
// than the game's font packages: every printable ASCII character is the same box (advance 600
// of 1000 units per em, ascender 800, descender -200); every other character is missing.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace ZP::Testing {

namespace TinyFontDetail {

class Bytes {
public:
    Bytes& U16(int value)
    {
        Data.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
        Data.push_back(static_cast<uint8_t>(value & 0xFF));
        return *this;
    }
    Bytes& U32(uint32_t value) { return U16(static_cast<int>(value >> 16)).U16(static_cast<int>(value & 0xFFFF)); }
    Bytes& U16s(std::initializer_list<int> values)
    {
        for (int value : values) U16(value);
        return *this;
    }
    Bytes& Raw(const std::vector<uint8_t>& bytes)
    {
        Data.insert(Data.end(), bytes.begin(), bytes.end());
        return *this;
    }
    std::vector<uint8_t> Data;
};

inline uint32_t Checksum(std::vector<uint8_t> table)
{
    table.resize((table.size() + 3) & ~size_t{3}, 0);
    uint32_t sum = 0;
    for (size_t i = 0; i < table.size(); i += 4)
        sum += static_cast<uint32_t>(table[i]) << 24 | static_cast<uint32_t>(table[i + 1]) << 16 |
               static_cast<uint32_t>(table[i + 2]) << 8 | table[i + 3];
    return sum;
}

} // namespace TinyFontDetail

inline std::vector<uint8_t> TinyFont()
{
    using TinyFontDetail::Bytes;
    constexpr int EM = 1000, ASCENDER = 800, DESCENDER = -200, ADVANCE = 600;
    constexpr int FIRST = 32, LAST = 126;

    // Glyph 1, the box: one clockwise contour of four on-curve points, as coordinate deltas.
    Bytes box;
    box.U16s({1, 50, 0, 550, 700}).U16s({3, 0});
    for (int i = 0; i < 4; ++i) box.Data.push_back(0x01);
    box.U16s({50, 0, 500, 0}).U16s({0, 700, 0, -700 & 0xFFFF});
    while (box.Data.size() % 4) box.Data.push_back(0);

    // Table tags in ascending order, as the table directory lists them.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> tables;
    // cmap, format 4 for Unicode: the printable range, whose glyph list sends every character
    // to glyph 1, and the closing segment (ends, padding, starts, deltas, list offsets).
    constexpr int MAPPED = LAST - FIRST + 1;
    Bytes cmap;
    cmap.U16s({0, 1, 3, 1}).U32(12);
    cmap.U16s({4, 32 + 2 * MAPPED, 0, 4, 4, 1, 0});
    cmap.U16s({LAST, 0xFFFF, 0}).U16s({FIRST, 0xFFFF}).U16s({0, 1}).U16s({4, 0});
    for (int i = 0; i < MAPPED; ++i) cmap.U16(1);
    tables.emplace_back("cmap", cmap.Data);
    tables.emplace_back("glyf", box.Data);
    Bytes head;
    head.U32(0x00010000).U32(0x00010000).U32(0).U32(0x5F0F3CF5).U16s({0x000B, EM});
    head.U32(0).U32(0).U32(0).U32(0); // created, modified
    head.U16s({50, 0, 550, 700, 0, 8, 2, 0, 0}); // box, style, smallest size, direction, short loca
    tables.emplace_back("head", head.Data);
    Bytes hhea;
    hhea.U32(0x00010000).U16s({ASCENDER, DESCENDER & 0xFFFF, 0, ADVANCE, 0, 0, 550, 1, 0, 0, 0, 0, 0, 0, 0, 2});
    tables.emplace_back("hhea", hhea.Data);
    Bytes hmtx;
    hmtx.U16s({500, 0, ADVANCE, 50});
    tables.emplace_back("hmtx", hmtx.Data);
    Bytes loca; // glyph 0 (.notdef) is empty
    loca.U16s({0, 0, static_cast<int>(box.Data.size() / 2)});
    tables.emplace_back("loca", loca.Data);
    Bytes maxp;
    maxp.U32(0x00010000).U16s({2, 4, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0});
    tables.emplace_back("maxp", maxp.Data);

    const int count = static_cast<int>(tables.size());
    int power = 1, log2 = 0;
    while (power * 2 <= count) power *= 2, ++log2;
    Bytes font;
    font.U32(0x00010000).U16s({count, power * 16, log2, count * 16 - power * 16});
    uint32_t offset = 12 + 16 * static_cast<uint32_t>(count);
    std::vector<uint8_t> body;
    for (const auto& [tag, data] : tables) {
        for (char c : tag) font.Data.push_back(static_cast<uint8_t>(c));
        font.U32(TinyFontDetail::Checksum(data)).U32(offset).U32(static_cast<uint32_t>(data.size()));
        body.insert(body.end(), data.begin(), data.end());
        body.resize((body.size() + 3) & ~size_t{3}, 0);
        offset = 12 + 16 * static_cast<uint32_t>(count) + static_cast<uint32_t>(body.size());
    }
    return font.Raw(body).Data;
}

inline void WriteTinyFont(const std::filesystem::path& file)
{
    const std::vector<uint8_t> bytes = TinyFont();
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

} // namespace ZP::Testing
