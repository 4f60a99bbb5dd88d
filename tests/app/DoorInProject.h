#pragma once
// A door terminal at 127.0.0.21 (东门), the delegate A1 not yet signed in
// and the remote task T1 (入场) for A1, put into the running program's
// project; then the door records reloaded, so that the door server and
// display take the door.
#include "RemoteTasks.h"
#include "TConfigU.h"
#include "TDoorCodesU.h"
#include "TDoorDisplayU.h"
#include "TDoorTcpSvrConOptU.h"
#include "TMsgConU.h"
#include "TSignByMemOptU.h"
#include "TSignTimesU.h"
#include "TSqlQueryU.h"
#include "VaruU.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace plxtest {
inline const char* const kDoorAddress = "127.0.0.21";

inline void AddDoorWithOneDelegate()
{
    const std::string project = g_Config->GetLastProjectFileName();
    {
        TSqlQuery q;
        q.SetConnectionString(project);
        for (const char* sql :
             {"insert into H08 values ('1', '东门', '127.0.0.21', '0', '', 'Arial', 46, 'a', 'b', 'c', '2')",
              "insert into D04 (D001, D002, D019) values ('A1', '代表', '0')"}) {
            q.SetSQL(sql);
            q.ExecSQL();
        }
        q.SetSQL("insert into R17 values ('T1', 'A1', ' ', :t)");
        q.ParamByName("t").SetString(TSignTimes::NotSignedTime);
        q.ExecSQL();
    }
    AddRemoteTasks(*g_SignByMemOpt, {RemoteTask("T1", "入场")});
    if (::testing::Test::HasFatalFailure())
        return;
    g_MsgCon->PutMsg(plxdoor::kLoad);
    ASSERT_TRUE(WaitUntil([] { return g_DoorTcpSvrConOpt->IsRegisteredAddress(kDoorAddress); }));
    ASSERT_TRUE(WaitUntil([] { return g_DoorDisplay->Doors().size() == 1; }));
}
}
