#pragma once
// A listening TCP server on the UI thread (QTcpServer / QTcpSocket), on
// IPv4, so a peer's address compares as text in dotted-decimal form
// ("127.0.0.1").
//
// Every new connection is first put to the Accept test with its peer's
// address: a refused connection is aborted at once, before any byte of it is
// read, and Refused is told. An accepted one reports its bytes (read in
// pieces of at most 1,024), its end and its errors through the events, on
// the UI thread. A peer holds one connection: its newest replaces the older
// ones, which are closed (and reported as ended).
//
// Send and IsConnected may be called from any thread: the list of open
// connections is kept under a mutex, and a send is handed to the UI thread
// (never blocking the caller) in the order the calls took the mutex, so the
// bytes of one caller reach the peer in the order it sent them.
#include <QObject>

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class QTcpServer;
class QTcpSocket;

class TTcpServer : public QObject {
    Q_OBJECT
public:
    struct TEvents {
        std::function<bool(const std::string& address)> Accept;   // unset: every peer
        std::function<void(const std::string& address)> Refused;
        std::function<void(const std::string& address)> Connected;
        std::function<void(const std::string& address)> Disconnected;
        std::function<void(const std::string& address)> Failed;
        std::function<void(const std::string& address, const unsigned char* bytes, int count)> Received;
    };
    static constexpr int kReadPiece = 1024;

    explicit TTcpServer(QObject* parent = nullptr);
    ~TTcpServer() override;

    void SetEvents(TEvents events) { m_Events = std::move(events); }

    // UI thread. Listens on every IPv4 address at the port (0: a free one);
    // false with the reason when it cannot.
    bool Listen(int port, std::string* error = nullptr);
    // UI thread. Stops listening and closes every connection.
    void Close();
    bool IsListening() const;
    int Port() const;

    // Any thread. Writes the bytes to the open connection whose peer has the
    // address: its index in the list of connections, or -1 when none has it.
    int Send(const std::string& address, const unsigned char* bytes, int count);
    // Any thread.
    bool IsConnected(const std::string& address) const;
    int ConnectionCount() const;

private:
    void OnNewConnection();
    void OnReadyRead(QTcpSocket* s);
    // The address of an open connection's socket (taken off the list when
    // remove); false when the socket is not on it.
    bool Find(QTcpSocket* s, std::string& address, bool remove);
    void Drop(QTcpSocket* s, bool failed);
    static std::string AddressOf(const QTcpSocket* s);

    QTcpServer* m_Server;
    TEvents m_Events;
    mutable std::mutex m_Mutex;
    struct TConn {
        std::string Address;
        QTcpSocket* Socket;
    };
    std::vector<TConn> m_Conns;
};
