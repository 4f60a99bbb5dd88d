// Every export of the report window in the running program, as the operator
// runs it: the tab chosen, the task or proposal picked, Export clicked, the
// file named in the real file dialog, and the box that ends it answered;
// then the workbook read back and held against the tab's list. The program's
// own start-up registers every subsystem's handlers, so an export whose start
// code another handler has taken is found here (the report window's own
// tests register the report handlers alone). Both languages offscreen; the
// remote sign-in detail export also on a real X server with a window manager,
// clicked through the X server.
#include "BoxClicker.h"
#include "CoreFormsU.h"
#include "ProgramStart.h"
#include "ReportCodesU.h"
#include "TConfigU.h"
#include "TCuSimU.h"
#include "TFRM_AllReportU.h"
#include "TFRM_ExcelProcBaseU.h"
#include "TFRM_MainFormU.h"
#include "TLanguageU.h"
#include "TMsgConU.h"
#include "TMsgProcessThreadU.h"
#include "TProposalOptU.h"
#include "TReportConU.h"
#include "TReportListViewU.h"
#include "TSignByMemCodesU.h"
#include "TSignCodesU.h"
#include "TSignTimesU.h"
#include "TSqlQueryU.h"
#include "TVotingCodesU.h"
#include "TWndRegistryU.h"
#include "TXlsSheetU.h"
#include "TXlsxReaderU.h"
#include "VaruU.h"
#include "XInput.h"
#include "XSession.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
using R = TReportCon;
using TRows = std::vector<std::vector<std::string>>;

void Exec(const std::string& sql)
{
    TSqlQuery q;
    q.SetConnectionString(g_Config->GetLastProjectFileName());
    q.SetSQL(sql);
    q.ExecSQL();
}

// Four delegates seated for agenda item AG1; the key task T1 of AG1 with two
// seats signed; the remote task R1, ended, with four door sign-ins; the
// proposal P1 with three key presses.
void FillMeeting()
{
    const std::string ns = TSignTimes::NotSignedTime;
    for (const char* sql : {
             "insert into D04 (D001, D002, D004, D007, D019) values ('A1', '张一', '一团', '1', '0'), "
             "('A2', '李二', '一团', '2', '0'), ('A3', '王三', '二团', '3', '0'), ('A4', 'Smith', '二团', '4', '0')",
             "insert into I09 (I001, I002, I003, I005) values ('AG1', '全体会议', 'agenda', '大礼堂')",
             "insert into P15 values ('AG1', '1', 'A1'), ('AG1', '2', 'A2'), ('AG1', '3', 'A3'), ('AG1', '4', 'A4')",
             "insert into F06 (F001, F002, F003, F004, F005, F006, F007, F008, F009, F010, F011, F012, F013, F014, "
             "F015, F016, F017, F018, F019, F020, F021, F022, F023, F024) values ('T1', '上午', 3, 'AG1', 2, 255, "
             "65280, 16711680, 'E:', 65535, 'P:', 65280, 'A:', 255, 'Arial', 30, 'Arial', 20, 0, 0, '报到', 1, 0, 2)",
             "insert into Q16 (Q001, Q002, Q003, Q004, Q005, Q006, Q007, Q008, Q009, Q010, Q011, Q012, Q013, Q014, "
             "Q015, Q016, Q017, Q018, Q019, Q020, Q021, Q022, Q023, Q024) values ('R1', '入场', 3, '', 2, 255, "
             "65280, 16711680, 'E:', 65535, 'P:', 65280, 'A:', 255, 'Arial', 30, 'Arial', 20, 0, 0, '门禁', 1, 0, 0)",
             "insert into R17 values ('R1', 'A1', '1', '2026-12-17 08:01:00'), ('R1', 'A2', '1', '2026-12-17 08:02:00'), "
             "('R1', 'A3', '2', '2026-12-17 08:03:00'), ('R1', 'A4', '2', '2026-12-17 08:04:00')",
             "insert into N14 values ('P1', '1', '赞成', 'A1'), ('P1', '2', '反对', 'A2'), ('P1', '3', '弃权', 'A3')",
         })
        Exec(sql);
    TSqlQuery q;
    q.SetConnectionString(g_Config->GetLastProjectFileName());
    q.SetSQL("insert into G07 values ('T1', '1', '2026-12-17 08:00:00', 'A1'), ('T1', '2', '2026-12-17 08:00:05', "
             "'A2'), ('T1', '3', :ns, 'A3'), ('T1', '4', :ns, 'A4')");
    q.ParamByName("ns").SetString(ns);
    q.ExecSQL();

    TOneProposal p;
    p.E001 = "P1";
    p.E002 = "预算";
    ASSERT_TRUE(g_ProposalOpt->AddList.Append(p));
    g_MsgCon->PutMsg(plxvote::kInsert);
    ASSERT_TRUE(plxtest::WaitUntil([] { return g_ProposalOpt->Items.Count() == 1; }, std::chrono::seconds(30)));
    // The stores loaded again, as the settings windows load them: the pick
    // lists of the report window follow.
    g_MsgCon->PutMsg(plxsign::kTaskLoad);
    g_MsgCon->PutMsg(plxremote::kTaskLoad);
    g_MsgCon->PutMsg(plxvote::kLoad);
    ASSERT_TRUE(plxtest::WaitUntil([] {
        return FRM_AllReport->m_bsCBSign->count() == 1 && FRM_AllReport->m_bsCBFarSign->count() == 1
               && FRM_AllReport->m_bsCBVoteID->count() == 1;
    }, std::chrono::seconds(30)));
}

