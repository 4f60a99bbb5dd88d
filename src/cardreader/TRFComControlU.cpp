/*
 * Applies the serial settings to the device, opens and closes it under m_PortMutex, and passes
 * received bytes on to the link. The receive callback reads no more than the link's ring has room
 * for, pushes the bytes and queues kBytesReceived so that a scan runs. When the ring is full the
 * device is paused, and ResumeReading lets it go on after a scan. Opening, closing and losing the
 * port record the outcome in m_State, which can be read without the mutex.
 */
#include "TRFComControlU.h"

#include "CardReaderTextsU.h"
#include "CardReaderTypesU.h"
#include "TComControlU.h"
#include "TConfigU.h"
#include "TMsgBoxU.h"
#include "TMsgConU.h"
#include "TRFComConOptU.h"
#include "TSerialPortU.h"
#include "VaruU.h"

#include <QMetaObject>
#include <QObject>

#include <algorithm>
#include <cstdio>

namespace {
bool Blank(const std::string& s)
{
    return s.find_first_not_of(" \t\r\n") == std::string::npos;
}
}

TRFComControl::TRFComControl() : TRFComControl(g_Config, nullptr, nullptr)
{
}

TRFComControl::TRFComControl(TConfig* config, TRFComConOpt* link, TMsgCon* queue)
    : m_Config(config), m_Link(link), m_Queue(queue), m_Device(std::make_unique<TSerialPort>()),
      m_Context(std::make_unique<QObject>())
{
    m_Device->OnReceive = [this] { OnCommNotify(); };
    m_Device->OnLost = [this](const std::string& reason) {
        // The link's watchdog opens the port again; the window's status line
        // says so meanwhile.
        std::fprintf(stderr, "card reader: port lost: %s\n", reason.c_str());
        m_State = psLost;
        if (OnStateChanged)
            OnStateChanged();
    };
    if (m_Config)
        SetComParam(m_Config->RFComPortNo, m_Config->RFBaud, m_Config->RFByteSize, m_Config->RFParity,
                    m_Config->RFStopBits);
}

TRFComControl::~TRFComControl()
{
    // m_Context is declared after m_Device and so destroyed before it, which drops a queued resume
    // call while the device it would touch still exists.
    m_Device->Close();
}

void TRFComControl::SetLink(TRFComConOpt* link, TMsgCon* queue)
{
    m_Link = link;
    m_Queue = queue;
}

TRFComConOpt* TRFComControl::Link() const
{
    return m_Link ? m_Link : g_RFComConOpt;
}

TMsgCon* TRFComControl::Queue() const
{
    return m_Queue ? m_Queue : g_MsgCon;
}

void TRFComControl::Refuse(const std::string& text)
{
    std::fprintf(stderr, "card reader: %s\n", text.c_str());
    {
        // The lock ends before the box is shown, so SettingsProblem() need not wait for it; a
        // second refusal is appended after a space.
        std::lock_guard<std::mutex> g(m_ProblemMutex);
        m_SettingsProblem += (m_SettingsProblem.empty() ? "" : " ") + text;
    }
    plxmsg::Show(plxmsg::TKind::Warning, rftext::Caption(), text, plxmsg::mbOK);
}

int TRFComControl::SetComParam(int port, int baud, int byteSize, const std::string& parity, float stopBits)
{
    try {
        {
            // The block releases m_ProblemMutex before the setters run: Refuse locks it again, and
            // one thread must not lock a std::mutex twice.
            std::lock_guard<std::mutex> g(m_ProblemMutex);
            m_SettingsProblem.clear();
        }
        m_Device->SetPort(port);
        int all = SetByteSize(byteSize) > 0;
        // Using &= rather than && makes the remaining setters run after a refusal: with 4 data
        // bits and 2 stop bits the result is 0, yet the stop bits are set.
        all &= SetBaud(baud) > 0;
        all &= SetParity(parity) > 0;
        all &= SetStopBits(stopBits) > 0;
        return all ? 1 : 0;
    } catch (...) {
        return -1;
    }
}

int TRFComControl::SetByteSize(int byteSize)
{
    if (byteSize == 4) {
        Refuse(rftext::NoFourDataBits());
        return 0;
    }
    if (byteSize < 5 || byteSize > 8)
        return 0;
    m_Device->SetByteSize(byteSize);
    return 1;
}

int TRFComControl::SetBaud(int rate)
{
    if (rate == 0)
        return 0;
    // A rate missing from the table still gives 1, so SetComParam does not count it as refused.
    auto it = std::find(kBaudTable.begin(), kBaudTable.end(), rate);
    if (it != kBaudTable.end())
        m_Device->SetBaudIndex(int(it - kBaudTable.begin()));
    return 1;
}

int TRFComControl::SetParity(const std::string& parity)
{
    if (Blank(parity))
        return 0;
    for (size_t i = 0; i < kParityTable.size(); ++i)
        if (parity == kParityTable[i])
            m_Device->SetParityIndex(int(i));
    return 1;
}

