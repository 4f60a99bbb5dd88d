#include "TOPT_ExcelImportToDBU.h"

#include "ReportCodesU.h"
#include "TDBConU.h"
#include "TDBSchemaU.h"
#include "TExcelFileU.h"
#include "TFileOpsU.h"
#include "TImportRelayU.h"
#include "TImportWriteU.h"
#include "TLanguageU.h"
#include "TMemberRuleU.h"
#include "TMsgConU.h"
#include "TReportTextU.h"
#include "TSqlQueryU.h"
#include "TTextBufferU.h"
#include "TXlsReaderU.h"
#include "TXlsSheetU.h"
#include "TXlsxReaderU.h"
#include "VaruU.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <malloc.h>
#include <map>
#include <new>
#include <set>

namespace fs = std::filesystem;
using plxreports::Trim;
using plxreports::UiText;

namespace {
// The import's codes reach the window in the order they are made here.
void Put(int code, std::uintptr_t data = 0)
{
    if (g_MsgCon)
        ImportRelay().Put(g_MsgCon, code, data);
}

void PutLine(int code, const std::string& text)
{
    if (g_MsgCon)
        ImportRelay().Put(g_MsgCon, code, reinterpret_cast<std::uintptr_t>(plxreports::NewTextBuffer(text)));
}

std::string Lang(std::string TLanguage::*member)
{
    return g_Language ? g_Language->*member : std::string();
}

bool SameHeader(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

const char* const kHeaderKeys[] = {
    "FRM_AllReport_Text30", "FRM_AllReport_Text31", "FRM_AllReport_Text32", "FRM_AllReport_Text33",
    "FRM_AllReport_Text34", "FRM_AllReport_Text35", "FRM_AllReport_Text36", "FRM_AllReport_Text37",
    "FRM_AllReport_Text38", "FRM_AllReport_Text39", "FRM_AllReport_Text40", "FRM_AllReport_Text41",
    "FRM_AllReport_Text42", "FRM_AllReport_Text43", "FRM_AllReport_Text44", "FRM_AllReport_Text45",
    "FRM_AllReport_Text69"};

// A language text with %1, %2 … replaced by args, in order.
std::string Fill(std::string text, const std::vector<std::string>& args)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string mark = "%" + std::to_string(i + 1);
        if (const size_t at = text.find(mark); at != std::string::npos)
            text.replace(at, mark.size(), args[i]);
    }
    return text;
}

std::string LangOr(std::string TLanguage::*member, const char* fallback)
{
    std::string t = Lang(member);
    return t.empty() ? std::string(fallback) : t;
}

// The sheet's row numbers of a fault: at most kListed of them, then "…".
std::string RowList(const std::vector<size_t>& rows)
{
    constexpr size_t kListed = 10;
    std::string out;
    for (size_t i = 0; i < rows.size() && i < kListed; ++i)
        out += (i ? UiText("、", ", ") : std::string()) + std::to_string(rows[i] + 1);
    if (rows.size() > kListed)
        out += UiText("…", ", …");
    return out;
}

// Columns whose values must differ from row to row: the number and the
// card number (an empty card is no card).
constexpr size_t kUnique[] = {0, 16};

