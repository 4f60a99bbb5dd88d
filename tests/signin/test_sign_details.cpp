// Saving the key sign-in details: the events of ended tasks written to G07
// in one transaction, by the seat each unit belongs to; the progress codes;
// and what is kept when the save fails.
#include "SigninFixture.h"
#include "TDateTimeU.h"
#include "TSignByMemCodesU.h"
#include "TSignTimesU.h"

using namespace plxremote;

class SignDetails : public SigninFixture {
protected:
    std::vector<int> Codes()
    {
        std::vector<int> out;
        for (const auto& m : TakeQueued())
            out.push_back(m.code);
        return out;
    }
    void Press(std::initializer_list<std::uint32_t> units)
    {
        for (std::uint32_t u : units)
            ASSERT_EQ(m_Sign->SeatSigned(u), 1) << u;
    }
    std::string TimeOf(const std::string& task, const std::string& seat)
    {
        auto rows = Rows("select G003 from G07 where G001 = '" + task + "' and G002 = '" + seat + "'");
        return rows.empty() ? "none" : rows[0].at("G003");
    }
    int SignedRows(const std::string& task)
    {
        return std::stoi(Rows("select count(*) as n from G07 where G001 = '" + task +
                              "' and G003 <> '2000-01-01 00:00:01'")[0].at("n"));
    }
};

TEST_F(SignDetails, NothingToSaveOnlyClosesTheWindow)
{
    EXPECT_EQ(m_Sign->WriteSignDetails(), 1);
    EXPECT_EQ(Codes(), std::vector<int>{kDetailsEnd});
}

TEST_F(SignDetails, ByseatEventsSignTheirSeatsRowsAndReportEachStep)
{
    AddSeats(1, 5);
    AddTasks({Task("T1")});
    GiveSeats("T1", 1, 5);
    Start("T1");
    Press({2, 4});
    End();
    EXPECT_EQ(m_Sign->WriteSignDetails(), 1);
    EXPECT_EQ(Codes(), (std::vector<int>{kDetailsBegin, kDetailsStep, kDetailsStep, kDetailsTaskDone, kDetailsEnd}));
    EXPECT_EQ(SignedRows("T1"), 2);
    EXPECT_EQ(TimeOf("T1", "0001"), TSignTimes::NotSignedTime) << "a seat that never signed stays not signed";
    TDateTime dt = 0;
    EXPECT_TRUE(plxdt::FromIso(TimeOf("T1", "0004"), dt));
    EXPECT_TRUE(DetailUnits("T1").empty());
    std::string id;
    EXPECT_EQ(m_Sign->FindTaskWithDetails(id), -1);
    EXPECT_EQ(m_Sign->WriteSignDetails(), 1) << "a second save has nothing left";
    EXPECT_EQ(Codes(), std::vector<int>{kDetailsEnd});
}

// The rows are found by the seat a unit belongs to, whatever the seat's ID:
// unit IDs edited or imported after the seats were numbered, and a seat
// numbered by hand without leading zeros.
TEST_F(SignDetails, EventsFindTheirSeatByTheUnitIdNotByThePaddedNumber)
{
    TSeatVector seats;
    const struct {
        const char* Id;
        const char* Unit;
    } plan[] = {{"0001", "12"}, {"7", "7"}, {"A-3", "30"}, {"0012", "1"}};
    for (const auto& p : plan) {
        TOneSeat s(1);
        s.L001 = p.Id;
        s.L002 = p.Unit;
        seats.push_back(s);
    }
    ASSERT_TRUE(m_Seats->AddList.AppendAll(seats));
    ASSERT_EQ(m_Seats->Insert(), 1);
    AddTasks({Task("T1")});
    for (TOneSeat& s : seats)
        ASSERT_EQ(m_Sign->AddTaskSeat("T1", &s, TSignTimes::NotSignedTime), 1);
    ASSERT_EQ(m_Sign->SaveTaskSeats("T1"), 1);
    Reload();
    Start("T1");
    Press({12, 7, 30});
    End();
    ASSERT_EQ(m_Sign->WriteSignDetails(), 1);
    EXPECT_NE(TimeOf("T1", "0001"), TSignTimes::NotSignedTime) << "unit 12 sits at seat 0001";
    EXPECT_NE(TimeOf("T1", "7"), TSignTimes::NotSignedTime);
    EXPECT_NE(TimeOf("T1", "A-3"), TSignTimes::NotSignedTime);
    EXPECT_EQ(TimeOf("T1", "0012"), TSignTimes::NotSignedTime) << "seat 0012 is unit 1, which did not sign";
}

