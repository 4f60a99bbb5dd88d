#pragma once
// The sign-in control window and the windows it opens, on a real project
// file and a real central-unit link: a program folder with the shipped
// pictures, skins and language files; a hall of seats (units 1..N), an
// agenda item whose seats carry delegates, a key sign-in task over it and a
// remote task with delegates; the stores and the sign-in seat map loaded as
// the load steps do; a pool of real workers; the simulated central unit on a
// pseudo-terminal. Message boxes are answered by plxmsg::TRecorder; modal
// shows are recorded instead of run.
#include "LinkFixture.h"
#include "SigninFormsU.h"
#include "TCheckListDlgU.h"
#include "TConfCaldrOptU.h"
#include "TConferenceInfoOptU.h"
#include "TCoreUiLinksU.h"
#include "TDBConU.h"
#include "TFRM_CtrlSignProcU.h"
#include "TFRM_CtrlSignU.h"
#include "TFRM_HandleSeatSignU.h"
#include "TFRM_HandleSignU.h"
#include "TFRM_MemUnSignU.h"
#include "TFRM_MemberGupListViewU.h"
#include "TFRM_ShowSeatU.h"
#include "TFRM_SignControlU.h"
#include "TLanguageU.h"
#include "TMemberVectorOptU.h"
#include "TMsgBoxU.h"
#include "TRecordsHandlersU.h"
#include "TRemoteSignHandlersU.h"
#include "TSeatOptU.h"
#include "TSeatWithMemHandlersU.h"
#include "TSeatWithMemOptU.h"
#include "TSeatsHandlersU.h"
#include "TSignByMemOptU.h"
#include "TSignBySeatOptU.h"
#include "TSignControlHandlersU.h"
#include "TSignCtrlArrangeU.h"
#include "TSignByMemCodesU.h"
#include "TSignCodesU.h"
#include "TSignHandlersU.h"
#include "TSignTimesU.h"
#include "TSqlQueryU.h"
#include "TestSupport.h"
#include "UiGlobals.h"
#include "VaruU.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include "TPlxGaugeU.h"
#include "TSeatMapBoxU.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace signctl {
inline std::string SeatNo(int u)
{
    char id[16];
    std::snprintf(id, sizeof id, "%04d", u);
    return id;
}
inline std::string MemberId(int n)
{
    char id[16];
    std::snprintf(id, sizeof id, "M%04d", n);
    return id;
}

class TSignControlTest : public ::testing::Test {
protected:
    virtual std::string Language() const { return "Chinese"; }
    // Seats in the hall, and how many of them carry a delegate.
    virtual int SeatCount() const { return 40; }
    virtual int SeatedCount() const { return 30; }
    static constexpr int kPerRow = 20;
    static constexpr int kPitch = 70;
    static constexpr int kTaskSeats = 20;   // T1 signs by seat: units 1..20

