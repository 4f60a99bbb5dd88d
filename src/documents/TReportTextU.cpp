#include "TReportTextU.h"

#include "TConfigU.h"
#include "TDBConU.h"
#include "TSqlQueryU.h"
#include "VaruU.h"

#include <algorithm>
#include <cctype>

namespace plxreports {
bool EnglishInUse()
{
    if (!g_Config)
        return false;
    std::string f = g_Config->LanguageFile;
    std::transform(f.begin(), f.end(), f.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return f.find("english") != std::string::npos;
}

std::string_view TrimView(std::string_view s)
{
    // Blanks and control characters at either end, as the program trims.
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= 0x20)
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 0x20)
        --e;
    return s.substr(b, e - b);
}

std::string Trim(const std::string& s)
{
    return std::string(TrimView(s));
}

std::string DatabaseFailure(const TSqlQuery& q, const std::string& fallback)
{
    const std::string why =
        TDBCon::DescribeFailure(q.LastErrorCode(), q.LastErrorMessage(), q.ConnectionString(), EnglishInUse());
    return why.empty() ? fallback : why;
}
}
