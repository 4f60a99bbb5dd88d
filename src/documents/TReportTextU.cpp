/*
 * Picks the wording of report texts by the language file's name and turns a failed query into a
 * message for the operator.
 */
#include "TReportTextU.h"

#include "TConfigU.h"
#include "TDBConU.h"
#include "TIniFileU.h"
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
    // Taken as unsigned char because std::tolower is undefined for the negative values non-ASCII
    // bytes can have.
    std::transform(f.begin(), f.end(), f.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return f.find("english") != std::string::npos;
}

std::string Trim(const std::string& s)
{
    return TrimStr(s);
}

std::string DatabaseFailure(const TSqlQuery& q, const std::string& fallback)
{
    const std::string why =
        TDBCon::DescribeFailure(q.LastErrorCode(), q.LastErrorMessage(), q.ConnectionString(), EnglishInUse());
    return why.empty() ? fallback : why;
}
}
