// The seat-assignment store: loading P15 joined with the seats and the
// delegates, seating and unseating in memory, saving one agenda item in one
// transaction, and seating by number.
#include "SeatAssignFixture.h"
#include "TSeatWithMemCodesU.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

namespace {
using namespace plxseatmem;
using TStrings = std::vector<std::string>;

class SeatAssignStore : public SeatAssignFixture {
protected:
    // Four seats, four delegates.
    void Hall()
    {
        for (int i = 1; i <= 4; ++i) {
            const std::string n = std::to_string(i);
            AddSeat("000" + n, "10" + n, "A" + n);
            AddMember("M" + n, "Name " + n, "a" + n);
        }
    }
};

TEST_F(SeatAssignStore, LoadJoinsSeatsAndDelegatesAndKeepsTheFirstRowOfASeat)
{
    Hall();
    AddRow("02", "0002", "M2");
    AddRow("01", "0003", "M3");
    AddRow("01", "0001", "M1");
    AddRow("01", "0001", "M4");      // a second row for the seat: ignored
    AddRow("01", "0009", "M2");      // the seat was deleted from the hall plan
    AddRow("01", "0004", "M9");      // the delegate was deleted
    AddRow(" 02 ", " 0004", "M4 ");  // blanks around the ids
    ASSERT_EQ(m_Store->LoadAll(), 1);

    ASSERT_EQ(m_Store->Items.size(), 2u);
    EXPECT_EQ(m_Store->Items[0].CalId, "01");
    EXPECT_EQ(m_Store->Items[1].CalId, "02");
    EXPECT_EQ(Pairs("01"), (TStrings{"0001=M1", "0003=M3"}));
    EXPECT_EQ(Pairs("02"), (TStrings{"0002=M2", "0004=M4"}));
    TSeatWithMemVector seats;
    ASSERT_EQ(m_Store->CopyAgendaItem("01", seats), 1);
    EXPECT_EQ(seats[0].UnitId, "101");
    EXPECT_EQ(seats[0].State, 1);
    EXPECT_EQ(seats[0].Member->D002, "Name 1");
    EXPECT_EQ(seats[0].Member->D007, "a1");
}

// The store as a plain reading of the tables gives it: the first L12 row
// (in L001 order) of a seat ID and the first D04 row (in D001 order) of a
// number are joined; per agenda item, each seat's first row in table order;
// items and seats ordered by their trimmed ids. "item|seat=number/unit/name".
TStrings Expected(SeatAssignFixture& f)
{
    const auto trim = [](std::string s) {
        const size_t b = s.find_first_not_of(' ');
        return b == std::string::npos ? std::string() : s.substr(b, s.find_last_not_of(' ') - b + 1);
    };
    std::map<std::string, std::string> unitOf, nameOf;
    for (auto& r : f.Rows("select L001, L002 from L12 order by L001"))
        unitOf.emplace(trim(r["L001"]), trim(r["L002"]));
    for (auto& r : f.Rows("select D001, D002 from D04 order by D001"))
        nameOf.emplace(trim(r["D001"]), trim(r["D002"]));
    std::map<std::string, std::map<std::string, std::string>> items;
    for (auto& r : f.Rows("select P001, P002, P003 from P15 order by rowid")) {
        const std::string seat = trim(r["P002"]), number = trim(r["P003"]);
        if (unitOf.count(seat) && nameOf.count(number))
            items[trim(r["P001"])].emplace(seat, number + "/" + unitOf[seat] + "/" + nameOf[number]);
    }
    TStrings out;
    for (const auto& [item, seats] : items)
        for (const auto& [seat, rest] : seats)
            out.push_back(item + "|" + seat + "=" + rest);
    return out;
}

TStrings Loaded(TSeatWithMemOpt& store)
{
    TStrings out;
    for (const TOneCalSeatMem& e : store.Items.Raw())
        for (const TOneSeatWithMem& a : e.Seats)
            out.push_back(e.CalId + "|" + a.SeatId + "=" + a.Member->D001 + "/" + a.UnitId + "/" + a.Member->D002);
    return out;
}

TEST_F(SeatAssignStore, LoadGivesEachItemsFirstRowPerSeatInIdOrderWhateverTheOrderOfTheRows)
{
    // A hall of 200 seats numbered without leading zeros (text order is not
    // number order: "10" before "9"), 150 delegates, and rows in the orders
    // a project file may hold them.
    struct TCase {
        const char* What;
        std::vector<std::array<std::string, 3>> Rows;   // item, seat, delegate number
    };
    const auto seat = [](int i) { return std::to_string(i); };
    const auto member = [](int i) { return "M" + std::to_string(i); };
    std::vector<TCase> cases;
    {
        TCase c{"items taking turns row by row, some delegates and seats missing", {}};
        for (int i = 1; i <= 210; ++i)
            for (const char* item : {"03", "01", "02"})
                c.Rows.push_back({item, seat(i), member((i * 7 + item[1]) % 160 + 1)});
        cases.push_back(c);
    }
    {
        TCase c{"most seats of an item shuffled, a few in reverse, in runs that come back", {}};
        unsigned x = 12345;
        for (int run = 0; run < 4; ++run) {
            for (int k = 0; k < 60; ++k) {
                x = x * 1103515245u + 12345u;
                c.Rows.push_back({"01", seat(int(x >> 16) % 200 + 1), member(int(x >> 8) % 150 + 1)});
            }
            for (int k = 0; k < 5; ++k)
                c.Rows.push_back({" 02", seat(190 - run * 5 - k), member(k + 1 + run)});
        }
        cases.push_back(c);
    }
    {
        TCase c{"seats sorted by number, delegates in the same order in every item", {}};
        for (const char* item : {"10", "9", "1"})
            for (int i = 1; i <= 200; ++i)
                c.Rows.push_back({item, seat(i), member((i + item[0]) % 150 + 1)});
        cases.push_back(c);
    }

    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        for (const char* t : {"L12", "D04", "P15"})
            Exec(std::string("delete from ") + t);
        std::vector<plxtest::TRow> seats, members, rows;
        for (int i = 1; i <= 200; ++i)
            seats.push_back({{"L001", seat(i)}, {"L002", "U" + seat(i)}});
        // A second row of a seat ID and of a number, with blanks: the first
        // row in L001 / D001 order (" 7" before "7") is the one joined.
        seats.push_back({{"L001", " 7"}, {"L002", "second"}});
        for (int i = 1; i <= 150; ++i)
            members.push_back({{"D001", member(i)}, {"D002", "Name " + seat(i)}});
        members.push_back({{"D001", " M3 "}, {"D002", "second"}});
        for (const auto& r : c.Rows)
            rows.push_back({{"P001", r[0]}, {"P002", r[1]}, {"P003", r[2]}});
        plxtest::InsertRows(m_ProjectFile, "L12", seats);
        plxtest::InsertRows(m_ProjectFile, "D04", members);
        plxtest::InsertRows(m_ProjectFile, "P15", rows);

        ASSERT_EQ(m_Store->LoadAll(), 1);
        const TStrings expected = Expected(*this);
        ASSERT_GT(expected.size(), 100u);
        EXPECT_EQ(Loaded(*m_Store), expected);
    }
}

