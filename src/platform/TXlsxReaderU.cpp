/*
 * Reads .xlsx workbooks: libzip unpacks the parts and expat parses them as a stream, with handlers
 * that fill a state object for each kind of part. Open follows the relationships from the package
 * to the workbook, its styles and its shared strings, and keeps the results in the reader.
 * ReadSheet needs these, since a cell may hold only an index into the shared strings, and its
 * style number decides between number and date. ParsePart feeds the parts and limits the size of
 * parts and tags, while handlers stop the parse on counts and text lengths. Failures end in Fail,
 * whose reason outlives Close.
 */
#include "TXlsxReaderU.h"

#include <expat.h>
#include <zip.h>

#include "TDateTimeU.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string_view>

namespace {
// The local part of an element or attribute name ("x:c" -> "c").
const char* Local(const char* name)
{
    const char* c = std::strrchr(name, ':');
    return c ? c + 1 : name;
}

// Looks an attribute up by its local name, but only among names that do, or do not, carry a
// prefix. In a workbook's sheet element this keeps "r:id" apart from a plain "id". expat hands
// names and values in turn, ended by a null.
const char* Attr(const char** atts, const char* local, bool prefixed = false)
{
    for (int i = 0; atts[i]; i += 2) {
        const char* n = atts[i];
        bool hasPrefix = std::strchr(n, ':') != nullptr;
        if (hasPrefix == prefixed && std::strcmp(Local(n), local) == 0)
            return atts[i + 1];
    }
    return nullptr;
}

int HexVal(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void AppendUtf8(std::string& out, unsigned cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Spreadsheet texts carry characters XML cannot hold as "_xHHHH_".
std::string DecodeEscapes(const std::string& s)
{
    if (s.find("_x") == std::string::npos)
        return s;
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        if (s[i] == '_' && i + 6 < s.size() && s[i + 1] == 'x' && s[i + 6] == '_') {
            int v = 0;
            bool ok = true;
            for (size_t k = 2; k < 6; ++k) {
                int h = HexVal(s[i + k]);
                if (h < 0) {
                    ok = false;
                    break;
                }
                v = v * 16 + h;
            }
            if (ok) {
                AppendUtf8(out, unsigned(v));
                // Skipping all seven characters means a decoded underscore is not read again:
                // "_x005F_x000D_" gives "_" and then the plain text "x000D_", so a literal
                // "_x000D_" comes out.
                i += 7;
                continue;
            }
        }
        out += s[i++];
    }
    return out;
}

// "BC12" -> column 54 (0-based), row 11 (0-based). False when malformed.
bool ParseRef(const char* ref, size_t& row, size_t& col)
{
    // Letters are digits 1 to 26 in base 26, so "BC" is 2 * 26 + 3 = 55, column 54 from zero. The
    // caps of 3 letters and 7 digits rule out overflow; whether the cell lies on the sheet is
    // tested in SheetEnd.
    size_t c = 0;
    const char* p = ref;
    int letters = 0;
    while (std::isalpha(static_cast<unsigned char>(*p))) {
        c = c * 26 + size_t(std::toupper(static_cast<unsigned char>(*p)) - 'A' + 1);
        ++p;
        if (++letters > 3)
            return false;
    }
    size_t r = 0;
    int digits = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        r = r * 10 + size_t(*p - '0');
        ++p;
        if (++digits > 7)
            return false;
    }
    // Row 0 is refused because r - 1 would wrap to a huge number. The outputs are written only on
    // success.
    if (letters == 0 || digits == 0 || *p != '\0' || r == 0)
        return false;
    row = r - 1;
    col = c - 1;
    return true;
}

std::string FolderOf(const std::string& part)
{
    auto p = part.rfind('/');
    return p == std::string::npos ? std::string() : part.substr(0, p + 1);
}

// A relationship target made a part name: relative to the source part's
// folder, or absolute from the package root; "." and ".." resolved.
std::string ResolveTarget(const std::string& sourceFolder, const std::string& target)
{
    std::string full = (!target.empty() && target[0] == '/') ? target.substr(1) : sourceFolder + target;
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= full.size()) {
        size_t e = full.find('/', start);
        if (e == std::string::npos)
            e = full.size();
        std::string seg = full.substr(start, e - start);
        // With source folder "xl/", the target "../custom/a.xml" gives "custom/a.xml". A ".." with
        // no folder left is ignored, so the name stays inside the package.
        if (seg == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!seg.empty() && seg != ".") {
            parts.push_back(seg);
        }
        start = e + 1;
    }
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i)
        out += (i ? "/" : "") + parts[i];
    return out;
}

// The relationships of "xl/workbook.xml" are in "xl/_rels/workbook.xml.rels".
std::string RelsOf(const std::string& part)
{
    auto p = part.rfind('/');
    std::string folder = p == std::string::npos ? std::string() : part.substr(0, p + 1);
    std::string file = p == std::string::npos ? part : part.substr(p + 1);
    return folder + "_rels/" + file + ".rels";
}

