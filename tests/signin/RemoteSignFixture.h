#pragma once
// The sign-in fixture with a fresh remote sign-in store as the program's,
// delegates written straight to D04, and helpers that make remote tasks and
// their delegate lists the way the settings window does.
#include "RemoteTasks.h"
#include "SigninFixture.h"
#include "TSignByMemOptU.h"
#include "TSignTimesU.h"
#include "VaruU.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

class RemoteSignFixture : public SigninFixture {
public:
    void SetUp() override
    {
        SigninFixture::SetUp();
        m_Remote = new TSignByMemOpt();
        g_SignByMemOpt = m_Remote;
    }
    void TearDown() override
    {
        g_SignByMemOpt = nullptr;
        delete m_Remote;
        SigninFixture::TearDown();
    }

    // "M0001".. numbered delegates.
    static std::string MemberId(int n)
    {
        char id[16];
        std::snprintf(id, sizeof id, "M%04d", n);
        return id;
    }
    // Delegates first..last in D04 in one transaction; kind(n) gives D019.
    void AddMembers(int first, int last, const std::function<std::string(int)>& kind = {})
    {
        TSqlQuery q;
        q.SetConnectionString(m_ProjectFile);
        q.SetSQL("begin");
        q.ExecSQL();
        for (int n = first; n <= last; ++n) {
            q.SetSQL("insert into D04 (D001, D002, D019) values (:D001, :D002, :D019)");
            q.ParamByName("D001").SetString(MemberId(n));
            q.ParamByName("D002").SetString("代表" + std::to_string(n));
            q.ParamByName("D019").SetString(kind ? kind(n) : "0");
            q.ExecSQL();
        }
        q.SetSQL("commit");
        q.ExecSQL();
    }
    static TOneMember Member(int n, const std::string& kind = "0")
    {
        TOneMember m;
        m.D001 = MemberId(n);
        m.D002 = "代表" + std::to_string(n);
        m.D019 = kind;
        return m;
    }
    // Inserts remote tasks through the store and loads them back.
    void AddRemoteTasks(const std::vector<TOneSign>& tasks)
    {
        plxtest::AddRemoteTasks(*m_Remote, tasks);
    }
    // Gives a task delegates first..last as the settings window does, saves
    // the lists and loads them back.
    void GiveMembers(const std::string& task, int first, int last)
    {
        for (int n = first; n <= last; ++n) {
            TOneMember m = Member(n);
            ASSERT_EQ(m_Remote->AddTaskMember(task, &m, "", TSignTimes::NotSignedTime), 1);
        }
        ASSERT_EQ(m_Remote->SaveTaskMembers(), 1);
        ASSERT_EQ(m_Remote->LoadTaskMembers(), 1);
    }
    int RemotePosition(const std::string& id)
    {
        int pos = -1;
        m_Remote->LockTasks();
        for (size_t i = 0; i < m_Remote->m_Tasks.size(); ++i)
            if (m_Remote->m_Tasks[i].F001 == id)
                pos = int(i);
        m_Remote->UnlockTasks();
        return pos;
    }
    // Start as the control window and the worker of the start code do it.
    void StartRemote(const std::string& id)
    {
        ASSERT_EQ(m_Remote->SetTaskState(RemotePosition(id), 2), 1);
        ASSERT_EQ(m_Remote->ResetSignTimes(), 1);
        TakeQueued();
    }
    // The R17 row of a delegate in a task: {door, time}; empty when none.
    std::map<std::string, std::string> MemberRow(const std::string& task, int n)
    {
        auto rows = Rows("select R003, R004 from R17 where R001 = '" + task + "' and R002 = '" + MemberId(n) + "'");
        return rows.empty() ? std::map<std::string, std::string>{} : rows[0];
    }
    int CountWhere(const std::string& table, const std::string& where)
    {
        return std::stoi(Rows("select count(*) as n from " + table + " where " + where).at(0).at("n"));
    }

    TSignByMemOpt* m_Remote = nullptr;
};