    void SetUp() override
    {
        plxtest::EnsureApp();
        plxtest::PlaceProgramFolder(m_Dir.Path());
        plxtest::MakeUiGlobals(m_Dir.Path(), Language());
        m_ProjectFile = m_Dir.File("meeting.plx");
        g_DBCon = new TDBCon(g_AppPath, [this] { return m_ProjectFile; });
        ASSERT_GT(g_DBCon->EnsureDatabase(), 0);
        std::filesystem::copy_file(g_DBCon->TemplatePath(), m_ProjectFile);
        WriteProject();

        delete g_MsgCon;
        g_MsgCon = nullptr;
        m_Rig = std::make_unique<cutest::TLinkRig>(7, 4);
        ASSERT_EQ(m_Rig->Port->OpenCom(), 1);
        cutest::TRecorder::HandOver([] {
            RegisterRecordsHandlers();
            RegisterSeatsHandlers();
            RegisterSeatWithMemHandlers();
            RegisterSigninHandlers();
            RegisterRemoteSignHandlers();
            RegisterSignControlHandlers();
        });

        g_ConfCaldrOpt = new TConfCaldrOpt();
        g_ConferenceInfoOpt = new TConferenceInfoOpt();
        g_MemberVectorOpt = new TMemberVectorOpt();
        g_SeatOpt = new TSeatOpt();
        g_SeatWithMemOpt = new TSeatWithMemOpt();
        g_SignBySeatOpt = new TSignBySeatOpt();
        g_SignByMemOpt = new TSignByMemOpt();
        g_SignCtrlArrange = new TSignCtrlArrange();
        TSignCtrlArrange::Install(g_SignCtrlArrange);
        ASSERT_EQ(g_ConfCaldrOpt->LoadAll(), 1);
        ASSERT_EQ(g_MemberVectorOpt->LoadAll(), 1);
        ASSERT_EQ(g_ConferenceInfoOpt->LoadAll(), 1);
        ASSERT_EQ(g_SeatOpt->LoadAll(), 1);
        ASSERT_EQ(g_SeatWithMemOpt->LoadAll(), 1);
        ASSERT_EQ(g_SignBySeatOpt->LoadTasks(), 1);
        ASSERT_EQ(g_SignBySeatOpt->LoadTaskSeats(), 1);
        ASSERT_EQ(g_SignByMemOpt->LoadTasks(), 1);
        ASSERT_EQ(g_SignByMemOpt->LoadTaskMembers(), 1);
        ASSERT_EQ(g_SignCtrlArrange->LoadSeats(), 1);

        m_OldModal = TCheckListDlg::ShowModalFn;
        TCheckListDlg::ShowModalFn = [this](QWidget* w) { m_Modal.push_back(w); };
        m_OldSave = TFRM_SignControl::RunDetailSave;
        TFRM_SignControl::RunDetailSave = [this](bool asked) {
            ++m_Saves;
            m_AskedSaves += asked;
        };
        m_OldLinks = g_CoreUiLinks;

        // The quick control panel and the output screen as the workers see
        // them: each run's start ends with a message to both.
        plxwnd::Register(W_MiniCtrl, &m_Panel);
        plxwnd::Register(W_OnlyOutPut, &m_Screen);
        FRM_SignControl = new TFRM_SignControl();
        FRM_HandleSign = new TFRM_HandleSign();
        FRM_HandleSeatSign = new TFRM_HandleSeatSign();
        FRM_CtrlSign = new TFRM_CtrlSign();
        FRM_ShowSeat = new TFRM_ShowSeat();
        FRM_CtrlSignProc = new TFRM_CtrlSignProc();
        FRM_MemUnSign = new TFRM_MemUnSign();
        // What the load steps post when the stores are loaded.
        for (int code : {0x81CD, 0x81DC, 0x81F1})
            plxwnd::Post(W_SignControl, code);
        QCoreApplication::processEvents();
        m_Rig->Sim.ClearReceived();
    }

    void TearDown() override
    {
        m_Rig.reset();
        plxwnd::Unregister(W_MiniCtrl, &m_Panel);
        plxwnd::Unregister(W_OnlyOutPut, &m_Screen);
        QCoreApplication::processEvents();
        delete FRM_MemUnSign;
        delete FRM_CtrlSignProc;
        delete FRM_ShowSeat;
        delete FRM_CtrlSign;
        delete FRM_HandleSeatSign;
        delete FRM_HandleSign;
        delete FRM_SignControl;
        QCoreApplication::processEvents();
        TCheckListDlg::ShowModalFn = m_OldModal;
        TFRM_SignControl::RunDetailSave = m_OldSave;
        g_CoreUiLinks = m_OldLinks;
        TSignCtrlArrange::Install(nullptr);
        delete g_SignCtrlArrange;
        delete g_SignByMemOpt;
        delete g_SignBySeatOpt;
        delete g_SeatWithMemOpt;
        delete g_SeatOpt;
        delete g_MemberVectorOpt;
        delete g_ConferenceInfoOpt;
        delete g_ConfCaldrOpt;
        g_SignCtrlArrange = nullptr;
        g_SignByMemOpt = nullptr;
        g_SignBySeatOpt = nullptr;
        g_SeatWithMemOpt = nullptr;
        g_SeatOpt = nullptr;
        g_MemberVectorOpt = nullptr;
        g_ConferenceInfoOpt = nullptr;
        g_ConfCaldrOpt = nullptr;
        plxtest::FreeUiGlobals();
    }