// A task that does not sign by seat writes one row per unit; a save after a
// continue keeps the rows of the save before it.
TEST_F(SignDetails, NotBySeatSavesAddToEarlierSaves)
{
    AddTasks({Task("FREE", 1, 10)});
    Start("FREE");
    Press({5, 6});
    End();
    ASSERT_EQ(m_Sign->WriteSignDetails(), 1);
    Continue("FREE");
    Press({7});
    EXPECT_EQ(m_Sign->SeatSigned(5), 0) << "a unit that signed before stays signed";
    End();
    ASSERT_EQ(m_Sign->WriteSignDetails(), 1);
    std::vector<std::string> units;
    for (const auto& r : Rows("select G002 from G07 where G001 = 'FREE' order by G002"))
        units.push_back(r.at("G002"));
    EXPECT_EQ(units, (std::vector<std::string>{"5", "6", "7"}));
    EXPECT_EQ(SignedRows("FREE"), 3);
}

TEST_F(SignDetails, AFailedSaveClosesTheWindowAndKeepsTheEvents)
{
    AddSeats(1, 3);
    AddTasks({Task("T1"), Task("FREE", 1, 5)});
    GiveSeats("T1", 1, 3);
    Start("FREE");
    Press({9});
    End();
    Start("T1");
    Press({1, 3});
    End();
    ASSERT_EQ(DetailUnits("T1"), (std::vector<std::string>{"1", "3"}));
    // One over-long delegate id makes a statement fail: the whole save goes back.
    m_Sign->LockTasks();
    for (TOneSign& t : m_Sign->m_Tasks)
        if (t.F001 == "T1")
            t.Details[1].MemberId = std::string(31, 'x');
    m_Sign->UnlockTasks();
    EXPECT_EQ(m_Sign->WriteSignDetails(), -1);
    EXPECT_EQ(Codes().back(), kDetailsEnd) << "the progress window closes";
    EXPECT_EQ(Count("G07"), 3);
    EXPECT_EQ(SignedRows("T1"), 0);
    EXPECT_EQ(DetailUnits("T1"), (std::vector<std::string>{"1", "3"}));
    EXPECT_EQ(DetailUnits("FREE"), std::vector<std::string>{"9"});

    // No database at all: the same.
    m_Sign->LockTasks();
    for (TOneSign& t : m_Sign->m_Tasks)
        if (t.F001 == "T1")
            t.Details[1].MemberId = "";
    m_Sign->UnlockTasks();
    const std::string good = m_ProjectPath;
    SetProjectPath(GarbageFile());
    EXPECT_EQ(m_Sign->WriteSignDetails(), -1);
    EXPECT_EQ(Codes().back(), kDetailsEnd);
    SetProjectPath(good);
    ASSERT_EQ(m_Sign->WriteSignDetails(), 1);
    EXPECT_EQ(SignedRows("T1"), 2);
    EXPECT_EQ(SignedRows("FREE"), 1);
}

// The seat list saved after the details were: the seats that stay keep
// their sign time and delegate, a seat added is not signed, a seat taken
// out goes.
TEST_F(SignDetails, SavingTheSeatListAfterTheDetailsKeepsTheSignInsOfTheSeatsThatStay)
{
    AddSeats(1, 4);
    AddTasks({Task("T1")});
    GiveSeats("T1", 1, 3);   // the seat list in memory: not signed
    Start("T1");
    Press({1, 2});
    End();
    ASSERT_EQ(m_Sign->WriteSignDetails(), 1);
    Exec("update G07 set G004 = 'D2' where G001 = 'T1' and G002 = '0002'");
    const std::string signed1 = TimeOf("T1", "0001"), signed2 = TimeOf("T1", "0002");
    ASSERT_NE(signed1, TSignTimes::NotSignedTime);

    TOneSeat s4 = Seat("0004");
    ASSERT_EQ(m_Sign->AddTaskSeat("T1", &s4, plxdt::kNotSignedIso), 1);
    ASSERT_EQ(m_Sign->RemoveTaskSeat("T1", "0003"), 1);
    ASSERT_EQ(m_Sign->SaveTaskSeats("T1"), 1);
    auto rows = Rows("select G002, G003, G004 from G07 where G001 = 'T1' order by G002");
    ASSERT_EQ(rows.size(), 3u);
    const std::vector<std::vector<std::string>> want = {
        {"0001", signed1, ""}, {"0002", signed2, "D2"}, {"0004", TSignTimes::NotSignedTime, ""}};
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ((std::vector<std::string>{rows[i].at("G002"), rows[i].at("G003"), rows[i].at("G004")}), want[i]);
}
