#pragma once
// Table L12 as seat records: the one place that knows how a row reads into a
// TOneSeat and how a seat binds to an insert or update. The seat store and
// every seat map read their seats with it. The caller holds the database
// lock and has started the statement (TPendingStore::Statement).
#include "TOneSeatU.h"

#include <memory>
#include <string>
#include <vector>

class TSqlQuery;

class TSeatRows {
public:
    // "select * from L12 order by L001".
    static const char* SelectAll();
    // Insert of all 33 columns from named parameters (see Bind).
    static const char* InsertSql();
    // Update of L002..L033 of the rows whose L001 is :L001.
    static const char* UpdateSql();

    // Reads every row of an opened query in its order: the eight text
    // columns trimmed of blanks and control characters at both ends, null
    // integers 0, null pictures empty. Throws EDatabaseError when a column
    // is missing.
    // The pictures are moved out of the query's rows (they read empty
    // afterwards), so that each picture is held once.
    static TSeatVector Read(TSqlQuery& q);
    // As Read, for a statement not yet opened: runs it and reads its rows one
    // at a time (TSqlQuery::OpenEach), so that the rows are never held twice.
    static TSeatVector ReadEach(TSqlQuery& q);

    // Binds every column of the seat: texts and integers by their column
    // name, the pictures as blobs named PicDisabled, PicNormal, PicActive,
    // PicRequest and PicSpeak.
    static void Bind(TSqlQuery& q, const TOneSeat& s);

    // Reads L12 under the database lock (a whole statement of its own).
    // False, with out left empty, when the lock was not had or the read failed.
    static bool ReadTable(TSeatVector& out);
};
