/*
 * Plays the terminal's end of a door server's byte protocol over one TCP socket. Arriving bytes
 * collect in m_Buffer; Parse cuts tokens from its front by a table of layouts, records each, lets
 * Handle update the download state and send the reply, and then calls OnToken. A file arrives as
 * an announcement, numbered packets and a finish, and a mismatch is noted in m_Problems while the
 * transfer goes on. Socket signals drive it all, so an event loop must run; Connect turns one
 * itself while it waits.
 */
#include "TDoorSimU.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QTcpSocket>

#include <cstring>

namespace {
// The tokens a server sends: name and whole length in bytes.
struct TLayout {
    const char* Name;
    int Length;
};
// No name is the beginning of another, so the order of the entries does not matter. A length
// covers name and payload: ACK_PACK_DB has 11 name bytes, 2 of packet number, 4 of piece length
// and 1024 of data, 1041 in all.
const TLayout kLayouts[] = {
    {"ACK_STARTSIGN", 43},      {"ACK_CONTISIGN", 43},       {"ACK_ENDSIGN", 41},     {"ACK_ONLINE", 10},
    {"ACK_REFLASH_NUM", 21},    {"FIN_DOWNLOAD_DB", 49},     {"ACK_PACK_DB", 1041},   {"ACK_DOWNLOADFIN_DB", 52},
    {"ACK_PHOTO_NUM", 15},      {"FIN_DOWNLOAD_PIC", 50},    {"ACK_PACK_PIC", 1042},  {"ACK_DOWNLOADFIN_PIC", 19},
    {"ACK_ALLPHOTO_FIN", 16},
};

// Reads big-endian: the bytes 01 02 give 258. The cast keeps a byte of 0x80 or more from being
// sign-extended over the higher bits. The caller must make sure that at + bytes lies within b.
std::uint32_t Be(const QByteArray& b, int at, int bytes)
{
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

std::string Text30(const QByteArray& b, int at)
{
    std::string s(b.constData() + at, 30);
    const size_t zero = s.find('\0');
    return zero == std::string::npos ? s : s.substr(0, zero);
}
}

TDoorSim::TDoorSim(QObject* parent) : QObject(parent), m_Socket(new QTcpSocket(this))
{
    connect(m_Socket, &QTcpSocket::readyRead, this, [this] { OnReadyRead(); });
    connect(m_Socket, &QTcpSocket::disconnected, this, [this] { m_Closed = true; });
}

TDoorSim::~TDoorSim() = default;

bool TDoorSim::Connect(const QString& host, int port, const QString& localAddress, int timeoutMs)
{
    m_Closed = false;
    // A terminal talks to the door server directly, never through a proxy
    // of the system's settings.
    m_Socket->setProxy(QNetworkProxy::NoProxy);
    // The local address has to be bound before connecting; port 0 lets the system pick a free one.
    if (!localAddress.isEmpty() && !m_Socket->bind(QHostAddress(localAddress), 0))
        return false;
    m_Socket->connectToHost(host, quint16(port));
    QElapsedTimer t;
    t.start();
    while (m_Socket->state() != QAbstractSocket::ConnectedState && t.elapsed() < timeoutMs) {
        // connectToHost has left this state, so being back in it means the attempt failed, and
        // waiting for the timeout is pointless.
        if (m_Socket->state() == QAbstractSocket::UnconnectedState)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return m_Socket->state() == QAbstractSocket::ConnectedState;
}

void TDoorSim::Disconnect()
{
    // abort() drops the connection at once and discards output not yet written.
    m_Socket->abort();
}

bool TDoorSim::IsConnected() const
{
    return m_Socket->state() == QAbstractSocket::ConnectedState;
}

void TDoorSim::SendRaw(const QByteArray& bytes)
{
    if (IsConnected())
        m_Socket->write(bytes);
}

void TDoorSim::Sign(const std::string& delegateId)
{
    // The message is always 40 bytes: 10 of name and 30 of id. A shorter id is padded with zeros,
    // a longer one is cut.
    QByteArray t("DB_NEWSIGN");
    QByteArray id(30, '\0');
    std::memcpy(id.data(), delegateId.data(), std::min<size_t>(30, delegateId.size()));
    SendRaw(t + id);
}

void TDoorSim::RequestDownload()
{
    // Clears what the previous download left, so that the new one is not judged by it. The token
    // list and the skipped byte count run on.
    m_Db.clear();
    m_DbName.clear();
    m_DbSize = 0;
    m_DbPackets = 0;
    m_NextDbPacket = 0;
    m_Photos.clear();
    m_AllPhotosDone = false;
    m_Problems.clear();
    SendRaw("ACK_DOWNLOAD_DB");
}

int TDoorSim::CountOf(const std::string& name) const
{
    int n = 0;
    for (const TToken& t : m_Tokens)
        n += t.Name == name;
    return n;
}

std::vector<int> TDoorSim::LastCounts() const
{
    for (auto it = m_Tokens.rbegin(); it != m_Tokens.rend(); ++it)
        if (it->Name == "ACK_REFLASH_NUM")
            return it->Counts;
    return {};
}

void TDoorSim::OnReadyRead()
{
    // TCP keeps no message borders: one read may bring half a token or several, so the bytes are
    // appended to what is still waiting.
    m_Buffer += m_Socket->readAll();
    Parse();
}

void TDoorSim::Parse()
{
    for (;;) {
        if (m_Buffer.isEmpty())
            return;
        const TLayout* found = nullptr;
        bool partial = false;
        for (const TLayout& l : kLayouts) {
            const int n = int(std::strlen(l.Name));
            // Compares only as much of the name as has arrived. With "ACK_P" in the buffer, both
            // packet tokens and ACK_PHOTO_NUM are still possible, so Parse waits.
            const int have = std::min<int>(n, int(m_Buffer.size()));
            if (std::memcmp(m_Buffer.constData(), l.Name, size_t(have)) != 0)
                continue;
            if (have < n || int(m_Buffer.size()) < l.Length) {
                partial = true;   // the beginning of this token: wait for the rest
                continue;
            }
            found = &l;
            break;
        }
        if (!found) {
            if (partial)
                return;
            // No token can begin here, so one byte is dropped and the search starts again at the
            // next; "xACK_ONLINE" costs one skipped byte.
            m_Buffer.remove(0, 1);
            ++m_Skipped;
            continue;
        }
        const QByteArray raw = m_Buffer.left(found->Length);
        // The token leaves the buffer before it is handled, so a callback that runs events and
        // re-enters Parse cannot meet it twice.
        m_Buffer.remove(0, found->Length);
        TToken t;
        t.Name = found->Name;
        const int n = int(std::strlen(found->Name));
        if (t.Name == "ACK_STARTSIGN" || t.Name == "ACK_CONTISIGN" || t.Name == "ACK_ENDSIGN")
            t.Text = Text30(raw, n);
        else if (t.Name == "ACK_REFLASH_NUM")
            t.Counts = {int(Be(raw, 15, 2)), int(Be(raw, 17, 2)), int(Be(raw, 19, 2))};
        else if (t.Name == "FIN_DOWNLOAD_DB" || t.Name == "ACK_DOWNLOADFIN_DB" || t.Name == "FIN_DOWNLOAD_PIC") {
            t.Text = Text30(raw, n);
            t.Number = Be(raw, n + 30, 4);
        } else if (t.Name == "ACK_PACK_DB" || t.Name == "ACK_PACK_PIC")
            t.Number = Be(raw, n, 2);
        else if (t.Name == "ACK_PHOTO_NUM")
            t.Number = Be(raw, 13, 2);
        m_Tokens.push_back(t);
        Handle(t, raw);
        if (OnToken)
            OnToken(t);
        if (!IsConnected())
            return;
    }
}

void TDoorSim::Answer(const char* name, int number)
{
    QByteArray out(name);
    // The number goes out as 16 bits, high byte first; the default of -1 sends the name alone.
    if (number >= 0) {
        out.append(char((number >> 8) & 0xFF));
        out.append(char(number & 0xFF));
    }
    if (!GarbageBetween.isEmpty())
        SendRaw(GarbageBetween);
    SendRaw(out);
}

void TDoorSim::Handle(const TToken& t, const QByteArray& raw)
{
    auto problem = [this](const std::string& p) { m_Problems.push_back(p); };
    const std::string& n = t.Name;
    if (n == "ACK_STARTSIGN" || n == "ACK_CONTISIGN" || n == "ACK_ENDSIGN" || n == "ACK_ONLINE") {
        if (AnswerSignTokens)
            Answer(n == "ACK_STARTSIGN"   ? "FIN_STARTSIGN"
                   : n == "ACK_CONTISIGN" ? "FIN_CONTISIGN"
                   : n == "ACK_ENDSIGN"   ? "FIN_ENDSIGN"
                                          : "FIN_ONLINE");
    } else if (n == "FIN_DOWNLOAD_DB") {
        m_DbName = t.Text;
        m_DbSize = t.Number;
        m_Db.clear();
        m_NextDbPacket = 0;
        Answer("FIN_CREATEDB");
    } else if (n == "ACK_PACK_DB" || n == "ACK_PACK_PIC") {
        const bool db = n == "ACK_PACK_DB";
        const int header = db ? 11 : 12;
        const std::uint32_t len = Be(raw, header + 2, 4);
        int& next = db ? m_NextDbPacket : m_NextPicPacket;
        // The counter runs on while the wire number has 16 bits, so packet 65536 is due as 0.
        if (int(t.Number) != (next & 0xFFFF))
            problem(n + ": packet " + std::to_string(t.Number) + " where " + std::to_string(next) + " was due");
        // Counts packets received, not their numbers: if 2 follows 0, it is reported, and so is
        // the 3 after it, since 2 is then due.
        ++next;
        if (len < 1 || len > 1024) {
            problem(n + ": piece length " + std::to_string(len));
        } else {
            const QByteArray piece = raw.mid(header + 6, int(len));
            if (db)
                m_Db += piece;
            else
                m_Photos[m_PhotoName] += piece;
            // The rest of the data area is zero.
            for (int i = header + 6 + int(len); i < raw.size(); ++i)
                if (raw[i] != '\0') {
                    problem(n + ": bytes after the piece are not zero");
                    break;
                }
        }
        // With a limit of 3 the third packet is stored but not answered. The count restarts at
        // zero, so a later connection gets three packets again.
        if (db && DropAfterDbPackets > 0 && ++m_DbPackets >= DropAfterDbPackets) {
            m_DbPackets = 0;
            Disconnect();
            return;
        }
        Answer(db ? "FIN_PACK_DB" : "FIN_PACK_PIC", int(t.Number));
    } else if (n == "ACK_DOWNLOADFIN_DB") {
        if (t.Number != m_DbSize || std::uint32_t(m_Db.size()) != m_DbSize)
            problem("database: " + std::to_string(m_Db.size()) + " bytes received, " + std::to_string(m_DbSize) +
                    " announced, " + std::to_string(t.Number) + " at the finish");
        Answer("FIN_DOWNLOADFIN_DB");
    } else if (n == "ACK_PHOTO_NUM") {
        m_PhotoCount = t.Number;
        Answer("FIN_PHOTO_NUM");
    } else if (n == "FIN_DOWNLOAD_PIC") {
        m_PhotoName = t.Text;
        m_PhotoSize = t.Number;
        // A photo announced a second time starts empty instead of growing onto its first copy.
        m_Photos[m_PhotoName].clear();
        m_NextPicPacket = 0;
        Answer("FIN_CREATEPIC");
    } else if (n == "ACK_DOWNLOADFIN_PIC") {
        // This finish token carries no size, so only the announced one can be compared.
        if (std::uint32_t(m_Photos[m_PhotoName].size()) != m_PhotoSize)
            problem("photo " + m_PhotoName + ": " + std::to_string(m_Photos[m_PhotoName].size()) +
                    " bytes received, " + std::to_string(m_PhotoSize) + " announced");
        Answer("FIN_DOWNLOADFIN_PIC");
    } else if (n == "ACK_ALLPHOTO_FIN") {
        m_AllPhotosDone = true;
        Answer("FIN_ALLPHOTO_FIN");
    }
}
