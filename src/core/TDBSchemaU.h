#pragma once
// The tables of a project file, A01 ... S18, with their columns in order.
#include "TSqlQueryU.h"

#include <functional>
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

// The indexes every project file carries: what the live paths look up and
// count by (a task's delegates, a delegate by id, a task's door log, a key
// task's seats, a proposal's votes, a seat by number), so that none of them
// reads a whole table at congress size. A file of an earlier version gets
// them when it is opened (TDBCon).
struct TIndexDef {
    std::string Name;      // "R17_TaskMemberSign"
    std::string Table;     // "R17"
    std::string Columns;   // "R001, R002, R004"
};
const std::vector<TIndexDef>& Indexes();
// "create index if not exists <Name> on <Table> (<Columns>)": nothing
// happens where the index is there already.
std::string CreateIndexStatement(const TIndexDef& i);
std::vector<std::string> CreateIndexStatements();

// The creation statement of a table in SQLite's dialect: char(n) columns
// carry CHECK(length(col)<=n) and compare without regard to case.
std::string CreateTableStatement(const TTableDef& t);
// One column as the creation statement writes it: "A001 char(200) COLLATE
// NOCASE CHECK(length(A001)<=200)", "C001 int", "C003 BLOB" for an Image.
std::string ColumnDefinition(const TColumnDef& c);

// Inserts the first user account into A01 on the query's file (the caller
// holds the database lock and has connected the query).
void InsertFirstAccount(TSqlQuery& q);
// The user name and the right code of that first account.
std::string FirstAccountUser();
std::string FirstAccountRightCode();

// Where the first account's right text comes from: the right's name in the
// user-interface language loaded at the moment the template is created.
// Set once at start by the owner of the language table; without a source
// the text is empty.
using TTextSource = std::function<std::string()>;
void SetFirstAccountRightTextSource(TTextSource source);
std::string FirstAccountRightText();
}