TRows SheetRows(const std::string& file)
{
    TXlsxReader book;
    TXlsSheet sheet;
    if (!book.Open(file) || !book.ReadSheet(0, sheet)) {
        ADD_FAILURE() << file << ": " << book.Error();
        return {};
    }
    TRows rows;
    for (size_t r = 0; r < sheet.RowCount(); ++r)
        rows.push_back(sheet.RowTexts(r));
    return rows;
}

bool Click(QWidget* w)
{
    if (plxtest::OnXDisplay()) {
        plxtest::xinput::ClickOn(w);
        return true;
    }
    plxtest::Click(w);
    return true;
}

// The data rows each tab shows for this meeting, and the pick of the detail tabs.
struct TTabCase {
    int Tab;
    const char* Pick;
    size_t Rows;
};

const TTabCase kTabs[] = {
    {R::rlAgenda, "", 1},        {R::rlProposals, "", 1},       {R::rlMembers, "", 4},
    {R::rlSignDetail, "T1", 2},  {R::rlSignResults, "", 1},     {R::rlVoteDetail, "P1", 3},
    {R::rlVoteResults, "", 1},   {R::rlUnsigned, "T1", 2},      {R::rlMemberSignDetail, "R1", 4},
    {R::rlMemberSignResults, "", 1},
};

// Runs the export of one tab as the operator does and answers its boxes;
// false when no box ended it.
bool ExportTab(plxtest::TBoxClicker& clicker, const TTabCase& c, const std::string& file)
{
    FRM_AllReport->m_bsSheetFarSignEx->setCurrentIndex(c.Tab);
    if (QComboBox* box = FRM_AllReport->PickList(c.Tab)) {
        const int i = box->findText(QString::fromStdString(std::string(c.Pick) + "-"), Qt::MatchStartsWith);
        EXPECT_GE(i, 0) << c.Pick;
        box->setCurrentIndex(i);
    }
    clicker.Seen.clear();
    clicker.Files = {file};
    QPushButton* button = FRM_AllReport->ExportButton(c.Tab);
    EXPECT_TRUE(plxtest::WaitUntil([&] { return button->isVisible(); }));
    // The click runs the export's modal windows. A progress window still
    // waiting after a generous time is ended through its way out, so that a
    // fault fails the test instead of holding it.
    bool rescued = false;
    QTimer rescue;
    rescue.setSingleShot(true);
    QObject::connect(&rescue, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<TFRM_ExcelProcBase*>(top); w && w->isVisible()) {
                rescued = true;
                w->OnStallTimer();
                if (w->CloseButton())
                    w->CloseButton()->click();
            }
    });
    rescue.start(120000);
    Click(button);
    // The file dialog, then the box that ends the export.
    const bool ended = plxtest::WaitUntil([&] { return clicker.Seen.size() >= 2 && !QApplication::activeModalWidget(); },
                                          std::chrono::seconds(150));
    rescue.stop();
    return ended && !rescued;
}

