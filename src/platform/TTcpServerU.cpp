/*
 * Accepts TCP peers through Qt's signals and keeps the open ones in m_Conns as pairs of address
 * text and socket. A new socket passes the Accept test, pushes out the older sockets of its
 * address, goes on the list and only then gets its signal handlers. Being on the list is what
 * makes a socket live: OnReadyRead and Drop begin with Find and do nothing for a socket that is
 * off it. The events are called with m_Mutex released, so a handler may itself call Send or
 * IsConnected.
 */
#include "TTcpServerU.h"

#include <QHostAddress>
#include <QNetworkProxy>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>

TTcpServer::TTcpServer(QObject* parent) : QObject(parent), m_Server(new QTcpServer(this))
{
    // The terminals reach the server directly on the local network: no
    // proxy of the system's settings stands between them (nor is one asked
    // for each time the server starts listening).
    m_Server->setProxy(QNetworkProxy::NoProxy);
    connect(m_Server, &QTcpServer::newConnection, this, [this] { OnNewConnection(); });
}

TTcpServer::~TTcpServer()
{
    // Detaches the sockets while the members their handlers use still exist; m_Server, a child
    // object, is deleted later by the QObject base.
    Close();
}

std::string TTcpServer::AddressOf(const QTcpSocket* s)
{
    const QHostAddress a = s->peerAddress();
    bool isV4 = false;
    const quint32 v4 = a.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString().toStdString() : a.toString().toStdString();
}

bool TTcpServer::Listen(int port, std::string* error)
{
    // A server that already listens keeps its port: the port passed in is not compared with it.
    if (m_Server->isListening())
        return true;
    if (m_Server->listen(QHostAddress::AnyIPv4, quint16(port)))
        return true;
    if (error)
        *error = m_Server->errorString().toStdString();
    return false;
}

void TTcpServer::Close()
{
    m_Server->close();
    std::vector<TConn> conns;
    {
        std::lock_guard<std::mutex> g(m_Mutex);
        // The swap keeps the lock short, and from here Find no longer knows these sockets.
        conns.swap(m_Conns);
    }
    for (TConn& c : conns) {
        // abort emits disconnected; with the handlers cut first, Close ends the connections
        // without a Disconnected event.
        c.Socket->disconnect(this);
        c.Socket->abort();
        // Deleted later because Close may run inside one of this socket's own signals, for example
        // from a Received handler.
        c.Socket->deleteLater();
    }
}

bool TTcpServer::IsListening() const
{
    return m_Server->isListening();
}

int TTcpServer::Port() const
{
    return m_Server->serverPort();
}

void TTcpServer::OnNewConnection()
{
    // One newConnection signal can stand for several waiting peers, so the queue is emptied.
    while (QTcpSocket* s = m_Server->nextPendingConnection()) {
        const std::string address = AddressOf(s);
        if (m_Events.Accept && !m_Events.Accept(address)) {
            s->abort();   // nothing it sent is read
            s->deleteLater();
            if (m_Events.Refused)
                m_Events.Refused(address);
            continue;
        }
        // A peer's newest connection replaces its older ones (a terminal that
        // restarted leaves a half-open one behind): they are closed first.
        std::vector<QTcpSocket*> older;
        {
            std::lock_guard<std::mutex> g(m_Mutex);
            for (const TConn& c : m_Conns)
                if (c.Address == address)
                    older.push_back(c.Socket);
        }
        // Drop locks the mutex again through Find, and std::mutex is not recursive, so the sockets
        // are collected first and dropped after the lock is released.
        for (QTcpSocket* o : older)
            Drop(o, false);
        {
            // Listed before Connected is told, so that a Send from that handler finds the socket.
            std::lock_guard<std::mutex> g(m_Mutex);
            m_Conns.push_back({address, s});
        }
        connect(s, &QTcpSocket::readyRead, this, [this, s] { OnReadyRead(s); });
        connect(s, &QTcpSocket::disconnected, this, [this, s] { Drop(s, false); });
        connect(s, &QTcpSocket::errorOccurred, this, [this, s](QAbstractSocket::SocketError e) {
            if (e == QAbstractSocket::RemoteHostClosedError)
                return;   // the disconnect follows
            Drop(s, true);
        });
        if (m_Events.Connected)
            m_Events.Connected(address);
        // Bytes that came before readyRead was connected have already had their signal, so they
        // are fetched here.
        if (s->bytesAvailable() > 0)
            OnReadyRead(s);
    }
}

bool TTcpServer::Find(QTcpSocket* s, std::string& address, bool remove)
{
    std::lock_guard<std::mutex> g(m_Mutex);
    auto it = std::find_if(m_Conns.begin(), m_Conns.end(), [s](const TConn& c) { return c.Socket == s; });
    if (it == m_Conns.end())
        return false;
    // Copied before the erase, so that Drop can still name the peer.
    address = it->Address;
    if (remove)
        m_Conns.erase(it);
    return true;
}

void TTcpServer::OnReadyRead(QTcpSocket* s)
{
    std::string address;
    if (!Find(s, address, false))
        return;
    unsigned char buf[kReadPiece];
    // 2,500 waiting bytes arrive as pieces of 1,024, 1,024 and 452; a piece says nothing about
    // where a message ends.
    for (;;) {
        const qint64 n = s->read(reinterpret_cast<char*>(buf), kReadPiece);
        if (n <= 0)
            break;
        if (m_Events.Received)
            m_Events.Received(address, buf, int(n));
    }
}

void TTcpServer::Drop(QTcpSocket* s, bool failed)
{
    std::string address;
    // The first call takes the socket off the list, so a connection's end is reported once.
    if (!Find(s, address, true))
        return;
    s->disconnect(this);
    s->abort();
    s->deleteLater();
    if (failed && m_Events.Failed)
        m_Events.Failed(address);
    else if (!failed && m_Events.Disconnected)
        m_Events.Disconnected(address);
}

int TTcpServer::Send(const std::string& address, const unsigned char* bytes, int count)
{
    if (!bytes || count <= 0)
        return -1;
    std::lock_guard<std::mutex> g(m_Mutex);
    for (size_t i = 0; i < m_Conns.size(); ++i) {
        if (m_Conns[i].Address != address)
            continue;
        // Turns null when the socket is deleted, so a write still queued then does nothing.
        QPointer<QTcpSocket> s = m_Conns[i].Socket;
        // A copy of the bytes: the caller may reuse its buffer once Send returns.
        QByteArray data(reinterpret_cast<const char*>(bytes), count);
        // Posted while the mutex is held: the writes keep the order of the calls.
        QMetaObject::invokeMethod(
            s.data(), [s, data] {
                if (s && s->state() == QAbstractSocket::ConnectedState)
                    s->write(data);
            },
            Qt::QueuedConnection);
        // Says that the write was queued, not that the bytes have left; the index shifts when an
        // earlier connection is dropped.
        return int(i);
    }
    return -1;
}

bool TTcpServer::IsConnected(const std::string& address) const
{
    std::lock_guard<std::mutex> g(m_Mutex);
    return std::any_of(m_Conns.begin(), m_Conns.end(), [&](const TConn& c) { return c.Address == address; });
}

int TTcpServer::ConnectionCount() const
{
    std::lock_guard<std::mutex> g(m_Mutex);
    return int(m_Conns.size());
}
