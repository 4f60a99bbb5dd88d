#include "TXlsxReaderU.h"

#include <expat.h>
#include <zip.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {
// The local part of an element or attribute name ("x:c" -> "c").
const char* Local(const char* name)
{
    const char* c = std::strrchr(name, ':');
    return c ? c + 1 : name;
}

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

struct TRelsState {
    std::map<std::string, TRel> Rels;
};

void XMLCALL RelsStart(void* ud, const char* name, const char** atts)
{
    auto* st = static_cast<TRelsState*>(ud);
    if (std::strcmp(Local(name), "Relationship") != 0)
        return;
    const char* id = Attr(atts, "Id");
    const char* type = Attr(atts, "Type");
    const char* target = Attr(atts, "Target");
    const char* mode = Attr(atts, "TargetMode");
    if (id && target && !(mode && std::strcmp(mode, "External") == 0))
        st->Rels[id] = TRel{type ? type : "", target};
}

struct TBookState {
    std::vector<std::pair<std::string, std::string>> Sheets;   // name, rel id
};

void XMLCALL BookStart(void* ud, const char* name, const char** atts)
{
    auto* st = static_cast<TBookState*>(ud);
    if (std::strcmp(Local(name), "sheet") != 0)
        return;
    const char* n = Attr(atts, "name");
    const char* id = Attr(atts, "id", true);
    if (n && id)
        st->Sheets.emplace_back(n, id);
}

struct TSharedState {
    std::vector<std::string>* Out = nullptr;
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
        st->InT = true;
    }
}

