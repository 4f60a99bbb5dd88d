/*
 * Sets up a complete sign-in session around a temporary project file and gives tests the means to
 * drive and inspect it. SetUp copies the database template to the project file, registers the
 * handlers and load steps, then calls Open, which builds the stores, worker pool and windows and
 * loads the file into them. Tests write rows straight into the file, call Reopen so the stores
 * load them, act through the list and mouse helpers, and check the result with Rows or the
 * recorded boxes. Close undoes Open, and both work through the same global pointers.
 */
#pragma once
// The key sign-in settings window on a real project file: a program folder
// with the shipped pictures, skins and language files, the agenda, seat and
// task stores, a small pool of real workers running their handlers, the two
// seat-detail progress windows, and the project loaded as opening it does.
// Message boxes are recorded and answered by plxmsg::TRecorder.
#include "CoreFormsU.h"
#include "SigninFormsU.h"
#include "TConfCaldrOptU.h"
#include "TDBConU.h"
#include "TFRM_DelSeatSignDetailProcU.h"
#include "TFRM_MakeSeatSignDetailU.h"
#include "TFRM_MemberGupListViewU.h"
#include "TFRM_SignSetU.h"
#include "TLanguageU.h"
#include "TLoadStepsU.h"
#include "TMsgBoxU.h"
#include "TRecordsHandlersU.h"
#include "TRecordsLoadStepsU.h"
#include "TSeatOptU.h"
#include "TSeatsHandlersU.h"
#include "TSeatsLoadStepsU.h"
#include "TSignBySeatOptU.h"
#include "TSignHandlersU.h"
#include "TSignLoadStepsU.h"
#include "TSqlQueryU.h"
#include "TThreadConU.h"
#include "TestSupport.h"
#include "UiGlobals.h"
#include "VaruU.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace signui {
// A derived fixture that overrides TearDown does its own clean-up first and then calls this one.
class TSignSetTest : public ::testing::Test {
protected:
    // SetUp reads this after construction, so an override in a derived fixture takes effect.
    virtual std::string Language() const { return "Chinese"; }

    void SetUp() override
    {
        plxtest::EnsureApp();
        plxtest::PlaceProgramFolder(m_Dir.Path());
        plxtest::MakeUiGlobals(m_Dir.Path(), Language());
        m_ProjectFile = m_Dir.File("meeting.plx");
        g_DBCon = new TDBCon(g_AppPath, [this] { return m_ProjectFile; });
        // Checked before the copy below, which needs the template file to be there.
        ASSERT_GT(g_DBCon->EnsureDatabase(), 0);
        std::filesystem::copy_file(g_DBCon->TemplatePath(), m_ProjectFile);
        RegisterRecordsHandlers();
        RegisterSeatsHandlers();
        RegisterSigninHandlers();
        // Operations left from an earlier test are dropped, so the load runs just the ones set
        // here.
        plxload::ClearStepOperations();
        plxload::SetStepOperation(8, plxrecload::LoadConfCaldr);
        plxload::SetStepOperation(10, plxseatload::LoadSeatStore);
        plxload::SetStepOperation(17, plxsignload::LoadKeySignTasks);
        // Kept so that a test may put in its own colour chooser; TearDown puts this one back.
        m_OldChooser = TFRM_SignSet::ChooseColour;
        Open();
    }

    void TearDown() override
    {
        Close();
        TFRM_SignSet::ChooseColour = m_OldChooser;
        plxload::ClearStepOperations();
        plxtest::FreeUiGlobals();
    }

    void Open()
    {
        g_ConfCaldrOpt = new TConfCaldrOpt();
        g_SeatOpt = new TSeatOpt();
        g_SignBySeatOpt = new TSignBySeatOpt();
        m_Pool = new TThreadCon(*g_MsgCon, false, 4);
        FRM_SignSet = new TFRM_SignSet();
        FRM_MakeSeatSignDetail = new TFRM_MakeSeatSignDetail();
        FRM_DelSeatSignDetailProc = new TFRM_DelSeatSignDetailProc();
        // A failed assertion here returns from Open alone, so a test that called Reopen goes on
        // running.
        ASSERT_TRUE(plxload::RunLoadSteps(W_FileLoadProc, [] { return 1; }));
        QCoreApplication::processEvents();
    }