struct TRel {
    std::string Type;
    std::string Target;
};

// A part's parse stops (XML_StopParser) when a handler finds a limit passed;
// the state says which.
struct TLimitState {
    XML_Parser Parser = nullptr;
    const TXlsxReader::TLimits* Lim = nullptr;
    bool TooLarge = false;
    std::string WhyEn, WhyZh;
    // Keeps the first reason only, since expat may still call some handlers after a stop. The stop
    // is final (XML_FALSE): XML_Parse then fails with XML_ERROR_ABORTED, which ParsePart passes on
    // as aborted, and the caller turns the stored reason into a TooLarge failure.
    void Stop(std::string en, std::string zh)
    {
        if (TooLarge)
            return;
        TooLarge = true;
        WhyEn = std::move(en);
        WhyZh = std::move(zh);
        XML_StopParser(Parser, XML_FALSE);
    }
};

std::string Count(size_t n)
{
    return std::to_string(n);
}

// A workbook holds a relationship per sheet and a few more.
size_t MaxRelationships(const TXlsxReader::TLimits& lim)
{
    return 2 * lim.Sheets + 100;
}

// The handlers cast the user pointer straight to this type, while readPart registers the address
// of the TLimitState base. Both must be the same address, so that base has to stay the first and
// the types without virtual functions.
struct TRelsState : TLimitState {
    std::map<std::string, TRel> Rels;
};

void XMLCALL RelsStart(void* ud, const char* name, const char** atts)
{
    auto* st = static_cast<TRelsState*>(ud);
    if (std::strcmp(Local(name), "Relationship") != 0)
        return;
    if (st->Rels.size() >= MaxRelationships(*st->Lim)) {
        st->Stop("more than " + Count(MaxRelationships(*st->Lim)) + " relationships",
                 "关系超过 " + Count(MaxRelationships(*st->Lim)) + " 个");
        return;
    }
    const char* id = Attr(atts, "Id");
    const char* type = Attr(atts, "Type");
    const char* target = Attr(atts, "Target");
    const char* mode = Attr(atts, "TargetMode");
    // External targets are links out of the package and name no part. A repeated id replaces the
    // earlier entry.
    if (id && target && !(mode && std::strcmp(mode, "External") == 0))
        st->Rels[id] = TRel{type ? type : "", target};
}

struct TBookState : TLimitState {
    std::vector<std::pair<std::string, std::string>> Sheets;   // name, rel id
    bool Date1904 = false;
};

void XMLCALL BookStart(void* ud, const char* name, const char** atts)
{
    auto* st = static_cast<TBookState*>(ud);
    if (std::strcmp(Local(name), "workbookPr") == 0) {
        const char* v = Attr(atts, "date1904");
        st->Date1904 = v && (std::strcmp(v, "1") == 0 || std::strcmp(v, "true") == 0);
        return;
    }
    if (std::strcmp(Local(name), "sheet") != 0)
        return;
    const char* n = Attr(atts, "name");
    // The relationship id is the prefixed attribute, such as "r:id"; whatever prefix the file uses
    // is accepted.
    const char* id = Attr(atts, "id", true);
    if (!n || !id)
        return;
    if (st->Sheets.size() >= st->Lim->Sheets) {
        st->Stop("more than " + Count(st->Lim->Sheets) + " sheets", "工作表超过 " + Count(st->Lim->Sheets) + " 个");
        return;
    }
    st->Sheets.emplace_back(n, id);
}

// A limit in bytes as text: whole megabytes, or bytes below one.
std::string MB(unsigned long long n)
{
    return n >= (1u << 20) ? std::to_string(n >> 20) + " MB" : std::to_string(n) + " bytes";
}

// Characters of UTF-8 text (continuation bytes not counted).
size_t Chars(std::string_view s)
{
    size_t n = 0;
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return n;
}

// The most bytes of XML text one cell's text can take: a character written
// as "_xHHHH_" takes seven.
size_t MaxRawBytes(const TXlsxReader::TLimits& lim)
{
    return lim.CellChars * 7;
}

// A cell's text as it reads, or false when it is longer than the limit.
bool CellText(const std::string& raw, const TLimitState& st, std::string& text)
{
    text = DecodeEscapes(raw);
    // A text never has more characters than bytes, so the count is made only when the byte length
    // passes the limit.
    return text.size() <= st.Lim->CellChars || Chars(text) <= st.Lim->CellChars;
}

void StopLongText(TLimitState& st)
{
    st.Stop("a text longer than " + Count(st.Lim->CellChars) + " characters",
            "有超过 " + Count(st.Lim->CellChars) + " 个字符的文本");
}

struct TSharedState : TLimitState {
    TXlsTexts* Out = nullptr;
    int InSi = 0;
    int InRph = 0;
    bool InT = false;
    std::string Cur;
};

