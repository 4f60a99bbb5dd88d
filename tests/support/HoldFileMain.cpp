// plx_hold_file <database>: another program that holds a database locked
// against every other connection, as a program in the middle of writing it
// does, until its standard input closes. It writes "held" on its standard
// output once the lock is held; it ends with 2 when the file cannot be
// opened and 3 when the lock cannot be had.
#include <sqlite3.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 2;
    if (sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return 3;
    if (write(1, "held\n", 5) != 5)
        return 3;
    char c = 0;
    while (read(0, &c, 1) > 0) {
    }
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return 0;
}
