/*
 * Collects a worksheet's cells in arrival order and answers lookups by row and column, beside
 * small helpers for file kinds, number texts, sheet names and error sentences. SetCell and
 * SetSharedCell append a cell, or a mark where the column filter drops a value, and set the dirty
 * flag. The first lookup after a change sorts the cells, drops repeats and rebuilds the row table
 * that lookups search. That rebuild happens in const methods through mutable members, so two
 * threads must not make the first lookup at once.
 */
#include "TXlsSheetU.h"

#include "TIniFileU.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

uint32_t TXlsTexts::Add(std::string_view text)
{
    m_Bytes.append(text.data(), text.size());
    m_Ends.push_back(m_Bytes.size());
    return uint32_t(m_Ends.size() - 1);
}

std::string_view TXlsTexts::At(uint32_t index) const
{
    if (index >= m_Ends.size())
        return {};
    // Text i runs from the end of text i-1 to its own end. After adding "ab", "" and "cde" the
    // ends are 2, 2 and 5, so index 2 gives 3 bytes from offset 2. The view points into the
    // buffer, which a later Add may move.
    size_t from = index == 0 ? 0 : m_Ends[index - 1];
    return std::string_view(m_Bytes).substr(from, m_Ends[index] - from);
}

void TXlsTexts::Clear()
{
    m_Bytes.clear();
    m_Bytes.shrink_to_fit();
    m_Ends.clear();
    m_Ends.shrink_to_fit();
}

std::string_view TXlsSheet::TextOf(uint32_t text) const
{
    // The top bit tells the two stores apart: 0x80000003 is own text 3, and plain 3 is shared
    // string 3. Without a shared table a shared index reads as empty.
    if (text & kOwn)
        return m_Own.At(text & ~kOwn);
    return m_Shared ? m_Shared->At(text) : std::string_view();
}

bool TXlsSheet::Keeps(size_t row, size_t col)
{
    if (!KeepColumn || row == 0)
        return true;
    if (!m_FilterDecided) {
        // The header row is complete once a cell below it arrives.
        m_FilterDecided = true;
        for (const auto& c : m_Cells) {
            if (c.Row != 0 || c.Col == kNoCol)
                continue;
            if (c.Col >= m_Keep.size())
                m_Keep.resize(size_t(c.Col) + 1, false);
            // Repeated headers of one column are asked about in arrival order, so the last answer
            // stands. Columns without a header cell stay false or lie past the end, and are
            // dropped below the header.
            m_Keep[c.Col] = KeepColumn(c.Col, std::string(TextOf(c.Text)));
        }
    }
    return col < m_Keep.size() && m_Keep[col];
}

void TXlsSheet::Mark(size_t row)
{
    // One mark per run of dropped cells of a row is enough.
    if (!m_Cells.empty() && m_Cells.back().Row == row && m_Cells.back().Col == kNoCol)
        return;
    m_Cells.push_back(TCell{uint32_t(row), kNoCol, 0});
    m_Dirty = true;
}

void TXlsSheet::Put(size_t row, size_t col, uint32_t text, bool)
{
    m_Cells.push_back(TCell{uint32_t(row), uint32_t(col), text});
    m_Dirty = true;
}

void TXlsSheet::SetCell(size_t row, size_t col, std::string_view text)
{
    if (!Keeps(row, col)) {
        // A blank value in a dropped column leaves no mark, so it cannot make the row count as
        // filled.
        if (!plxsheet::IsBlank(text))
            Mark(row);
        return;
    }
    Put(row, col, m_Own.Add(text) | kOwn, false);
}

void TXlsSheet::SetSharedCell(size_t row, size_t col, uint32_t index)
{
    if (!Keeps(row, col)) {
        if (!plxsheet::IsBlank(TextOf(index)))
            Mark(row);
        return;
    }
    Put(row, col, index, false);
}

void TXlsSheet::Index() const
{
    if (!m_Dirty)
        return;
    m_Dirty = false;
    auto& cells = m_Cells;
    // Rows and cells may come in any order; a later value of a cell wins.
    std::stable_sort(cells.begin(), cells.end(), [](const TCell& a, const TCell& b) {
        return a.Row != b.Row ? a.Row < b.Row : a.Col < b.Col;
    });
    size_t out = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        // The stable sort left equal cells in arrival order, so overwriting the last one written
        // keeps the latest value. Marks sort behind the row's real cells because kNoCol is the
        // largest column, and several marks of one row melt into one here.
        if (out > 0 && cells[out - 1].Row == cells[i].Row && cells[out - 1].Col == cells[i].Col)
            cells[out - 1] = cells[i];
        else
            cells[out++] = cells[i];
    }
    cells.resize(out);
    m_Rows.clear();
    for (size_t i = 0; i < cells.size(); ++i) {
        const TCell& c = cells[i];
        if (m_Rows.empty() || m_Rows.back().Index != c.Row)
            m_Rows.push_back(TRow{c.Row, uint32_t(i), 0, false});
        TRow& r = m_Rows.back();
        ++r.Count;
        // A mark counts as filled at once: it was stored only for a value that is not blank.
        if (!r.Filled)
            r.Filled = c.Col == kNoCol || !plxsheet::IsBlank(TextOf(c.Text));
    }
}

