#pragma once
// The door server on a real project file and real TCP on 127.0.0.1: doors
// registered at 127.0.0.11, .12 ... (each simulated terminal connects from
// its door's address), a remote sign-in task with delegates, the server
// listening on a free port, and a pump that runs the queued requests on
// this thread (or on a worker pool, for the load tests) while the
// connections' events are processed.
#include "DoorServerU.h"
#include "ProjectFileFixture.h"
#include "RemoteTasks.h"
#include "TDoorCodeUnitU.h"
#include "TDoorDisplayU.h"
#include "TDoorTcpSvrConOptU.h"
#include "TDoorTcpSvrConU.h"
#include "TDoorSimU.h"
#include "TMsgProcessThreadU.h"
#include "TRemoteCounterU.h"
#include "TRemoteSignDoorLinkU.h"
#include "TRemoteSignHandlersU.h"
#include "TSignByMemOptU.h"
#include "TSignTimesU.h"
#include "TDoorServerCodesU.h"
#include "TSignByMemCodesU.h"
#include "TThreadConU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"
#include "tagDoorCountsU.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <utility>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class DoorServerFixture : public ProjectFileFixture {
public:
    static std::string DoorAddress(int i) { return "127.0.0." + std::to_string(10 + i); }
    static std::string MemberId(int n)
    {
        char id[16];
        std::snprintf(id, sizeof id, "M%04d", n);
        return id;
    }

    void SetUp() override
    {
        ProjectFileFixture::SetUp();
        plxtest::EnsureApp();
        m_SavedAppPath = g_AppPath;
        m_SavedPhotoPath = g_PhotoPath;
        g_AppPath = plxtest::AssetsDir() + "/";
        g_PhotoPath = m_Dir.File("Photo/");
        std::filesystem::create_directories(g_PhotoPath);
        m_Remote = std::make_unique<TSignByMemOpt>();
        g_SignByMemOpt = m_Remote.get();
        RegisterDoorServerHandlers();
        RegisterRemoteSignHandlers();
    }

    // n doors, a task "T1" with delegates 1..members, the server listening.
    void Start(int doors, int members)
    {
        AddDoors(doors);
        AddMembers(members);
        m_Server = std::make_unique<TDoorTcpSvrCon>(0, m_Queue);
        m_Display = std::make_unique<TDoorDisplay>();
        m_Opt = std::make_unique<TDoorTcpSvrConOpt>(m_Codec, *m_Queue, m_Server.get(), m_Display.get());
        g_DoorTcpSvrConOpt = m_Opt.get();
        g_DoorDisplay = m_Display.get();
        WireDoorServer(m_Server.get(), m_Opt.get(), m_Display.get());
        ASSERT_EQ(m_Display->LoadDoors(), 1);
        ASSERT_EQ(m_Opt->LoadDoors(), 1);
        ASSERT_EQ(m_Opt->LoadDoorRings(), 1);
        ASSERT_EQ(m_Server->StartServer(false), 1);
    }

    void TearDown() override
    {
        m_Workers.reset();
        if (m_Screen)
            plxwnd::Unregister(W_OnlyOutPut, m_Screen.get());
        m_Screen.reset();
        m_Sims.clear();
        if (m_Server)
            m_Server->StopServer();
        QCoreApplication::processEvents();
        plxremote::SetRemoteSignDoors(nullptr);
        g_DoorTcpSvrConOpt = nullptr;
        g_DoorDisplay = nullptr;
        g_SignByMemOpt = nullptr;
        TakeQueued();
        m_Opt.reset();
        m_Display.reset();
        m_Server.reset();
        m_Remote.reset();
        g_AppPath = m_SavedAppPath;
        g_PhotoPath = m_SavedPhotoPath;
        ProjectFileFixture::TearDown();
    }

    void AddDoors(int n)
    {
        for (int i = 1; i <= n; ++i)
            Exec("insert into H08 values (:n, :name, :ip, '0', '', 'Arial', 30, 'a', 'b', 'c', '2')",
                 {{"n", std::to_string(i)}, {"name", "门" + std::to_string(i)}, {"ip", DoorAddress(i)}});
    }
    // Delegates 1..n in D04 and in the task T1 (not signed), the task idle.
    void AddMembers(int n)
    {
        std::vector<plxtest::TRow> members, rows;
        for (int i = 1; i <= n; ++i) {
            members.push_back({{"D001", MemberId(i)}, {"D002", "代表" + std::to_string(i)}, {"D019", "0"}});
            rows.push_back({{"R001", "T1"}, {"R002", MemberId(i)}, {"R003", " "}, {"R004", TSignTimes::NotSignedTime}});
        }
        plxtest::InsertRows(m_ProjectFile, "D04", members);
        plxtest::InsertRows(m_ProjectFile, "R17", rows);
        plxtest::AddRemoteTasks(*m_Remote, {plxtest::RemoteTask("T1", "入场签到")});
    }

    // A terminal connected from door i's address (or another address).
    TDoorSim& Connect(int door, const std::string& from = "")
    {
        auto sim = std::make_unique<TDoorSim>();
        const std::string address = from.empty() ? DoorAddress(door) : from;
        EXPECT_TRUE(sim->Connect("127.0.0.1", m_Server->Port(), QString::fromStdString(address)));
        m_Sims.push_back(std::move(sim));
        return *m_Sims.back();
    }

    // Runs the queued requests here and processes events until pred holds
    // (or 60 s passed); false on time-out.
    bool Pump(const std::function<bool()>& pred, int limitMs = 60000)
    {
        QElapsedTimer t;
        t.start();
        m_LastCheck = -1000;
        for (;;) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (!m_Workers)
                RunQueued();
            else if (t.elapsed() - m_LastCheck < 50)
                continue;   // workers run: look now and then
            m_LastCheck = t.elapsed();
            if (pred())
                return true;
            if (t.elapsed() > limitMs)
                return false;
        }
    }
    // Resend ticks, each followed by 0.3 s of the answers it brings, until
    // pred holds (a minute at most, only a guard against a hang: a busy
    // machine may need many ticks). A tick that finds a writer still
    // settling leaves its retry to the next tick.
    bool TickUntil(const std::function<bool()>& pred)
    {
        QElapsedTimer t;
        t.start();
        do {
            m_Opt->OnResendTimer();
            if (Pump(pred, 300))
                return true;
        } while (t.elapsed() < 60000);
        return false;
    }
    void RunQueued()
    {
        while (m_Queue->Count() > 0) {
            tagMsgItem m;
            m_Queue->GetMsg(&m);
            if (TMsgHandler h = FindMsgHandler(m.code))
                h(nullptr, m.code, m.data);
            else
                TMsgCon::FreePayload(m.code, m.data);
        }
    }
    // Real workers take the queue from now on.
    void UseWorkers(int n = 8) { m_Workers = std::make_unique<TThreadCon>(*m_Queue, false, n); }

    // A stand-in for the output screen: on its recount (0x820D) it asks for
    // the running task's counts, as the screen does; a worker counts and
    // puts the door counts (0x8308).
    void UseCountsScreen()
    {
        plxlive::RegisterRemoteCountHandlers();
        m_Screen = std::make_unique<plxtest::TMsgSink>();
        m_Screen->OnMsg = [](TWinMsgEvent& e) {
            if (e.Msg == plxremote::kCounts)
                plxlive::RequestRemoteCount();
            else if (e.Msg == plxlive::kRemoteCounted)
                delete reinterpret_cast<tagRemoteCounts*>(e.TakeWParam());
        };
        plxwnd::Register(W_OnlyOutPut, m_Screen.get());
    }
    // The first count of the count token waiting in door i's reply queue
    // (-1: none), and how many count tokens wait there.
    std::pair<int, int> WaitingCounts(int door)
    {
        const std::string name = "ACK_REFLASH_NUM";
        std::pair<int, int> out{-1, 0};
        const auto doors = m_Opt->Doors();
        for (const auto& r : doors.at(size_t(door - 1)).Replies)
            if (r.size() == name.size() + 6 && std::equal(name.begin(), name.end(), r.begin())) {
                out.first = r[name.size()] * 256 + r[name.size() + 1];
                ++out.second;
            }
        return out;
    }

    // The remote task started, continued or ended as the control window and
    // the workers do it.
    void SetTask(int state, int code)
    {
        ASSERT_EQ(m_Remote->SetTaskState(0, state), 1);
        m_Queue->PutMsg(code);
    }
    // Signed delegates of the task, counted through the program's database
    // lock (every delegate here is of kind "0"), so that the count never
    // holds up the workers' writes.
    int Signed()
    {
        int n = 0;
        return m_Remote->CountKind0Signed(n) > 0 ? n : -1;
    }

    TDoorCodeUnit m_Codec;
    std::unique_ptr<TSignByMemOpt> m_Remote;
    std::unique_ptr<TDoorTcpSvrCon> m_Server;
    std::unique_ptr<TDoorDisplay> m_Display;
    std::unique_ptr<TDoorTcpSvrConOpt> m_Opt;
    std::vector<std::unique_ptr<TDoorSim>> m_Sims;
    std::unique_ptr<TThreadCon> m_Workers;
    std::unique_ptr<plxtest::TMsgSink> m_Screen;
    std::string m_SavedAppPath, m_SavedPhotoPath;
    qint64 m_LastCheck = 0;
};
