// Where the boxes of a save open and what they leave behind, in the running
// program: the box that follows a save (after its progress window has gone,
// when no window is active for a moment) opens over the window whose Save
// was clicked, and after OK that window is in front with the focus, not the
// main window. Checked offscreen, and on a real X server with a window
// manager, where the windows are also stacked: there the box and the export's
// file dialog come above the status window, which stays above every other
// window, and the report window opens wholly on a screen of 1024 x 768,
// again when it is opened a second time.
#include "BoxClicker.h"
#include "CoreFormsU.h"
#include "LiveFormsU.h"
#include "SigninFormsU.h"
#include "StartedProgramU.h"
#include "TConfigU.h"
#include "UnitOnTheLine.h"
#include "TFRM_MemberGupListViewU.h"
#include "TMsgConU.h"
#include "TRecordsCodesU.h"
#include "TSignCodesU.h"
#include "TSqlQueryU.h"
#include "TFRM_AllReportU.h"
#include "TFRM_FieldArrangeU.h"
#include "TFRM_LEDU.h"
#include "TFRM_MainFormU.h"
#include "TFRM_SeatByMemU.h"
#include "TFRM_SignControlU.h"
#include "TFRM_SignSetU.h"
#include "TFRM_VoteControlU.h"
#include "TUiUtilU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"
#include "VotingFormsU.h"
#include "XSession.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>

namespace {
struct TSave {
    const char* Name;
    TWndId Window;
    std::function<QAbstractButton*()> Button;
    bool AsksForAFile = false;
    // What the window needs before its Save does something (once it shows).
    std::function<void()> Prepare;
};

void Exec(const std::string& sql)
{
    TSqlQuery q;
    q.SetConnectionString(g_Config->GetLastProjectFileName());
    q.SetSQL(sql);
    q.ExecSQL();
}

// A key task in the project, shown in the key sign-in settings.
void ChooseAKeyTask()
{
    Exec("insert into F06 (F001, F002, F003, F004, F005, F006, F007, F008, F009, F010, F011, F012, F013, F014, "
         "F015, F016, F017, F018, F019, F020, F021, F022, F023, F024) values ('T1', 'one', 1, '', 2, 255, 65280, "
         "16711680, 'E:', 65535, 'P:', 65280, 'A:', 255, 'Arial', 30, 'Arial', 20, 0, 0, 'T', 1, 0, 0)");
    g_MsgCon->PutMsg(plxsign::kTaskLoad);
    ASSERT_TRUE(plxtest::WaitUntil([] { return FRM_SignSet->m_lvTasks->RowCount() == 1; }));
    FRM_SignSet->m_lvTasks->Select(0);
    FRM_SignSet->OnTaskClick();
}

// An agenda item in the project, chosen in the seat assignment.
void ChooseAnAgendaItem()
{
    Exec("insert into I09 (I001, I002, I003) values ('01', 'plenary', 'agenda')");
    g_MsgCon->PutMsg(plxrec::kCaldrLoad);
    ASSERT_TRUE(plxtest::WaitUntil([] { return FRM_SeatByMem->AgendaList()->RowCount() == 1; }));
    FRM_SeatByMem->AgendaList()->Select(0);
    FRM_SeatByMem->ShowAgendaItem();
}

std::vector<TSave> Saves()
{
    return {
        {"hall layout Save", W_FieldArrange, [] { return FRM_FieldArrange->m_btnSave; }},
        {"key sign-in settings Save details", W_SignSet, [] { return FRM_SignSet->m_btnSaveDetails; }, false,
         ChooseAKeyTask},
        {"sign-in control Save", W_SignControl, [] { return FRM_SignControl->m_btnSave; }},
        {"vote control Save details", W_VoteControl, [] { return FRM_VoteControl->m_btnSaveDetails; }},
        {"seat assignment Save", W_SeatByMem, [] { return FRM_SeatByMem->m_BtnSave; }, false, ChooseAnAgendaItem},
        {"report Export", W_AllReport, [] { return FRM_AllReport->ExportButton(0); }, true},
    };
}

// Where a window is in the window manager's stack (bottom 0), -1 when not in it.
int StackPlace(const std::vector<unsigned long>& stack, const QWidget* w)
{
    const auto it = std::find(stack.begin(), stack.end(), static_cast<unsigned long>(w->winId()));
    return it == stack.end() ? -1 : int(it - stack.begin());
}

// On a desktop the operator's saves take a moment, and the window manager
// has made the progress window active before it closes; on an empty project
// the jobs end before that. This holds a progress window's messages (in
// their order) until the window manager has made it active, so that every
// save closes its progress window as an operator's does: the box that
// follows then finds no active window.
class THoldUntilActive : public QObject {
public:
    THoldUntilActive() { qApp->installEventFilter(this); }
    ~THoldUntilActive() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!TWinMsgEvent::IsWinMsg(event) || !watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        auto* m = static_cast<TWinMsgEvent*>(event);
        if (!w->isWindow() || w->windowModality() != Qt::ApplicationModal || m->Send || m->Free)
            return false;
        std::vector<THeld>& held = m_Held[w];
        if (w->isActiveWindow() && held.empty())
            return false;
        held.push_back({m->Msg, m->WParam, m->LParam});
        if (held.size() == 1)
            Release(w, std::chrono::steady_clock::now() + std::chrono::seconds(10));
        return true;
    }

private:
    struct THeld {
        int Msg;
        WPARAM WParam;
        LPARAM LParam;
    };
    void Release(QPointer<QWidget> w, std::chrono::steady_clock::time_point until)
    {
        QTimer::singleShot(10, this, [this, w, until] {
            if (!w)
                return;
            if (!w->isActiveWindow() && std::chrono::steady_clock::now() < until) {
                Release(w, until);
                return;
            }
            std::vector<THeld> held;
            held.swap(m_Held[w]);
            for (const THeld& h : held)
                PostMessage(w, h.Msg, h.WParam, h.LParam);
        });
    }
    std::map<QWidget*, std::vector<THeld>> m_Held;
};

