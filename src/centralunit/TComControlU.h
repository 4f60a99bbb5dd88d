#pragma once
// The serial port on which the central unit hangs: applies the settings of
// config.ini section COM_Setup, opens and closes the port, writes frames for
// the command queue, and moves every received byte into the receive ring
// with a scan queued for a worker.
#include "TOSMutexU.h"

#include <array>
#include <atomic>
#include <memory>
#include <string>

class QTimer;
class TComConOpt;
class TConfig;
class TMsgCon;
class TSerialPort;

class TComControl {
public:
    // What the settings window offers; position i of the rate, parity and
    // stop-bit tables selects the device's index i.
    static const std::array<int, 16> kPortTable;
    static const std::array<int, 15> kBaudTable;
    static const std::array<int, 5> kByteSizeTable;
    static const std::array<const char*, 4> kParityTable;
    static const std::array<float, 3> kStopBitTable;

    // The program's instance: settings from g_Config, bytes to g_ComConOpt
    // and g_MsgCon (looked up when bytes arrive).
    TComControl();
    // An instance on the given settings store (may be null: nothing is
    // applied or stored), link and request queue (null: the globals).
    explicit TComControl(TConfig* config, TComConOpt* link = nullptr, TMsgCon* queue = nullptr);
    ~TComControl();
    TComControl(const TComControl&) = delete;
    TComControl& operator=(const TComControl&) = delete;

    void SetLink(TComConOpt* link, TMsgCon* queue);

    // Sets the device (port, byte size, and rate, parity and stop bits by
    // their tables) and stores the five values in the settings and in
    // config.ini, also values no table knows. The port is not reopened.
    int SetComParam(int port, int baud, int byteSize, const std::string& parity, float stopBits);
    // Opens the port; -1 when it cannot be opened, after showing the
    // warning (showFailure false: the caller shows it later with
    // ShowPortWarning, so that nothing waits for the operator's answer).
    int OpenCom(bool showFailure = true);
    int CloseCom();
    bool IsOpen() const;
    // Hands the bytes to the port in one piece; the count written, or -1.
    int WriteData(const unsigned char* bytes, int count);
    // The port's receive notification (UI thread).
    void OnCommNotify();

    TSerialPort& Device() { return *m_Device; }

    // The box of a port that cannot be opened: that it is in use when
    // another program holds it, else to check the settings and the cable.
    void ShowPortWarning();

    // True the first time it is asked: the main window's first show opens
    // this port once, however often the window is shown.
    bool TakeFirstShow() { return !m_ShownOnce.exchange(true); }

private:
    TComConOpt* Link() const;
    TMsgCon* Queue() const;
    void OnPortLost();
    void RoomRetry();

    TConfig* m_Config;
    TComConOpt* m_Link;
    TMsgCon* m_Queue;
    std::unique_ptr<TSerialPort> m_Device;
    TOSMutex m_PortMutex;
    QTimer* m_RoomTimer = nullptr;
    std::atomic<bool> m_ShownOnce{false};
};