// What is wrong with the rows, one line per fault (rows the delegate rule
// refuses, by fault; a value on more than one row), at most kShown lines;
// "" when nothing is. members[i] holds the values of the sheet's row rows[i].
std::string RowFaultsOf(const std::vector<size_t>& rows, const TMemberVector& members,
                        const std::vector<std::string>& headers)
{
    constexpr size_t kShown = 10;
    std::vector<std::string> lines;
    size_t more = 0;
    auto add = [&](std::string line) {
        if (lines.size() < kShown)
            lines.push_back(std::move(line));
        else
            ++more;
    };
    const std::string emptyText =
        LangOr(&TLanguage::TOPT_ExcelImportToDB_Text6, "第 %1 行“%2”列为空");
    const std::string sameText =
        LangOr(&TLanguage::TOPT_ExcelImportToDB_Text7, "第 %1 行“%2”列的值相同（%3）");
    const std::string bothEmptyText =
        LangOr(&TLanguage::TOPT_ExcelImportToDB_Text8, "第 %1 行“%2”列和“%3”列均为空");
    const std::string badCardText =
        LangOr(&TLanguage::TOPT_ExcelImportToDB_Text9, "第 %1 行“%2”列不是 16 位十六进制数字（%3）");
    // The rows of each fault of the rule, in the rule's order.
    std::map<TMemberRule::TFault, std::vector<size_t>> faulty;
    for (size_t i = 0; i < members.size(); ++i)
        for (const TMemberRule::TFault f : TMemberRule::Faults(members[i]))
            faulty[f].push_back(i);
    auto rowsOf = [&](const std::vector<size_t>& at) {
        std::vector<size_t> out;
        for (size_t i : at)
            out.push_back(rows[i]);
        return RowList(out);
    };
    for (const auto& [fault, at] : faulty) {
        switch (fault) {
        case TMemberRule::mfNoNumber: add(Fill(emptyText, {rowsOf(at), Trim(headers[0])})); break;
        case TMemberRule::mfNoName: add(Fill(emptyText, {rowsOf(at), Trim(headers[1])})); break;
        case TMemberRule::mfNoDelegationOrUnit:
            add(Fill(bothEmptyText, {rowsOf(at), Trim(headers[3]), Trim(headers[10])}));
            break;
        case TMemberRule::mfNoPosition: add(Fill(emptyText, {rowsOf(at), Trim(headers[11])})); break;
        case TMemberRule::mfBadCard:
            add(Fill(badCardText, {rowsOf(at), Trim(headers[16]), members[at.front()].D018}));
            break;
        }
    }
    for (size_t k : kUnique) {
        // The rows of each value, in the order the values first appear.
        std::map<std::string, size_t> first;
        std::vector<std::vector<size_t>> groups;
        for (size_t i = 0; i < members.size(); ++i) {
            const std::string& v = k == 0 ? members[i].D001 : members[i].D018;
            if (v.empty())
                continue;
            auto [it, fresh] = first.emplace(TMemberRule::Key(v), groups.size());
            if (fresh)
                groups.push_back({});
            groups[it->second].push_back(i);
        }
        for (const auto& g : groups)
            if (g.size() > 1)
                add(Fill(sameText, {rowsOf(g), Trim(headers[k]),
                                    k == 0 ? members[g.front()].D001 : members[g.front()].D018}));
    }
    std::string out;
    for (const std::string& l : lines)
        out += (out.empty() ? "" : "\n") + l;
    if (more)
        out += UiText("\n（另有 " + std::to_string(more) + " 处）", "\n(and " + std::to_string(more) + " more)");
    return out;
}

const char* const kInsert =
    "insert into D04(D001,D002,D003,D004,D005,D006,D007,D008,D009,D010,D011,D012,D013,D014,D015,D016,"
    "D017,D018,D019,D020) values(:D001,:D002,:D003,:D004,:D005,:D006,:D007,:D008,:D009,:D010,:D011,:D012,"
    ":D013,:D014,:D015,:D016,:D017,:D018,:D019,:D020)";
}

int TOPT_ExcelImportToDB::Lock()
{
    return m_Lock.Lock();
}

int TOPT_ExcelImportToDB::Unlock()
{
    return m_Lock.Unlock();
}

int TOPT_ExcelImportToDB::SetWorkbook(const std::string& file)
{
    m_Workbook = Trim(file);
    return 1;
}

int TOPT_ExcelImportToDB::ResetQuery()
{
    m_Workbook.clear();
    return 1;
}

std::string TOPT_ExcelImportToDB::LastError() const
{
    std::lock_guard<std::mutex> g(m_ErrorMutex);
    return m_LastError;
}

int TOPT_ExcelImportToDB::Fail(const std::string& why)
{
    {
        std::lock_guard<std::mutex> g(m_ErrorMutex);
        m_LastError = why;
    }
    PutLine(plxreports::kImportFailed, FailureText(why));
    return -1;
}

