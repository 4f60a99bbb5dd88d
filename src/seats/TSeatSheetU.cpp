/*
 * Turns a seat into 28 text cells and back, with kTable giving the database column, cell kind and
 * header text of each sheet column. CellsOf trims texts and sends integers through Encode; SeatOf
 * trims a row and sends the same columns through Decode. The two have to mirror each other kind by
 * kind. Coded texts are taken from g_Language at the moment of the call, and those of one kind
 * have to differ, or two values would read back as one.
 */
#include "TSeatSheetU.h"

#include "TLanguageU.h"
#include "TOneSeatU.h"
#include "TReportTextU.h"
#include "VaruU.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace plxreports {
namespace {
struct TColumn {
    const char* Field;
    TSeatSheet::TCell Kind;
    std::string TLanguage::*Header;
    const char* Key;
};

// The number serves both the member and its name as a string, so header and key cannot drift
// apart: 30 gives the member TExcelCon_Text30 and the key "TExcelCon_Text30".
#define PLX_COL(f, k, n) {f, TSeatSheet::k, &TLanguage::TExcelCon_Text##n, "TExcelCon_Text" #n}
// The position is the sheet column, and CellsOf, SeatOf and SelectSql rely on this order without
// checking it. Up to L016 the index is the column number less 1; L017 to L021 are left out, so
// from L022 on it is the number less 6 (L022 is 16, L033 is 27).
const TColumn kTable[TSeatSheet::kColumns] = {
    PLX_COL("L001", ckText, 1),      PLX_COL("L002", ckText, 2),      PLX_COL("L003", ckKind, 3),
    PLX_COL("L004", ckText, 6),      PLX_COL("L005", ckCaption, 7),   PLX_COL("L006", ckShowId, 10),
    PLX_COL("L007", ckBack, 13),     PLX_COL("L008", ckState, 16),    PLX_COL("L009", ckText, 22),
    PLX_COL("L010", ckText, 23),     PLX_COL("L011", ckText, 24),     PLX_COL("L012", ckText, 25),
    PLX_COL("L013", ckInteger, 26),  PLX_COL("L014", ckInteger, 27),  PLX_COL("L015", ckInteger, 28),
    PLX_COL("L016", ckInteger, 29),  PLX_COL("L022", ckText, 30),     PLX_COL("L023", ckInteger, 31),
    PLX_COL("L024", ckBold, 32),     PLX_COL("L025", ckItalic, 35),   PLX_COL("L026", ckUnderline, 38),
    PLX_COL("L027", ckStrike, 41),   PLX_COL("L028", ckInteger, 44),  PLX_COL("L029", ckInteger, 45),
    PLX_COL("L030", ckInteger, 46),  PLX_COL("L031", ckInteger, 47),  PLX_COL("L032", ckInteger, 48),
    PLX_COL("L033", ckAlign, 49)};
#undef PLX_COL

std::string T(std::string TLanguage::*m)
{
    return g_Language ? g_Language->*m : std::string();
}

// A cell matches a coded text only when that text is not empty, so a
// language file without the texts never turns empty cells into values.
bool Is(const std::string& cell, std::string TLanguage::*m)
{
    const std::string t = T(m);
    return !t.empty() && cell == t;
}

// The text of a yes/no flag written as "yes" only for 1.
std::string Flag(int v, std::string TLanguage::*yes, std::string TLanguage::*no)
{
    return T(v == 1 ? yes : no);
}
}

const char* TSeatSheet::Field(int col)
{
    return col >= 0 && col < kColumns ? kTable[col].Field : "";
}

TSeatSheet::TCell TSeatSheet::CellKind(int col)
{
    return col >= 0 && col < kColumns ? kTable[col].Kind : ckText;
}

const char* TSeatSheet::HeaderKey(int col)
{
    return col >= 0 && col < kColumns ? kTable[col].Key : "";
}

std::vector<std::string> TSeatSheet::Headers()
{
    std::vector<std::string> h;
    h.reserve(kColumns);
    for (const auto& c : kTable)
        h.push_back(T(c.Header));
    return h;
}

// A value outside the coded ones takes the text of a fixed value and so changes on the way back:
// state 7 is written as TExcelCon_Text18 and read as 1.
std::string TSeatSheet::Encode(TCell kind, int v)
{
    using L = TLanguage;
    switch (kind) {
    case ckKind: return T(v == 1 ? &L::TExcelCon_Text5 : &L::TExcelCon_Text4);
    case ckCaption: return T(v == 1 ? &L::TExcelCon_Text9 : &L::TExcelCon_Text8);
    case ckShowId: return T(v == 0 ? &L::TExcelCon_Text12 : &L::TExcelCon_Text11);
    case ckBack: return T(v == 0 ? &L::TExcelCon_Text15 : &L::TExcelCon_Text14);
    case ckState:
        switch (v) {
        case 0: return T(&L::TExcelCon_Text17);
        case 2: return T(&L::TExcelCon_Text19);
        case 3: return T(&L::TExcelCon_Text20);
        case 4: return T(&L::TExcelCon_Text21);
        default: return T(&L::TExcelCon_Text18);
        }
    case ckBold: return Flag(v, &L::TExcelCon_Text33, &L::TExcelCon_Text34);
    case ckItalic: return Flag(v, &L::TExcelCon_Text36, &L::TExcelCon_Text37);
    case ckUnderline: return Flag(v, &L::TExcelCon_Text39, &L::TExcelCon_Text40);
    case ckStrike: return Flag(v, &L::TExcelCon_Text42, &L::TExcelCon_Text43);
    case ckAlign:
        if (v == 0)
            return T(&L::TExcelCon_Text50);
        return T(v == 2 ? &L::TExcelCon_Text52 : &L::TExcelCon_Text51);
    case ckInteger: return std::to_string(v);
    case ckText: break;
    }
    return std::string();
}

