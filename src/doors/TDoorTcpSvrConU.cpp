/*
 * Connects the listening TCP server to the rest of the door service. The constructor hands the
 * server its handlers: the accept test and received bytes go to the control given by SetOpt, while
 * connection changes become queue messages. The remaining methods start, stop and question that
 * same server, so its state decides what they report. The port kept here counts only for the next
 * start and while nothing is listening.
 */
#include "TDoorTcpSvrConU.h"

#include "TDoorServerCodesU.h"
#include "TDoorTcpSvrConOptU.h"
#include "TLanguageU.h"
#include "TMsgBoxU.h"
#include "TMsgConU.h"
#include "TTcpServerU.h"
#include "VaruU.h"

#include <cstdio>

TDoorTcpSvrCon::TDoorTcpSvrCon(int port, TMsgCon* queue)
    : m_Server(std::make_unique<TTcpServer>()), m_Queue(queue), m_Port(port)
{
    TTcpServer::TEvents e;
    // Until SetOpt has supplied the control, every peer is refused.
    e.Accept = [this](const std::string& address) { return m_Opt && m_Opt->IsRegisteredAddress(address); };
    e.Refused = [this](const std::string& address) {
        // Every refusal is logged for the first few, then every thousandth, so
        // that a flood cannot fill the log.
        ++m_Refused;
        // Refusals 1 to 20 are written, then 1000, 2000 and so on; the printed total covers those
        // left out.
        if (m_Refused <= 20 || m_Refused % 1000 == 0)
            std::fprintf(stderr, "door server: connection from %s refused: no door has this address (%llu refused)\n",
                         address.c_str(), m_Refused);
    };
    auto changed = [this](const std::string&) {
        if (m_Queue)
            m_Queue->PutMsg(plxdoorsvr::kConnection);
    };
    e.Connected = changed;
    e.Disconnected = changed;
    e.Failed = changed;
    e.Received = [this](const std::string& address, const unsigned char* bytes, int count) {
        if (m_Opt)
            m_Opt->PushRevData(address, bytes, count);
    };
    m_Server->SetEvents(std::move(e));
}

// Defined here because the header only forward-declares TTcpServer, and unique_ptr needs the
// complete type to delete it.
TDoorTcpSvrCon::~TDoorTcpSvrCon() = default;

int TDoorTcpSvrCon::ApplyPort(int port)
{
    // Listening does not resume by itself: the caller must call StartServer for the new port to
    // take effect.
    StopServer();
    m_Port = port;
    return 1;
}

int TDoorTcpSvrCon::StartServer(bool showFailure)
{
    std::string error;
    if (m_Server->Listen(m_Port, &error))
        return 1;
    std::fprintf(stderr, "door server: cannot listen on port %d: %s\n", m_Port, error.c_str());
    if (showFailure)
        ShowStartFailure();
    return -1;
}

void TDoorTcpSvrCon::ShowStartFailure()
{
    const std::string caption = g_Language ? g_Language->Msg0 : std::string("提示");
    const std::string text = g_Language ? g_Language->Msg154 : std::string("无法启动门禁服务,请检查网络端口!");
    plxmsg::Show(plxmsg::TKind::Error, caption, text, plxmsg::mbOK);
}

int TDoorTcpSvrCon::StopServer()
{
    m_Server->Close();
    return 1;
}

bool TDoorTcpSvrCon::IsListening() const
{
    return m_Server->IsListening();
}

int TDoorTcpSvrCon::Port() const
{
    // With port 0, m_Port stays 0 and only the listening server knows the port it was given.
    return m_Server->IsListening() ? m_Server->Port() : m_Port;
}

int TDoorTcpSvrCon::SendToDoor(const std::string& address, const unsigned char* bytes, int count)
{
    try {
        return m_Server->Send(address, bytes, count);
    } catch (...) {
        return -1;
    }
}

int TDoorTcpSvrCon::IsDoorConnected(const std::string& address) const
{
    // Compare the result with 1: the -1 for a missing connection would also count as true in a
    // condition.
    return m_Server->IsConnected(address) ? 1 : -1;
}

int TDoorTcpSvrCon::ConnectionCount() const
{
    return m_Server->ConnectionCount();
}
