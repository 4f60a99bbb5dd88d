#pragma once
// A serial port in the manner of the serial-port component the program was
// written against: port number, byte size, rate, parity and stop-bit indexes,
// open/close, a receive notification on the UI thread, read and write.
//
// Port number N opens /dev/ttyS<N-1>, unless the environment variable
// PLENVOX_COM<N> names another device (a pseudo-terminal in tests). A device
// is opened by one port at a time (an exclusive lock on it): a second port
// set to the same device cannot open it.
// The line is raw (no echo, no line editing, no character translation).
// Settings Linux cannot honour (4 data bits, 1.5 stop bits) and values no
// table knows leave the device's own setting unchanged; rates that are not
// standard termios speeds are set as custom speeds.
//
// Threads: open, close and the receive notification belong to the thread
// that opened the port (the UI thread); Write may be called from any thread
// and hands each buffer to the device whole, under a write mutex, so two
// writers never interleave their bytes.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>

class QSocketNotifier;

class TSerialPort {
public:
    // The device's rate list, by rate index.
    static constexpr int kRateCount = 15;
    static const int kRates[kRateCount];
    enum { ParityNone = 0, ParityOdd = 1, ParityEven = 2, ParityMark = 3 };
    enum { StopOne = 0, StopOneHalf = 1, StopTwo = 2 };

    TSerialPort();
    ~TSerialPort();
    TSerialPort(const TSerialPort&) = delete;
    TSerialPort& operator=(const TSerialPort&) = delete;

    // Settings. They are applied when the port opens, and at once while it
    // is open. A value outside the ranges below is ignored.
    void SetPort(int port);             // 1..
    int Port() const { return m_Port; }
    void SetByteSize(int bits);         // 4..8 (4 leaves the device as it is)
    int ByteSize() const { return m_ByteSize; }
    void SetBaudIndex(int index);       // 0..14 into kRates; -1 leaves the device's rate
    int BaudIndex() const { return m_BaudIndex; }
    void SetParityIndex(int index);     // 0..3; -1 leaves the device's parity
    int ParityIndex() const { return m_ParityIndex; }
    void SetStopBitsIndex(int index);   // 0..2; -1 leaves the device's stop bits
    int StopBitsIndex() const { return m_StopBitsIndex; }

    // The device file of a port number.
    static std::string DevicePath(int port);

    // Opens the port of the settings; false with a reason when it cannot be
    // opened (no such device, no permission, not a serial line, in use).
    bool Open(std::string* error = nullptr);
    void Close();
    bool IsOpen() const { return m_Fd.load() >= 0; }
    // Why the last Open failed: the errno of the device (EBUSY when another
    // port of this program or another program holds it); 0 after an Open
    // that succeeded.
    int LastOpenError() const { return m_OpenError; }
    // The last Open's failure as the operator is told it: the device does
    // not exist, another port or program holds it, or something else (no
    // permission, not a serial line).
    enum class TOpenFault { None, Missing, InUse, Other };
    TOpenFault LastOpenFault() const;
    // True once the device went away under an open port (read error,
    // end of file, hang-up); cleared by the next Open.
    bool IsLost() const { return m_Lost.load(); }

    // Reads up to max bytes that have arrived; 0 when there are none. Called
    // from the receive notification. A read that finds the device gone
    // closes the port and reports it through OnLost.
    int Read(unsigned char* buf, int max);
    // Writes the whole buffer; count on success, -1 when the port is not open,
    // the device is gone, or it would not take the bytes within a short time.
    int Write(const unsigned char* buf, int count);

    // While paused, arrived bytes stay in the device and no notification is
    // raised (used when the reader has no room for them yet).
    void SetReadPaused(bool paused);
    bool ReadPaused() const { return m_ReadPaused; }

    // A line's settings as the device has them.
    struct TLineSettings {
        unsigned Rate = 0;
        int DataBits = 8;
        char Parity = 'N';   // N, O, E, M, S
        int StopBits = 1;
        bool operator==(const TLineSettings&) const = default;
    };
    // What the line becomes when this port's settings are applied to a
    // device that has `current`: known values replace, the rest stay.
    TLineSettings Merge(const TLineSettings& current) const;
    // What the device reports now; false when the port is not open. (A
    // pseudo-terminal keeps rate and stop bits but always reports 8 data
    // bits without parity.)
    bool CurrentSettings(TLineSettings& out) const;
    // What the last opening or change handed to the device.
    TLineSettings AppliedSettings() const { return m_Applied; }

    // Raised on the opening thread when bytes have arrived. Without a
    // handler the bytes are read and discarded.
    std::function<void()> OnReceive;
    // Raised on the opening thread when the device went away; the port is
    // closed by then.
    std::function<void(const std::string& reason)> OnLost;

private:
    void ApplySettings(int fd);
    void ReadyRead();
    void Lose(const std::string& reason);
    void CloseFd();

    int m_Port = 1;
    int m_ByteSize = 8;
    int m_BaudIndex = -1;
    int m_ParityIndex = -1;
    int m_StopBitsIndex = -1;
    bool m_ReadPaused = false;
    int m_OpenError = 0;
    bool m_InNotification = false;

    TLineSettings m_Applied;
    std::atomic<int> m_Fd{-1};
    std::atomic<bool> m_Lost{false};
    QSocketNotifier* m_Notifier = nullptr;
    mutable std::mutex m_WriteMutex;   // guards writes and the descriptor's closing
};