int TRFComControl::SetStopBits(float stopBits)
{
    if (stopBits < 1.0f || stopBits > 2.0f)
        return 0;
    if (stopBits == 1.5f) {
        Refuse(rftext::NoOneAndHalfStopBits());
        return 0;
    }
    if (stopBits == 1.0f)
        m_Device->SetStopBitsIndex(TSerialPort::StopOne);
    else if (stopBits == 2.0f)
        m_Device->SetStopBitsIndex(TSerialPort::StopTwo);
    return 1;
}

int TRFComControl::PortNo() const
{
    return m_Device->Port();
}

std::string TRFComControl::SettingsProblem() const
{
    std::lock_guard<std::mutex> g(m_ProblemMutex);
    return m_SettingsProblem;
}

// Common path of OpenCom, OpenForReader and Reopen. The device is tried under the mutex, but the
// message comes after its release, so a box on screen does not keep CloseCom waiting.
int TRFComControl::Open(bool reportAlways)
{
    std::string error;
    bool inUse = false;
    {
        TOSMutexLock lock(m_PortMutex);
        if (!lock.Held())
            return -1;
        if (m_Device->IsOpen())
            return 1;
        // Both links on one line would take each other's bytes: the
        // central unit's port is not even tried.
        if (g_ComControl && g_ComControl->Device().Port() == m_Device->Port()) {
            m_State = psCentralUnit;
            return -1;
        }
        if (m_Device->Open(&error)) {
            m_State = psOpen;
            m_Paused = false;
            return 1;
        }
        const TSerialPort::TOpenFault why = m_Device->LastOpenFault();
        inUse = why == TSerialPort::TOpenFault::InUse;
        m_State = inUse ? psInUse : why == TSerialPort::TOpenFault::Missing ? psMissing : psFailed;
    }
    std::fprintf(stderr, "card reader: %s\n", error.c_str());
    if (reportAlways || !m_FailureShown) {
        // OpenCom sets the flag as well, so after its box the watchdog's failed attempts show none
        // until BeginShowing clears it.
        m_FailureShown = true;
        const int port = m_Device->Port();
        plxmsg::Show(plxmsg::TKind::Warning, rftext::Caption(),
                     inUse ? rftext::PortInUse(port) : rftext::OpenFailed(port), plxmsg::mbOK);
    }
    return -1;
}

int TRFComControl::OpenCom()
{
    return Open(true);
}

int TRFComControl::OpenForReader()
{
    return Open(false);
}

int TRFComControl::CloseCom()
{
    try {
        TOSMutexLock lock(m_PortMutex);
        if (!lock.Held())
            return -1;
        m_Device->Close();
        m_State = psClosed;
        return 1;
    } catch (...) {
        return -1;
    }
}

int TRFComControl::Reopen()
{
    // Open answers 1 at once for a port that is still open, so without this close the port of a
    // silent reader would not be reset.
    CloseCom();
    ++m_Reopens;
    return Open(false);
}

bool TRFComControl::IsOpen() const
{
    return m_Device->IsOpen();
}

int TRFComControl::Write(const unsigned char* bytes, int count)
{
    ++m_Writes;
    return m_Device->Write(bytes, count) == count ? 1 : -1;
}

void TRFComControl::OnCommNotify()
{
    TRFComConOpt* link = Link();
    TMsgCon* queue = Queue();
    unsigned char buf[kReadChunk] = {};
    if (!link || !queue) {
        m_Device->Read(buf, kReadChunk);   // nobody to take them
        return;
    }
    const int room = link->RevRoom();
    if (room <= 0) {
        // The bytes wait in the device until a scan has made room.
        m_Device->SetReadPaused(true);
        // Set before the message is queued: a worker may scan at once, and its ResumeReading must
        // find the flag or the port would stay paused.
        m_Paused = true;
        queue->PutMsg(plxrf::kBytesReceived, 0);
        return;
    }
    // With room for 100 bytes at most 100 are read; the rest waits in the device instead of
    // failing to fit in PushRevData.
    const int n = m_Device->Read(buf, std::min(kReadChunk, room));
    if (n <= 0)
        return;
    link->PushRevData(buf, n);
    queue->PutMsg(plxrf::kBytesReceived, 0);
}

// The exchange tests and clears the flag in one step, so when several threads call at once a
// single one queues the resume call.
void TRFComControl::ResumeReading()
{
    // Only a port that stopped reading is told: a scan after every reply
    // puts nothing on the UI thread.
    if (!m_Paused.exchange(false))
        return;
    // The notifier belongs to the UI thread: the port is told there (and
    // not at all once this object is gone).
    QObject* context = m_Context.get();
    QMetaObject::invokeMethod(
        context,
        [this] {
            if (m_Device->ReadPaused())
                m_Device->SetReadPaused(false);   // the notification comes again if bytes wait
        },
        Qt::QueuedConnection);
}
