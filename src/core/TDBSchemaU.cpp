/*
 * Describes the project's tables and indexes as data and turns them into the SQL that creates
 * them. BuildTables fills the list once, Tables and FindTable hand it out, and
 * CreateTableStatement and CreateIndexStatements render it; the creation of the database, its
 * clearing and the check of a project file all go by this one list. InsertFirstAccount writes the
 * starting account through a query the caller has connected, after A01 exists. Part of that row
 * comes from a text source which must be set beforehand, or the text is empty.
 */
#include "TDBSchemaU.h"

#include "TSecretBoxU.h"

#include <cstdio>
#include <mutex>
#include <stdexcept>

namespace plxschema {
namespace {
// These shorten the lists below. The width counts for "char" alone; ColumnDefinition does not read
// the 0 of the other types.
TColumnDef C(const std::string& name, int width) { return {name, "char", width}; }
TColumnDef I(const std::string& name) { return {name, "int", 0}; }
TColumnDef F(const std::string& name) { return {name, "float", 0}; }
TColumnDef D(const std::string& name) { return {name, "datetime", 0}; }
TColumnDef B(const std::string& name) { return {name, "Image", 0}; }

std::string Num(char letter, int n)
{
    char buf[8];
    // Pads to three digits: 'E' and 7 give "E007". The buffer holds a letter and six digits, and
    // snprintf would cut off more.
    std::snprintf(buf, sizeof buf, "%c%03d", letter, n);
    return buf;
}

// The task tables of key sign-in (F06) and remote sign-in (Q16) share one layout.
TTableDef SignTaskTable(char letter, const std::string& name)
{
    // The letter is the only difference between the two tables, so a column changed here changes
    // in both F06 and Q16.
    auto n = [letter](int i) { return Num(letter, i); };
    return {name,
            {C(n(1), 30), C(n(2), 200), I(n(3)), C(n(4), 30), I(n(5)), I(n(6)), I(n(7)), I(n(8)),
             C(n(9), 50), I(n(10)), C(n(11), 50), I(n(12)), C(n(13), 50), I(n(14)), C(n(15), 20),
             I(n(16)), C(n(17), 20), I(n(18)), I(n(19)), I(n(20)), C(n(21), 200), I(n(22)), I(n(23)),
             I(n(24))}};
}

// The order of the tables is the order in which CreateDatabase creates them. Names are written in
// capitals because CheckProjectFile compares them in that form.
std::vector<TTableDef> BuildTables()
{
    std::vector<TTableDef> t;

    t.push_back({"A01", {C("A001", 200), C("A002", 200), C("A003", 10), C("A004", 100), C("A005", 10),
                         C("A006", 10)}});

    t.push_back({"B02", {C("B001", 200), C("B002", 200), C("B003", 100), C("B004", 20), C("B005", 20),
                         C("B006", 250), C("B007", 20), C("B008", 20)}});

    t.push_back({"C03", {I("C001"), C("C002", 200), B("C003"), I("C004"), I("C005"), I("C006")}});

    t.push_back({"D04", {C("D001", 20), C("D002", 20), C("D003", 10), C("D004", 100), C("D005", 50),
                         C("D006", 50), C("D007", 20), C("D008", 20), C("D009", 20), C("D010", 20),
                         C("D011", 100), C("D012", 50), C("D013", 100), C("D014", 50), C("D015", 50),
                         C("D016", 50), B("D017"), C("D018", 20), C("D019", 20), C("D020", 20)}});

    {
        auto n = [](int i) { return Num('E', i); };
        TTableDef e{"E05", {}};
        auto& c = e.Columns;
        c = {C(n(1), 20), C(n(2), 100), I(n(3)), C(n(4), 50), I(n(5)), I(n(6)), I(n(7)), I(n(8)),
             C(n(9), 250), I(n(10)), I(n(11)), I(n(12)), I(n(13)), C(n(14), 50), I(n(15)), C(n(16), 50),
             I(n(17)), C(n(18), 50), I(n(19)), C(n(20), 30), I(n(21)), C(n(22), 30), I(n(23)), I(n(24)),
             I(n(25)), C(n(26), 50), C(n(27), 50), C(n(28), 250), I(n(29)), I(n(30)), I(n(31)), I(n(32))};
        // Steps by two, one pair for each key: i = 33 adds E033 as text and E034 as a number, and
        // the last pair is E041 and E042.
        for (int i = 33; i <= 42; i += 2) {   // captions and colours of keys 1 to 5
            c.push_back(C(n(i), 50));
            c.push_back(I(n(i + 1)));
        }
        c.push_back(C(n(43), 50));
        c.push_back(I(n(44)));
        c.push_back(C(n(45), 50));
        c.push_back(I(n(46)));
        c.push_back(C(n(47), 50));
        c.push_back(I(n(48)));
        for (int i = 49; i <= 53; ++i)   // tallies of keys 1 to 5
            c.push_back(I(n(i)));
        c.push_back(B(n(54)));
        // Written out because Num can only form a letter and a number; it sits between E054 and
        // E055.
        c.push_back(I("E054_2"));
        c.push_back(C(n(55), 50));
        c.push_back(I(n(56)));
        c.push_back(C(n(57), 100));
        for (int i = 58; i <= 67; ++i)
            c.push_back(I(n(i)));
        c.push_back(F(n(68)));
        t.push_back(std::move(e));
    }

    t.push_back(SignTaskTable('F', "F06"));

    t.push_back({"G07", {C("G001", 30), C("G002", 30), D("G003"), C("G004", 30)}});

    t.push_back({"H08", {C("H001", 20), C("H002", 100), C("H003", 50), C("H004", 50), C("H005", 250),
                         C("H006", 50), I("H007"), C("H008", 50), C("H009", 50), C("H010", 50),
                         C("H011", 50)}});

    t.push_back({"I09", {C("I001", 20), C("I002", 100), C("I003", 20), C("I004", 200), C("I005", 200),
                         C("I006", 100), C("I007", 20), C("I008", 20), C("I009", 250)}});

    t.push_back({"J10", {C("J001", 20), C("J002", 100)}});

    t.push_back({"K11", {C("K001", 20), C("K002", 20)}});

    {
        auto n = [](int i) { return Num('L', i); };
        TTableDef l{"L12", {C(n(1), 20), C(n(2), 20), I(n(3)), C(n(4), 100), I(n(5)), I(n(6)), I(n(7)),
                            I(n(8)), C(n(9), 100), C(n(10), 100), C(n(11), 100), C(n(12), 100), I(n(13)),
                            I(n(14)), I(n(15)), I(n(16))}};
        // Adds L017 to L021, so the picture column for a state is 17 plus the state: state 3 is
        // L020.
        for (int i = 17; i <= 21; ++i)   // the seat's pictures for the states 0 to 4
            l.Columns.push_back(B(n(i)));
        l.Columns.push_back(C(n(22), 50));
        for (int i = 23; i <= 33; ++i)
            l.Columns.push_back(I(n(i)));
        t.push_back(std::move(l));
    }

    t.push_back({"M13", {I("M001"), I("M002"), B("M003")}});

    t.push_back({"N14", {C("N001", 50), C("N002", 50), C("N003", 50), C("N004", 50)}});

    t.push_back({"P15", {C("P001", 50), C("P002", 50), C("P003", 50)}});

    t.push_back(SignTaskTable('Q', "Q16"));

    t.push_back({"R17", {C("R001", 30), C("R002", 30), C("R003", 30), D("R004")}});

    t.push_back({"S18", {C("S001", 30), C("S002", 30), C("S003", 30), D("S004")}});

    return t;
}

std::mutex g_RightTextMutex;
TTextSource g_RightTextSource;
}

const std::vector<TTableDef>& Tables()
{
    // Built at the first call and unchanged after that, so the references given out here and the
    // pointers from FindTable stay valid while the program runs.
    static const std::vector<TTableDef> t = BuildTables();
    return t;
}

// Compares names exactly, case included: "a01" finds nothing. An unknown name gives null, which
// the caller must test for.
const TTableDef* FindTable(const std::string& name)
{
    for (const auto& t : Tables())
        if (t.Name == name)
            return &t;
    return nullptr;
}

const std::vector<TIndexDef>& Indexes()
{
    // D04: the join of a task's delegates with their category, read from
    //      the index alone.
    // R17: a task's delegate (door and hand sign-ins), and its counts by
    //      delegate and sign time without reading the rows.
    // S18: a delegate's first sign-in at a door; a door's sign-ins.
    // G07, N14: a key task's signed seats, a proposal's votes.
    // L12: a seat by its number.
    static const std::vector<TIndexDef> i = {
        {"D04_Member", "D04", "D001, D019"},
        {"R17_TaskMemberSign", "R17", "R001, R002, R004"},
        {"S18_TaskMemberDoor", "S18", "S001, S002, S003"},
        {"G07_TaskSeat", "G07", "G001, G002"},
        {"N14_ProposalSeat", "N14", "N001, N002"},
        {"L12_Seat", "L12", "L001"},
    };
    return i;
}

std::string CreateIndexStatement(const TIndexDef& i)
{
    // For the last index this gives "create index if not exists L12_Seat on L12 (L001)". SQLite
    // goes by the name alone, so changing the columns under an existing name leaves files that
    // already hold that index as they are; a changed index needs a new name.
    return "create index if not exists " + i.Name + " on " + i.Table + " (" + i.Columns + ")";
}

std::vector<std::string> CreateIndexStatements()
{
    std::vector<std::string> out;
    for (const TIndexDef& i : Indexes())
        out.push_back(CreateIndexStatement(i));
    return out;
}

std::string ColumnDefinition(const TColumnDef& c)
{
    if (c.Type == "char") {
        const std::string w = std::to_string(c.Width);
        // D001 becomes "D001 char(20) COLLATE NOCASE CHECK(length(D001)<=20)". SQLite ignores the
        // width in a type, so the CHECK enforces it, counted in characters for text; NOCASE makes
        // comparisons ignore the case of ASCII letters. DescribeFailure finds the column's name in
        // the "length(" part.
        return c.Name + " char(" + w + ") COLLATE NOCASE CHECK(length(" + c.Name + ")<=" + w + ")";
    }
    // SQLite would give a type named Image numeric affinity; BLOB keeps the stored values
    // unconverted.
    if (c.Type == "Image")
        return c.Name + " BLOB";
    return c.Name + " " + c.Type;
}

std::string CreateTableStatement(const TTableDef& t)
{
    std::string s = "create table " + t.Name + "(";
    for (size_t i = 0; i < t.Columns.size(); ++i) {
        // The comma goes before every column but the first, so none is left hanging before the
        // closing bracket.
        if (i)
            s += ",";
        s += ColumnDefinition(t.Columns[i]);
    }
    s += ")";
    return s;
}

std::string FirstAccountUser() { return "Admin"; }
std::string FirstAccountRightCode() { return "HJ68"; }

// The mutex guards the source because it may be set on one thread while another creates the
// database. An empty function removes the source.
void SetFirstAccountRightTextSource(TTextSource source)
{
    std::lock_guard<std::mutex> g(g_RightTextMutex);
    g_RightTextSource = std::move(source);
}

std::string FirstAccountRightText()
{
    TTextSource src;
    {
        std::lock_guard<std::mutex> g(g_RightTextMutex);
        // Copied under the mutex and called after its release: a source that calls
        // SetFirstAccountRightTextSource itself would otherwise lock the mutex twice and hang.
        src = g_RightTextSource;
    }
    return src ? src() : std::string();
}

void InsertFirstAccount(TSqlQuery& q)
{
    // The first account has an empty password; it is still stored only in
    // its hashed form.
    const std::string hash = plxsecret::HashPassword("");
    // An empty hash means that hashing failed. Throwing before the statement is set keeps an
    // account without a hash out of A01; TDBCon::InsertFirstAccount turns the exception into -1.
    if (hash.empty())
        throw EDatabaseError("cannot hash the first account's password");
    // Expects A01 to be there and the query to be connected and reset. The values are bound as
    // parameters, so quotes in the right text cannot break the statement.
    q.SetSQL("insert into A01(A001,A002,A003,A004,A005,A006) values(:A001,:A002,:A003,:A004,:A005,:A006)");
    q.ParamByName("A001").SetString(FirstAccountUser());
    q.ParamByName("A002").SetString(hash);
    q.ParamByName("A003").SetString(FirstAccountRightCode());
    q.ParamByName("A004").SetString(FirstAccountRightText());
    q.ParamByName("A005").SetString("");
    q.ParamByName("A006").SetString("");
    q.ExecSQL();
}
}