void XMLCALL SharedStart(void* ud, const char* name, const char**)
{
    auto* st = static_cast<TSharedState*>(ud);
    const char* l = Local(name);
    if (std::strcmp(l, "si") == 0) {
        ++st->InSi;
        st->Cur.clear();
    } else if (std::strcmp(l, "rPh") == 0) {
        ++st->InRph;
    } else if (std::strcmp(l, "t") == 0 && st->InSi && !st->InRph) {
        // Only t elements outside rPh count, so phonetic readings stay out of the text. Several t
        // elements in one si, as in rich text, are joined in Cur.
        st->InT = true;
    }
}

void XMLCALL SharedEnd(void* ud, const char* name)
{
    auto* st = static_cast<TSharedState*>(ud);
    const char* l = Local(name);
    if (std::strcmp(l, "si") == 0 && st->InSi) {
        --st->InSi;
        if (st->Out->Count() >= st->Lim->Strings) {
            st->Stop("more than " + Count(st->Lim->Strings) + " shared strings",
                     "共享字符串超过 " + Count(st->Lim->Strings) + " 个");
            return;
        }
        // The raw length stands for the decoded one, which is never longer: an escape of seven
        // bytes gives at most three.
        if (st->Out->Bytes() + st->Cur.size() > st->Lim->TextBytes) {
            st->Stop("more than " + MB(st->Lim->TextBytes) + " of shared strings",
                     "共享字符串超过 " + MB(st->Lim->TextBytes));
            return;
        }
        std::string text;
        if (!CellText(st->Cur, *st, text)) {
            StopLongText(*st);
            return;
        }
        // Added even when empty: cells refer to a shared string by its position, so leaving one
        // out would shift all later indexes.
        st->Out->Add(text);
        st->Cur.clear();
    } else if (std::strcmp(l, "rPh") == 0 && st->InRph) {
        --st->InRph;
    } else if (std::strcmp(l, "t") == 0) {
        st->InT = false;
    }
}

void XMLCALL SharedText(void* ud, const char* s, int len)
{
    auto* st = static_cast<TSharedState*>(ud);
    if (!st->InT)
        return;
    // expat may hand one text in several pieces, so the length is tested on the sum before each
    // append and Cur cannot grow past the raw limit.
    if (st->Cur.size() + size_t(len) > MaxRawBytes(*st->Lim)) {
        StopLongText(*st);
        return;
    }
    st->Cur.append(s, size_t(len));
}

// xl/styles.xml: the custom number formats and, per cell style, its format.
struct TStylesState {
    std::map<int, std::string> Formats;
    std::vector<int> XfFormats;
    int InCellXfs = 0;
};

void XMLCALL StylesStart(void* ud, const char* name, const char** atts)
{
    auto* st = static_cast<TStylesState*>(ud);
    const char* l = Local(name);
    if (std::strcmp(l, "numFmt") == 0) {
        const char* id = Attr(atts, "numFmtId");
        const char* code = Attr(atts, "formatCode");
        if (id && code)
            st->Formats[std::atoi(id)] = code;
    } else if (std::strcmp(l, "cellXfs") == 0) {
        // Only xf elements inside cellXfs are counted, because a cell's s attribute is an index
        // into that list; other lists of xf elements would shift it.
        ++st->InCellXfs;
    } else if (st->InCellXfs && std::strcmp(l, "xf") == 0) {
        // Styles past 65536 are not recorded; StyleKind then treats their cells as plain numbers.
        if (st->XfFormats.size() < 65536) {
            const char* id = Attr(atts, "numFmtId");
            st->XfFormats.push_back(id ? std::atoi(id) : 0);
        }
    }
}

void XMLCALL StylesEnd(void* ud, const char* name)
{
    auto* st = static_cast<TStylesState*>(ud);
    if (std::strcmp(Local(name), "cellXfs") == 0 && st->InCellXfs)
        --st->InCellXfs;
}

// Parse state of one sheet. Row and Col outlive each cell, because an element without a reference
// takes its place from the one before. Value collects the v text and Inline the text under is;
// Type decides which is used when the cell ends.
struct TSheetState : TLimitState {
    TXlsSheet* Out = nullptr;
    const TXlsTexts* Shared = nullptr;
    const std::vector<TXlsxReader::TNumKind>* Kinds = nullptr;
    bool Date1904 = false;
    size_t Row = 0;
    bool RowSeen = false;
    size_t Col = 0;
    bool InCell = false;
    char Type = 'n';   // s shared, i inline, f formula text, e error, b boolean, d ISO date, n number
    unsigned Style = 0;
    bool InV = false;
    bool InIs = false;
    int InRph = 0;
    bool InT = false;
    std::string Value;
    std::string Inline;
};

