/*
 * Gives a test an assignment store to work on, with ways to fill the tables under it and to read
 * back the outcome. SetUp puts the store on top of the base fixture's project file and seat store,
 * and TearDown takes it down in the reverse order. Tests write rows with SQL, run the store, then
 * compare Pairs, which asks the store, with TableRows, which asks the file.
 */
#pragma once
// The seat-assignment store on a real project file: seats in L12, delegates
// in D04 and assignment rows in P15 written straight into the file, the
// store under test as g_SeatWithMemOpt.
#include "SeatsFixture.h"
#include "TSeatWithMemOptU.h"
#include "VaruU.h"

#include <string>
#include <vector>

class SeatAssignFixture : public SeatsFixture {
public:
    void SetUp() override
    {
        SeatsFixture::SetUp();
        m_Store = new TSeatWithMemOpt();
        g_SeatWithMemOpt = m_Store;
    }
    void TearDown() override
    {
        // The global goes to null before the delete, so nothing can reach the freed store through
        // it.
        g_SeatWithMemOpt = nullptr;
        delete m_Store;
        SeatsFixture::TearDown();
    }

    static std::string Quoted(const std::string& s)
    {
        std::string q = "'";
        // Quotes are doubled as SQL asks, so O'Neil becomes 'O''Neil' and stays one literal.
        for (char c : s)
            q += c == '\'' ? std::string("''") : std::string(1, c);
        return q + "'";
    }
    void AddSeat(const std::string& id, const std::string& unit, const std::string& label = "")
    {
        Exec("insert into L12 (L001, L002, L009) values (" + Quoted(id) + ", " + Quoted(unit) + ", "
             + Quoted(label) + ")");
    }
    void AddMember(const std::string& number, const std::string& name, const std::string& seatNo = "")
    {
        Exec("insert into D04 (D001, D002, D003, D004, D007) values (" + Quoted(number) + ", " + Quoted(name)
             + ", '男', 'delegation', " + Quoted(seatNo) + ")");
    }
    void AddRow(const std::string& cal, const std::string& seat, const std::string& member)
    {
        Exec("insert into P15 (P001, P002, P003) values (" + Quoted(cal) + ", " + Quoted(seat) + ", "
             + Quoted(member) + ")");
    }
    // "seat=delegate" pairs of one agenda item as the store holds them.
    std::vector<std::string> Pairs(const std::string& cal)
    {
        TSeatWithMemVector seats;
        m_Store->CopyAgendaItem(cal, seats);
        std::vector<std::string> out;
        // An entry copied out must have a Member, since its D001 is read without a check.
        for (const auto& a : seats)
            out.push_back(a.SeatId + "=" + a.Member->D001);
        return out;
    }
    // "agenda:seat=delegate" rows of P15 in table order.
    std::vector<std::string> TableRows()
    {
        std::vector<std::string> out;
        // SQLite promises no row order by itself; sorting by rowid makes the list comparable with
        // a fixed one.
        for (auto& r : Rows("select P001, P002, P003 from P15 order by rowid"))
            out.push_back(r["P001"] + ":" + r["P002"] + "=" + r["P003"]);
        return out;
    }
    static TOneMember Member(const std::string& number, const std::string& name = "name")
    {
        TOneMember m;
        m.D001 = number;
        m.D002 = name;
        return m;
    }
    std::vector<int> QueuedCodes()
    {
        std::vector<int> out;
        for (const auto& m : TakeQueued())
            out.push_back(m.code);
        return out;
    }

    TSeatWithMemOpt* m_Store = nullptr;
};