TEST_F(SeatAssignStore, AFailedLoadLeavesTheStoreAsItWas)
{
    Hall();
    AddRow("01", "0001", "M1");
    ASSERT_EQ(m_Store->LoadAll(), 1);
    SetProjectPath(GarbageFile());
    EXPECT_EQ(m_Store->LoadAll(), -1);
    EXPECT_EQ(Pairs("01"), (TStrings{"0001=M1"}));
}

TEST_F(SeatAssignStore, AssigningReplacesTheSeatsDelegateAndMovesTheDelegate)
{
    struct TCase {
        const char* What;
        const char* Seat;
        const char* Member;
        TStrings Expected;
    };
    const TCase cases[] = {
        {"a free seat is appended", "0004", "M4", {"0001=M1", "0002=M2", "0003=M3", "0004=M4"}},
        {"a taken seat gets the new delegate", "0002", "M4", {"0001=M1", "0002=M4", "0003=M3"}},
        {"a seated delegate moves", "0004", "M1", {"0002=M2", "0003=M3", "0004=M1"}},
        {"a delegate moves onto a taken seat", "0003", "M1", {"0002=M2", "0003=M1"}},
        {"the same seat again changes nothing", "0001", "M1", {"0001=M1", "0002=M2", "0003=M3"}},
        {"blanks around the seat are the same seat", " 0002 ", "M4", {"0001=M1", "0002=M4", "0003=M3"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        m_Store->Items.ReplaceAll({});
        for (const char* s : {"0001", "0002", "0003"})
            ASSERT_EQ(m_Store->AssignMember("01", s, "", 1, Member(std::string("M") + s[3])), 1);
        ASSERT_EQ(m_Store->AssignMember("01", c.Seat, "", 1, Member(c.Member)), 1);
        EXPECT_EQ(Pairs("01"), c.Expected);
    }
}

TEST_F(SeatAssignStore, AnIdWithBlanksFindsTheSameAgendaItem)
{
    // Made through a caption with blanks, then seen, changed and removed
    // through the bare id and through other blanks: one entry throughout.
    ASSERT_EQ(m_Store->AssignMember(" 01 ", "0001", "", 1, Member("M1")), 1);
    ASSERT_EQ(m_Store->AssignMember("01", "0002", "", 1, Member("M2")), 1);
    ASSERT_EQ(m_Store->AssignMember("01  ", "0003", "", 1, Member("M3")), 1);
    ASSERT_EQ(m_Store->Items.size(), 1u);
    EXPECT_EQ(m_Store->Items[0].CalId, "01");
    EXPECT_EQ(Pairs(" 01"), (TStrings{"0001=M1", "0002=M2", "0003=M3"}));
    EXPECT_EQ(m_Store->UnassignSeat(" 01 ", "0002 "), 1);
    EXPECT_EQ(Pairs("01"), (TStrings{"0001=M1", "0003=M3"}));
    // Another agenda item keeps its own seats.
    ASSERT_EQ(m_Store->AssignMember("02", "0001", "", 1, Member("M3")), 1);
    EXPECT_EQ(Pairs("01"), (TStrings{"0001=M1", "0003=M3"}));
    EXPECT_EQ(Pairs("02"), (TStrings{"0001=M3"}));
}

TEST_F(SeatAssignStore, UnassigningASeatWithoutAssignmentChangesNothing)
{
    ASSERT_EQ(m_Store->AssignMember("01", "0001", "", 1, Member("M1")), 1);
    EXPECT_EQ(m_Store->UnassignSeat("01", "0002"), -1);
    EXPECT_EQ(m_Store->UnassignSeat("02", "0001"), -1);
    EXPECT_EQ(m_Store->UnassignSeat("01", ""), -1);
    EXPECT_EQ(Pairs("01"), (TStrings{"0001=M1"}));
    // Blank ids and seats are refused.
    EXPECT_EQ(m_Store->AssignMember(" ", "0001", "", 1, Member("M1")), 0);
    EXPECT_EQ(m_Store->AssignMember("01", " ", "", 1, Member("M1")), 0);
    EXPECT_EQ(m_Store->Items.size(), 1u);
}

TEST_F(SeatAssignStore, SavingRewritesOneAgendaItemInOneTransaction)
{
    Hall();
    AddRow("01", "0001", "M1");
    AddRow("02", "0002", "M2");
    ASSERT_EQ(m_Store->LoadAll(), 1);
    ASSERT_EQ(m_Store->AssignMember("01", "0003", "", 1, Member("M3")), 1);
    ASSERT_EQ(m_Store->AssignMember("01", "0004", "", 1, Member(" ")), 1);   // no delegate number: not written
    ASSERT_EQ(m_Store->AssignMember("02", "0004", "", 1, Member("M4")), 1);  // not saved
    TakeQueued();

    ASSERT_EQ(m_Store->SaveAgendaItem(" 01 "), 1);
    EXPECT_EQ(TableRows(), (TStrings{"02:0002=M2", "01:0001=M1", "01:0003=M3"}));
    EXPECT_EQ(QueuedCodes(), (std::vector<int>{kSaveBegin, kSaveStep, kSaveStep, kSaveStep, kSaveItemDone, kSaveEnd}));

    // The saved item was read back; the unsaved change of the other item stays.
    EXPECT_EQ(Pairs("01"), (TStrings{"0001=M1", "0003=M3"}));
    EXPECT_EQ(Pairs("02"), (TStrings{"0002=M2", "0004=M4"}));
    TSeatWithMemVector seats;
    m_Store->CopyAgendaItem("01", seats);
    EXPECT_EQ(seats[1].UnitId, "103");
}

TEST_F(SeatAssignStore, SavingAnItemWithoutEntryDeletesItsRows)
{
    AddRow("01", "0001", "M1");
    AddRow("01 ", "0002", "M2");
    AddRow("02", "0002", "M2");
    ASSERT_EQ(m_Store->SaveAgendaItem("01"), 1);
    EXPECT_EQ(TableRows(), (TStrings{"02:0002=M2"}));
    EXPECT_EQ(QueuedCodes(), (std::vector<int>{kSaveEnd}));
    EXPECT_EQ(m_Store->SaveAgendaItem("  "), 0);
    EXPECT_EQ(Count("P15"), 1);
    EXPECT_TRUE(QueuedCodes().empty());
}

TEST_F(SeatAssignStore, AFailedSaveLeavesTheTableAsItWasAndPutsNoEnd)
{
    AddRow("01", "0001", "M1");
    AddRow("01", "0002", "M2");
    ASSERT_EQ(m_Store->AssignMember("01", "0001", "", 1, Member("M3")), 1);
    // A seat ID longer than its column: the insert fails after the delete ran.
    ASSERT_EQ(m_Store->AssignMember("01", std::string(60, '9'), "", 1, Member("M4")), 1);
    TakeQueued();
    EXPECT_EQ(m_Store->SaveAgendaItem("01"), -1);
    EXPECT_EQ(TableRows(), (TStrings{"01:0001=M1", "01:0002=M2"}));
    const std::vector<int> codes = QueuedCodes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), kSaveEnd), 0);
    // And on a file that cannot be written at all.
    SetProjectPath(GarbageFile());
    EXPECT_EQ(m_Store->SaveAgendaItem("01"), -1);
}