    void Close()
    {
        // The pool goes first, while the windows and stores its handlers work on still exist;
        // events still queued are then delivered before the windows are deleted.
        delete m_Pool;
        m_Pool = nullptr;
        QCoreApplication::processEvents();
        delete FRM_DelSeatSignDetailProc;
        delete FRM_MakeSeatSignDetail;
        delete FRM_SignSet;
        FRM_DelSeatSignDetailProc = nullptr;
        FRM_MakeSeatSignDetail = nullptr;
        QCoreApplication::processEvents();
        delete g_SignBySeatOpt;
        delete g_SeatOpt;
        delete g_ConfCaldrOpt;
        g_SignBySeatOpt = nullptr;
        g_SeatOpt = nullptr;
        g_ConfCaldrOpt = nullptr;
    }

    // Rows written with Exec, AddSeats or AddTaskRow reach the stores through this; the project
    // file itself is kept.
    void Reopen()
    {
        Close();
        Open();
    }

    TFRM_SignSet* W() { return FRM_SignSet; }
    TFRM_MemberGupListView* Tasks() { return W()->m_lvTasks; }
    TFRM_MemberGupListView* Details() { return W()->m_lvDetails; }
    TFRM_MemberGupListView* AllSeats() { return W()->m_lvAllSeats; }

    // Every value comes back as text under its column name, so an expression needs an alias:
    // "count(*) as n" is read as [0]["n"]. With no matching rows the vector is empty and [0] must
    // not be used.
    std::vector<std::map<std::string, std::string>> Rows(const std::string& sql)
    {
        TSqlQuery q;
        q.SetConnectionString(m_ProjectFile);
        q.SetSQL(sql);
        q.Open();
        std::vector<std::map<std::string, std::string>> out;
        for (q.First(); !q.Eof(); q.Next()) {
            std::map<std::string, std::string> row;
            for (int i = 0; i < q.FieldCount(); ++i)
                row[q.FieldName(i)] = q.Fields(i).AsString();
            out.push_back(std::move(row));
        }
        return out;
    }

    void Exec(const std::string& sql)
    {
        TSqlQuery q;
        q.SetConnectionString(m_ProjectFile);
        q.SetSQL(sql);
        q.ExecSQL();
    }

    // Seats 0001.. with unit IDs written straight into L12, in one transaction.
    void AddSeats(int first, int last)
    {
        // One query object carries begin, the inserts and commit, because a transaction belongs to
        // its connection.
        TSqlQuery q;
        q.SetConnectionString(m_ProjectFile);
        q.SetSQL("begin");
        q.ExecSQL();
        for (int u = first; u <= last; ++u) {
            char id[16];
            // Unit 7 gets the seat ID 0007, the unit ID 7 without padding, and the seat name A-7.
            std::snprintf(id, sizeof id, "%04d", u);
            q.SetSQL("insert into L12 (L001, L002, L003, L004, L009) values (:a, :b, 1, :c, :d)");
            q.ParamByName("a").SetString(id);
            q.ParamByName("b").SetString(std::to_string(u));
            q.ParamByName("c").SetString("代表" + std::to_string(u));
            q.ParamByName("d").SetString("A-" + std::to_string(u));
            q.ExecSQL();
        }
        q.SetSQL("commit");
        q.ExecSQL();
    }

    void AddAgenda(const std::string& id, const std::string& name)
    {
        // The texts are joined into the statement as they are, so neither may contain a single
        // quote.
        Exec("insert into I09 (I001, I002) values ('" + id + "', '" + name + "')");
    }

    void AddTaskRow(const std::string& id, const std::string& name, int state = 1, int count = 0)
    {
        // The state goes to F003 and the count to F024, so the defaults store 1 and 0; the other
        // columns get fixed values. Neither text may hold a single quote.
        Exec("insert into F06 (F001, F002, F003, F004, F005, F006, F007, F008, F009, F010, F011, F012, F013, F014, "
             "F015, F016, F017, F018, F019, F020, F021, F022, F023, F024) values ('" + id + "', '" + name + "', "
             + std::to_string(state) + ", '', 2, 255, 65280, 16711680, 'E:', 65535, 'P:', 65280, 'A:', 255, "
             "'Arial', 30, 'Arial', 20, 0, 0, 'T', 1, 0, " + std::to_string(count) + ")");
    }

