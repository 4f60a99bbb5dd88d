#pragma once
// The live-meeting displays on a real project file: a program folder with the
// shipped pictures, skins and language files; a hall of seats (units 1..N),
// agenda item A1 with delegates on the first seats, the key sign-in tasks T1
// (by seat, units 1..8) and T2 (not by seat, 40 expected), the remote task
// R1, and the proposals P1 (vote, live result), P2 (vote, result after the
// end) and P3 (rating); the stores and the sign-in seat map loaded as the
// load steps do; the output screen and the status window built as the
// program builds them. The quick control panel is a recorder of what the
// output screen repeats to it, unless a suite puts the real panel there.
//
// Requests run on the test's thread through their registered handlers (Run),
// as a worker would run them; with WithLink() a pool of real workers and the
// simulated central unit on a pseudo-terminal run them instead.
#include "LinkFixture.h"
#include "ProjectFileFixture.h"
#include "LiveFormsU.h"
#include "ProjectionFormsU.h"
#include "TConfCaldrOptU.h"
#include "TCountMirrorU.h"
#include "TCountPanelU.h"
#include "TDBConU.h"
#include "TFRM_LEDU.h"
#include "TFRM_OnlyOutPutU.h"
#include "TMemberVectorOptU.h"
#include "TMsgBoxU.h"
#include "TMsgProcessThreadU.h"
#include "TProjectFileOptU.h"
#include "TProjectionHandlersU.h"
#include "TProposalOptU.h"
#include "TRemoteSignHandlersU.h"
#include "TSeatOptU.h"
#include "TSeatWithMemOptU.h"
#include "TSignByMemOptU.h"
#include "TSignBySeatOptU.h"
#include "TSignCodesU.h"
#include "TSignControlHandlersU.h"
#include "TSignCtrlArrangeU.h"
#include "TSignHandlersU.h"
#include "TSqlQueryU.h"
#include "TThreadConU.h"
#include "TVotingCodesU.h"
#include "TVotingHandlersU.h"
#include "TestSupport.h"
#include "UiGlobals.h"
#include "VaruU.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace live {
inline std::string SeatNo(int u)
{
    char id[16];
    std::snprintf(id, sizeof id, "%04d", u);
    return id;
}

// What the output screen repeats to the quick control panel, one line per
// call ("ShowSignCounts 8 3 5").
class TMirrorLog : public TCountMirror {
public:
    std::vector<std::string> Calls;
    std::string Last(const std::string& op) const
    {
        for (auto it = Calls.rbegin(); it != Calls.rend(); ++it)
            if (it->rfind(op + " ", 0) == 0 || *it == op)
                return *it;
        return {};
    }
    int Count(const std::string& op) const
    {
        int n = 0;
        for (const std::string& c : Calls)
            n += (c.rfind(op + " ", 0) == 0 || c == op);
        return n;
    }

    int ShowSignCounts(int e, int s, int a) override { return Log("ShowSignCounts", {e, s, a}); }
    int SetSignCaptions(const std::string& a, const std::string& b, const std::string& c) override
    {
        return Text("SetSignCaptions", {a, b, c});
    }
    int ShowKeyCounts(int t, int p, int n) override { return Log("ShowKeyCounts", {t, p, n}); }
    int SetKeyCountCaptions(const std::string& a, const std::string& b, const std::string& c) override
    {
        return Text("SetKeyCountCaptions", {a, b, c});
    }
    int ShowKeyCountPanel() override { return Log("ShowKeyCountPanel", {}); }
    int ShowVoteResult(u32 k1, u32 k2, u32 k3, u32 np, u32) override
    {
        return Log("ShowVoteResult", {k1, k2, k3, np});
    }
    int SetVoteResultCaptions(const std::string& a, const std::string& b, const std::string& c,
                              const std::string& d) override
    {
        return Text("SetVoteResultCaptions", {a, b, c, d});
    }
    int ShowVoteResultPanel() override { return Log("ShowVoteResultPanel", {}); }
    int ShowRateResult(const u32 k[5], u32 np, u32) override
    {
        return Log("ShowRateResult", {k[0], k[1], k[2], k[3], k[4], np});
    }
    int SetRateCaptions(const std::string c[6]) override
    {
        return Text("SetRateCaptions", {c[0], c[1], c[2], c[3], c[4], c[5]});
    }
    int ShowRateResultPanel() override { return Log("ShowRateResultPanel", {}); }

private:
    int Log(const std::string& op, std::initializer_list<long long> v)
    {
        std::ostringstream s;
        s << op;
        for (long long x : v)
            s << ' ' << x;
        Calls.push_back(s.str());
        return 1;
    }
    int Text(const std::string& op, std::initializer_list<std::string> v)
    {
        std::string s = op;
        for (const std::string& x : v)
            s += " " + x;
        Calls.push_back(s);
        return 1;
    }
};

