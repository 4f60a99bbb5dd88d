// The undo history: the redo tail dropped by a new edit, clearing, who frees
// which seats, and the bound on its size.
#include "EditMapFixture.h"

namespace {
using UndoHistory = EditMapFixture;

TEST_F(UndoHistory, ANewEditAfterUndosDropsTheRedoTail)
{
    EXPECT_EQ(m_Undo.Index(), 0u);
    EXPECT_EQ(m_Map->Undo(), 0);
    EXPECT_EQ(m_Map->Redo(), 0);
    TOneSeat* a = Put("0001", 0, 0);
    for (int i = 0; i < 3; ++i) {
        Select({a});
        m_Map->MoveSelection(1, 0);
    }
    m_Map->Undo();
    m_Map->Undo();
    Select({a});
    m_Map->MoveSelection(0, 5);
    EXPECT_EQ(m_Undo.History().size(), 2u);
    EXPECT_EQ(m_Undo.Index(), 2u);
    EXPECT_EQ(m_Map->Redo(), 0);
    EXPECT_EQ(LeftTop(a), std::make_pair(1, 5));
}

// Seats that only the history keeps are freed with their record; seats that
// are back in the plan are not (a double free or a freed seat in the plan
// would bring the test down).
TEST_F(UndoHistory, RecordsFreeExactlyTheSeatsTheyKeep)
{
    int w = 0, h = 0;
    // Quick layout of 5, undone, then a new edit: the 5 seats go for good.
    ASSERT_EQ(m_Map->AddSeatsInGrid(w, h, 5, 5, 1, 10, 10), 1);
    ASSERT_EQ(m_Map->Undo(), 1);
    EXPECT_TRUE(m_Map->Seats().empty());
    TOneSeat* a = Put("0001", 0, 0);
    m_Map->ResizeSeat(0, 0, 10, 10, "0001");
    EXPECT_EQ(m_Undo.History().size(), 1u);

    // Delete of 3, then Clear: the deleted seats go with their record.
    Put("0002", 100, 0);
    Put("0003", 200, 0);
    m_Map->SelectAll();
    m_Map->DeleteSelection();
    EXPECT_TRUE(m_Map->Seats().empty());
    EXPECT_EQ(m_Undo.Clear(), 1);
    EXPECT_EQ(m_Undo.Index(), 0u);
    EXPECT_EQ(m_Map->Undo(), 0);

    // Delete of 3, undone, then a new edit: the seats stay in the plan.
    a = Put("0001", 0, 0);
    Put("0002", 100, 0);
    Put("0003", 200, 0);
    m_Map->SelectAll();
    m_Map->DeleteSelection();
    m_Map->Undo();
    Select({a});
    m_Map->MoveSelection(1, 1);
    ASSERT_EQ(m_Map->Seats().size(), 3u);
    for (auto& s : m_Map->Seats())
        EXPECT_EQ(s->L016, 60);   // still readable
    // Clear with every record done empties it too; the next edit is the first.
    EXPECT_EQ(m_Undo.Index(), m_Undo.History().size());
    m_Undo.Clear();
    EXPECT_TRUE(m_Undo.History().empty());
    Select({a});
    m_Map->MoveSelection(1, 1);
    EXPECT_EQ(m_Undo.Index(), 1u);
}

TEST_F(UndoHistory, TheHistoryKeepsItsBoundByDroppingTheOldestEdits)
{
    TOneSeat* a = Put("0001", 0, 0);
    for (int i = 1; i <= int(TUndoOpt::kMaxRecords) + 20; ++i) {
        Select({a});
        m_Map->MoveSelection(1, 0);
    }
    EXPECT_EQ(m_Undo.History().size(), TUndoOpt::kMaxRecords);
    EXPECT_EQ(m_Undo.Index(), TUndoOpt::kMaxRecords);
    int undone = 0;
    while (m_Map->Undo() == 1)
        ++undone;
    EXPECT_EQ(undone, int(TUndoOpt::kMaxRecords));
    EXPECT_EQ(a->L014, 20);   // the 20 oldest moves can no longer be undone

    // By memory: a seat with a large text (the copies of a move keep every
    // field but the pictures).
    m_Undo.Clear();
    m_Undo.MaxBytes = 2u << 20;   // 2 MB
    a->L010.assign(300000, 'z');
    for (int i = 0; i < 10; ++i) {
        Select({a});
        m_Map->MoveSelection(0, 1);   // two copies of 300 kB each
    }
    EXPECT_LE(m_Undo.Bytes(), m_Undo.MaxBytes);
    EXPECT_EQ(m_Undo.History().size(), 3u);
    // The newest edit always stays, even alone over the bound.
    m_Undo.MaxBytes = 1000;
    Select({a});
    m_Map->MoveSelection(0, 1);
    EXPECT_EQ(m_Undo.History().size(), 1u);
    EXPECT_EQ(m_Map->Undo(), 1);
}

TEST_F(UndoHistory, DeletedSeatsDroppedByTheBoundAreFreedWhileThePlanKeepsItsOwn)
{
    m_Undo.MaxRecords = 2;
    for (int i = 0; i < 4; ++i) {
        TOneSeat* s = Put("000" + std::to_string(i + 1), i * 100, 0);
        Select({s});
        m_Map->DeleteSelection();
    }
    EXPECT_TRUE(m_Map->Seats().empty());
    EXPECT_EQ(m_Undo.History().size(), 2u);
    EXPECT_EQ(m_Map->Undo(), 1);
    EXPECT_EQ(m_Map->Undo(), 1);
    EXPECT_EQ(m_Map->Undo(), 0);
    EXPECT_EQ(Ids(), (std::vector<std::string>{"0003", "0004"}));
}
}