// An unknown type falls back to 'n', whose branch in SheetEnd keeps a value as text when it is not
// a number.
char CellType(const char* t)
{
    if (!t || std::strcmp(t, "n") == 0)
        return 'n';
    if (std::strcmp(t, "s") == 0)
        return 's';
    if (std::strcmp(t, "inlineStr") == 0)
        return 'i';
    if (std::strcmp(t, "str") == 0)
        return 'f';
    if (std::strcmp(t, "e") == 0)
        return 'e';
    if (std::strcmp(t, "b") == 0)
        return 'b';
    if (std::strcmp(t, "d") == 0)
        return 'd';
    return 'n';
}

void XMLCALL SheetStart(void* ud, const char* name, const char** atts)
{
    auto* st = static_cast<TSheetState*>(ud);
    const char* l = Local(name);
    if (std::strcmp(l, "row") == 0) {
        const char* r = Attr(atts, "r");
        long v = r ? std::strtol(r, nullptr, 10) : 0;
        // A missing or bad row number means the row after the last one; the first such row stays
        // at 0 because RowSeen is still false.
        if (v > 0 && v <= 1048576)
            st->Row = size_t(v - 1);
        else if (st->RowSeen)
            ++st->Row;
        st->RowSeen = true;
        st->Col = size_t(-1);
    } else if (std::strcmp(l, "c") == 0) {
        st->InCell = true;
        const char* ref = Attr(atts, "r");
        size_t row = 0, col = 0;
        if (ref && ParseRef(ref, row, col)) {
            // A cell's own reference overrides the row element. Without one the cell goes right of
            // the last: references A1, none, D1, none give columns 0, 1, 3, 4.
            st->Row = row;
            st->Col = col;
        } else {
            st->Col = st->Col + 1;   // wraps from -1 to 0 on a row's first cell
        }
        st->Type = CellType(Attr(atts, "t"));
        const char* s = Attr(atts, "s");
        st->Style = s ? unsigned(std::strtoul(s, nullptr, 10)) : 0;
        st->Value.clear();
        st->Inline.clear();
    } else if (st->InCell && std::strcmp(l, "v") == 0) {
        st->InV = true;
    } else if (st->InCell && std::strcmp(l, "is") == 0) {
        st->InIs = true;
    } else if (st->InIs && std::strcmp(l, "rPh") == 0) {
        ++st->InRph;
    } else if (st->InIs && !st->InRph && std::strcmp(l, "t") == 0) {
        st->InT = true;
    }
}

TXlsxReader::TNumKind StyleKind(const TSheetState& st)
{
    // A style number without an entry, as when the workbook has no styles part, reads as a plain
    // number.
    return st.Style < st.Kinds->size() ? (*st.Kinds)[st.Style] : TXlsxReader::nkNumber;
}

void XMLCALL SheetEnd(void* ud, const char* name)
{
    auto* st = static_cast<TSheetState*>(ud);
    const char* l = Local(name);
    if (std::strcmp(l, "c") == 0 && st->InCell) {
        st->InCell = false;
        // ParseRef allows up to ZZZ and 9999999, so the sheet's bounds are tested here: XFD is
        // column 16383 and passes, XFE is 16384 and stops the parse. The test comes before the
        // value is looked at, so an empty cell outside stops it too.
        if (st->Row > 1048575 || st->Col > 16383) {
            st->Stop("a cell outside the sheet's 1,048,576 rows and 16,384 columns",
                     "有单元格超出 1048576 行、16384 列");
            return;
        }
        if (st->Out->CellCount() >= st->Lim->Cells) {
            st->Stop("more than " + Count(st->Lim->Cells) + " cells",
                     "单元格超过 " + Count(st->Lim->Cells) + " 个");
            return;
        }
        if (st->Out->TextBytes() > st->Lim->TextBytes) {
            st->Stop("more than " + MB(st->Lim->TextBytes) + " of cell texts",
                     "单元格文本超过 " + MB(st->Lim->TextBytes));
            return;
        }
        if (st->Type == 's') {
            char* end = nullptr;
            unsigned long idx = std::strtoul(st->Value.c_str(), &end, 10);
            // The whole value must be a number below the table's count. Otherwise, or when the
            // shared string is empty, the cell is left out without an error.
            if (!st->Value.empty() && end && *end == '\0' && idx < st->Shared->Count() &&
                !st->Shared->At(uint32_t(idx)).empty())
                st->Out->SetSharedCell(st->Row, st->Col, uint32_t(idx));
            return;
        }
        std::string text;
        switch (st->Type) {
        case 'i':
        case 'f':
        case 'e':
            if (!CellText(st->Type == 'i' ? st->Inline : st->Value, *st, text)) {
                StopLongText(*st);
                return;
            }
            break;
        case 'b':
            text = st->Value == "1" ? "TRUE" : (st->Value.empty() ? "" : "FALSE");
            break;
        case 'd': {
            // An ISO date-time as stored: shown with a blank for the 'T'.
            text = st->Value;
            if (text.size() > 10 && text[10] == 'T')
                text[10] = ' ';
            // With a date style "2024-01-02T10:30:00" is cut to "2024-01-02"; other styles keep
            // the time.
            if (StyleKind(*st) == TXlsxReader::nkDate && text.size() > 10)
                text.resize(10);
            break;
        }
        default:
            if (!st->Value.empty()) {
                char* end = nullptr;
                double d = std::strtod(st->Value.c_str(), &end);
                if (!end || *end != '\0') {
                    text = st->Value;
                } else {
                    const auto kind = StyleKind(*st);
                    if (kind != TXlsxReader::nkNumber)
                        text = TXlsxReader::DateText(d, kind, st->Date1904);
                    // DateText gives an empty text for a serial outside its range, such as -1, and
                    // the cell then shows the number itself.
                    if (text.empty())
                        text = plxsheet::NumberText(d);
                }
            }
            break;
        }
        if (!text.empty())
            st->Out->SetCell(st->Row, st->Col, text);
    } else if (std::strcmp(l, "v") == 0) {
        st->InV = false;
    } else if (std::strcmp(l, "is") == 0) {
        st->InIs = false;
    } else if (std::strcmp(l, "rPh") == 0 && st->InRph) {
        --st->InRph;
    } else if (std::strcmp(l, "t") == 0) {
        st->InT = false;
    }
}