bool TOPT_ExcelImportToDB::ReadWorkbookSheet(const std::string& path, const std::string& sheetName,
                                             TXlsSheet& out, std::string& error)
{
    auto kind = plxsheet::SniffFile(path);
    if (kind == plxsheet::TFileKind::Missing) {
        std::string msg = Lang(&TLanguage::FRM_Import_Msg2);
        error = msg.empty() ? UiText("要导入的Excel文件不存在", "the workbook file does not exist") : msg;
        error += " (" + path + ")";
        return false;
    }
    if (kind == plxsheet::TFileKind::Unknown) {
        error = UiText("文件不是Excel工作簿（.xlsx或.xls）：", "the file is not an Excel workbook (.xlsx or .xls): ") + path;
        return false;
    }
    auto readWith = [&](auto& reader) {
        const bool english = plxreports::EnglishInUse();
        if (!reader.Open(path)) {
            error = plxsheet::ErrorText(reader.LastError(), english) + " (" + path + ")";
            return false;
        }
        int idx = reader.FindSheet(sheetName);
        if (idx < 0) {
            error = plxsheet::ErrorText({plxsheet::TErrorKind::NoSheet, sheetName, sheetName}, english) + " (" + path + ")";
            return false;
        }
        if (!reader.ReadSheet(idx, out)) {
            error = plxsheet::ErrorText(reader.LastError(), english) + " (" + path + ")";
            return false;
        }
        return true;
    };
    if (kind == plxsheet::TFileKind::Xlsx) {
        TXlsxReader r;
        return readWith(r);
    }
    TXlsReader r;
    return readWith(r);
}

TOPT_ExcelImportToDB::TCheck TOPT_ExcelImportToDB::CheckImport(const std::string& file, int mode, std::size_t& held,
                                                               std::size_t& brought, std::string& error)
{
    held = brought = 0;
    error.clear();
    {
        TMemberVector members;
        if (!ReadDelegates(file, mode, members, error))
            return ckRefused;
        brought = members.size();
    }
    if (!g_DBCon || g_DBCon->Lock() != 0)
        return ckUncounted;
    bool ok = false;
    try {
        g_DBCon->ResetQuery();
        g_DBCon->Connect();
        TSqlQuery& q = g_DBCon->Query();
        q.SetSQL("select count(*) from D04");
        q.Open();
        held = q.Eof() ? 0 : std::size_t(q.Fields(0).AsInteger());
        ok = true;
    } catch (const std::exception&) {
    }
    g_DBCon->ResetQuery();
    g_DBCon->Unlock();
    return ok ? ckReady : ckUncounted;
}

std::string TOPT_ExcelImportToDB::FailureText(const std::string& why)
{
    return UiText("导入失败：", "Import failed: ") + why +
           UiText("。代表数据保持不变。", ". The delegate table was left as it was.");
}

std::string TOPT_ExcelImportToDB::PhotoFileName(const std::string& number, const std::string& name, int mode)
{
    switch (mode) {
    case 0: return number + ".bmp";
    case 1: return name + ".bmp";
    default: return number + "(" + name + ").bmp";
    }
}

std::string TOPT_ExcelImportToDB::FindPhoto(const std::string& folder, const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string base = folder + (folder.empty() || folder.back() == '/' ? "" : "/");
    for (const char* ext : kPhotoExtensions) {
        std::error_code ec;
        if (fs::is_regular_file(base + stem + ext, ec))
            return stem + ext;
    }
    return std::string();
}

bool TOPT_ExcelImportToDB::IsPlainFileName(const std::string& name)
{
    if (name.empty() || name.find("..") != std::string::npos)
        return false;
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F)
            return false;
    return true;
}

std::size_t TOPT_ExcelImportToDB::CharCount(std::string_view s)
{
    std::size_t n = 0;
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return n;
}