    // The project: seats 1..N on a grid, agenda item A1 with delegates on
    // its first SeatedCount seats, the key task T1 (by seat, units
    // 1..kTaskSeats) and T2 (not by seat), the remote task R1 with the
    // first ten delegates, the conference title.
    void WriteProject()
    {
        TSqlQuery q;
        q.SetConnectionString(m_ProjectFile);
        q.ExecScript("begin");
        for (int u = 1; u <= SeatCount(); ++u) {
            q.SetSQL("insert into L12 (L001, L002, L003, L004, L005, L006, L007, L008, L009, L013, L014, L015, L016,"
                     " L022, L023, L028, L029, L030, L031, L032, L033) values (:a, :b, 1, :t, 1, 1, 0, 1, :b, :top,"
                     " :left, 60, 60, 'Arial', 9, 0, 0, 0, 0, 0, 1)");
            q.ParamByName("a").SetString(SeatNo(u));
            q.ParamByName("b").SetString(std::to_string(u));
            q.ParamByName("t").SetString("座位" + std::to_string(u));
            q.ParamByName("top").SetInteger(10 + ((u - 1) / kPerRow) * kPitch);
            q.ParamByName("left").SetInteger(10 + ((u - 1) % kPerRow) * kPitch);
            q.ExecSQL();
        }
        for (int n = 1; n <= SeatedCount(); ++n) {
            q.SetSQL("insert into D04 (D001, D002, D003, D004, D011, D012, D019, D020) values (:a, :b, :s, :d, :u,"
                     " :p, '0', :f)");
            q.ParamByName("a").SetString(MemberId(n));
            q.ParamByName("b").SetString("代表" + std::to_string(n));
            q.ParamByName("s").SetString(n % 2 ? "男" : "女");
            q.ParamByName("d").SetString(n % 3 ? "第" + std::to_string(n % 7) + "代表团" : "");
            q.ParamByName("u").SetString("单位" + std::to_string(n));
            q.ParamByName("p").SetString("代表");
            q.ParamByName("f").SetString("");
            q.ExecSQL();
            q.SetSQL("insert into P15 values ('A1', :s, :m)");
            q.ParamByName("s").SetString(SeatNo(n));
            q.ParamByName("m").SetString(MemberId(n));
            q.ExecSQL();
        }
        for (int u = 1; u <= kTaskSeats; ++u) {
            q.SetSQL("insert into G07 values ('T1', :a, '2000-01-01 00:00:01', '')");
            q.ParamByName("a").SetString(SeatNo(u));
            q.ExecSQL();
        }
        for (int n = 1; n <= 10; ++n) {
            q.SetSQL("insert into R17 values ('R1', :m, ' ', '2000-01-01 00:00:01')");
            q.ParamByName("m").SetString(MemberId(n));
            q.ExecSQL();
        }
        q.ExecScript(
            "insert into I09 (I001, I002) values ('A1', '开幕式');"
            "insert into F06 (F001, F002, F003, F004, F005, F019, F020, F024) values ('T1', '上午签到', 1, 'A1', 1, 0, 0, 0);"
            "insert into F06 (F001, F002, F003, F004, F005, F019, F020, F024) values ('T2', '下午签到', 1, 'A1', 1, 1, 100, 0);"
            "insert into Q16 (Q001, Q002, Q003, Q004, Q005, Q019, Q020, Q024) values ('R1', '门口签到', 1, 'A1', 1, 0, 0, 0);"
            "insert into B02 (B001) values ('第一次全体会议');"
            "commit");
        q.Disconnect();
    }

