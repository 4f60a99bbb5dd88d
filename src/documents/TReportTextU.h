#pragma once
// Texts of the reports that the language files do not carry (the reasons
// an import or export failed): the Chinese or the English wording, as the
// language file in use is Chinese or English.
#include <string>

class TSqlQuery;

namespace plxreports {
bool EnglishInUse();
inline std::string UiText(const std::string& zh, const std::string& en)
{
    return EnglishInUse() ? en : zh;
}
std::string Trim(const std::string& s);
// The database's account of the query's failed statement, in the interface
// language; fallback when the database gives none.
std::string DatabaseFailure(const TSqlQuery& q, const std::string& fallback);
}
