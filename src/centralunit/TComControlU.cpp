/*
 * Applies and stores the serial port's settings, opens and closes the device, and passes bytes
 * between it and the rest of the program. Incoming bytes go from the device through OnCommNotify
 * into the link's ring, followed by a BytesReceived message that asks for a scan. When the ring
 * has no room, reading is paused and a timer leads to RoomRetry, which resumes it, so the backlog
 * waits in the device meanwhile. SetComParam, OpenCom and CloseCom take the same mutex.
 */
#include "TComControlU.h"

#include "CentralUnitTextsU.h"
#include "CentralUnitTypesU.h"
#include "TComConOptU.h"
#include "TConfigU.h"
#include "TMsgBoxU.h"
#include "TMsgConU.h"
#include "TOneRevBufU.h"
#include "TSerialPortU.h"
#include "VaruU.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <cstdio>

const std::array<int, 16> TComControl::kPortTable = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
const std::array<int, 15> TComControl::kBaudTable = {100,   300,   600,   1200,  2400,   4800,   9600,  14400,
                                                     19200, 38400, 56000, 57600, 115200, 128000, 256000};
const std::array<int, 5> TComControl::kByteSizeTable = {4, 5, 6, 7, 8};
const std::array<const char*, 4> TComControl::kParityTable = {"None", "Odd", "Even", "Mark"};
const std::array<float, 3> TComControl::kStopBitTable = {1.0f, 1.5f, 2.0f};

