#pragma once
// A program folder in a temporary directory (the shipped pictures, skins and
// language files), a real project database, the seat store, the editor map
// and its undo history, the handlers of the seats and the reports on a small
// worker pool, and the windows the hall-plan editor works with: the quick
// setup dialog, the seat-save, seat-import and seat-export progress windows
// and the editor itself at 1024 x 768. Message boxes and file dialogs are
// answered by a recorder.
#include "CoreFormsU.h"
#include "ReportsHandlersU.h"
#include "TDBConU.h"
#include "TEditArrangeU.h"
#include "TExcelConU.h"
#include "TFRM_ExcelSeatSaveProcU.h"
#include "TFRM_FieldArrangeU.h"
#include "TFRM_SeatFastSetU.h"
#include "TFRM_SeatImportProcU.h"
#include "TFRM_SeatSaveProcU.h"
#include "TFieldArrangePlanU.h"
#include "TFileOpsU.h"
#include "TLanguageU.h"
#include "TMsgBoxU.h"
#include "TMsgConU.h"
#include "TSeatImportOptU.h"
#include "TSeatOptU.h"
#include "TSeatRowsU.h"
#include "TSeatsHandlersU.h"
#include "TSqlQueryU.h"
#include "TThreadConU.h"
#include "TUndoOptU.h"
#include "TestSupport.h"
#include "UiGlobals.h"
#include "VaruU.h"

#include <QApplication>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

class FieldArrangeTest : public ::testing::Test {
protected:
    virtual std::string Language() const { return "Chinese"; }

    void SetUp() override
    {
        plxtest::EnsureApp();
        plxtest::PlaceProgramFolder(m_Dir.Path());
        plxtest::MakeUiGlobals(m_Dir.Path(), Language());
        m_ProjectFile = m_Dir.File("meeting.plx");
        g_DBCon = new TDBCon(g_AppPath, [this] { return m_ProjectFile; });
        ASSERT_EQ(g_DBCon->EnsureDatabase(), 1);
        ASSERT_TRUE(plxfile::CopyFileOverwrite(g_DBCon->TemplatePath(), m_ProjectFile));
        g_SeatOpt = new TSeatOpt();
        g_EditArrange = new TEditArrange(g_AppPath + "Images/");
        g_UndoOpt = new TUndoOpt();
        g_ExcelCon = new TExcelCon();
        g_SeatImportOpt = new TSeatImportOpt();
        RegisterSeatsHandlers();
        RegisterReportsHandlers();
        m_Pool = new TThreadCon(*g_MsgCon, false, 4);
        FRM_SeatFastSet = new TFRM_SeatFastSet();
        FRM_SeatSaveProc = new TFRM_SeatSaveProc();
        FRM_SeatImportProc = new TFRM_SeatImportProc();
        FRM_ExcelSeatSaveProc = new TFRM_ExcelSeatSaveProc();
        FRM_FieldArrange = new TFRM_FieldArrange();
        Wnd().setWindowState(Qt::WindowNoState);
        Wnd().resize(1024, 768);
        Wnd().show();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        delete m_Pool;
        m_Pool = nullptr;
        QApplication::processEvents();
        delete FRM_FieldArrange;
        FRM_FieldArrange = nullptr;
        delete FRM_ExcelSeatSaveProc;
        FRM_ExcelSeatSaveProc = nullptr;
        delete FRM_SeatImportProc;
        FRM_SeatImportProc = nullptr;
        delete FRM_SeatSaveProc;
        FRM_SeatSaveProc = nullptr;
        delete FRM_SeatFastSet;
        FRM_SeatFastSet = nullptr;
        delete g_SeatImportOpt;
        g_SeatImportOpt = nullptr;
        delete g_ExcelCon;
        g_ExcelCon = nullptr;
        delete g_UndoOpt;
        g_UndoOpt = nullptr;
        delete g_EditArrange;
        g_EditArrange = nullptr;
        delete g_SeatOpt;
        g_SeatOpt = nullptr;
        plxtest::FreeUiGlobals();
    }

    TFRM_FieldArrange& Wnd() { return *FRM_FieldArrange; }
    TEditArrange& Map() { return *g_EditArrange; }

    // Runs the quick setup with these values (OK pressed inside the modal
    // showing).
    void QuickSetup(int count, int perRow, int kind, int gapX = 1, int gapY = 1, bool cancel = false)
    {
        QTimer::singleShot(0, [=] {
            auto* d = FRM_SeatFastSet;
            d->m_seSeatCount->setValue(count);
            d->m_sePerRow->setValue(perRow);
            d->m_seHorzGap->setValue(gapX);
            d->m_seVertGap->setValue(gapY);
            (kind == 1 ? d->m_rbDelegate : d->m_rbChairman)->setChecked(true);
            if (cancel)
                d->CancelClick();
            else
                d->OkClick();
        });
        Wnd().QuickSetupClick();
    }

    // The seats of the map, copied.
    TSeatVector Seats()
    {
        TSeatVector out;
        TEditArrange::TScopedLock lock(Map());
        for (const auto& s : Map().Seats()) {
            out.emplace_back();
            out.back().CopyFrom(s.get());
        }
        return out;
    }
    TOneSeat* SeatAt(size_t i)
    {
        TEditArrange::TScopedLock lock(Map());
        return i < Map().Seats().size() ? Map().Seats()[i].get() : nullptr;
    }
    size_t SelectedCount()
    {
        TEditArrange::TScopedLock lock(Map());
        return Map().Selection().size();
    }
    TSeatVector StoredSeats()
    {
        TSeatVector out;
        EXPECT_TRUE(TSeatRows::ReadTable(out));
        return out;
    }

    // A press, moves and a release of the left button on the plan.
    void Press(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Wnd().PlanMousePress(Qt::LeftButton, mods, p);
    }
    void MoveTo(QPoint p) { Wnd().PlanMouseMove(Qt::LeftButton, Qt::NoModifier, p); }
    void Release(QPoint p) { Wnd().PlanMouseRelease(Qt::LeftButton, p); }
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Press(from, mods);
        MoveTo(from + QPoint(1, 0));
        MoveTo((from + to) / 2);
        MoveTo(to);
        Release(to);
    }
    // Scrolls the plan so that the point is visible.
    void Reveal(QPoint p) { Wnd().m_sbxPlan->ensureVisible(p.x(), p.y(), 80, 80); }
    QPoint Global(QPoint planPos) { return Wnd().m_pbPlan->mapToGlobal(planPos); }

    plxtest::TTempDir m_Dir;
    std::string m_ProjectFile;
    TThreadCon* m_Pool = nullptr;
    plxmsg::TRecorder m_Boxes;
};