void XMLCALL SharedEnd(void* ud, const char* name)
{
    auto* st = static_cast<TSharedState*>(ud);
    const char* l = Local(name);
    if (std::strcmp(l, "si") == 0 && st->InSi) {
        --st->InSi;
        st->Out->push_back(DecodeEscapes(st->Cur));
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
    if (st->InT)
        st->Cur.append(s, size_t(len));
}

struct TSheetState {
    TXlsSheet* Out = nullptr;
    const std::vector<std::string>* Shared = nullptr;
    size_t Row = 0;
    bool RowSeen = false;
    size_t Col = 0;
    bool InCell = false;
    std::string Type;
    bool InV = false;
    bool InIs = false;
    int InRph = 0;
    bool InT = false;
    std::string Value;
    std::string Inline;
    size_t Cells = 0;
    bool TooLarge = false;
    std::string Error;
};

void XMLCALL SheetStart(void* ud, const char* name, const char** atts)
{
    auto* st = static_cast<TSheetState*>(ud);
    const char* l = Local(name);
    if (std::strcmp(l, "row") == 0) {
        const char* r = Attr(atts, "r");
        long v = r ? std::strtol(r, nullptr, 10) : 0;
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
            st->Row = row;
            st->Col = col;
        } else {
            st->Col = st->Col + 1;   // wraps from -1 to 0 on a row's first cell
        }
        const char* t = Attr(atts, "t");
        st->Type = t ? t : "n";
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

void XMLCALL SheetEnd(void* ud, const char* name)
{
    auto* st = static_cast<TSheetState*>(ud);
    const char* l = Local(name);
    if (std::strcmp(l, "c") == 0 && st->InCell) {
        st->InCell = false;
        std::string text;
        const std::string& t = st->Type;
        if (t == "s") {
            char* end = nullptr;
            unsigned long idx = std::strtoul(st->Value.c_str(), &end, 10);
            if (!st->Value.empty() && end && *end == '\0' && idx < st->Shared->size())
                text = (*st->Shared)[idx];
        } else if (t == "inlineStr") {
            text = DecodeEscapes(st->Inline);
        } else if (t == "str" || t == "e") {
            text = DecodeEscapes(st->Value);
        } else if (t == "b") {
            text = st->Value == "1" ? "TRUE" : (st->Value.empty() ? "" : "FALSE");
        } else if (!st->Value.empty()) {
            char* end = nullptr;
            double d = std::strtod(st->Value.c_str(), &end);
            text = (end && *end == '\0') ? plxsheet::NumberText(d) : st->Value;
        }
        if (!text.empty()) {
            if (++st->Cells > TXlsxReader::kMaxCells || st->Col > 16383) {
                st->TooLarge = true;
                return;
            }
            st->Out->SetCell(st->Row, st->Col, std::move(text));
        }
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
    if (st->InV)
        st->Value.append(s, size_t(len));
    else if (st->InT)
        st->Inline.append(s, size_t(len));
}
}

TXlsxReader::~TXlsxReader()
{
    Close();
}

void TXlsxReader::Close()
{
    if (m_Zip) {
        zip_discard(m_Zip);
        m_Zip = nullptr;
    }
    m_SheetNames.clear();
    m_SheetParts.clear();
    m_Shared.clear();
}

bool TXlsxReader::ParsePart(const std::string& name, void* parserPtr, bool required)
{
    auto parser = static_cast<XML_Parser>(parserPtr);
    zip_stat_t sb;
    zip_stat_init(&sb);
    if (zip_stat(m_Zip, name.c_str(), 0, &sb) != 0) {
        if (required)
            m_Error = "the workbook has no part " + name;
        return !required;
    }
    if ((sb.valid & ZIP_STAT_SIZE) && sb.size > kMaxPartBytes) {
        m_Error = "the part " + name + " of the workbook is too large";
        return false;
    }
    zip_file_t* f = zip_fopen(m_Zip, name.c_str(), 0);
    if (!f) {
        m_Error = "the part " + name + " cannot be read: " + zip_strerror(m_Zip);
        return false;
    }
    char buf[65536];
    unsigned long long total = 0;
    bool ok = true;
    for (;;) {
        zip_int64_t n = zip_fread(f, buf, sizeof buf);
        if (n < 0) {
            m_Error = "the part " + name + " is damaged: " + zip_file_strerror(f);
            ok = false;
            break;
        }
        total += zip_uint64_t(n);
        if (total > kMaxPartBytes) {
            m_Error = "the part " + name + " of the workbook is too large";
            ok = false;
            break;
        }
        if (XML_Parse(parser, buf, int(n), n == 0) == XML_STATUS_ERROR) {
            m_Error = "the part " + name + " is not well-formed XML (line " +
                      std::to_string(XML_GetCurrentLineNumber(parser)) + ": " +
                      XML_ErrorString(XML_GetErrorCode(parser)) + ")";
            ok = false;
            break;
        }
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
    Close();
    m_Error.clear();
    int err = 0;
    m_Zip = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!m_Zip) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, err);
        if (err == ZIP_ER_NOENT || err == ZIP_ER_OPEN)
            m_Error = "the workbook cannot be opened: " + std::string(zip_error_strerror(&ze));
        else
            m_Error = "the file is not a readable workbook (" + std::string(zip_error_strerror(&ze)) + ")";
        zip_error_fini(&ze);
        return false;
    }

    // The package's main part.
    std::string bookPart = "xl/workbook.xml";
    {
        TRelsState rels;
        TParser p;
        XML_SetUserData(p.P, &rels);
        XML_SetStartElementHandler(p.P, RelsStart);
        if (!ParsePart("_rels/.rels", p.P, false)) {
            Close();
            return false;
        }
        for (const auto& [id, r] : rels.Rels) {
            if (r.Type.size() >= 15 && r.Type.compare(r.Type.size() - 15, 15, "/officeDocument") == 0)
                bookPart = ResolveTarget("", r.Target);
        }
    }

    TRelsState bookRels;
    {
        TParser p;
        XML_SetUserData(p.P, &bookRels);
        XML_SetStartElementHandler(p.P, RelsStart);
        if (!ParsePart(RelsOf(bookPart), p.P, true)) {
            m_Error = "the file is not a workbook: " + m_Error;
            Close();
            return false;
        }
    }

    TBookState book;
    {
        TParser p;
        XML_SetUserData(p.P, &book);
        XML_SetStartElementHandler(p.P, BookStart);
        if (!ParsePart(bookPart, p.P, true)) {
            m_Error = "the file is not a workbook: " + m_Error;
            Close();
            return false;
        }
    }
    std::string folder = FolderOf(bookPart);
    for (const auto& [name, id] : book.Sheets) {
        auto it = bookRels.Rels.find(id);
        if (it == bookRels.Rels.end())
            continue;
        const std::string& type = it->second.Type;
        if (type.size() < 10 || type.compare(type.size() - 10, 10, "/worksheet") != 0)
            continue;   // chart sheets and the like hold no cells
        m_SheetNames.push_back(name);
        m_SheetParts.push_back(ResolveTarget(folder, it->second.Target));
    }

    std::string sharedPart;
    for (const auto& [id, r] : bookRels.Rels) {
        if (r.Type.size() >= 14 && r.Type.compare(r.Type.size() - 14, 14, "/sharedStrings") == 0)
            sharedPart = ResolveTarget(folder, r.Target);
    }
    if (!sharedPart.empty()) {
        TSharedState st;
        st.Out = &m_Shared;
        TParser p;
        XML_SetUserData(p.P, &st);
        XML_SetElementHandler(p.P, SharedStart, SharedEnd);
        XML_SetCharacterDataHandler(p.P, SharedText);
        if (!ParsePart(sharedPart, p.P, true)) {
            Close();
            return false;
        }
    }
    return true;
}

int TXlsxReader::FindSheet(const std::string& name) const
{
    return plxsheet::FindSheetByName(m_SheetNames, name);
}

bool TXlsxReader::ReadSheet(int index, TXlsSheet& out)
{
    out = TXlsSheet{};
    if (!m_Zip || index < 0 || size_t(index) >= m_SheetParts.size()) {
        m_Error = "no such sheet";
        return false;
    }
    out.Name = m_SheetNames[size_t(index)];
    TSheetState st;
    st.Out = &out;
    st.Shared = &m_Shared;
    TParser p;
    XML_SetUserData(p.P, &st);
    XML_SetElementHandler(p.P, SheetStart, SheetEnd);
    XML_SetCharacterDataHandler(p.P, SheetText);
    if (!ParsePart(m_SheetParts[size_t(index)], p.P, true))
        return false;
    if (st.TooLarge) {
        m_Error = "the sheet " + out.Name + " holds too many cells";
        return false;
    }
    return true;
}