namespace {
constexpr int kReadChunk = 1024;
// While the receive ring is full the port is not read; this often the
// reader looks again for room.
constexpr int kRoomRetryMs = 20;

std::string Trim(const std::string& s)
{
    const char* ws = " \t\r\n";
    size_t b = s.find_first_not_of(ws);
    // Blank or empty input has no first character to keep; returning here also keeps npos out of
    // the substr call below, which would throw.
    if (b == std::string::npos)
        return std::string();
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

// Stores the port settings in the settings object and config.ini.
void StoreComSetup(TConfig& cfg, int port, int baud, int byteSize, const std::string& parity, float stopBits)
{
    cfg.ComPortNo = port;
    cfg.Baud = baud;
    cfg.ByteSize = byteSize;
    cfg.Parity = parity;
    cfg.StopBits = stopBits;
    TConfig::TUpdate once(cfg);
    cfg.WriteComPortNo(port);
    cfg.WriteBaud(baud);
    cfg.WriteByteSize(byteSize);
    cfg.WriteParity(parity);
    cfg.WriteStopBits(stopBits);
}
}

TComControl::TComControl() : TComControl(g_Config, nullptr, nullptr)
{
}

TComControl::TComControl(TConfig* config, TComConOpt* link, TMsgCon* queue)
    : m_Config(config), m_Link(link), m_Queue(queue), m_Device(std::make_unique<TSerialPort>())
{
    m_Device->OnReceive = [this] { OnCommNotify(); };
    m_Device->OnLost = [this](const std::string& reason) {
        std::fprintf(stderr, "central unit: port lost: %s\n", reason.c_str());
        OnPortLost();
    };
    // A QTimer needs Qt's event loop, so without an application object m_RoomTimer stays null, and
    // code that starts it has to test for that.
    if (QCoreApplication::instance()) {
        m_RoomTimer = new QTimer();
        m_RoomTimer->setSingleShot(true);
        m_RoomTimer->setInterval(kRoomRetryMs);
        QObject::connect(m_RoomTimer, &QTimer::timeout, m_RoomTimer, [this] { RoomRetry(); });
    }
    if (m_Config)
        SetComParam(m_Config->ComPortNo, m_Config->Baud, m_Config->ByteSize, m_Config->Parity, m_Config->StopBits);
}

TComControl::~TComControl()
{
    // Close comes first, while the timer that the receive callback may start still exists.
    // Deleting the timer also drops a warning still queued by OnPortLost, because the timer is
    // that call's context object.
    m_Device->Close();
    delete m_RoomTimer;
}

void TComControl::SetLink(TComConOpt* link, TMsgCon* queue)
{
    m_Link = link;
    m_Queue = queue;
}

TComConOpt* TComControl::Link() const
{
    return m_Link ? m_Link : g_ComConOpt;
}

TMsgCon* TComControl::Queue() const
{
    return m_Queue ? m_Queue : g_MsgCon;
}

int TComControl::SetComParam(int port, int baud, int byteSize, const std::string& parity, float stopBits)
{
    try {
        {
            TOSMutexLock lock(m_PortMutex);
            if (lock.Held()) {
                m_Device->SetPort(port);
                m_Device->SetByteSize(byteSize);
                // The table position is the device index: 9600 sits at position 6, so
                // SetBaudIndex(6) is called. Zero or a rate outside the table leaves the device's
                // rate as it was.
                if (baud != 0) {
                    auto it = std::find(kBaudTable.begin(), kBaudTable.end(), baud);
                    if (it != kBaudTable.end())
                        m_Device->SetBaudIndex(int(it - kBaudTable.begin()));
                }
                if (!Trim(parity).empty()) {
                    for (size_t i = 0; i < kParityTable.size(); ++i)
                        if (parity == kParityTable[i])
                            m_Device->SetParityIndex(int(i));
                }
                // Exact comparison works because 1, 1.5 and 2 have exact float representations:
                // 1.5 selects index 1, while 1.25 passes the range test, matches nothing and
                // changes nothing.
                if (stopBits >= 1.0f && stopBits <= 2.0f) {
                    for (size_t i = 0; i < kStopBitTable.size(); ++i)
                        if (stopBits == kStopBitTable[i])
                            m_Device->SetStopBitsIndex(int(i));
                }
            }
        }
        if (m_Config)
            StoreComSetup(*m_Config, port, baud, byteSize, parity, stopBits);
        return 1;
    } catch (...) {
        return -1;
    }
}

void TComControl::ShowPortWarning()
{
    int port = m_Config ? m_Config->ComPortNo : m_Device->Port();
    const bool inUse = m_Device->LastOpenFault() == TSerialPort::TOpenFault::InUse;
    plxmsg::Show(plxmsg::TKind::Warning, cutext::Caption(), inUse ? cutext::PortInUse(port) : cutext::OpenFailed(port),
                 plxmsg::mbOK);
}

int TComControl::OpenCom(bool showFailure)
{
    std::string error;
    {
        // The inner block releases the port mutex before the warning is shown, so an open message
        // box does not hold up other users of the mutex.
        TOSMutexLock lock(m_PortMutex);
        if (!lock.Held())
            return 1;
        if (m_Device->Open(&error))
            return 1;
    }
    std::fprintf(stderr, "central unit: %s\n", error.c_str());
    if (showFailure)
        ShowPortWarning();
    return -1;
}

int TComControl::CloseCom()
{
    TOSMutexLock lock(m_PortMutex);
    if (lock.Held())
        m_Device->Close();
    return 1;
}

bool TComControl::IsOpen() const
{
    return m_Device->IsOpen();
}

int TComControl::WriteData(const unsigned char* bytes, int count)
{
    return m_Device->Write(bytes, count);
}

void TComControl::OnCommNotify()
{
    TComConOpt* link = Link();
    TMsgCon* queue = Queue();
    unsigned char buf[kReadChunk] = {};
    if (!link || !queue) {
        m_Device->Read(buf, kReadChunk);   // nobody to take them
        return;
    }
    // Asked before reading, so that no more is taken than the ring can hold: with room for 300
    // bytes at most 300 are read, and the rest stays in the device.
    int room = link->RevRoom();
    if (room <= 0) {
        // Leave the bytes in the device until a scan has made room.
        m_Device->SetReadPaused(true);
        queue->PutMsg(cucode::BytesReceived, 0);
        if (m_RoomTimer)
            m_RoomTimer->start();
        return;
    }
    int n = m_Device->Read(buf, std::min(kReadChunk, room));
    if (n <= 0)
        return;
    // The bytes must be in the ring before the message is queued, or a worker could scan too early
    // and miss them.
    link->PushRevData(buf, n);
    queue->PutMsg(cucode::BytesReceived, 0);
    // A full request queue may have dropped that scan request: ask again
    // shortly, so the bytes do not wait for the next ones to arrive.
    if (m_RoomTimer && queue->Count() >= TMsgCon::kSlots - 1 - TOneRevBuf::kQueueReserve)
        m_RoomTimer->start();
}

// If the ring is still full once reading resumes, OnCommNotify pauses it again and restarts the
// timer, so the attempt repeats every 20 ms until a scan has freed space.
void TComControl::RoomRetry()
{
    m_Device->SetReadPaused(false);   // the notification comes again if bytes wait
    if (TMsgCon* queue = Queue())
        queue->PutMsg(cucode::BytesReceived, 0);
}

void TComControl::OnPortLost()
{
    // Shown after the notification has returned, not inside it.
    if (m_RoomTimer)
        QTimer::singleShot(0, m_RoomTimer, [this] { ShowPortWarning(); });
    else
        ShowPortWarning();
}