class TLiveTest : public ::testing::Test {
protected:
    virtual std::string Language() const { return "Chinese"; }
    // A pool of workers and the simulated central unit instead of handlers
    // run on the test's thread.
    virtual bool WithLink() const { return false; }
    // The quick control panel in front of the output screen (the recorder
    // when null).
    virtual TCountMirror* MakePanel() { return nullptr; }
    virtual void FreePanel() {}
    static constexpr int kSeats = 40;
    static constexpr int kSeated = 6;     // seats 1..6 carry delegates 代表1..代表6
    static constexpr int kTaskSeats = 8;  // T1: units 1..8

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
        if (WithLink()) {
            delete g_MsgCon;
            g_MsgCon = nullptr;
            m_Rig = std::make_unique<cutest::TLinkRig>(7, 4);
            ASSERT_EQ(m_Rig->Port->OpenCom(), 1);
        }
        cutest::TRecorder::HandOver([] {
            RegisterProjectionHandlers();
            RegisterSigninHandlers();
            RegisterRemoteSignHandlers();
            RegisterSignControlHandlers();
            RegisterVotingHandlers();
        });

        g_ConfCaldrOpt = new TConfCaldrOpt();
        g_MemberVectorOpt = new TMemberVectorOpt();
        g_SeatOpt = new TSeatOpt();
        g_SeatWithMemOpt = new TSeatWithMemOpt();
        g_SignBySeatOpt = new TSignBySeatOpt();
        g_SignByMemOpt = new TSignByMemOpt();
        g_ProposalOpt = new TProposalOpt();
        g_ProjectFileOpt = new TProjectFileOpt();
        g_SignCtrlArrange = new TSignCtrlArrange();
        TSignCtrlArrange::Install(g_SignCtrlArrange);
        ASSERT_EQ(g_ConfCaldrOpt->LoadAll(), 1);
        ASSERT_EQ(g_MemberVectorOpt->LoadAll(), 1);
        ASSERT_EQ(g_SeatOpt->LoadAll(), 1);
        ASSERT_EQ(g_SeatWithMemOpt->LoadAll(), 1);
        ASSERT_EQ(g_SignBySeatOpt->LoadTasks(), 1);
        ASSERT_EQ(g_SignBySeatOpt->LoadTaskSeats(), 1);
        ASSERT_EQ(g_SignByMemOpt->LoadTasks(), 1);
        ASSERT_EQ(g_SignByMemOpt->LoadTaskMembers(), 1);
        ASSERT_EQ(g_SignCtrlArrange->LoadSeats(), 1);
        AddProposals();
        ASSERT_EQ(g_ProposalOpt->LoadAll(), 1);
        ASSERT_EQ(g_ProjectFileOpt->LoadAll(), 1);