std::string TOPT_ExcelImportToDB::FitName(const std::string& name, const std::string& suffix, std::size_t maxChars)
{
    // The bytes of the first `chars` characters.
    auto bytesOf = [](const std::string& s, std::size_t chars) {
        std::size_t i = 0, n = 0;
        while (i < s.size()) {
            if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
                if (n == chars)
                    break;
                ++n;
            }
            ++i;
        }
        return i;
    };
    const std::size_t dot = name.rfind('.');
    std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    std::string ext = dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
    // An extension too long to keep is cut like the rest of the name.
    if (CharCount(ext) + CharCount(suffix) + 1 > maxChars) {
        stem = name;
        ext.clear();
    }
    const std::size_t fixed = CharCount(ext) + CharCount(suffix);
    const std::size_t room = maxChars > fixed ? maxChars - fixed : 0;
    if (CharCount(stem) > room)
        stem.resize(bytesOf(stem, room));
    return stem + suffix + ext;
}

std::vector<std::string> TOPT_ExcelImportToDB::StoredPhotoNames(const std::vector<std::string>& names,
                                                                 std::size_t maxChars)
{
    // Photo names compare without case, as the photo column does.
    auto key = [](std::string s) {
        for (char& c : s)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    std::set<std::string> taken;
    for (const std::string& n : names)
        if (CharCount(n) <= maxChars)
            taken.insert(key(n));
    std::vector<std::string> out;
    out.reserve(names.size());
    for (const std::string& n : names) {
        if (CharCount(n) <= maxChars) {
            out.push_back(n);
            continue;
        }
        std::string fitted = FitName(n, std::string(), maxChars);
        for (int k = 1; taken.count(key(fitted)) != 0; ++k)
            fitted = FitName(n, "_" + std::to_string(k), maxChars);
        taken.insert(key(fitted));
        out.push_back(fitted);
    }
    return out;
}

bool TOPT_ExcelImportToDB::ReadDelegates(const std::string& file, int mode, TMemberVector& out, std::string& error)
{
    out.clear();
    const auto headers = TExcelFile::MemberHeaders();
    // Only the columns named by a header are kept below the header row.
    TXlsSheet sheet;
    sheet.KeepColumn = [&headers](size_t, const std::string& text) {
        const std::string t = Trim(text);
        for (const auto& h : headers)
            if (!Trim(h).empty() && SameHeader(t, Trim(h)))
                return true;
        return false;
    };
    if (!ReadWorkbookSheet(Trim(file), "sheet1", sheet, error))
        return false;

    // Every column is found by its header text in the first row.
    std::vector<size_t> col(headers.size());
    std::string missing;
    const size_t width = sheet.Width(0);
    for (size_t k = 0; k < headers.size(); ++k) {
        const std::string h = Trim(headers[k]);
        size_t found = size_t(-1);
        for (size_t c = 0; c < width && !h.empty(); ++c) {
            if (SameHeader(Trim(sheet.Cell(0, c)), h)) {
                found = c;
                break;
            }
        }
        if (found == size_t(-1))
            missing += (missing.empty() ? "" : ", ") + (h.empty() ? std::string(kHeaderKeys[k]) : "\"" + h + "\"");
        col[k] = found;
    }
    if (!missing.empty()) {
        error = UiText("工作表 sheet1 缺少列 ", "the sheet sheet1 lacks the column(s) ") + missing;
        return false;
    }

    // Data rows: every row below the header that holds anything.
    std::vector<size_t> rows;
    for (const auto& r : sheet.StoredRows())
        if (r.Index > 0 && r.Filled)
            rows.push_back(r.Index);
    auto cell = [&](size_t r, size_t k) { return Trim(sheet.Cell(r, col[k])); };

    // Past the limit, or a value longer than its column: refused before
    // any delegate is built (the insert would refuse it anyway).
    if (rows.size() > kMaxDelegates) {
        error = UiText("工作表 sheet1 有 " + std::to_string(rows.size()) + " 行代表，一次最多导入 " +
                           std::to_string(kMaxDelegates) + " 行",
                       "the sheet sheet1 holds " + std::to_string(rows.size()) + " delegate rows, more than the " +
                           std::to_string(kMaxDelegates) + " one import takes");
        return false;
    }
    if (const auto* d04 = plxschema::FindTable("D04")) {
        for (size_t r : rows) {
            for (size_t k = 0; k < headers.size(); ++k) {
                const size_t c = k < 16 ? k : 17;   // the card number fills D018
                const int w = c < d04->Columns.size() ? d04->Columns[c].Width : 0;
                const std::string v = cell(r, k);
                if (w <= 0 || v.size() <= size_t(w) || CharCount(v) <= size_t(w))
                    continue;
                error = UiText("第 " + std::to_string(r + 1) + " 行“" + Trim(headers[k]) + "”列的值超过 " +
                                   std::to_string(w) + " 个字符",
                               "row " + std::to_string(r + 1) + ": the value in column \"" + Trim(headers[k]) +
                                   "\" is longer than " + std::to_string(w) + " characters");
                return false;
            }
        }
    }

    // The delegates as the table keeps them: card numbers in upper case,
    // the photo named by the mode.
    out.reserve(rows.size());
    for (size_t r : rows) {
        const std::string number = cell(r, 0), name = cell(r, 1);
        out.emplace_back(number, name, cell(r, 2), cell(r, 3), cell(r, 4), cell(r, 5), cell(r, 6), cell(r, 7),
                         cell(r, 8), cell(r, 9), cell(r, 10), cell(r, 11), cell(r, 12), cell(r, 13), cell(r, 14),
                         cell(r, 15), nullptr, TMemberRule::CardText(cell(r, 16)), "0",
                         PhotoFileName(number, name, mode));
    }

    // Rows the delegate rule refuses, and a number or a card number on
    // more than one row, are refused: the delegates are found by their
    // number and by their card everywhere after.
    if (std::string wrong = RowFaultsOf(rows, out, headers); !wrong.empty()) {
        out.clear();
        error = std::move(wrong);
        return false;
    }

    // A photo name comes from the sheet: it must stay a plain name inside
    // the photo folder. Checked for every row before anything is copied.
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string& photo = out[i].D020;
        if (!IsPlainFileName(photo)) {
            error = UiText("第 ", "row ") + std::to_string(rows[i] + 1) +
                    UiText(" 行的相片文件名 \"", ": the photo file name \"") + photo +
                    UiText("\" 不是单纯的文件名（不得含路径分隔符或 ..）",
                           "\" is not a plain file name (no folder separator, no ..)");
            out.clear();
            return false;
        }
    }
    return true;
}

