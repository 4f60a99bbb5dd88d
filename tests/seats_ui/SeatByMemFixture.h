#pragma once
// The seat assignment window in the program it runs in: the records
// windows' fixture (program folder, project file, record stores, workers,
// the project load) with the seat store, the seat-assignment map and store,
// their handlers and load steps, and the two progress windows.
#include "test_conferenceinfo_fixture.h"

#include "CoreFormsU.h"
#include "TFRM_AutoSeatMemProcU.h"
#include "TFRM_MemberGupListViewU.h"
#include "TFRM_SaveSeatWithMemProcU.h"
#include "TFRM_SeatByMemU.h"
#include "TMemSetArrangeU.h"
#include "TSeatMapBoxU.h"
#include "TSeatOptU.h"
#include "TSeatWithMemHandlersU.h"
#include "TSeatWithMemOptU.h"
#include "TSeatsHandlersU.h"
#include "TSeatsLoadStepsU.h"

#include <QPointer>
#include <QScrollArea>
#include <QTimer>

#include <string>
#include <vector>

class SeatByMemWindow : public recui::TRecordsWindowTest {
protected:
    void MakeWindows() override
    {
        RegisterSeatsHandlers();
        RegisterSeatWithMemHandlers();
        g_SeatOpt = new TSeatOpt();
        g_MemSetArrange = new TMemSetArrange();
        g_SeatWithMemOpt = new TSeatWithMemOpt();
        plxload::SetStepOperation(10, plxseatload::LoadSeatStore);
        plxload::SetStepOperation(12, plxseatload::LoadMemSetArrange);
        plxload::SetStepOperation(16, plxseatload::LoadSeatAssignments);
        FRM_SeatByMem = new TFRM_SeatByMem();
        FRM_SaveSeatWithMemProc = new TFRM_SaveSeatWithMemProc();
        FRM_AutoSeatMemProc = new TFRM_AutoSeatMemProc();
    }
    void DeleteWindows() override
    {
        delete FRM_AutoSeatMemProc;
        delete FRM_SaveSeatWithMemProc;
        delete FRM_SeatByMem;
        FRM_AutoSeatMemProc = nullptr;
        FRM_SaveSeatWithMemProc = nullptr;
        delete g_SeatWithMemOpt;
        delete g_MemSetArrange;
        delete g_SeatOpt;
        g_SeatWithMemOpt = nullptr;
        g_MemSetArrange = nullptr;
        g_SeatOpt = nullptr;
    }

    TFRM_SeatByMem* W() { return FRM_SeatByMem; }
    TFRM_MemberGupListView* Members() { return W()->MemberList(); }
    TFRM_MemberGupListView* Agenda() { return W()->AgendaList(); }

    // Rows of a table as one multi-row insert.
    void InsertRows(const std::string& head, const std::vector<std::string>& values)
    {
        std::string sql = head + " values ";
        for (size_t i = 0; i < values.size(); ++i)
            sql += (i ? "," : "") + values[i];
        Exec(sql);
    }
    static std::string Num(int n, int width = 4)
    {
        std::string s = std::to_string(n);
        return std::string(size_t(std::max(0, width - int(s.size()))), '0') + s;
    }
    // A hall of seats 0001.. in rows of `perRow`, 60 x 60 at a pitch of 65,
    // labelled with their number, captions showing the delegate's name.
    void Hall(int seats, int perRow = 20)
    {
        std::vector<std::string> rows;
        for (int i = 0; i < seats; ++i) {
            const int left = 10 + (i % perRow) * 65, top = 10 + (i / perRow) * 65;
            rows.push_back("('" + Num(i + 1) + "','" + std::to_string(i + 1) + "',1,'',1,1,0,1,'"
                           + std::to_string(i + 1) + "'," + std::to_string(top) + "," + std::to_string(left)
                           + ",60,60,'',9,0,0,0,0,0,0,0,0,0,1)");
        }
        InsertRows("insert into L12 (L001,L002,L003,L004,L005,L006,L007,L008,L009,L013,L014,L015,L016,L022,L023,"
                   "L024,L025,L026,L027,L028,L029,L030,L031,L032,L033)",
                   rows);
    }
    // Delegates M0001.. named "代表n"; from `numberedFrom` on they carry the
    // seat number n (matching seat n's label).
    void Delegates(int count, int numberedFrom)
    {
        std::vector<std::string> rows;
        for (int i = 1; i <= count; ++i)
            rows.push_back("('M" + Num(i) + "','代表" + std::to_string(i) + "','" + (i % 2 ? "男" : "女")
                           + "','第" + std::to_string(i % 7) + "代表团','" + (i >= numberedFrom ? std::to_string(i) : "")
                           + "','0')");
        InsertRows("insert into D04 (D001,D002,D003,D004,D007,D019)", rows);
    }
    void AgendaItems(int count)
    {
        std::vector<std::string> rows;
        for (int i = 1; i <= count; ++i)
            rows.push_back("('" + Num(i, 2) + "','第" + std::to_string(i) + "次全体会议','议程" + std::to_string(i)
                           + "')");
        InsertRows("insert into I09 (I001,I002,I003)", rows);
    }

