/*
 * Builds a one-sheet workbook as byte strings and wraps it in a compound file laid out by hand.
 * WriteXls collects cells and shared strings, joins the globals and the sheet into one stream, and
 * sets a header, a sector table and a directory around it. The helpers in xls append little-endian
 * numbers, convert UTF-8 to UTF-16 and frame data as records. Offsets and sector numbers are
 * computed from the sizes of finished pieces, so nothing may change length after that.
 */
#pragma once
// A small legacy .xls (BIFF8 in a compound file) made from scratch for the
// tests: one sheet of text cells. Written from the file format, not by the
// code under test.
#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace rtest {
namespace xls {
// Low byte first, and bits above the sixteenth are dropped: 0x1234 becomes 34 12. U32 builds on
// this, low half first.
inline void U16(std::string& b, unsigned v) { b += char(v & 0xFF); b += char((v >> 8) & 0xFF); }
inline void U32(std::string& b, std::uint32_t v) { U16(b, v & 0xFFFF); U16(b, v >> 16); }

// Expects valid UTF-8 and checks nothing except the end of the string. The lead byte gives the
// length and top bits, and each further byte adds six: E4 BB A3 becomes 0x4EE3.
inline std::u16string Utf16(const std::string& s)
{
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        unsigned cp;
        size_t len;
        if (c < 0x80) { cp = c; len = 1; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; len = 2; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; len = 3; }
        else { cp = c & 0x07; len = 4; }
        for (size_t k = 1; k < len && i + k < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        i += len;
        // Code points past 16 bits become a surrogate pair: 0x1F600 leaves 0xF600, which gives
        // D83D and DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += char16_t(0xD800 + (cp >> 10));
            out += char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            out += char16_t(cp);
        }
    }
    return out;
}

// The size goes into a 16-bit field and nothing here splits long data, so the distinct texts of a
// sheet must stay small in total.
inline std::string Record(unsigned type, const std::string& data)
{
    std::string r;
    U16(r, type);
    U16(r, unsigned(data.size()));
    return r + data;
}

// Opens a part of the stream; WriteXls passes 0x0005 for the globals and 0x0010 for the sheet, and
// ends each part with an empty 0x000A record.
inline std::string Bof(unsigned dt)
{
    std::string d;
    U16(d, 0x0600);
    U16(d, dt);
    U16(d, 0x0DBB);
    U16(d, 0x07CC);
    U32(d, 0);
    U32(d, 0x06);
    return Record(0x0809, d);
}
}