const TXlsSheet::TRow* TXlsSheet::FindRow(size_t row) const
{
    Index();
    auto it = std::lower_bound(m_Rows.begin(), m_Rows.end(), row,
                               [](const TRow& r, size_t v) { return r.Index < v; });
    return it != m_Rows.end() && it->Index == row ? &*it : nullptr;
}

std::string_view TXlsSheet::CellView(size_t row, size_t col) const
{
    const TRow* r = FindRow(row);
    // Refusing kNoCol and above keeps the mark from being found as if it were a cell.
    if (!r || col >= kNoCol)
        return {};
    auto first = m_Cells.begin() + r->First;
    auto last = first + r->Count;
    auto it = std::lower_bound(first, last, col, [](const TCell& c, size_t v) { return c.Col < v; });
    if (it == last || it->Col != col)
        return {};
    return TextOf(it->Text);
}

std::string TXlsSheet::Cell(size_t row, size_t col) const
{
    return std::string(CellView(row, col));
}

size_t TXlsSheet::RowCount() const
{
    Index();
    return m_Rows.empty() ? 0 : size_t(m_Rows.back().Index) + 1;
}

size_t TXlsSheet::Width(size_t row) const
{
    const TRow* r = FindRow(row);
    if (!r)
        return 0;
    // Stepping back from the end passes over the mark, which is last in its row. A row holding
    // nothing else gives width 0.
    for (uint32_t k = r->Count; k > 0; --k) {
        const TCell& c = m_Cells[r->First + k - 1];
        if (c.Col != kNoCol)
            return size_t(c.Col) + 1;
    }
    return 0;
}

std::vector<std::string> TXlsSheet::RowTexts(size_t row) const
{
    std::vector<std::string> out(Width(row));
    const TRow* r = FindRow(row);
    for (uint32_t k = 0; r && k < r->Count; ++k) {
        const TCell& c = m_Cells[r->First + k];
        if (c.Col < out.size())
            out[c.Col] = std::string(TextOf(c.Text));
    }
    return out;
}

const std::vector<TXlsSheet::TRow>& TXlsSheet::StoredRows() const
{
    Index();
    return m_Rows;
}

namespace plxsheet {
TFileKind SniffFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return TFileKind::Missing;
    unsigned char head[8] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    // gcount tells how much was read, so a file shorter than 4 or 8 bytes cannot match on the
    // zeros that pad the head.
    if (in.gcount() >= 4 && head[0] == 'P' && head[1] == 'K' && head[2] == 3 && head[3] == 4)
        return TFileKind::Xlsx;
    static const unsigned char ole[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    if (in.gcount() == 8 && std::memcmp(head, ole, 8) == 0)
        return TFileKind::Xls;
    return TFileKind::Unknown;
}

bool IsBlank(std::string_view text)
{
    for (unsigned char c : text)
        if (c > 0x20)
            return false;
    return true;
}

std::string NumberText(double v)
{
    if (!std::isfinite(v))
        return std::string();
    char buf[64];
    if (v == std::floor(v) && std::fabs(v) < 1e15) {
        std::snprintf(buf, sizeof buf, "%.0f", v);
        if (std::strcmp(buf, "-0") == 0)
            return "0";
        return buf;
    }
    // Tries 1 to 17 significant digits until the text reads back unchanged: 0.1 stops at "0.1",
    // while 0.1 + 0.2 needs all 17. Seventeen are enough for any double.
    for (int prec = 1; prec <= 17; ++prec) {
        std::snprintf(buf, sizeof buf, "%.*g", prec, v);
        if (std::strtod(buf, nullptr) == v)
            break;
    }
    return buf;
}
}

int plxsheet::FindSheetByName(const std::vector<std::string>& names, const std::string& name)
{
    const std::string n = LowerAscii(name);
    for (size_t i = 0; i < names.size(); ++i)
        if (LowerAscii(names[i]) == n)
            return int(i);
    return -1;
}

std::string plxsheet::ErrorText(const TError& e, bool english)
{
    const std::string& d = english ? e.En : e.Zh;
    auto with = [&](const std::string& head) {
        if (d.empty())
            return head;
        return english ? head + " (" + d + ")" : head + "（" + d + "）";
    };
    switch (e.Kind) {
    case TErrorKind::None:
        return std::string();
    case TErrorKind::CannotOpen:
        return with(english ? "the workbook cannot be opened" : "无法打开工作簿");
    case TErrorKind::NotWorkbook:
        return with(english ? "the workbook cannot be read: the file is not a workbook"
                            : "无法读取工作簿：文件不是工作簿");
    case TErrorKind::Damaged:
        return with(english ? "the workbook cannot be read: it is damaged" : "无法读取工作簿：文件已损坏");
    case TErrorKind::Protected:
        return english ? "the workbook cannot be read: it is password-protected" : "无法读取工作簿：工作簿有密码保护";
    case TErrorKind::NoSheet:
        return english ? "the workbook has no sheet named " + d : "工作簿中没有名为 " + d + " 的工作表";
    case TErrorKind::TooLarge:
        return english ? "the workbook is too large to import: " + d : "工作簿太大，无法导入：" + d;
    case TErrorKind::NoMemory:
        return english ? "the workbook cannot be read: not enough memory" : "无法读取工作簿：内存不足";
    }
    return d;
}
