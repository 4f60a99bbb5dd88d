#pragma once
// A door terminal as the program sees it over TCP: it connects (from a
// chosen local address, so that several terminals on one machine have
// addresses of their own in 127.0.0.0/8), reads the server's tokens in
// sequence and answers them as a terminal does, signs delegates in with
// DB_NEWSIGN, and downloads the database and the photos, assembling the
// files from the packets and checking their sizes.
//
// Written from the protocol's byte layouts alone. Runs on the thread of its
// event loop (the tests' UI thread).
#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QTcpSocket;

class TDoorSim : public QObject {
    Q_OBJECT
public:
    // One token the server sent, as read.
    struct TToken {
        std::string Name;
        std::string Text;            // the 30-byte text field (task id, file name), up to its first zero
        std::uint32_t Number = 0;    // packet number, file size, photo count
        std::vector<int> Counts;     // ACK_REFLASH_NUM
    };

    explicit TDoorSim(QObject* parent = nullptr);
    ~TDoorSim() override;

    // Connects to host:port from localAddress (empty: any). Waits up to
    // timeoutMs for the connection (events run meanwhile); false when none.
    bool Connect(const QString& host, int port, const QString& localAddress = QString(), int timeoutMs = 5000);
    void Disconnect();
    bool IsConnected() const;
    // True once the server closed the connection.
    bool WasClosed() const { return m_Closed; }

    // What the terminal does.
    void Sign(const std::string& delegateId);           // DB_NEWSIGN
    void RequestDownload();                             // ACK_DOWNLOAD_DB
    void SendRaw(const QByteArray& bytes);

    // Behaviour.
    bool AnswerSignTokens = true;    // FIN_STARTSIGN / CONTISIGN / ENDSIGN / ONLINE
    // Drop the connection after this many database packets (0: never).
    int DropAfterDbPackets = 0;
    // Garbage written between each answer of the download (empty: none).
    QByteArray GarbageBetween;

    // What it saw.
    const std::vector<TToken>& Tokens() const { return m_Tokens; }
    int CountOf(const std::string& name) const;
    std::uint64_t SkippedBytes() const { return m_Skipped; }
    // The assembled database and photos (name to bytes), and whether every
    // file's bytes matched the size its header and finish announced.
    const QByteArray& Database() const { return m_Db; }
    const std::string& DatabaseName() const { return m_DbName; }
    const std::map<std::string, QByteArray>& Photos() const { return m_Photos; }
    bool DownloadFinished() const { return m_AllPhotosDone; }
    std::vector<std::string> Problems() const { return m_Problems; }
    // The last counts of ACK_REFLASH_NUM, empty before the first.
    std::vector<int> LastCounts() const;

    std::function<void(const TToken&)> OnToken;

private:
    void OnReadyRead();
    // Takes every complete token at the front of the buffer.
    void Parse();
    void Handle(const TToken& t, const QByteArray& raw);
    void Answer(const char* name, int number = -1);

    QTcpSocket* m_Socket;
    QByteArray m_Buffer;
    std::vector<TToken> m_Tokens;
    std::uint64_t m_Skipped = 0;
    bool m_Closed = false;

    QByteArray m_Db;
    std::string m_DbName;
    std::uint32_t m_DbSize = 0;
    int m_DbPackets = 0;
    int m_NextDbPacket = 0;
    std::map<std::string, QByteArray> m_Photos;
    std::string m_PhotoName;
    std::uint32_t m_PhotoSize = 0;
    int m_NextPicPacket = 0;
    std::uint32_t m_PhotoCount = 0;
    bool m_AllPhotosDone = false;
    std::vector<std::string> m_Problems;
};