// Writes rows of text cells as sheet sheetName of a new .xls file.
// declaredRows / declaredCols, when not 0, replace the sheet's true size in
// its DIMENSIONS record (as a hostile file would).
inline bool WriteXls(const std::string& path, const std::string& sheetName,
                     const std::vector<std::vector<std::string>>& rows, unsigned declaredRows = 0,
                     unsigned declaredCols = 0)
{
    using namespace xls;
    // Shared strings: every distinct cell text once, then padding so that
    // the stream is large enough to live in regular sectors.
    std::vector<std::string> strings;
    std::map<std::string, std::uint32_t> indexOf;
    std::string cells;
    unsigned maxCol = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            // An empty cell gets no record and does not widen maxCol, though its row still counts
            // in rows.size().
            if (rows[r][c].empty())
                continue;
            std::string d;
            U16(d, unsigned(r));
            U16(d, unsigned(c));
            U16(d, 15);
            // The index is the list's size before the push, and emplace keeps an existing entry,
            // so the cells A, B, A get 0, 1, 0.
            auto [at, fresh] = indexOf.emplace(rows[r][c], std::uint32_t(strings.size()));
            if (fresh)
                strings.push_back(rows[r][c]);
            U32(d, at->second);
            cells += Record(0x00FD, d);
            if (c + 1 > maxCol)
                maxCol = unsigned(c + 1);
        }
    }
    // Rebuilds the whole record from the current strings on each call, so the final call has to
    // follow the padding. Text lengths count UTF-16 units, not bytes.
    auto sst = [&] {
        std::string d;
        U32(d, std::uint32_t(strings.size()));
        U32(d, std::uint32_t(strings.size()));
        for (const auto& s : strings) {
            std::u16string w = Utf16(s);
            U16(d, unsigned(w.size()));
            d += char(0x01);
            for (char16_t ch : w)
                U16(d, ch);
        }
        return Record(0x00FC, d);
    };
    // Padding goes at the end, so indexes already stored in cells stay right. Each string adds 49
    // bytes; a sheet without text takes 86 of them to reach 4226.
    while (sst().size() < 4200)
        strings.push_back("padding padding padding");

    std::string xf;   // the default cell formats
    // Cells refer to format 15, the last of these sixteen, so the loop must not produce fewer.
    for (int i = 0; i < 16; ++i) {
        std::string d;
        U16(d, 0); U16(d, 0); U16(d, i < 15 ? 0xFFF5 : 0x0001); U16(d, 0x20);
        U16(d, 0); U32(d, 0); U32(d, 0); U16(d, 0x20C0);
        xf += Record(0x00E0, d);
    }
    std::string codepage;
    U16(codepage, 1200);
    std::u16string wname = Utf16(sheetName);
    // The record's length does not depend on pos, so it can be measured with 0 and built again
    // with the real offset. The name's length has a single byte.
    auto boundsheet = [&](std::uint32_t pos) {
        std::string d;
        U32(d, pos);
        d += char(0);
        d += char(0);
        d += char(wname.size());
        d += char(0x01);
        for (char16_t ch : wname)
            U16(d, ch);
        return Record(0x0085, d);
    };
    std::string globalsHead = Bof(0x0005) + Record(0x0042, codepage) + xf;
    std::string globalsTail = sst() + Record(0x000A, "");
    // Offset of the sheet's opening record within the stream. With no text and the name "Sheet1"
    // it is 410 + 24 + 4230 = 4664.
    std::uint32_t sheetPos = std::uint32_t(globalsHead.size() + boundsheet(0).size() + globalsTail.size());
    std::string dims;
    U32(dims, 0);
    // These are one past the last row and column. A declared 0 means the true size, so a size of 0
    // cannot be declared for a filled sheet.
    U32(dims, std::uint32_t(declaredRows ? declaredRows : rows.size()));
    U16(dims, 0);
    U16(dims, declaredCols ? declaredCols : maxCol);
    U16(dims, 0);
    std::string stream = globalsHead + boundsheet(sheetPos) + globalsTail + Bof(0x0010) + Record(0x0200, dims) +
                         cells + Record(0x000A, "");

    // The compound file: header, one FAT sector, the stream, one directory sector.
    const std::uint32_t endChain = 0xFFFFFFFE, free = 0xFFFFFFFF, fatSect = 0xFFFFFFFD, noStream = 0xFFFFFFFF;
    // Rounded up to whole sectors: 4700 bytes take 10. Sector 0 is the FAT, the stream starts at
    // 1, and the directory follows it, here at 11.
    std::uint32_t streamSectors = std::uint32_t((stream.size() + 511) / 512);
    std::uint32_t dirSector = 1 + streamSectors;
    std::string h;
    h += std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    h += std::string(16, '\0');
    U16(h, 0x003E); U16(h, 0x0003); U16(h, 0xFFFE); U16(h, 9); U16(h, 6);
    h += std::string(6, '\0');
    U32(h, 0); U32(h, 1); U32(h, dirSector); U32(h, 0); U32(h, 4096);
    U32(h, endChain); U32(h, 0); U32(h, endChain); U32(h, 0);
    // The first of 109 slots names sector 0 as the FAT; the other 108 are free and bring the
    // header to exactly 512 bytes.
    U32(h, 0);
    for (int i = 1; i < 109; ++i)
        U32(h, free);
    // Entry s holds the sector after s, so entries must be appended in sector order. One sector
    // has 128 entries, which leaves at most 126 for the stream, or 64,512 bytes.
    std::string fat;
    U32(fat, fatSect);
    for (std::uint32_t s = 1; s <= streamSectors; ++s)
        U32(fat, s == streamSectors ? endChain : s + 1);
    U32(fat, endChain);
    while (fat.size() < 512)
        U32(fat, free);
    // Each entry is 128 bytes, four to a sector. The name field holds 31 UTF-16 units and a
    // closing zero, which the stored length includes: "Workbook" gives 18.
    auto entry = [&](const std::string& name, int type, std::uint32_t child, std::uint32_t start, std::uint32_t size) {
        std::string e;
        std::u16string w = Utf16(name);
        for (char16_t ch : w)
            U16(e, ch);
        e += std::string(64 - e.size(), '\0');
        U16(e, unsigned((w.size() + 1) * 2));
        e += char(type);
        e += char(1);
        U32(e, noStream); U32(e, noStream); U32(e, child);
        e += std::string(16 + 4 + 16, '\0');
        U32(e, start);
        U32(e, size);
        U32(e, 0);
        return e;
    };
    // The root's child 1 is the index of the Workbook entry, whose stream starts at sector 1.
    std::string dir = entry("Root Entry", 5, 1, endChain, 0) +
                      entry("Workbook", 2, noStream, 1, std::uint32_t(stream.size()));
    while (dir.size() < 512)
        dir += entry("", 0, noStream, 0, 0);
    std::string body = stream;
    // Fills up the last sector; the directory still records the unpadded size.
    body.resize(size_t(streamSectors) * 512, '\0');
    std::ofstream out(path, std::ios::binary);
    // This order has to match the sector numbers given out above.
    out << h << fat << body << dir;
    return bool(out);
}
}