    // Reopens the project and waits for the window's lists.
    void Load(int members, int agenda)
    {
        Reopen();
        ASSERT_TRUE(plxtest::WaitUntil([&] {
            return Members()->RowCount() == members && Agenda()->RowCount() == agenda;
        }));
        W()->setWindowState(Qt::WindowNoState);
        W()->resize(1024, 768);
        W()->show();
        QCoreApplication::processEvents();
    }

    int RowOfMember(const std::string& number)
    {
        for (int r = 0; r < Members()->RowCount(); ++r)
            if (Members()->Caption(r) == number)
                return r;
        return -1;
    }
    // The centre of seat n (1-based) in the paint box, scrolled into view.
    QPoint SeatCentre(int n, int perRow = 20)
    {
        const QPoint c(10 + ((n - 1) % perRow) * 65 + 30, 10 + ((n - 1) / perRow) * 65 + 30);
        W()->m_MapArea->ensureVisible(c.x(), c.y(), 80, 80);
        QCoreApplication::processEvents();
        return c;
    }
    // Drags a delegate from the list with the mouse and drops it on a seat.
    void DragToSeat(const std::string& member, int seat)
    {
        const int row = RowOfMember(member);
        ASSERT_GE(row, 0) << member;
        Members()->scrollToItem(Members()->item(row, 0));
        QWidget* vp = Members()->viewport();
        const QPoint start = Members()->visualRect(Members()->model()->index(row, 1)).center();
        const QPoint at = SeatCentre(seat);
        QWidget* box = W()->m_PaintBox;
        Mouse(vp, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        Mouse(vp, QEvent::MouseMove, start + QPoint(1, 0), Qt::NoButton, Qt::LeftButton);
        const QPoint target = vp->mapFromGlobal(box->mapToGlobal(at));
        Mouse(vp, QEvent::MouseMove, target, Qt::NoButton, Qt::LeftButton);
        EXPECT_TRUE(Members()->Dragging());
        Mouse(vp, QEvent::MouseButtonRelease, target, Qt::LeftButton, Qt::NoButton);
        EXPECT_FALSE(Members()->Dragging());
    }
    void ChooseAgenda(int row)
    {
        Agenda()->Select(row);
        W()->ShowAgendaItem();
    }

    // Runs a modal progress window's job; a window that never closes is
    // closed after a while so that a fault cannot hang the run.
    template <class F>
    void Modal(F f)
    {
        const bool late = plxtest::RunModalGuarded(f, {FRM_SaveSeatWithMemProc, FRM_AutoSeatMemProc},
                                                   std::chrono::milliseconds(15000));
        EXPECT_FALSE(late) << "the progress window did not close by itself";
    }

    // "seat=delegate" of an agenda item in the store.
    std::vector<std::string> Pairs(const std::string& id)
    {
        TSeatWithMemVector seats;
        g_SeatWithMemOpt->CopyAgendaItem(id, seats);
        std::vector<std::string> out;
        for (const auto& a : seats)
            out.push_back(a.SeatId + "=" + a.Member->D001);
        return out;
    }
    std::string DelegateAt(const std::string& id, const std::string& seat)
    {
        TSeatWithMemVector seats;
        g_SeatWithMemOpt->CopyAgendaItem(id, seats);
        for (const auto& a : seats)
            if (a.SeatId == seat)
                return a.Member->D001;
        return "";
    }
    // The delegate names the map captions its seats with.
    std::map<std::string, std::string> MapCaptions()
    {
        std::map<std::string, std::string> out;
        g_MemSetArrange->Lock();
        for (const auto& a : g_MemSetArrange->Assignments())
            out.emplace(a.SeatId, a.Member->D002);
        g_MemSetArrange->Unlock();
        return out;
    }
};