void XMLCALL SheetText(void* ud, const char* s, int len)
{
    auto* st = static_cast<TSheetState*>(ud);
    // v and t have separate targets; text between elements falls to neither and is dropped.
    std::string* into = st->InV ? &st->Value : st->InT ? &st->Inline : nullptr;
    if (!into)
        return;
    if (into->size() + size_t(len) > MaxRawBytes(*st->Lim)) {
        StopLongText(*st);
        return;
    }
    into->append(s, size_t(len));
}
}

TXlsxReader::TNumKind TXlsxReader::KindOfFormat(int id, const std::string& code)
{
    // A style whose format id has no code in the styles part arrives here with an empty code and
    // is judged by its id.
    if (code.empty()) {
        // Built-in formats: dates, times and both, with the East Asian ones.
        if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 58))
            return nkDate;
        if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || (id >= 45 && id <= 47))
            return nkTime;
        if (id == 22)
            return nkDateTime;
        return nkNumber;
    }
    // A format code: the letters of its first section outside quoted text,
    // escaped characters and brackets ([h] elapsed hours count as a time).
    bool date = false, time = false, month = false;
    bool quoted = false;
    for (size_t i = 0; i < code.size(); ++i) {
        char c = code[i];
        if (quoted) {
            quoted = c != '"';
            continue;
        }
        if (c == '"') {
            quoted = true;
        } else if (c == '\\' || c == '_' || c == '*') {
            // These three take the next character with them, so a letter after them is not read as
            // a date or time part.
            ++i;
        } else if (c == ';') {
            break;
        } else if (c == '[') {
            size_t e = code.find(']', i);
            if (e == std::string::npos)
                break;
            std::string in = code.substr(i + 1, e - i - 1);
            // Elapsed times repeat one letter, as in [h] or [mm]. Other brackets, such as [Red] or
            // [$-409], fail the test and are skipped whole.
            if (!in.empty() && std::strchr("hHmMsS", in[0]) && in.find_first_not_of(in[0]) == std::string::npos)
                time = true;
            i = e;
        } else {
            char lc = char(std::tolower(static_cast<unsigned char>(c)));
            if (lc == 'a' && (code.compare(i, 5, "AM/PM") == 0 || code.compare(i, 5, "am/pm") == 0)) {
                time = true;
                i += 4;
            } else if (lc == 'y' || lc == 'd' || lc == 'e') {
                date = true;
            } else if (lc == 'h' || lc == 's') {
                time = true;
            } else if (lc == 'm') {
                month = true;
            } else if (lc == 'g' && code.compare(i, 7, "General") == 0) {
                i += 6;
            }
        }
    }
    // Decided after the scan, since m is month or minute: "yyyy-mm" and "mmm" are dates, "h:mm"
    // and "mm:ss" are times.
    if (month && !time)
        date = true;   // "mm" beside no hour or second is the month
    if (date && time)
        return nkDateTime;
    return date ? nkDate : time ? nkTime : nkNumber;
}

