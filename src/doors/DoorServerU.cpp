/*
 * Connects the door objects to the worker queue and to remote sign-in. The handlers work through
 * the global g_DoorTcpSvrConOpt and answer -1 while it is null; one that is given a record owns it
 * and frees it on return. MakeDoorServer builds the objects, then installs the sign-in link and a
 * reload hook that queues kConnection, so the online flags are worked out again. The first show
 * and the later retry both start the server through Start.
 */
#include "DoorServerU.h"

#include "DoorsU.h"
#include "TConfigU.h"
#include "TDoorCodeUnitU.h"
#include "TDoorDisplayU.h"
#include "TDoorServerCodesU.h"
#include "TDoorTcpSvrConOptU.h"
#include "TDoorTcpSvrConU.h"
#include "TMsgConU.h"
#include "TMsgProcessThreadU.h"
#include "TRemoteSignDoorLinkU.h"
#include "TSignControlCodesU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"
#include "tagDoorCountsU.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>

namespace {
using Data = std::uintptr_t;

// What remote sign-in asks of the doors, served by the door server and display.
class TDoorRemoteLink : public TRemoteSignDoorLink {
public:
    // Either pointer may be null, and a request for the absent object then answers 0. The link
    // does not own them, so both must outlive it.
    TDoorRemoteLink(TDoorTcpSvrConOpt* opt, TDoorDisplay* display) : m_Opt(opt), m_Display(display) {}
    int SendStartSign() override { return m_Opt ? m_Opt->SendStartSign() : 0; }
    int SendContiSign() override { return m_Opt ? m_Opt->SendContiSign() : 0; }
    int SendEndSign() override { return m_Opt ? m_Opt->SendEndSign() : 0; }
    int RefreshDoorSigns() override { return m_Display ? m_Display->RefreshDoorSigns() : 0; }
    int TakeReceivedSigns() override { return m_Opt ? m_Opt->ScanReceived() : 0; }
    int SendFinalCounts(int signedIn, int kind1, int kind2) override
    {
        if (!m_Opt)
            return 0;
        return m_Opt->SendFinalCounts(
            tagDoorCounts{std::uint32_t(signedIn), std::uint32_t(kind1), std::uint32_t(kind2)});
    }

private:
    TDoorTcpSvrConOpt* m_Opt;
    TDoorDisplay* m_Display;
};

// The code alone tells which type lies behind data, so it must match what the sender allocated. A
// registered code other than kAnswer and kCounts is taken to carry a tagDoorAddress; a code with
// another record type needs its own branch here.
void FreeRecord(int code, Data data)
{
    if (code == plxdoorsvr::kAnswer)
        delete reinterpret_cast<tagDoorSendBack*>(data);
    else if (code == plxdoorsvr::kCounts)
        delete reinterpret_cast<tagDoorCounts*>(data);
    else
        delete reinterpret_cast<tagDoorAddress*>(data);
}

int OnPoll(TMsgProcessThread*, int, Data)
{
    return g_DoorTcpSvrConOpt ? g_DoorTcpSvrConOpt->SendOnline() : -1;
}

int OnAnswer(TMsgProcessThread*, int, Data data)
{
    // Ownership is taken before the server is checked, so the record is freed also when the answer
    // is -1.
    std::unique_ptr<tagDoorSendBack> rec(reinterpret_cast<tagDoorSendBack*>(data));
    return g_DoorTcpSvrConOpt && rec ? g_DoorTcpSvrConOpt->AckReply(rec->Address, *rec) : -1;
}

int OnScan(TMsgProcessThread*, int, Data)
{
    return g_DoorTcpSvrConOpt ? g_DoorTcpSvrConOpt->ScanAll() : -1;
}

int OnConnection(TMsgProcessThread*, int, Data)
{
    const int r = g_DoorTcpSvrConOpt ? g_DoorTcpSvrConOpt->UpdateOnline() : -1;
    // Posted after the update and whatever its result, so the window hears of it even when r is
    // -1.
    plxwnd::Post(W_SignControl, plxsignctl::kDoorsOnline);
    return r;
}

int OnCounts(TMsgProcessThread*, int, Data data)
{
    std::unique_ptr<tagDoorCounts> rec(reinterpret_cast<tagDoorCounts*>(data));
    return g_DoorTcpSvrConOpt && rec ? g_DoorTcpSvrConOpt->SendRefreshNum(*rec) : -1;
}

int OnDownload(TMsgProcessThread*, int code, Data data)
{
    // One handler serves the eight download codes; the code is handed on so that OnDownloadCode
    // can tell the steps apart.
    std::unique_ptr<tagDoorAddress> rec(reinterpret_cast<tagDoorAddress*>(data));
    return g_DoorTcpSvrConOpt && rec ? g_DoorTcpSvrConOpt->OnDownloadCode(code, rec->Address) : -1;
}

// Set by the first DoorServerStartOnShow and cleared by MakeDoorServer.
std::atomic<bool> g_Started{false};

int Start(bool showFailure)
{
    if (!g_DoorTcpSvrCon)
        return -1;
    // A server that is already listening counts as success, so a repeated retry does not start it
    // twice.
    if (g_DoorTcpSvrCon->IsListening())
        return 1;
    return g_DoorTcpSvrCon->StartServer(showFailure);
}
}