    // Takes a member pointer, as in Text(&TLanguage::Msg139), so the expected text follows the
    // language the test loaded.
    std::string Text(std::string TLanguage::*m) const { return g_Language->*m; }
    int BoxCount(const std::string& text) const
    {
        int n = 0;
        for (const auto& b : m_Boxes.Boxes)
            n += b.Text == text;
        return n;
    }
    // The count is a total over the boxes recorded so far: with one such box already there,
    // waiting for the next takes a count of 2.
    bool WaitForBox(const std::string& text, int count = 1)
    {
        return plxtest::WaitUntil([&] { return BoxCount(text) >= count; });
    }
    // Points into the recorder's own list, so it must not be used after Boxes is cleared.
    const plxmsg::TBox* LastBox() const { return m_Boxes.Boxes.empty() ? nullptr : &m_Boxes.Boxes.back(); }

    // The first row with exactly this caption wins; -1 means there is none.
    int RowOf(TFRM_MemberGupListView* l, const std::string& caption)
    {
        for (int r = 0; r < l->RowCount(); ++r)
            if (l->Caption(r) == caption)
                return r;
        return -1;
    }
    static std::vector<std::string> Captions(TFRM_MemberGupListView* l)
    {
        std::vector<std::string> out;
        for (int r = 0; r < l->RowCount(); ++r)
            out.push_back(l->Caption(r));
        return out;
    }
    // As a click on the task's row: the highlight moves, and the form
    // follows once the list has asked what it asks (an entry open); a row
    // highlighted already is shown again from the store.
    void ClickTask(const std::string& id)
    {
        // The ID is matched against captions, so it must be the text the task list shows.
        Tasks()->Select(RowOf(Tasks(), id));
        QCoreApplication::processEvents();
        W()->OnTaskClick();
    }

    static void Mouse(QWidget* w, QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        // Sent synchronously, so the widget has handled the event before this returns and the
        // event can live on the stack.
        QMouseEvent e(type, QPointF(local), QPointF(w->mapToGlobal(local)), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
    // A drag with the mouse from a row of the all-seats list onto the details.
    void DragSeats(int fromRow)
    {
        QWidget* vp = AllSeats()->viewport();
        // Scrolled into view first, so that the row's rectangle lies inside the viewport.
        AllSeats()->scrollToItem(AllSeats()->item(fromRow, 0));
        const QPoint start = AllSeats()->visualRect(AllSeats()->model()->index(fromRow, 1)).center();
        Mouse(vp, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        // A move changes no button, so the button is none while the left one is reported as held.
        Mouse(vp, QEvent::MouseMove, start + QPoint(1, 0), Qt::NoButton, Qt::LeftButton);
        QWidget* over = Details()->viewport();
        // The middle of the details list in the source viewport's coordinates: with that viewport
        // at global (100, 200) and the middle at (500, 300), this is (400, 100). The events go to
        // the source because Qt keeps sending them to the widget that was pressed.
        const QPoint target = vp->mapFromGlobal(over->mapToGlobal(over->rect().center()));
        Mouse(vp, QEvent::MouseMove, target, Qt::NoButton, Qt::LeftButton);
        Mouse(vp, QEvent::MouseButtonRelease, target, Qt::LeftButton, Qt::NoButton);
    }

    // Runs a modal progress window's job; one that never closes is closed
    // after a while so that a fault cannot hang the run.
    template <class F>
    void Modal(F f)
    {
        // These turn null if a window is deleted while the job runs, and the guard then skips it.
        QPointer<QWidget> a = FRM_MakeSeatSignDetail, b = FRM_DelSeatSignDetailProc;
        bool late = false;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            late = true;
            if (a)
                a->close();
            if (b)
                b->close();
        });
        // Eight seconds. The timer fires only while f runs an event loop, and it is destroyed with
        // this scope when f returns sooner.
        guard.start(8000);
        f();
        EXPECT_FALSE(late) << "the progress window did not close by itself";
    }

    plxtest::TTempDir m_Dir;
    std::string m_ProjectFile;
    TThreadCon* m_Pool = nullptr;
    // Collects boxes for the whole test, across Reopen too, so a test that counts from a certain
    // point clears Boxes there.
    plxmsg::TRecorder m_Boxes;
    std::function<bool(QColor&)> m_OldChooser;
};
}
