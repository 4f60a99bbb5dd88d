#include "TXlsSheetU.h"

#include "TIniFileU.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

const std::string& TXlsSheet::Cell(size_t row, size_t col) const
{
    static const std::string empty;
    if (row >= Rows.size() || col >= Rows[row].size())
        return empty;
    return Rows[row][col];
}

void TXlsSheet::SetCell(size_t row, size_t col, std::string text)
{
    if (row >= Rows.size())
        Rows.resize(row + 1);
    auto& r = Rows[row];
    if (col >= r.size())
        r.resize(col + 1);
    r[col] = std::move(text);
}

namespace plxsheet {
TFileKind SniffFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return TFileKind::Missing;
    unsigned char head[8] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    if (in.gcount() >= 4 && head[0] == 'P' && head[1] == 'K' && head[2] == 3 && head[3] == 4)
        return TFileKind::Xlsx;
    static const unsigned char ole[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    if (in.gcount() == 8 && std::memcmp(head, ole, 8) == 0)
        return TFileKind::Xls;
    return TFileKind::Unknown;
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