std::string TXlsxReader::DateText(double serial, TNumKind kind, bool date1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466)   // up to 9999-12-31
        return std::string();
    // Day numbers count from 1899-12-30, or from 1904-01-01; the 1900
    // system's days before March 1900 count a 29 February that never was.
    double days = date1904 ? serial + 1462 : (serial < 60 ? serial + 1 : serial);
    // Rounding to whole seconds before the split lets the carry reach the day: 45293.999999
    // becomes 45294 days and 0 seconds, shown as 2024-01-03 00:00:00 and not as second 60 of the
    // day before.
    long long secs = std::llround(days * 86400.0);
    TDateTime dt = double(secs / 86400) + double(secs % 86400) / 86400.0;
    int y, mo, d, h, mi, se;
    plxdt::DecodeDateTime(dt, y, mo, d, h, mi, se);
    char buf[40];
    if (kind == nkTime)
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, mi, se);
    else if (kind == nkDateTime)
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, h, mi, se);
    else
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, mo, d);
    return buf;
}

TXlsxReader::~TXlsxReader()
{
    Close();
}

void TXlsxReader::Close()
{
    // zip_discard closes the archive without writing. m_Error is left alone, so Open can record a
    // failure before or after closing. Resetting m_Shared drops only this reader's hold; sheets
    // already read own a share and keep their texts.
    if (m_Zip) {
        zip_discard(m_Zip);
        m_Zip = nullptr;
    }
    m_SheetNames.clear();
    m_SheetParts.clear();
    m_Shared.reset();
    m_StyleKinds.clear();
    m_Date1904 = false;
}

void TXlsxReader::Fail(plxsheet::TErrorKind kind, const std::string& en, const std::string& zh)
{
    m_Error = plxsheet::TError{kind, en, zh};
}

// Unpacks one part and feeds it to the caller's parser. A missing optional part succeeds with
// nothing parsed. Failures found here are set through Fail; when a handler stopped the parse only
// aborted is set, since the reason lies in the caller's state.
bool TXlsxReader::ParsePart(const std::string& name, void* parserPtr, bool required, bool* aborted,
                            unsigned long long partBytes)
{
    using plxsheet::TErrorKind;
    auto parser = static_cast<XML_Parser>(parserPtr);
    // partBytes can only tighten the general limit; 0 means the part has none of its own.
    const unsigned long long limit = partBytes ? std::min(partBytes, Limits.PartBytes) : Limits.PartBytes;
    zip_stat_t sb;
    zip_stat_init(&sb);
    if (zip_stat(m_Zip, name.c_str(), 0, &sb) != 0) {
        if (required)
            Fail(TErrorKind::NotWorkbook, "no part " + name, "缺少部件 " + name);
        return !required;
    }
    auto tooLarge = [&] {
        Fail(TErrorKind::TooLarge, "the part " + name + " unpacks to more than " + MB(limit),
             "部件 " + name + " 解压后超过 " + MB(limit));
    };
    // The size in the archive's directory refuses a large part before unpacking; the running total
    // below covers a size that is absent or too small.
    if ((sb.valid & ZIP_STAT_SIZE) && sb.size > limit) {
        tooLarge();
        return false;
    }
    zip_file_t* f = zip_fopen(m_Zip, name.c_str(), 0);
    if (!f) {
        Fail(TErrorKind::Damaged, "the part " + name + " cannot be read: " + zip_strerror(m_Zip),
             "部件 " + name + " 无法读取");
        return false;
    }
    char buf[65536];
    unsigned long long total = 0;
    bool ok = true;
#if XML_MAJOR_VERSION > 2 || (XML_MAJOR_VERSION == 2 && XML_MINOR_VERSION >= 6)
    // The parser's position must follow what it was given (see Feed).
    XML_SetReparseDeferralEnabled(parser, XML_FALSE);
#endif
    // Hands a block to the parser; false on a parse error. Outside a
    // handler the parser's position is just past its last complete token,
    // so what it was given beyond that is one unfinished tag: the block is
    // given in pieces that bring that to the limit and no further, and a tag
    // still unfinished at the limit is longer than it.
    bool longTag = false;
    // Counts bytes over all blocks, so a tag that spans two reads is measured as one.
    unsigned long long fed = 0;
    auto Feed = [&](XML_Parser p, const char* data, size_t len, unsigned long long& given) {
        size_t at = 0;
        // The body runs at least once, because the closing call has len 0 and must still reach
        // XML_Parse, where it marks the end of the document.
        do {
            const XML_Index done = XML_GetCurrentByteIndex(p);
            const unsigned long long open = given - (done > 0 ? (unsigned long long)done : 0ull);
            // With a tag limit of 100 and 30 bytes still open, the piece is at most 70. Capping
            // open at the limit minus 1 keeps the piece at 1 byte or more while data remains, so
            // the loop moves on.
            const size_t piece = size_t(std::min<unsigned long long>(len - at, Limits.TagBytes - std::min(open, Limits.TagBytes - 1)));
            if (XML_Parse(p, data + at, int(piece), len == 0) == XML_STATUS_ERROR)
                return false;
            at += piece;
            given += piece;
            const XML_Index now = XML_GetCurrentByteIndex(p);
            // Measured again after parsing: if the tag ended within the piece, the position has
            // moved up and the open part shrinks below the limit.
            if (len > 0 && given - (now > 0 ? (unsigned long long)now : 0ull) >= Limits.TagBytes) {
                longTag = true;
                return true;
            }
        } while (at < len);
        return true;
    };
    for (;;) {
        zip_int64_t n = zip_fread(f, buf, sizeof buf);
        // Each failure in this loop leaves by break and not by return, so zip_fclose below is
        // reached.
        if (n < 0) {
            Fail(TErrorKind::Damaged, "the part " + name + " cannot be unpacked: " + zip_file_strerror(f),
                 "部件 " + name + " 无法解压");
            ok = false;
            break;
        }
        total += zip_uint64_t(n);
        if (total > limit) {
            tooLarge();
            ok = false;
            break;
        }
        if (!Feed(parser, buf, size_t(n), fed)) {
            if (XML_GetErrorCode(parser) == XML_ERROR_ABORTED) {
                if (aborted)
                    *aborted = true;
            } else {
                const std::string line = std::to_string(XML_GetCurrentLineNumber(parser));
                Fail(TErrorKind::Damaged, "the part " + name + " is not well-formed XML (line " + line + ": " +
                                              XML_ErrorString(XML_GetErrorCode(parser)) + ")",
                     "部件 " + name + " 第 " + line + " 行不是合式的XML");
            }
            ok = false;
            break;
        }
        if (longTag) {
            Fail(TErrorKind::TooLarge, "the part " + name + " holds a tag longer than " + MB(Limits.TagBytes),
                 "部件 " + name + " 中有超过 " + MB(Limits.TagBytes) + " 的标记");
            ok = false;
            break;
        }
        // The test stands after Feed so that the empty last block is handed over: this is how
        // expat reports a part that ends inside an element.
        if (n == 0)
            break;
    }
    zip_fclose(f);
    return ok;
}

