#pragma once
// Table L12 as seat records: the one place that knows how a row reads into a
// TOneSeat and how a seat binds to an insert or update. The seat store and
// every seat map read their seats with it. The caller holds the database
// lock and has started the statement (TPendingStore::Statement).
#include "TOneSeatU.h"

#include <functional>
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

    // Every row of L12 in the order of SelectAll, read as Read does, on the
    // shared query (caller holds the database lock). The rows are read in
    // the table's own order and sorted here by their L001 as the database
    // orders that column (nulls, numbers, texts byte by byte, blobs; equal
    // IDs in row order): the engine would otherwise sort whole rows,
    // pictures and all, through temporary files on every load.
    static TSeatVector ReadSorted();

    // Binds every column of the seat: texts and integers by their column
    // name, the pictures as blobs named PicDisabled, PicNormal, PicActive,
    // PicRequest and PicSpeak.
    static void Bind(TSqlQuery& q, const TOneSeat& s);
    // As Bind, moving the pictures into the statement (the seat's read
    // empty afterwards): for a caller that writes its own copies once.
    static void BindMoving(TSqlQuery& q, TOneSeat& s);

    // Inside the caller's transaction (shared query, database lock held):
    // makes L12 hold exactly the given seats, the rows a delete of every row
    // followed by an insert of each seat would leave. A stored row that
    // already holds exactly what a seat's insert would write (every column,
    // type and bytes) is kept as it is, so saving a plan again writes only
    // the seats that changed; the other rows are deleted and the remaining
    // seats inserted. step runs once for each seat, in order. The seats'
    // pictures are moved into the statements. Throws EDatabaseError (the
    // caller rolls back).
    static void ReplaceTable(TSeatVector& seats, const std::function<void()>& step);

    // Reads L12 under the database lock (a whole statement of its own).
    // False, with out left empty, when the lock was not had or the read failed.
    static bool ReadTable(TSeatVector& out);
};
