#include "TXlsReaderU.h"

#include <freexl.h>

#include <cctype>

namespace {
std::string FreexlError(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND: return "the file does not exist";
    case FREEXL_INSUFFICIENT_MEMORY: return "not enough memory";
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE: return "the file is not a workbook";
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND: return "the file holds no workbook";
    default: return "the file is not a readable workbook (code " + std::to_string(code) + ")";
    }
}
}

TXlsReader::~TXlsReader()
{
    Close();
}

void TXlsReader::Close()
{
    if (m_Handle) {
        freexl_close(m_Handle);
        m_Handle = nullptr;
    }
    m_SheetNames.clear();
}

bool TXlsReader::Open(const std::string& path)
{
    Close();
    m_Error.clear();
    int r = freexl_open(path.c_str(), &m_Handle);
    if (r != FREEXL_OK) {
        // freexl hands back a handle that needs closing on some failures.
        if (m_Handle)
            freexl_close(m_Handle);
        m_Handle = nullptr;
        m_Error = FreexlError(r);
        return false;
    }
    unsigned int info = 0;
    if (freexl_get_info(m_Handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
        m_Error = "the workbook is password-protected";
        Close();
        return false;
    }
    unsigned int count = 0;
    if (freexl_get_info(m_Handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) {
        m_Error = "the workbook's sheet list cannot be read";
        Close();
        return false;
    }
    for (unsigned int i = 0; i < count && i < 65535; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(m_Handle, (unsigned short)i, &name) != FREEXL_OK)
            name = nullptr;
        m_SheetNames.push_back(name ? name : "");
    }
    return true;
}

int TXlsReader::FindSheet(const std::string& name) const
{
    return plxsheet::FindSheetByName(m_SheetNames, name);
}

bool TXlsReader::ReadSheet(int index, TXlsSheet& out)
{
    out = TXlsSheet{};
    if (!m_Handle || index < 0 || size_t(index) >= m_SheetNames.size()) {
        m_Error = "no such sheet";
        return false;
    }
    out.Name = m_SheetNames[size_t(index)];
    if (freexl_select_active_worksheet(m_Handle, (unsigned short)index) != FREEXL_OK) {
        m_Error = "the sheet " + out.Name + " cannot be selected";
        return false;
    }
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_worksheet_dimensions(m_Handle, &rows, &cols) != FREEXL_OK) {
        m_Error = "the size of sheet " + out.Name + " cannot be read";
        return false;
    }
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(m_Handle, r, c, &v) != FREEXL_OK) {
                m_Error = "a cell of sheet " + out.Name + " cannot be read";
                return false;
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
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                if (v.value.text_value)
                    text = v.value.text_value;
                break;
            default:
                break;
            }
            if (!text.empty())
                out.SetCell(r, c, std::move(text));
        }
    }
    return true;
}