void EveryTabExportsItsWorkbook(const std::string& language, const std::vector<int>& tabs)
{
    plxtest::TTempDir dir;
    // A central unit on the line, so that no box of the start comes between
    // the clicks.
    TCuSim unit;
    ASSERT_TRUE(unit.Start());
    setenv("PLENVOX_COM1", unit.SlavePath().c_str(), 1);
    plxtest::StartProgram(dir, "[Language]\r\nLanguageFile=" + language + "\r\n");
    plxtest::TBoxClicker clicker;
    ASSERT_TRUE(plxtest::LogIn());
    ShowMainWindow();
    ASSERT_TRUE(plxtest::WaitUntil([] { return FRM_MainForm->isVisible(); }, std::chrono::seconds(30)));
    ASSERT_NO_FATAL_FAILURE(FillMeeting());
    FRM_MainForm->N32->trigger();
    ASSERT_TRUE(plxtest::WaitUntil([] { return FRM_AllReport->isVisible(); }, std::chrono::seconds(30)));
    if (plxtest::OnXDisplay())
        ASSERT_TRUE(plxtest::WaitUntil([] { return QApplication::activeWindow() == FRM_AllReport; },
                                       std::chrono::seconds(30)));

    for (const TTabCase& c : kTabs) {
        if (std::find(tabs.begin(), tabs.end(), c.Tab) == tabs.end())
            continue;
        SCOPED_TRACE(language + " tab " + std::to_string(c.Tab));
        const std::string file = dir.File("tab" + std::to_string(c.Tab) + ".xlsx");
        ASSERT_TRUE(ExportTab(clicker, c, file)) << "the export did not end";
        ASSERT_FALSE(clicker.Seen.empty());
        EXPECT_EQ(clicker.Seen.back().Text, g_Language->Msg75);
        EXPECT_EQ(clicker.Seen.back().Owner, FRM_AllReport);

        // The workbook holds the header and the rows the tab lists.
        FRM_AllReport->QueryButton(c.Tab)->click();
        ASSERT_TRUE(plxtest::WaitUntil([&] { return size_t(FRM_AllReport->List(c.Tab)->RowCount()) == c.Rows; },
                                       std::chrono::seconds(30)));
        const TRows sheet = SheetRows(file);
        ASSERT_EQ(sheet.size(), c.Rows + 1);
        const TReportListView* list = FRM_AllReport->List(c.Tab);
        for (size_t r = 0; r < c.Rows; ++r)
            EXPECT_EQ(sheet[r + 1][0], list->Cell(int(r), 0)) << "row " << r;
        if (c.Tab == R::rlMemberSignDetail) {
            // Number, seat, name, delegation, door, time of each door sign-in.
            EXPECT_EQ(sheet[1], (std::vector<std::string>{"A1", "1", "张一", "一团", "1", "2026-12-17 08:01:00"}));
            EXPECT_EQ(sheet[4], (std::vector<std::string>{"A4", "4", "Smith", "二团", "2", "2026-12-17 08:04:00"}));
        }
    }
    FRM_AllReport->close();
    FRM_MainForm->hide();
    EXPECT_EQ(ReleaseThreads(), 1);
    DestroyAppWindows();
    unsetenv("PLENVOX_COM1");
}

std::vector<int> AllTabs()
{
    std::vector<int> tabs;
    for (const TTabCase& c : kTabs)
        tabs.push_back(c.Tab);
    return tabs;
}
}

// After the program's start-up every export's codes are still the exports':
// the eleven start codes share the export handler and the 33 progress codes
// the relay, as the report handlers registered them; a subsystem registered
// later that took one of them for its own request would leave that export's
// window waiting.
TEST(ReportExportsStartUp, NoOtherHandlerTakesAnExportsCodes)
{
    plxtest::TTempDir dir;
    plxtest::StartProgram(dir);
    const TMsgHandler start = FindMsgHandler(plxreports::kExports[0].Start);
    const TMsgHandler relay = FindMsgHandler(plxreports::kExports[0].Start + 1);
    ASSERT_NE(start, nullptr);
    ASSERT_NE(relay, nullptr);
    for (const plxreports::TExportDef& e : plxreports::kExports) {
        SCOPED_TRACE(plxwnd::ClassName(e.Window));
        EXPECT_TRUE(FindMsgHandler(e.Start) == start) << "start code " << e.Start;
        for (int k = 1; k <= 3; ++k)
            EXPECT_TRUE(FindMsgHandler(e.Start + k) == relay) << "progress code " << e.Start + k;
    }
    EXPECT_EQ(ReleaseThreads(), 1);
    DestroyAppWindows();
}

// The program's start registers no request code twice: a second handler
// for a code stops the start (the export that never ended came from one
// code taken by two subsystems). The key and remote panel codes, once taken
// by two, reach the output screen through one handler.
TEST(ReportExportsStartUp, TheStartRegistersEveryCodeOnce)
{
    plxtest::TTempDir dir;
    plxtest::StartProgram(dir);
    for (int code : {plxremote::kShowKeyPanel, plxremote::kShowRemotePanel})
        EXPECT_NE(FindMsgHandler(code), nullptr) << code;
    EXPECT_EQ(ReleaseThreads(), 1);
    DestroyAppWindows();
}

TEST(ReportExportsStartUp, EveryTabExportsItsWorkbookInChinese)
{
    EveryTabExportsItsWorkbook("Chinese", AllTabs());
}

TEST(ReportExportsStartUp, EveryTabExportsItsWorkbookInEnglish)
{
    EveryTabExportsItsWorkbook("English", AllTabs());
}

// The remote sign-in detail on a desktop: Xvfb with openbox, Export clicked
// through the X server, the real file dialog and box.
TEST(ReportExportsStartUp, OnADesktopTheRemoteSignInDetailExportEnds)
{
    std::vector<QProcessEnvironment> languages;
    for (const char* language : {"Chinese", "English"}) {
        languages.emplace_back();
        languages.back().insert("PLX_EXPORT_LANGUAGE", language);
    }
    plxtest::RunOnDesktop(
        [] {
            const char* language = std::getenv("PLX_EXPORT_LANGUAGE");
            EveryTabExportsItsWorkbook(language ? language : "Chinese", {R::rlMemberSignDetail});
        },
        languages);
}