int TOPT_ExcelImportToDB::ImportMembers(const std::string& file, const std::string& folder, int mode)
{
    const std::string f = Trim(file);
    if (f.empty())
        return 0;
    const std::string dir = Trim(folder);
    TMemberVector members;
    std::size_t unwritten = 0;   // photos that could not be written

    // Read phase, under the importer's lock.
    if (Lock() != 0)
        return Fail(UiText("导入已被占用", "the importer is busy"));
    try {
        ResetQuery();
        SetWorkbook(f);
        std::string err;
        const bool read = ReadDelegates(m_Workbook, mode, members, err);
        ResetQuery();
        if (!read) {
            Unlock();
            return Fail(err);
        }

        // Each photo is looked for in the formats the delegate window takes,
        // .bmp first; a photo found keeps its own extension. Photo names
        // longer than the photo column are cut to it. Without a photo
        // folder no photo is looked for: the log says so once.
        std::vector<std::string> fullPhotos;
        std::vector<char> found;
        fullPhotos.reserve(members.size());
        found.reserve(members.size());
        for (const TOneMember& m : members) {
            const std::string present = dir.empty() ? std::string() : FindPhoto(dir, m.D020);
            found.push_back(!present.empty());
            fullPhotos.push_back(present.empty() ? m.D020 : present);
        }
        const std::vector<std::string> storedPhotos = StoredPhotoNames(fullPhotos, kPhotoNameChars);

        Put(plxreports::kImportReadBegin, members.size());
        if (dir.empty() && !members.empty())
            PutLine(plxreports::kImportWarning,
                    LangOr(&TLanguage::TOPT_ExcelImportToDB_Text10, "未选择相片文件夹，代表的相片均未导入"));
        const std::string t1 = Lang(&TLanguage::TOPT_ExcelImportToDB_Text1);
        const std::string t2 = Lang(&TLanguage::TOPT_ExcelImportToDB_Text2);
        const std::string unwrittenText =
            LangOr(&TLanguage::TOPT_ExcelImportToDB_Text11, " 相片未能写入：");
        bool photoDirMade = false;
        for (size_t i = 0; i < members.size(); ++i) {
            TOneMember& m = members[i];
            const std::string head = t1 + m.D001 + t2 + m.D002;
            // The source has the name the mode gives; the copy and the
            // delegate's record the name that fits the column.
            const std::string& photo = fullPhotos[i];
            const std::string& stored = storedPhotos[i];
            if (m.D018.empty())
                PutLine(plxreports::kImportWarning, head + Lang(&TLanguage::TOPT_ExcelImportToDB_Text3));
            if (!dir.empty()) {
                const std::string source = dir + (dir.back() == '/' ? "" : "/") + photo;
                std::error_code ec;
                if (found[i] && !g_PhotoPath.empty()) {
                    if (!photoDirMade) {
                        fs::create_directories(g_PhotoPath, ec);
                        photoDirMade = true;
                    }
                    // Written as every file the program writes over another
                    // is: a photo that cannot be written leaves the one there
                    // as it was, and is named in the log and counted.
                    const std::string target = g_PhotoPath + stored;
                    std::string why;
                    if (!plxfile::CopyFileOverwrite(source, target, &why)) {
                        ++unwritten;
                        PutLine(plxreports::kImportWarning, head + unwrittenText + target + " (" + why + ")");
                    }
                } else {
                    PutLine(plxreports::kImportWarning, head + Lang(&TLanguage::TOPT_ExcelImportToDB_Text4) + source);
                }
            }
            m.D020 = stored;
            PutLine(plxreports::kImportRowRead, head + Lang(&TLanguage::TOPT_ExcelImportToDB_Text5));
        }
        Put(plxreports::kImportReadDone);
        Unlock();
    } catch (const std::bad_alloc&) {
        ResetQuery();
        Unlock();
        return Fail(UiText("内存不足，无法读取工作簿", "there is not enough memory to read the workbook"));
    } catch (const std::exception& e) {
        ResetQuery();
        Unlock();
        // A library's own message is English: the Chinese text leaves it out.
        return Fail(UiText("读取工作簿或复制相片时出错", std::string("reading the workbook or copying a photo failed: ") +
                                                           e.what()));
    }

    // Write phase, under the database lock: one transaction, so the old
    // rows come back when any statement fails.
    std::string why;
    plxreports::TImportWrite write;
    write.Table = "D04";
    write.Rows = members.size();
    write.Write = [&](TSqlQuery& q, size_t i) {
        const TOneMember& m = members[i];
        q.SetSQL(kInsert);
        const std::string* v[] = {&m.D001, &m.D002, &m.D003, &m.D004, &m.D005, &m.D006, &m.D007,
                                  &m.D008, &m.D009, &m.D010, &m.D011, &m.D012, &m.D013, &m.D014,
                                  &m.D015, &m.D016, &m.D017, &m.D018, &m.D019, &m.D020};
        for (int c = 0; c < 20; ++c) {
            char key[5];
            std::snprintf(key, sizeof key, "D%03d", c + 1);
            if (c == 16)
                q.ParamByName(key).SetBlob(*v[c]);
            else
                q.ParamByName(key).SetString(*v[c]);
        }
        q.ExecSQL();
    };
    write.RowName = [&](size_t i) { return UiText("写入代表 ", "writing delegate ") + members[i].D001; };
    write.Begun = [&] { Put(plxreports::kImportWriteBegin, members.size()); };
    write.RowWritten = [&] { Put(plxreports::kImportRowWritten); };
    const int written = plxreports::WriteImport(write, why);
    // The delegates, the sheet and the log lines of a large import leave
    // tens of megabytes free in the allocator's arenas (this worker's among
    // them), which it would keep from the system: they go back now.
    TMemberVector().swap(members);
    malloc_trim(0);
    if (written != 1)
        return Fail(why);
    Put(plxreports::kImportDone, unwritten);
    return 1;
}