namespace {
struct TParser {
    XML_Parser P;
    TParser() : P(XML_ParserCreate("UTF-8")) {}
    ~TParser() { if (P) XML_ParserFree(P); }
};
}

bool TXlsxReader::Open(const std::string& path)
{
    using plxsheet::TErrorKind;
    Close();
    m_Error = {};
    try {
        int err = 0;
        // ZIP_CHECKCONS makes libzip refuse archives whose directory and entries disagree; that
        // failure is reported as NotWorkbook, like a file that is no zip.
        m_Zip = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
        if (!m_Zip) {
            zip_error_t ze;
            zip_error_init_with_code(&ze, err);
            const std::string why = zip_error_strerror(&ze);
            zip_error_fini(&ze);
            if (err == ZIP_ER_NOENT || err == ZIP_ER_OPEN || err == ZIP_ER_READ)
                Fail(TErrorKind::CannotOpen, path + ": " + why, path);
            else
                Fail(TErrorKind::NotWorkbook, why, "");
            return false;
        }

        // A part read with a start handler alone; false (the reader closed)
        // when it cannot be read or passes a limit.
        auto readPart = [this](const std::string& part, TLimitState& st, XML_StartElementHandler start,
                               bool required) {
            TParser p;
            st.Parser = p.P;
            st.Lim = &Limits;
            XML_SetUserData(p.P, &st);
            XML_SetStartElementHandler(p.P, start);
            bool aborted = false;
            if (ParsePart(part, p.P, required, &aborted))
                return true;
            // ParsePart sets no error for a stopped parse, so the state's reason is recorded here.
            if (aborted && st.TooLarge)
                Fail(TErrorKind::TooLarge, st.WhyEn, st.WhyZh);
            Close();
            return false;
        };

        // The package's main part.
        std::string bookPart = "xl/workbook.xml";
        {
            TRelsState rels;
            // This part may be missing; bookPart then keeps its usual name, as it does when no
            // relationship names a main part.
            if (!readPart("_rels/.rels", rels, RelsStart, false))
                return false;
            for (const auto& [id, r] : rels.Rels) {
                // Only the type's ending is compared, as strict and transitional workbooks begin
                // it differently.
                if (r.Type.size() >= 15 && r.Type.compare(r.Type.size() - 15, 15, "/officeDocument") == 0)
                    bookPart = ResolveTarget("", r.Target);
            }
        }

        TRelsState bookRels;
        if (!readPart(RelsOf(bookPart), bookRels, RelsStart, true))
            return false;

        TBookState book;
        if (!readPart(bookPart, book, BookStart, true))
            return false;
        m_Date1904 = book.Date1904;
        std::string folder = FolderOf(bookPart);
        for (const auto& [name, id] : book.Sheets) {
            // Names and parts are added in pairs, so one index serves both lists. A sheet with an
            // unknown relationship id is passed over, and FindSheet's positions count only the
            // sheets kept.
            auto it = bookRels.Rels.find(id);
            if (it == bookRels.Rels.end())
                continue;
            const std::string& type = it->second.Type;
            if (type.size() < 10 || type.compare(type.size() - 10, 10, "/worksheet") != 0)
                continue;   // chart sheets and the like hold no cells
            m_SheetNames.push_back(name);
            m_SheetParts.push_back(ResolveTarget(folder, it->second.Target));
        }

        std::string sharedPart, stylesPart;
        for (const auto& [id, r] : bookRels.Rels) {
            if (r.Type.size() >= 14 && r.Type.compare(r.Type.size() - 14, 14, "/sharedStrings") == 0)
                sharedPart = ResolveTarget(folder, r.Target);
            if (r.Type.size() >= 7 && r.Type.compare(r.Type.size() - 7, 7, "/styles") == 0)
                stylesPart = ResolveTarget(folder, r.Target);
        }
        if (!stylesPart.empty()) {
            TStylesState st;
            TParser p;
            XML_SetUserData(p.P, &st);
            XML_SetElementHandler(p.P, StylesStart, StylesEnd);
            // The styles handlers have no limit state and cannot stop the parse, so StylesBytes
            // bounds what they collect.
            if (!ParsePart(stylesPart, p.P, true, nullptr, Limits.StylesBytes)) {
                Close();
                return false;
            }
            // Each format code is read once, however many styles use it.
            std::map<int, TNumKind> kinds;
            m_StyleKinds.reserve(st.XfFormats.size());
            for (int id : st.XfFormats) {
                auto k = kinds.find(id);
                if (k == kinds.end()) {
                    auto f = st.Formats.find(id);
                    static const std::string none;
                    k = kinds.emplace(id, KindOfFormat(id, f == st.Formats.end() ? none : f->second)).first;
                }
                // Entry i belongs to style i, the number a cell's s attribute carries.
                m_StyleKinds.push_back(k->second);
            }
        }
        // Made even without a shared strings part, because the sheet handlers read the table
        // without a null test.
        m_Shared = std::make_shared<TXlsTexts>();
        if (!sharedPart.empty()) {
            TSharedState st;
            st.Out = m_Shared.get();
            TParser p;
            st.Parser = p.P;
            st.Lim = &Limits;
            XML_SetUserData(p.P, &st);
            XML_SetElementHandler(p.P, SharedStart, SharedEnd);
            XML_SetCharacterDataHandler(p.P, SharedText);
            bool aborted = false;
            if (!ParsePart(sharedPart, p.P, true, &aborted)) {
                if (aborted && st.TooLarge)
                    Fail(TErrorKind::TooLarge, st.WhyEn, st.WhyZh);
                Close();
                return false;
            }
        }
        return true;
    } catch (const std::bad_alloc&) {
        // Close releases the parts already loaded, so a failed Open leaves the reader closed with
        // only the error kept.
        Fail(TErrorKind::NoMemory, "", "");
        Close();
        return false;
    }
}

