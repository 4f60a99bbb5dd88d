#include "TDBSchemaU.h"

// Placeholder until the schema lands.
namespace plxschema {
const std::vector<TTableDef>& Tables()
{
    static const std::vector<TTableDef> t;
    return t;
}
const TTableDef* FindTable(const std::string&) { return nullptr; }
std::string CreateTableStatement(const TTableDef&) { return {}; }
void InsertFirstAccount(TSqlQuery&) {}
std::string FirstAccountUser() { return "admin"; }
}
