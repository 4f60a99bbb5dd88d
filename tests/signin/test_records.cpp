// The task record and the seat and delegate entries: defaults, copies that
// share nothing, and the hand-over of sign events that never duplicates them.
#include "TOneSignU.h"

#include <gtest/gtest.h>

// Builds the records in memory, without store or file, and checks what each copy takes along.
// Plain copies are changed afterwards to prove that the source keeps its own values, while sign
// events are moved, so that one event has one owner.
TEST(SignRecord, DefaultTaskIsIdleTextDisplayWhiteAndEmpty)
{
    TOneSign t;
    EXPECT_EQ(t.F003, 1);
    EXPECT_EQ(t.F005, 1);
    for (int c : {t.F006, t.F007, t.F008, t.F010, t.F012, t.F014})
        EXPECT_EQ(c, 0xFFFFFF);
    for (int n : {t.F016, t.F018, t.F019, t.F020, t.F022, t.F023, t.F024})
        EXPECT_EQ(n, 0);
    for (const std::string* s : {&t.F001, &t.F002, &t.F004, &t.F009, &t.F011, &t.F013, &t.F015, &t.F017, &t.F021})
        EXPECT_TRUE(s->empty());
    EXPECT_TRUE(t.Details.empty());
}

TEST(SignRecord, AssignCopiesColumnsButNotEvents)
{
    TOneSign src("T1", "name", 3, "A1", 2, 1, 2, 3, "e", 4, "a", 5, "n", 6, "F", 7, "G", 8, 1, 50, "title", 1, 0, 9);
    src.Details.push_back({"T1", "7", "2026-01-01 10:00:00", "M7"});
    TOneSign dst;
    dst.Details.push_back({"X", "1", "2026-01-01 09:00:00", ""});
    ASSERT_EQ(dst.Assign(src), 1);
    EXPECT_EQ(dst.F001, "T1");
    EXPECT_EQ(dst.F020, 50);
    EXPECT_EQ(dst.F024, 9);
    // The target keeps the event it had and gets none from the source.
    ASSERT_EQ(dst.Details.size(), 1u);
    EXPECT_EQ(dst.Details[0].TaskId, "X");
}

TEST(SignRecord, AssignWithDetailsMovesTheEventsOnce)
{
    TOneSign src;
    src.F001 = "T1";
    src.Details.push_back({"T1", "7", "t", ""});
    src.Details.push_back({"T1", "8", "t", ""});
    TOneSign dst;
    dst.Details.push_back({"old", "1", "t", ""});
    ASSERT_EQ(dst.AssignWithDetails(src), 1);
    // The events leave the source as they arrive, and the target's old event is replaced: two
    // remain, not three. If both lists kept them, a later save could write the same sign-in twice.
    EXPECT_TRUE(src.Details.empty());
    ASSERT_EQ(dst.Details.size(), 2u);
    EXPECT_EQ(dst.Details[1].Unit, "8");
    EXPECT_EQ(dst.ClearDetails(), 1);
    EXPECT_TRUE(dst.Details.empty());
}

TEST(SignRecord, SeatListCopyIsDeepAndInOrder)
{
    TOneSignBySeat src("T1");
    for (const char* id : {"0001", "0002", "0003"}) {
        TOneSeat s(1);
        s.L001 = id;
        s.L017 = "picture";
        src.Seats.emplace_back(&s, "2000-01-01 00:00:01");
    }
    TOneSignBySeat dst;
    ASSERT_EQ(dst.Assign(src), 1);
    ASSERT_EQ(dst.Seats.size(), 3u);
    EXPECT_EQ(dst.TaskId, "T1");
    EXPECT_EQ(dst.Seats[2].Seat.L001, "0003");
    // The copy is changed and the source read, because shared data would show the change in both.
    dst.Seats[0].Seat.L001 = "9999";
    dst.Seats[0].Seat.L017 = "changed";
    EXPECT_EQ(src.Seats[0].Seat.L001, "0001");
    EXPECT_EQ(src.Seats[0].Seat.L017, "picture");
}

TEST(SignRecord, EntriesFromNullSourcesKeepTheirDefaults)
{
    // A null seat leaves the seat at its defaults, but the time is still taken over.
    TOneSeatTime st(nullptr, "2000-01-01 00:00:01");
    EXPECT_TRUE(st.Seat.L001.empty());
    EXPECT_EQ(st.SignTime, "2000-01-01 00:00:01");
    TOneMemTime mt(nullptr, " ", "2000-01-01 00:00:01");
    EXPECT_TRUE(mt.Member.D001.empty());
    EXPECT_EQ(mt.Door, " ");

    TOneMember m;
    m.D001 = "M1";
    m.D017 = "photo";
    TOneMemTime a(&m, "10.0.0.5", "2026-03-01 08:00:00");
    TOneMemTime b;
    ASSERT_EQ(b.Assign(&a), 1);
    EXPECT_EQ(b.Member.D017, "photo");
    EXPECT_EQ(b.Door, "10.0.0.5");
    // Assign reports a null source with -1, where the constructors accept it.
    EXPECT_EQ(b.Assign(nullptr), -1);

    TOneSignByMem g("R1");
    g.Members.push_back(a);
    TOneSignByMem h;
    ASSERT_EQ(h.Assign(g), 1);
    // The member inside the copied list must be separate too, not just the list.
    h.Members[0].Member.D001 = "other";
    EXPECT_EQ(g.Members[0].Member.D001, "M1");
}