int TXlsxReader::FindSheet(const std::string& name) const
{
    return plxsheet::FindSheetByName(m_SheetNames, name);
}

bool TXlsxReader::ReadSheet(int index, TXlsSheet& out)
{
    using plxsheet::TErrorKind;
    // The caller's column filter outlives this reset. A parse that fails further down clears it
    // too, so it has to be set again before another try.
    auto keep = std::move(out.KeepColumn);
    out = TXlsSheet{};
    out.KeepColumn = std::move(keep);
    if (!m_Zip || index < 0 || size_t(index) >= m_SheetParts.size()) {
        Fail(TErrorKind::NoSheet, std::to_string(index + 1), std::to_string(index + 1));
        return false;
    }
    out.Name = m_SheetNames[size_t(index)];
    out.SetSharedStrings(m_Shared);
    try {
        TSheetState st;
        st.Out = &out;
        st.Shared = m_Shared.get();
        st.Kinds = &m_StyleKinds;
        st.Date1904 = m_Date1904;
        TParser p;
        st.Parser = p.P;
        st.Lim = &Limits;
        XML_SetUserData(p.P, &st);
        XML_SetElementHandler(p.P, SheetStart, SheetEnd);
        XML_SetCharacterDataHandler(p.P, SheetText);
        bool aborted = false;
        if (!ParsePart(m_SheetParts[size_t(index)], p.P, true, &aborted)) {
            // ParsePart has already set the reason for its own failures; only a stop by a handler
            // is filled in here, with the sheet's name before it.
            if (aborted && st.TooLarge)
                Fail(TErrorKind::TooLarge, "the sheet " + out.Name + " holds " + st.WhyEn,
                     "工作表 " + out.Name + " " + st.WhyZh);
            out = TXlsSheet{};
            return false;
        }
        out.StoredRows();   // sorted and indexed while the memory is known to suffice
        return true;
    } catch (const std::bad_alloc&) {
        out = TXlsSheet{};
        Fail(TErrorKind::NoMemory, "", "");
        return false;
    }
}
