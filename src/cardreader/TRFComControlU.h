#pragma once
// The serial port of the RF card reader: applies the settings of config.ini
// section RFCOM_Setup, opens and closes the port, writes frames for the
// link, and moves received bytes into the link's receive ring with a scan
// queued for a worker.
//
// Settings: a value the setting tables do not know leaves that setting as it
// was (an unknown parity, stop bits such as 1.25, a rate of 0 or one missing
// from the table). 4 data bits and 1.5 stop bits do not exist on this
// system's serial lines: they are refused with a message and the old setting
// stays. Rates that are not standard line speeds are set as custom speeds.
//
// The port is opened when the card-issuing window is shown and closed when
// it closes (TRFComConOpt::StartReader / StopReader). The port that the
// central unit uses is never opened: the reader's state says so instead.
// A port that cannot be opened is reported with a box once per showing of
// the window (a port another program holds is said to be in use): the
// watchdog's later attempts that fail as well are written to stderr, and the
// window's status line tells the reader's state (State()). A port that goes
// away while open is in the lost state at once (OnStateChanged tells the
// window) until the watchdog opens it again or finds it missing.
// A setting refused (4 data bits, 1.5 stop bits) is told with a box and kept
// for the window's status line (SettingsProblem()) until the next settings.
#include "TComControlU.h"
#include "TOSMutexU.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class QObject;
class TConfig;
class TMsgCon;
class TRFComConOpt;
class TSerialPort;

class TRFComControl {
public:
    // The setting tables the settings window offers: the same five lists as
    // the central unit's port (position i of the rate, parity and stop-bit
    // tables is the device's index i).
    static constexpr const auto& kPortTable = TComControl::kPortTable;
    static constexpr const auto& kBaudTable = TComControl::kBaudTable;
    static constexpr const auto& kByteSizeTable = TComControl::kByteSizeTable;
    static constexpr const auto& kParityTable = TComControl::kParityTable;
    static constexpr const auto& kStopBitTable = TComControl::kStopBitTable;
    static constexpr int kBufferSize = 10240;
    static constexpr int kReadChunk = 1024;

    // The program's instance: settings from g_Config, bytes to g_RFComConOpt
    // and g_MsgCon (looked up when bytes arrive).
    TRFComControl();
    // An instance on the given settings (null: nothing applied), link and
    // request queue (null: the globals).
    explicit TRFComControl(TConfig* config, TRFComConOpt* link = nullptr, TMsgCon* queue = nullptr);
    ~TRFComControl();
    TRFComControl(const TRFComControl&) = delete;
    TRFComControl& operator=(const TRFComControl&) = delete;

    void SetLink(TRFComConOpt* link, TMsgCon* queue);

    // Port, byte size, rate, parity and stop bits in this order; stores
    // nothing. 1 when every value was taken, 0 when one of them was left as
    // it was (see the setters), -1 on a failure.
    int SetComParam(int port, int baud, int byteSize, const std::string& parity, float stopBits);
    // 1 set (or a rate the table does not know: unchanged); 0 for a rate of 0.
    int SetBaud(int rate);
    // 1 set (or a text that is none of the four names: unchanged); 0 for a blank text.
    int SetParity(const std::string& parity);
    // 1 set (or a value between 1 and 2 the table does not know: unchanged);
    // 0 below 1, above 2, or 1.5 (refused with a message).
    int SetStopBits(float stopBits);
    // 1 set; 0 for 4 (refused with a message) or a size outside 4..8.
    int SetByteSize(int byteSize);

    // Opens the port; 1, or -1 after reporting that it cannot be opened
    // (the central unit's port: not tried, no box).
    int OpenCom();
    // The window's show: the next failure to open is reported with a box
    // again (once in this showing).
    void BeginShowing() { m_FailureShown = false; }
    // Opens the port for the window (a box only at the first failure of the
    // showing). 1, or -1.
    int OpenForReader();

    // What the port is doing, for the window's status line.
    enum TPortState { psClosed, psOpen, psMissing, psInUse, psCentralUnit, psFailed, psLost };
    TPortState State() const { return m_State.load(); }
    int PortNo() const;
    // The texts of the settings refused by the last SetComParam ("" none).
    std::string SettingsProblem() const;
    int CloseCom();
    // CloseCom, then OpenCom (the watchdog of the link). 1 opened, -1 not.
    int Reopen();
    bool IsOpen() const;
    // Hands the bytes to the port in one piece; 1, or -1.
    int Write(const unsigned char* bytes, int count);
    // The port's receive notification (UI thread).
    void OnCommNotify();
    // Lets the port read again after the ring had no room (any thread).
    void ResumeReading();

    // Raised on the UI thread when the open port went away (its state is
    // psLost by then).
    std::function<void()> OnStateChanged;

    TSerialPort& Device() { return *m_Device; }
    // How often the port was opened again by Reopen, and how many frames
    // were handed to it (diagnostics, tests).
    int Reopens() const { return m_Reopens.load(); }
    int Writes() const { return m_Writes.load(); }

private:
    TRFComConOpt* Link() const;
    TMsgCon* Queue() const;
    int Open(bool reportAlways);
    void Refuse(const std::string& text);

    TConfig* m_Config;
    TRFComConOpt* m_Link;
    TMsgCon* m_Queue;
    std::unique_ptr<TSerialPort> m_Device;
    std::unique_ptr<QObject> m_Context;   // on the UI thread: target of queued calls
    TOSMutex m_PortMutex;
    std::atomic<bool> m_FailureShown{false};
    std::atomic<int> m_Reopens{0};
    std::atomic<int> m_Writes{0};
    std::atomic<TPortState> m_State{psClosed};
    std::atomic<bool> m_Paused{false};   // the port stopped reading for want of room
    mutable std::mutex m_ProblemMutex;
    std::string m_SettingsProblem;
};