        // The live counts show as soon as the messages are handled.
        TFRM_OnlyOutPut::RefreshInterval = 0;
        FRM_OnlyOutPut = new TFRM_OnlyOutPut();
        FRM_LED = new TFRM_LED();
        TCountMirror* panel = MakePanel();
        FRM_OnlyOutPut->SetMirrors(panel ? panel : &m_Log, FRM_LED);
        QCoreApplication::processEvents();
    }

    void TearDown() override
    {
        m_Rig.reset();
        QCoreApplication::processEvents();
        FreePanel();
        delete FRM_LED;
        delete FRM_OnlyOutPut;
        QCoreApplication::processEvents();
        TSignCtrlArrange::Install(nullptr);
        delete g_SignCtrlArrange;
        delete g_ProjectFileOpt;
        delete g_ProposalOpt;
        delete g_SignByMemOpt;
        delete g_SignBySeatOpt;
        delete g_SeatWithMemOpt;
        delete g_SeatOpt;
        delete g_MemberVectorOpt;
        delete g_ConfCaldrOpt;
        g_SignCtrlArrange = nullptr;
        g_ProjectFileOpt = nullptr;
        g_ProposalOpt = nullptr;
        g_SignByMemOpt = nullptr;
        g_SignBySeatOpt = nullptr;
        g_SeatWithMemOpt = nullptr;
        g_SeatOpt = nullptr;
        g_MemberVectorOpt = nullptr;
        g_ConfCaldrOpt = nullptr;
        plxtest::FreeUiGlobals();
    }

    void WriteProject()
    {
        TSqlQuery q;
        q.SetConnectionString(m_ProjectFile);
        q.ExecScript("begin");
        for (int u = 1; u <= kSeats; ++u) {
            q.SetSQL("insert into L12 (L001, L002, L003, L004, L005, L006, L007, L008, L009, L013, L014, L015, L016,"
                     " L022, L023, L028, L029, L030, L031, L032, L033) values (:a, :b, 1, :t, 1, 1, 0, 1, :b, :top,"
                     " :left, 60, 60, 'Arial', 9, 0, 0, 0, 0, 0, 1)");
            q.ParamByName("a").SetString(SeatNo(u));
            q.ParamByName("b").SetString(std::to_string(u));
            q.ParamByName("t").SetString("座位" + std::to_string(u));
            q.ParamByName("top").SetInteger(10 + ((u - 1) / 20) * 70);
            q.ParamByName("left").SetInteger(10 + ((u - 1) % 20) * 70);
            q.ExecSQL();
        }
        // Delegates: 1..6 seated (category '0'), 7 and 8 of categories '1' and '2'.
        for (int n = 1; n <= 8; ++n) {
            q.SetSQL("insert into D04 (D001, D002, D019) values (:a, :b, :k)");
            q.ParamByName("a").SetString("M" + std::to_string(n));
            q.ParamByName("b").SetString("代表" + std::to_string(n));
            q.ParamByName("k").SetString(n <= 6 ? "0" : std::to_string(n - 6));
            q.ExecSQL();
            if (n <= kSeated) {
                q.SetSQL("insert into P15 values ('A1', :s, :m)");
                q.ParamByName("s").SetString(SeatNo(n));
                q.ParamByName("m").SetString("M" + std::to_string(n));
                q.ExecSQL();
            }
            q.SetSQL("insert into R17 values ('R1', :m, ' ', '2000-01-01 00:00:01')");
            q.ParamByName("m").SetString("M" + std::to_string(n));
            q.ExecSQL();
        }
        for (int u = 1; u <= kTaskSeats; ++u) {
            q.SetSQL("insert into G07 values ('T1', :a, '2000-01-01 00:00:01', '')");
            q.ParamByName("a").SetString(SeatNo(u));
            q.ExecSQL();
        }
        // T1 shows its counts as text under a title, T2 as a pie without one.
        q.ExecScript(
            "insert into I09 (I001, I002) values ('A1', '开幕式');"
            "insert into F06 (F001, F002, F003, F004, F005, F006, F007, F008, F009, F010, F011, F012, F013, F014,"
            " F015, F016, F017, F018, F019, F020, F021, F022, F023, F024) values ('T1', '上午签到', 1, 'A1', 1,"
            " 0x800000, 0xFFFFFF, 0x00FFFF, '应到人数:', 255, '实到人数:', 65280, '缺席人数:', 16711680, 'Arial', 40,"
            " 'Arial', 30, 0, 0, '第一次全体会议', 1, 0, 0);"
            "insert into F06 (F001, F002, F003, F004, F005, F019, F020, F021, F024) values ('T2', '下午签到', 1, 'A1',"
            " 2, 1, 40, '   ', 0);"
            "insert into Q16 (Q001, Q002, Q003, Q004, Q005, Q019, Q020, Q021, Q024) values ('R1', '门口签到', 1,"
            " 'A1', 3, 0, 0, '远程签到', 0);"
            "commit");
        q.Disconnect();
    }

    void AddProposals()
    {
        auto make = [](const std::string& id, int type, int resultMode) {
            TOneProposal p;
            p.E001 = id;
            p.E002 = "议案" + id;
            p.E004 = "A1";
            p.E005 = type;
            p.E025 = 40;
            p.E066 = resultMode;
            p.E009 = "表决进行中";
            p.E028 = "表决结果";
            p.E010 = 2;
            p.E029 = 0;
            p.E014 = "应按:";
            p.E016 = "已按:";
            p.E018 = "未按:";
            p.E033 = type == 0 ? "赞成:" : "优秀:";
            p.E035 = type == 0 ? "弃权:" : "良好:";
            p.E037 = type == 0 ? "反对:" : "中等:";
            p.E039 = "及格:";
            p.E041 = "较差:";
            p.E043 = "未按:";
            // Navy panels, white texts, a colour per key.
            p.E011 = p.E030 = 0x800000;
            p.E012 = p.E013 = p.E031 = p.E032 = 0xFFFFFF;
            p.E015 = p.E034 = 0x00FF00;
            p.E017 = p.E036 = 0x00FFFF;
            p.E019 = p.E038 = 0x0000FF;
            p.E040 = 0xFF00FF;
            p.E042 = 0x808080;
            p.E044 = 0xC0C0C0;
            p.E020 = p.E022 = p.E045 = p.E047 = "Arial";
            p.E021 = p.E046 = 48;
            p.E023 = p.E048 = 40;
            return p;
        };
        for (const TOneProposal& p : {make("P1", 0, 0), make("P2", 0, 1), make("P3", 2, 0), make("P4", 2, 1)})
            ASSERT_TRUE(g_ProposalOpt->AddList.Append(p));
        ASSERT_EQ(g_ProposalOpt->Insert(), 1);
    }

    // --- requests, as the workers run them ---------------------------------
    void Run(int code, std::uintptr_t data = 0)
    {
        TMsgHandler h = FindMsgHandler(code);
        ASSERT_NE(h, nullptr) << std::hex << code;
        h(nullptr, code, data);
        Settle();
    }
    // Handles the posted messages and then what they left to show.
    static void Settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    static int PositionOf(const std::string& id)
    {
        return g_SignBySeatOpt->m_Tasks.IndexOf([&id](const TOneSign& t) { return t.F001 == id; });
    }
    static int ProposalPosition(const std::string& id)
    {
        return g_ProposalOpt->Items.IndexOf([&id](const TOneProposal& p) { return p.E001 == id; });
    }
    // A key task started as its window and the worker start it.
    void StartKeyTask(const std::string& id)
    {
        ASSERT_EQ(g_SignBySeatOpt->SetTaskState(PositionOf(id), 2), 1);
        Run(plxsign::kStartSign);
    }
    void ContinueKeyTask(const std::string& id)
    {
        ASSERT_EQ(g_SignBySeatOpt->SetTaskState(PositionOf(id), 2), 1);
        Run(plxsign::kContinueSign);
    }
    void EndKeyTask()
    {
        Run(plxsign::kEndSign);
    }
    void Sign(std::initializer_list<int> units)
    {
        for (int u : units)
            Run(plxsign::kSeatSign, std::uintptr_t(u));
    }
    void StartVote(const std::string& id)
    {
        ASSERT_EQ(g_ProposalOpt->SetProposalState(ProposalPosition(id), 2), 1);
        Run(plxvote::kStartVote);
    }
    void Press(int unit, int key)
    {
        Run(cucode::VoteKey, std::uintptr_t(new tagVoteKeyRec{unit, key}));
    }
    void EndVote()
    {
        Run(plxvote::kEndVote);
    }

    // --- what the windows show ------------------------------------------------
    TFRM_OnlyOutPut* Out() { return FRM_OnlyOutPut; }
    TFRM_LED* Led() { return FRM_LED; }
    static std::vector<std::string> Values(const TCountPanel* p)
    {
        std::vector<std::string> v;
        for (int i = 0; i < p->RowCount(); ++i)
            v.push_back(p->Value(i).toStdString());
        return v;
    }
    template <size_t N>
    static std::vector<std::string> Texts(QLabel* const (&labels)[N])
    {
        std::vector<std::string> v;
        for (QLabel* l : labels)
            v.push_back(l->text().toStdString());
        return v;
    }
    std::string Lang(std::string TLanguage::*m) const { return g_Language->*m; }

    plxtest::TTempDir m_Dir;
    std::string m_ProjectFile;
    std::unique_ptr<cutest::TLinkRig> m_Rig;
    TMirrorLog m_Log;
    plxmsg::TRecorder m_Boxes;
};
}
