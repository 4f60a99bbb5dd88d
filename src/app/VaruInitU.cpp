#include "VaruInitU.h"

#include "TConfigU.h"
#include "TDBConU.h"
#include "TFileOpsU.h"
#include "TMsgConU.h"
#include "TThreadConU.h"
#include "VaruU.h"

#include <QApplication>

void VaruInit(const char* appPathOverride)
{
    g_AppPath = appPathOverride ? appPathOverride : plxfile::ExecutableDir();
    g_PhotoPath = g_AppPath + "Photo/";
    g_Config = new TConfig(g_AppPath);
    g_MsgCon = new TMsgCon();
    g_DBCon = new TDBCon(g_AppPath, [] { return g_Config->GetLastProjectFileName(); });
    g_ThreadCon = new TThreadCon(*g_MsgCon, false);
}

int ReleaseThreads()
{
    delete g_ThreadCon;
    g_ThreadCon = nullptr;
    return 1;
}

int WinMain(QApplication& app)
{
    VaruInit();
    ReleaseThreads();
    return 0;
}