    TFRM_SignControl* W() { return FRM_SignControl; }
    void ChooseKeyTask(const std::string& id)
    {
        const int i = W()->m_cbKeyTask->findData(QString::fromStdString(id));
        ASSERT_GE(i, 0) << id;
        W()->m_cbKeyTask->setCurrentIndex(i);
    }
    void ChooseRemoteTask(const std::string& id)
    {
        const int i = W()->m_cbRemoteTask->findData(QString::fromStdString(id));
        ASSERT_GE(i, 0) << id;
        W()->m_cbRemoteTask->setCurrentIndex(i);
    }
    int SeatState(int unit)
    {
        TEditArrange::TScopedLock lock(*g_SignCtrlArrange);
        for (const auto& s : g_SignCtrlArrange->Seats())
            if (s->L002 == std::to_string(unit))
                return s->L008;
        return -1;
    }
    int TaskState(const std::string& id)
    {
        int st = -1;
        g_SignBySeatOpt->LockTasks();
        for (const TOneSign& t : g_SignBySeatOpt->m_Tasks)
            if (t.F001 == id)
                st = t.F003;
        g_SignBySeatOpt->UnlockTasks();
        return st;
    }
    int LiveSigned()
    {
        TSignBySeatOpt::TLiveView v;
        g_SignBySeatOpt->LiveView(v);
        return int(v.Signed);
    }
    std::vector<std::map<std::string, std::string>> Rows(const std::string& sql)
    {
        std::vector<std::map<std::string, std::string>> out;
        TSqlQuery q;
        q.SetConnectionString(m_ProjectFile);
        q.SetSQL(sql);
        q.Open();
        for (; !q.Eof(); q.Next()) {
            std::map<std::string, std::string> row;
            for (int c = 0; c < q.FieldCount(); ++c)
                row[q.FieldName(c)] = q.Fields(c).AsString();
            out.push_back(row);
        }
        q.Disconnect();
        return out;
    }
    // Waits (processing events and writing the link's queued commands, as
    // its send timer does) until the condition holds.
    bool Flush(const std::function<bool()>& pred)
    {
        auto last = std::chrono::steady_clock::now() - std::chrono::seconds(1);
        return plxtest::WaitUntil([&] {
            // One write a tick, at the send timer's period.
            const auto now = std::chrono::steady_clock::now();
            if (now - last >= std::chrono::milliseconds(250)) {
                m_Rig->Link->SendQueueHead();
                last = now;
            }
            return pred();
        });
    }
    // Waits (processing events) until the condition holds.
    static bool Until(const std::function<bool()>& pred) { return plxtest::WaitUntil(pred); }
    // The key task started from the window, the worker's run complete.
    void StartKey(const std::string& id)
    {
        ChooseKeyTask(id);
        const int runs = m_Panel.CountOf(plxsign::kSignRunning);
        ASSERT_EQ(W()->StartKeySign(), 1);
        ASSERT_TRUE(Until([&] { return !W()->m_btnKeyStart->isEnabled() && TaskState(id) == 2; }));
        // The worker's last word: the map is prepared and presses count.
        ASSERT_TRUE(Flush([&] { return m_Panel.CountOf(plxsign::kSignRunning) > runs; }));
    }
    // The remote task started from the window, the worker's reset done.
    void StartRemote(const std::string& id)
    {
        ChooseRemoteTask(id);
        const int shows = m_Screen.CountOf(plxremote::kShowCounts);
        ASSERT_EQ(W()->StartRemoteSign(), 1);
        ASSERT_TRUE(Until([&] { return m_Screen.CountOf(plxremote::kShowCounts) > shows; }));
    }

    plxtest::TTempDir m_Dir;
    std::string m_ProjectFile;
    std::unique_ptr<cutest::TLinkRig> m_Rig;
    plxmsg::TRecorder m_Boxes;
    plxtest::TMsgSink m_Panel;
    plxtest::TMsgSink m_Screen;
    std::vector<QWidget*> m_Modal;
    int m_Saves = 0;
    int m_AskedSaves = 0;   // of them, the ones the operator asked for (Save)
    std::function<void(QWidget*)> m_OldModal;
    std::function<void(bool)> m_OldSave;
    TCoreUiLinks m_OldLinks;
};
}
