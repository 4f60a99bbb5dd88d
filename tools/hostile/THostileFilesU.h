#pragma once
// Hostile inputs built from their formats' rules alone, never with the
// program's own writers, so that a mistake shared by a writer and its reader
// cannot hide: rich text and workbooks of the kinds that once made the
// program slow, hungry or wrong. Sizes are parameters, so that a test takes a
// small one and a benchmark the one that hurt.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace plxhostile {
// ---------------------------------------------------------------- rich text

// runs alternating between two fonts whose names are nameChars long and
// differ only in their last character, in one paragraph.
std::string RtfLongFontNames(std::size_t nameChars, std::size_t runs);
// One word inside depth groups, closed again when closed is true.
std::string RtfNested(std::size_t depth, bool closed);
// n paragraphs, each of chars characters of text.
std::string RtfParagraphs(std::size_t n, std::size_t chars);
// One paragraph holding U+0001 to U+001F and U+2029, each as \uN, between
// plain letters.
std::string RtfControlCharacters();

// ---------------------------------------------------------------- workbooks

// An .xlsx package from raw parts, as a producer of our choosing writes it.
struct TBook {
    // One sheet per entry: its name and the inner XML of its <sheetData>.
    std::vector<std::pair<std::string, std::string>> Sheets;
    // Further sheets named in the workbook alone ("s1", "s2" ...), without
    // a relationship or a part.
    std::size_t ListedSheets = 0;
    std::string SharedStrings;   // inner XML of <sst>; empty: no part
    std::string Styles;          // inner XML of <styleSheet>; empty: no part
    bool Date1904 = false;
    bool Compress = true;        // deflate every part at the highest level
};
bool WriteXlsx(const std::string& path, const TBook& book);
// A zip package of the parts {name, bytes}, deflated or stored.
bool WriteZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& parts,
              bool compress);

// Column 0 is "A", 16383 "XFD".
std::string ColumnName(int col);
std::string InlineCell(const std::string& ref, const std::string& text);
std::string SharedCell(const std::string& ref, int index);
std::string NumberCell(const std::string& ref, const std::string& value);
// Row r (1-based) of inline texts from column A.
std::string InlineRow(int r, const std::vector<std::string>& texts);
// A style sheet of `styles` cell styles that all use one custom number
// format whose code is codeChars long.
std::string StylesWithOneLongFormat(std::size_t styles, std::size_t codeChars);
}
