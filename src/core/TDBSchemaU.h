#pragma once
// The tables of a project file, A01 ... S18, with their columns in order.
#include "TSqlQueryU.h"

#include <string>
#include <vector>

namespace plxschema {
struct TColumnDef {
    std::string Name;   // "A001"
    std::string Type;   // "char", "int", "float", "datetime", "Image"
    int Width = 0;      // for char(n)
};

struct TTableDef {
    std::string Name;   // "A01"
    std::vector<TColumnDef> Columns;
};

// The 18 tables in their order of creation.
const std::vector<TTableDef>& Tables();
const TTableDef* FindTable(const std::string& name);

// The creation statement of a table in SQLite's dialect: char(n) columns
// carry CHECK(length(col)<=n) and compare without regard to case.
std::string CreateTableStatement(const TTableDef& t);

// Inserts the first user account into A01 on the query's file (the caller
// holds the database lock and has connected the query).
void InsertFirstAccount(TSqlQuery& q);
// The user name of that first account.
std::string FirstAccountUser();
}
