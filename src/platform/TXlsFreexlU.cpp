/*
 * Loads a workbook through freexl and passes its cells to a sink as text. Open first measures the
 * declared sheet areas through a separate info handle, then loads the workbook, turns away
 * password-protected files and stores the sheet names. ReadSheet works on the handle Open left
 * behind and takes an index into those names. A failure leaves its kind, with details in English
 * and Chinese, in m_Error, which Close does not touch.
 */
#include "TXlsFreexlU.h"

#include <freexl.h>

#include <algorithm>
#include <cctype>
#include <unordered_map>

namespace {
plxsheet::TError FreexlError(int code)
{
    using plxsheet::TErrorKind;
    // The kind alone tells the reason where both texts are empty; codes not listed count as damage
    // and keep their number in the text.
    switch (code) {
    case FREEXL_FILE_NOT_FOUND: return {TErrorKind::CannotOpen, "the file does not exist", "文件不存在"};
    case FREEXL_INSUFFICIENT_MEMORY: return {TErrorKind::NoMemory, "", ""};
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE: return {TErrorKind::NotWorkbook, "", ""};
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND: return {TErrorKind::NotWorkbook, "no workbook stream", "没有工作簿数据"};
    default: return {TErrorKind::Damaged, "code " + std::to_string(code), "代码 " + std::to_string(code)};
    }
}

// The largest area a sheet of the file declares, read without loading any
// cell; 0 when it cannot be told.
unsigned long long LargestArea(const std::string& path)
{
    const void* h = nullptr;
    if (freexl_open_info(path.c_str(), &h) != FREEXL_OK) {
        if (h)
            freexl_close(h);
        // 0 passes the area check in Open, so freexl_open then meets the same file and gives the
        // reason for the failure.
        return 0;
    }
    unsigned long long largest = 0;
    unsigned int count = 0;
    if (freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &count) == FREEXL_OK) {
        // The index is passed as an unsigned short; the bound keeps it from wrapping round to an
        // earlier sheet.
        for (unsigned int i = 0; i < count && i < 65535; ++i) {
            unsigned int rows = 0;
            unsigned short cols = 0;
            // A sheet that cannot be selected or measured is passed over. The product is taken in
            // 64 bits: 70,000 rows by 65,535 columns are 4,587,450,000 cells, more than 32 bits
            // hold.
            if (freexl_select_active_worksheet(h, (unsigned short)i) == FREEXL_OK &&
                freexl_worksheet_dimensions(h, &rows, &cols) == FREEXL_OK)
                largest = std::max(largest, (unsigned long long)rows * cols);
        }
    }
    freexl_close(h);
    return largest;
}
}

TXlsFreexl::~TXlsFreexl()
{
    Close();
}

void TXlsFreexl::Close()
{
    if (m_Handle) {
        freexl_close(m_Handle);
        m_Handle = nullptr;
    }
    m_SheetNames.clear();
}

bool TXlsFreexl::Open(const std::string& path)
{
    Close();
    m_Error = {};
    // Checked before freexl_open, which loads the cells. The limit is for one sheet, not for their
    // sum: 65,536 rows by 61 columns (3,997,696) pass, by 62 columns (4,063,232) they do not.
    if (unsigned long long area = LargestArea(path); area > kMaxArea) {
        Fail(plxsheet::TErrorKind::TooLarge, "a sheet declares " + std::to_string(area) + " cells, more than " +
                                                 std::to_string(kMaxArea),
             "工作表声明了 " + std::to_string(area) + " 个单元格，超过 " + std::to_string(kMaxArea) + " 个");
        return false;
    }
    int r = freexl_open(path.c_str(), &m_Handle);
    if (r != FREEXL_OK) {
        // freexl hands back a handle that needs closing on some failures.
        if (m_Handle)
            freexl_close(m_Handle);
        // Null again, so that Close and the destructor do not close the handle a second time.
        m_Handle = nullptr;
        m_Error = FreexlError(r);
        return false;
    }
    unsigned int info = 0;
    if (freexl_get_info(m_Handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
        Fail(plxsheet::TErrorKind::Protected, "", "");
        Close();
        return false;
    }
    unsigned int count = 0;
    if (freexl_get_info(m_Handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) {
        Fail(plxsheet::TErrorKind::Damaged, "the sheet list cannot be read", "无法读取工作表列表");
        Close();
        return false;
    }
    for (unsigned int i = 0; i < count && i < 65535; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(m_Handle, (unsigned short)i, &name) != FREEXL_OK)
            name = nullptr;
        // An unreadable name still takes its place as an empty one: positions in m_SheetNames must
        // equal freexl's sheet indexes.
        m_SheetNames.push_back(name ? name : "");
    }
    return true;
}

bool TXlsFreexl::ReadSheet(int index, TSink& sink)
{
    if (!m_Handle || index < 0 || size_t(index) >= m_SheetNames.size()) {
        // The message counts sheets from one: index 0 is reported as "1".
        Fail(plxsheet::TErrorKind::NoSheet, std::to_string(index + 1), std::to_string(index + 1));
        return false;
    }
    const std::string& name = m_SheetNames[size_t(index)];
    // The size and cell calls below take no sheet number; they refer to the sheet selected here.
    if (freexl_select_active_worksheet(m_Handle, (unsigned short)index) != FREEXL_OK) {
        Fail(plxsheet::TErrorKind::Damaged, "the sheet " + name + " cannot be selected", "无法选择工作表 " + name);
        return false;
    }
    // A string of the workbook's string table used by many cells is handed
    // once: the library hands out each table entry at one place.
    std::unordered_map<const char*, uint32_t> sharedAt;
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_worksheet_dimensions(m_Handle, &rows, &cols) != FREEXL_OK) {
        Fail(plxsheet::TErrorKind::Damaged, "the size of sheet " + name + " cannot be read", "无法读取工作表 " + name + " 的大小");
        return false;
    }
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(m_Handle, r, c, &v) != FREEXL_OK) {
                // Cells handed over before this one stay with the sink, so after false the caller
                // must treat them as incomplete.
                Fail(plxsheet::TErrorKind::Damaged, "a cell of sheet " + name + " cannot be read", "无法读取工作表 " + name + " 的单元格");
                return false;
            }
            if (v.type == FREEXL_CELL_SST_TEXT && v.value.text_value) {
                // An empty string is treated like an empty cell: the sink gets neither the string
                // nor the cell.
                if (*v.value.text_value == '\0')
                    continue;
                // The key is the address of the text, not its characters, so the lookup compares
                // no strings. The 0 only holds the place until Shared gives the index.
                auto [at, fresh] = sharedAt.emplace(v.value.text_value, 0);
                if (fresh)
                    at->second = sink.Shared(v.value.text_value);
                sink.SharedCell(r, c, at->second);
                continue;
            }
            std::string text;
            switch (v.type) {
            case FREEXL_CELL_INT:
                text = std::to_string(v.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                text = plxsheet::NumberText(v.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                if (v.value.text_value)
                    text = v.value.text_value;
                break;
            // Empty cells and types without a text here leave text empty, so the sink is not
            // called and sees a gap.
            default:
                break;
            }
            if (!text.empty())
                sink.Cell(r, c, text);
        }
    }
    return true;
}
