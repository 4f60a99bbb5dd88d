#pragma once
// The listening server the door terminals connect to, on the UI thread.
//
// A terminal is known only by its connection's peer address, compared as
// text with a door's H003. Only a peer whose address is a registered door's
// is served: any other connection is closed at once, its bytes are never
// read, and a line in the log says who tried. A door holds one connection:
// its newest replaces the older ones (a terminal that restarted leaves a
// half-open one behind), so its tokens go where it listens now.
//
// Connection events put 0x8207 (the online flags are computed afresh);
// received bytes go to the door's ring through the door server's control
// (TDoorTcpSvrConOpt::PushRevData), which queues the scan.
//
// StartServer and StopServer run on the UI thread; SendToDoor and
// IsDoorConnected from any thread (the server's own lock is taken last,
// under the callers' send-buffer or display locks).
#include <memory>
#include <string>

class TDoorTcpSvrConOpt;
class TMsgCon;
class TTcpServer;

class TDoorTcpSvrCon {
public:
    // port: the listening port (DoorTcpSvrPortNo of the settings; 0: any
    // free one). queue: where the connection events go.
    TDoorTcpSvrCon(int port, TMsgCon* queue);
    ~TDoorTcpSvrCon();
    TDoorTcpSvrCon(const TDoorTcpSvrCon&) = delete;
    TDoorTcpSvrCon& operator=(const TDoorTcpSvrCon&) = delete;

    // The control whose rings take the bytes and which says which addresses
    // are doors. Set before the server starts.
    void SetOpt(TDoorTcpSvrConOpt* opt) { m_Opt = opt; }

    // Sets the port for the next start (stops the server first). 1.
    int ApplyPort(int port);
    // Starts listening: 1 (also when already listening); -1 when the port
    // cannot be had, after the operator was told (when showFailure).
    int StartServer(bool showFailure = true);
    // The box of a server that could not start listening.
    static void ShowStartFailure();
    // Stops listening and closes every connection. 1.
    int StopServer();
    bool IsListening() const;
    // The port listened on (the free one chosen for port 0).
    int Port() const;

    // The index of the (one) connection of the address written to, or -1 when none has it.
    int SendToDoor(const std::string& address, const unsigned char* bytes, int count);
    // 1 when a connection of the address is open, else -1.
    int IsDoorConnected(const std::string& address) const;
    int ConnectionCount() const;
    // Connections refused since the start, for the log and the tests.
    unsigned long long Refused() const { return m_Refused; }

private:
    std::unique_ptr<TTcpServer> m_Server;
    TMsgCon* m_Queue;
    TDoorTcpSvrConOpt* m_Opt = nullptr;
    int m_Port;
    unsigned long long m_Refused = 0;
};