TEST_F(SeatAssignStore, SeatingByNumberPairsSeatLabelsWithDelegateSeatNumbers)
{
    AddSeat("0001", "101", "A1");
    AddSeat("0002", "102", " a2 ");   // blanks and letter case as the database compares
    AddSeat("0003", "103", "A1");     // two seats with one label: both get the delegate
    AddSeat("0004", "104", "");       // no label: pairs nothing
    AddSeat("0005", "105", "B5");
    AddMember("M1", "one", "A1");
    AddMember("M2", "two", "A2");
    AddMember("M3", "three", "B5");
    AddMember("M4", "four", "B5");    // a second delegate for one seat: the first wins
    AddMember("M5", "five", "");      // no seat number
    ASSERT_EQ(m_Store->AssignMember("01", "0004", "", 1, Member("M5")), 1);   // replaced
    ASSERT_EQ(m_Store->AssignMember("02", "0004", "", 1, Member("M5")), 1);   // another item: kept
    TakeQueued();

    ASSERT_EQ(m_Store->SeatByNumber(" 01"), 1);
    EXPECT_EQ(Pairs("01"), (TStrings{"0001=M1", "0002=M2", "0003=M1", "0005=M3"}));
    EXPECT_EQ(Pairs("02"), (TStrings{"0004=M5"}));
    const std::vector<tagMsgItem> queued = TakeQueued();
    ASSERT_EQ(queued.size(), 7u);
    EXPECT_EQ(queued.front().code, kByNumberBegin);
    EXPECT_EQ(queued.front().data, 5u);
    EXPECT_EQ(queued.back().code, kByNumberDone);

    // A new agenda item gets an entry under the trimmed id.
    ASSERT_EQ(m_Store->SeatByNumber(" 03 "), 1);
    EXPECT_EQ(m_Store->Items.Raw().back().CalId, "03");
    // Nothing to do, and a failure: no done code, the store unchanged.
    TakeQueued();
    EXPECT_EQ(m_Store->SeatByNumber(" "), 0);
    SetProjectPath(GarbageFile());
    EXPECT_EQ(m_Store->SeatByNumber("01"), -1);
    EXPECT_TRUE(QueuedCodes().empty());
    EXPECT_EQ(Pairs("01"), (TStrings{"0001=M1", "0002=M2", "0003=M1", "0005=M3"}));
}
}