void RegisterDoorServerHandlers()
{
    using namespace plxdoorsvr;
    // These are the codes that carry a heap record. kPoll, kScan and kConnection are left out
    // because their handlers ignore data.
    for (int code : {kAnswer, kCounts, kDownloadAsk, kDownloadPackDb, kDownloadCreated, kDownloadDbDone,
                     kDownloadPhotoNum, kDownloadNext, kDownloadPackPic, kDownloadPicDone})
        TMsgCon::SetPayloadDeleter(code, FreeRecord);
    RegisterMsgHandler(kPoll, OnPoll);
    RegisterMsgHandler(kAnswer, OnAnswer);
    RegisterMsgHandler(kScan, OnScan);
    RegisterMsgHandler(kConnection, OnConnection);
    RegisterMsgHandler(kCounts, OnCounts);
    for (int code : {kDownloadAsk, kDownloadPackDb, kDownloadCreated, kDownloadDbDone, kDownloadPhotoNum,
                     kDownloadNext, kDownloadPackPic, kDownloadPicDone})
        RegisterMsgHandler(code, OnDownload);
}

void WireDoorServer(TDoorTcpSvrCon* server, TDoorTcpSvrConOpt* opt, TDoorDisplay* display)
{
    // Without a server the sign-in link is still installed, on opt and display alone.
    if (server)
        server->SetOpt(opt);
    plxremote::SetRemoteSignDoors(std::make_shared<TDoorRemoteLink>(opt, display));
}

void MakeDoorServer()
{
    g_DoorCodeUnit = new TDoorCodeUnit();
    // The port of the settings, unless PLENVOX_DOOR_PORT names another (0: a
    // free one, as the tests that start the program use).
    int port = g_Config && g_Config->DoorTcpSvrPortNo > 0 ? g_Config->DoorTcpSvrPortNo : 8888;
    // An unset or empty variable keeps the port chosen above. Text that is no number, or a
    // negative one, becomes 0: "9001" gives 9001, "-5" gives 0.
    if (const char* env = std::getenv("PLENVOX_DOOR_PORT"); env && *env)
        port = std::max(0, std::atoi(env));
    g_DoorTcpSvrCon = new TDoorTcpSvrCon(port, g_MsgCon);
    // A server made afresh (another run of the program, or of a test) starts
    // on its first show.
    g_Started = false;
    g_DoorDisplay = new TDoorDisplay();
    // Takes the queue by reference, so g_MsgCon must exist before this function is called.
    g_DoorTcpSvrConOpt = new TDoorTcpSvrConOpt(*g_DoorCodeUnit, *g_MsgCon, g_DoorTcpSvrCon, g_DoorDisplay);
    WireDoorServer(g_DoorTcpSvrCon, g_DoorTcpSvrConOpt, g_DoorDisplay);
    // After the door records changed: the display and the server take the
    // new doors, and the lamps show who is connected now.
    SetDoorReloadHook([] {
        // The hook captures nothing and reads the globals at each run, so it follows objects made
        // later and skips those that are null.
        if (g_DoorDisplay)
            g_DoorDisplay->LoadDoors();
        if (g_DoorTcpSvrConOpt) {
            g_DoorTcpSvrConOpt->LoadDoors();
            g_DoorTcpSvrConOpt->LoadDoorRings();
        }
        if (g_MsgCon)
            g_MsgCon->PutMsg(plxdoorsvr::kConnection);
    });
}

int DoorServerStartOnShow()
{
    // The exchange sets the flag and returns its old value in one step, so of two simultaneous
    // calls just one goes on.
    if (g_Started.exchange(true))
        return 0;
    const int r = Start(false);
    // The timers go on even when the start failed, because the retry through DoorServerStart
    // starts the server only.
    if (g_DoorTcpSvrConOpt)
        g_DoorTcpSvrConOpt->EnableTimers();
    return r;
}

void DoorServerReportStartFailure()
{
    if (g_DoorTcpSvrCon && !g_DoorTcpSvrCon->IsListening())
        TDoorTcpSvrCon::ShowStartFailure();
}

int DoorServerStart()
{
    return Start(true);
}

namespace plxdoorload {
int LoadDoorDisplay()
{
    return g_DoorDisplay ? g_DoorDisplay->LoadDoors() : -1;
}

int LoadDoorServer()
{
    if (!g_DoorTcpSvrConOpt)
        return -1;
    // Both, also when the first fails: an unreadable door table empties both.
    const int bufs = g_DoorTcpSvrConOpt->LoadDoors();
    const int rings = g_DoorTcpSvrConOpt->LoadDoorRings();
    // Zero counts as failure here too: bufs 4 with rings 0 gives -1, and the online flags are not
    // queued.
    if (bufs <= 0 || rings <= 0)
        return -1;
    if (g_MsgCon)
        g_MsgCon->PutMsg(plxdoorsvr::kConnection);   // the new display's lamps show who is connected
    return 1;
}
}