int TSeatSheet::Decode(TCell kind, const std::string& cell)
{
    using L = TLanguage;
    switch (kind) {
    case ckKind: return Is(cell, &L::TExcelCon_Text5) ? 1 : 0;
    case ckCaption: return Is(cell, &L::TExcelCon_Text9) ? 1 : 0;
    // Only the text for 0 is looked for, so an empty or unknown cell gives 1 here, not 0 as in the
    // kinds around it.
    case ckShowId: return Is(cell, &L::TExcelCon_Text12) ? 0 : 1;
    case ckBack: return Is(cell, &L::TExcelCon_Text14) ? 1 : 0;
    case ckState:
        // If two state texts are equal, the first match wins in the order 0, 2, 3, 4. State 1 is
        // not looked for, being the result for anything else.
        if (Is(cell, &L::TExcelCon_Text17))
            return 0;
        if (Is(cell, &L::TExcelCon_Text19))
            return 2;
        if (Is(cell, &L::TExcelCon_Text20))
            return 3;
        if (Is(cell, &L::TExcelCon_Text21))
            return 4;
        return 1;
    case ckBold: return Is(cell, &L::TExcelCon_Text33) ? 1 : 0;
    case ckItalic: return Is(cell, &L::TExcelCon_Text36) ? 1 : 0;
    case ckUnderline: return Is(cell, &L::TExcelCon_Text39) ? 1 : 0;
    case ckStrike: return Is(cell, &L::TExcelCon_Text42) ? 1 : 0;
    case ckAlign:
        if (Is(cell, &L::TExcelCon_Text50))
            return 0;
        return Is(cell, &L::TExcelCon_Text52) ? 2 : 1;
    case ckInteger: return IntegerOf(cell);
    case ckText: break;
    }
    return 0;
}

int TSeatSheet::IntegerOf(const std::string& text)
{
    const std::string t = Trim(text);
    size_t i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+'))
        ++i;
    if (i == t.size())
        return 0;
    // strtoll would stop at the first foreign character and read "12a" as 12 or "1.5" as 1, so the
    // digits are checked beforehand.
    for (size_t k = i; k < t.size(); ++k)
        if (t[k] < '0' || t[k] > '9')
            return 0;
    // strtoll sets errno on overflow but does not clear it on success; a leftover ERANGE would
    // turn a good number into 0.
    errno = 0;
    long long v = std::strtoll(t.c_str(), nullptr, 10);
    if (errno == ERANGE || v < INT_MIN || v > INT_MAX)
        return 0;
    return int(v);
}

std::vector<std::string> TSeatSheet::CellsOf(const TOneSeat& s)
{
    const int ints[] = {0, 0, s.L003, 0, s.L005, s.L006, s.L007, s.L008, 0, 0, 0, 0, s.L013, s.L014,
                        s.L015, s.L016, 0, s.L023, s.L024, s.L025, s.L026, s.L027, s.L028, s.L029,
                        s.L030, s.L031, s.L032, s.L033};
    // Like ints, indexed by sheet column, with fillers for columns of the other sort. It ends at
    // column 16 (L022), the last text column; a ckText column placed later in kTable needs an
    // entry here, or the loop reads past the end.
    const std::string* texts[] = {&s.L001, &s.L002, nullptr, &s.L004, nullptr, nullptr, nullptr,
                                  nullptr, &s.L009, &s.L010, &s.L011, &s.L012, nullptr, nullptr,
                                  nullptr, nullptr, &s.L022};
    std::vector<std::string> cells;
    cells.reserve(kColumns);
    for (int c = 0; c < kColumns; ++c) {
        if (kTable[c].Kind == ckText)
            cells.push_back(Trim(*texts[c]));
        else
            cells.push_back(Encode(kTable[c].Kind, ints[c]));
    }
    return cells;
}

TOneSeat TSeatSheet::SeatOf(const std::vector<std::string>& raw)
{
    // A short row is filled up with empty cells, which decode to the defaults (L006, L008 and L033
    // become 1, the other integers 0); cells beyond the 28th are ignored.
    std::vector<std::string> c(kColumns);
    for (int k = 0; k < kColumns && size_t(k) < raw.size(); ++k)
        c[size_t(k)] = Trim(raw[size_t(k)]);
    auto d = [&](int k) { return Decode(kTable[k].Kind, c[size_t(k)]); };
    return TOneSeat(c[0], c[1], d(2), c[3], d(4), d(5), d(6), d(7), c[8], c[9], c[10], c[11], d(12), d(13),
                    d(14), d(15), nullptr, nullptr, nullptr, nullptr, nullptr, c[16], d(17), d(18), d(19),
                    d(20), d(21), d(22), d(23), d(24), d(25), d(26), d(27));
}

const char* TSeatSheet::SelectSql()
{
    return "select L001,L002,L003,L004,L005,L006,L007,L008,L009,L010,L011,L012,L013,L014,L015,L016,"
           "L022,L023,L024,L025,L026,L027,L028,L029,L030,L031,L032,L033 from L12 order by L001";
}
}