// Each save of the table, clicked as the operator clicks it.
void EverySaveLeavesItsWindowInFront()
{
    const bool onX = plxtest::OnXDisplay();
    plxtest::TTempDir dir;
    plxtest::TUnitOnTheLine unit;
    ASSERT_TRUE(unit.Ok());
    plxtest::MakeProgram(dir);
    plxtest::TBoxClicker clicker;
    ASSERT_TRUE(plxtest::LogIn());
    ShowMainWindow();
    ASSERT_TRUE(plxtest::WaitUntil([] { return FRM_MainForm->isVisible(); }));
    std::unique_ptr<THoldUntilActive> hold;
    if (onX) {
        hold = std::make_unique<THoldUntilActive>();
        // The status window stays above every window: the boxes come above it.
        plxui::ShowForm(W_LED);
        ASSERT_TRUE(plxtest::WaitUntil([] { return FRM_LED->isVisible(); }));
        clicker.WhileUp = [&](QWidget* dialog) {
            // The window manager stacks a window when it maps it.
            plxtest::WaitUntil([&] { return StackPlace(plxtest::StackingOrder(), dialog) >= 0; },
                               std::chrono::seconds(10));
            const std::vector<unsigned long> stack = plxtest::StackingOrder();
            EXPECT_GT(StackPlace(stack, dialog), StackPlace(stack, FRM_LED)) << "hidden under the status window";
            if (QWidget* owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr)
                EXPECT_GT(StackPlace(stack, owner), StackPlace(stack, FRM_MainForm))
                    << "the main window came over " << owner->windowTitle().toStdString();
        };
    }
    for (const TSave& s : Saves()) {
        SCOPED_TRACE(s.Name);
        ASSERT_TRUE(plxui::ShowForm(s.Window));
        QWidget* w = plxui::FormOf(s.Window);
        ASSERT_TRUE(plxtest::WaitUntil([&] { return w->isVisible() && QApplication::activeWindow() == w; },
                                       std::chrono::seconds(30)));
        if (s.Prepare)
            ASSERT_NO_FATAL_FAILURE(s.Prepare());
        clicker.Seen.clear();
        if (s.AsksForAFile)
            clicker.Files = {dir.File(std::string(s.Name) + ".xlsx")};
        QAbstractButton* save = s.Button();
        ASSERT_TRUE(save && save->isVisible() && save->isEnabled());
        plxtest::Click(save);
        ASSERT_TRUE(plxtest::WaitUntil([&] { return !clicker.Seen.empty() && !QApplication::activeModalWidget(); },
                                       std::chrono::seconds(60)));
        for (const plxtest::TBoxClicker::TSeen& seen : clicker.Seen)
            EXPECT_EQ(seen.Owner, w) << "'" << seen.Text << "' opened over "
                                     << (seen.Owner ? seen.Owner->windowTitle().toStdString() : "nothing");
        EXPECT_TRUE(plxtest::WaitUntil([&] { return QApplication::activeWindow() == w; }, std::chrono::seconds(10)))
            << "after OK the active window is "
            << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString() : "none");
        if (onX) {
            EXPECT_TRUE(plxtest::WaitUntil([&] { return plxtest::ActiveXWindow() == w->winId(); },
                                           std::chrono::seconds(10)))
                << "the window manager did not give the focus back";
            const std::vector<unsigned long> stack = plxtest::StackingOrder();
            EXPECT_GT(StackPlace(stack, w), StackPlace(stack, FRM_MainForm)) << "the main window is in front";
        }
        w->hide();
    }
    if (onX) {
        // The report window, opened again with the status window up, opens
        // wholly on the screen.
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        for (int open = 0; open < 2; ++open) {
            ASSERT_TRUE(plxui::ShowForm(W_AllReport));
            ASSERT_TRUE(plxtest::WaitUntil([] {
                return FRM_AllReport->isVisible() && QApplication::activeWindow() == FRM_AllReport;
            }, std::chrono::seconds(30)));
            EXPECT_TRUE(area.contains(FRM_AllReport->frameGeometry()))
                << "open " << open << ": " << FRM_AllReport->frameGeometry().x() << ","
                << FRM_AllReport->frameGeometry().y() << " " << FRM_AllReport->frameGeometry().width() << "x"
                << FRM_AllReport->frameGeometry().height();
            FRM_AllReport->close();
        }
    }
    FRM_MainForm->hide();
    EXPECT_EQ(ReleaseThreads(), 1);
    DestroyAppWindows();
}
}

TEST(BoxOwner, EverySaveLeavesItsWindowInFront)
{
    EverySaveLeavesItsWindowInFront();
}

// The same on a desktop: Xvfb with openbox, at 1024 x 768.
TEST(BoxOwner, OnADesktopEverySaveLeavesItsWindowInFrontAboveTheStatusWindow)
{
    plxtest::RunOnDesktop(EverySaveLeavesItsWindowInFront);
}
