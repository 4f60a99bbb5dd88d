/*
 * Drives a serial port on Linux through termios2, with reading tied to Qt's event loop. Open takes
 * the device and locks it, applies the chosen line settings and creates a notifier that leads to
 * ReadyRead and so to OnReceive, which fetches the bytes with Read. A read failure goes through
 * Lose, which closes the port and then calls OnLost. Write may run in another thread: m_WriteMutex
 * keeps the descriptor from being closed under it. Open, Close and Read belong in the notifier's
 * thread, since each of them can create, switch or delete it.
 */
#include "TSerialPortU.h"

// The kernel's termios2 interface (custom speeds). It clashes with the C
// library's <termios.h>, which this unit therefore does not include.
#include <asm/termbits.h>
#include <sys/file.h>
#include <sys/ioctl.h>

#include <QSocketNotifier>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

// SetBaudIndex takes a position in this list, so the order must stay: index 6 is 9600.
const int TSerialPort::kRates[kRateCount] = {110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                                              19200, 38400, 56000, 57600, 115200, 128000, 256000};

namespace {
// How long a writer waits for the device to take a frame before giving up.
constexpr int kWriteWaitMs = 200;

std::string Errno(const char* what, int err)
{
    return std::string(what) + ": " + std::strerror(err);
}
}

TSerialPort::TSerialPort() = default;

TSerialPort::~TSerialPort()
{
    Close();
}

// Takes effect at the next Open; a port that is already open stays on its device.
void TSerialPort::SetPort(int port)
{
    m_Port = port;
}

// Values outside 4 to 8 are ignored. As with the other line setters, an open port is changed at
// once, a closed one when Open calls ApplySettings.
void TSerialPort::SetByteSize(int bits)
{
    if (bits < 4 || bits > 8)
        return;
    m_ByteSize = bits;
    if (int fd = m_Fd.load(); fd >= 0)
        ApplySettings(fd);
}

void TSerialPort::SetBaudIndex(int index)
{
    if (index < 0 || index >= kRateCount)
        return;
    m_BaudIndex = index;
    if (int fd = m_Fd.load(); fd >= 0)
        ApplySettings(fd);
}

void TSerialPort::SetParityIndex(int index)
{
    if (index < 0 || index > 3)
        return;
    m_ParityIndex = index;
    if (int fd = m_Fd.load(); fd >= 0)
        ApplySettings(fd);
}

void TSerialPort::SetStopBitsIndex(int index)
{
    if (index < 0 || index > 2)
        return;
    m_StopBitsIndex = index;
    if (int fd = m_Fd.load(); fd >= 0)
        ApplySettings(fd);
}

// Ports count from 1 while the kernel's names count from 0, so port 1 is /dev/ttyS0 unless
// PLENVOX_COM1 names another device.
std::string TSerialPort::DevicePath(int port)
{
    std::string var = "PLENVOX_COM" + std::to_string(port);
    if (const char* dev = std::getenv(var.c_str()); dev && *dev)
        return dev;
    return "/dev/ttyS" + std::to_string(port - 1);
}

namespace {
TSerialPort::TLineSettings Decode(const struct termios2& t)
{
    TSerialPort::TLineSettings s;
    s.Rate = t.c_ospeed;
    switch (t.c_cflag & CSIZE) {
    case CS5: s.DataBits = 5; break;
    case CS6: s.DataBits = 6; break;
    case CS7: s.DataBits = 7; break;
    default: s.DataBits = 8; break;
    }
    // CMSPAR turns odd and even into fixed parity bits: with it PARODD means mark and its absence
    // space. PARENB has to be tested first, as the other two mean nothing without it.
    if (!(t.c_cflag & PARENB))
        s.Parity = 'N';
    else if (t.c_cflag & CMSPAR)
        s.Parity = (t.c_cflag & PARODD) ? 'M' : 'S';
    else
        s.Parity = (t.c_cflag & PARODD) ? 'O' : 'E';
    s.StopBits = (t.c_cflag & CSTOPB) ? 2 : 1;
    return s;
}
}

// Starts from what the device has now and overrides only what Linux can express. With 4 data bits
// or one and a half stop bits chosen, the device's current value stays.
TSerialPort::TLineSettings TSerialPort::Merge(const TLineSettings& current) const
{
    TLineSettings s = current;
    if (m_ByteSize >= 5 && m_ByteSize <= 8)   // 4 data bits do not exist on Linux
        s.DataBits = m_ByteSize;
    static const char kParity[] = {'N', 'O', 'E', 'M'};
    if (m_ParityIndex >= 0 && m_ParityIndex <= 3)
        s.Parity = kParity[m_ParityIndex];
    if (m_StopBitsIndex == StopOne)           // one and a half do not exist on Linux
        s.StopBits = 1;
    else if (m_StopBitsIndex == StopTwo)
        s.StopBits = 2;
    if (m_BaudIndex >= 0 && m_BaudIndex < kRateCount)
        s.Rate = unsigned(kRates[m_BaudIndex]);
    return s;
}

void TSerialPort::ApplySettings(int fd)
{
    // The settings are read first and then changed, so flags not named below keep the device's
    // values.
    struct termios2 t;
    if (ioctl(fd, TCGETS2, &t) != 0)
        return;
    const TLineSettings want = Merge(Decode(t));
    // Raw bytes: no input translation, no flow control, no output
    // processing, no echo or line editing; reads never wait.
    t.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY | INPCK);
    t.c_oflag &= ~tcflag_t(OPOST);
    t.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~tcflag_t(CRTSCTS | HUPCL);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;

    static const tcflag_t kSize[] = {CS5, CS6, CS7, CS8};
    // Decode and Merge give only 5 to 8 data bits, which keeps the index within 0 to 3; 8 bits
    // pick CS8.
    t.c_cflag = (t.c_cflag & ~tcflag_t(CSIZE)) | kSize[want.DataBits - 5];
    t.c_cflag &= ~tcflag_t(PARENB | PARODD | CMSPAR);
    switch (want.Parity) {
    case 'O': t.c_cflag |= PARENB | PARODD; break;
    case 'E': t.c_cflag |= PARENB; break;
    case 'M': t.c_cflag |= PARENB | PARODD | CMSPAR; break;
    case 'S': t.c_cflag |= PARENB | CMSPAR; break;
    default: break;
    }
    if (want.StopBits == 2)
        t.c_cflag |= CSTOPB;
    else
        t.c_cflag &= ~tcflag_t(CSTOPB);
    // When the rate already fits, the speed bits stay untouched. Otherwise BOTHER tells the driver
    // to take the plain numbers in c_ispeed and c_ospeed, which is how 14400 or 128000 can be set
    // without a constant of their own.
    if (want.Rate != t.c_ospeed) {
        // Both directions at the given rate, any rate the driver accepts.
        t.c_cflag &= ~tcflag_t(CBAUD | (CBAUD << IBSHIFT));
        t.c_cflag |= BOTHER;
        t.c_ispeed = t.c_ospeed = speed_t(want.Rate);
    }
    // m_Applied changes only when the driver took the call, so it holds the last settings
    // accepted.
    if (ioctl(fd, TCSETS2, &t) == 0)
        m_Applied = want;
}

bool TSerialPort::CurrentSettings(TLineSettings& out) const
{
    int fd = m_Fd.load();
    if (fd < 0)
        return false;
    struct termios2 t;
    if (ioctl(fd, TCGETS2, &t) != 0)
        return false;
    // Asks the device itself, so the answer shows what the driver really uses, which can differ
    // from what was requested.
    out = Decode(t);
    return true;
}

TSerialPort::TOpenFault TSerialPort::LastOpenFault() const
{
    // Sorts the errno that Open stored; a successful Open stores 0.
    switch (m_OpenError) {
    case 0:
        return TOpenFault::None;
    case EBUSY:   // our lock, or a device opened exclusively elsewhere
        return TOpenFault::InUse;
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return TOpenFault::Missing;
    default:
        return TOpenFault::Other;
    }
}

bool TSerialPort::Open(std::string* error)
{
    if (IsOpen())
        return true;
    std::string path = DevicePath(m_Port);
    // O_NONBLOCK keeps open from waiting for a carrier and lets Write limit its own waiting.
    // O_NOCTTY keeps the port from becoming the process's controlling terminal.
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    m_OpenError = fd < 0 ? errno : 0;
    if (fd < 0) {
        if (error)
            *error = Errno(path.c_str(), errno);
        return false;
    }
    struct termios2 t;
    // Also turns away paths that are no terminal, such as a plain file named by the environment
    // variable. The error is saved before close, which may overwrite errno.
    if (ioctl(fd, TCGETS2, &t) != 0) {
        int err = errno;
        ::close(fd);
        m_OpenError = err;
        if (error)
            *error = Errno(path.c_str(), err);
        return false;
    }
    // One user per port, as serial ports are opened elsewhere: a second link
    // on the same device (the card reader set to the central unit's port)
    // would take the other's bytes.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        m_OpenError = EBUSY;
        if (error)
            *error = path + ": the port is in use";
        return false;
    }
    ApplySettings(fd);
    ioctl(fd, TCFLSH, TCIOFLUSH);   // nothing left over from before the port was ours

    m_Lost = false;
    {
        std::lock_guard<std::mutex> g(m_WriteMutex);
        m_Fd = fd;
    }
    m_Notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read);
    QObject::connect(m_Notifier, &QSocketNotifier::activated, m_Notifier, [this] { ReadyRead(); });
    // A pause set before opening, or kept from an earlier connection, holds for the new notifier
    // too.
    m_Notifier->setEnabled(!m_ReadPaused);
    return true;
}

void TSerialPort::CloseFd()
{
    // The notifier goes before the descriptor, or Qt would go on watching a closed number that the
    // system may give to another file.
    if (m_Notifier) {
        m_Notifier->setEnabled(false);
        if (m_InNotification)
            m_Notifier->deleteLater();   // not inside its own notification
        else
            delete m_Notifier;
        m_Notifier = nullptr;
    }
    // Waits for a Write in progress, which gives up after about kWriteWaitMs. The exchange with -1
    // makes a second call do nothing.
    std::lock_guard<std::mutex> g(m_WriteMutex);
    int fd = m_Fd.exchange(-1);
    if (fd >= 0)
        ::close(fd);
}

void TSerialPort::Close()
{
    CloseFd();
}

// While paused, arriving bytes wait in the driver and the notifier reports them once it is enabled
// again.
void TSerialPort::SetReadPaused(bool paused)
{
    m_ReadPaused = paused;
    if (m_Notifier)
        m_Notifier->setEnabled(!paused);
}

void TSerialPort::ReadyRead()
{
    if (!IsOpen())
        return;
    // Tells CloseFd that the notifier is still on the call stack, should OnReceive close the port
    // or Read lose it. The flag is cleared after the callback, so OnReceive must not destroy this
    // object.
    m_InNotification = true;
    if (OnReceive) {
        OnReceive();
    } else {
        // Without a receiver the bytes are read and dropped; left in the driver, they would set
        // off the notifier again and again.
        unsigned char sink[1024];
        Read(sink, int(sizeof sink));
    }
    m_InNotification = false;
}

void TSerialPort::Lose(const std::string& reason)
{
    // The port is closed and marked lost before OnLost runs, so the handler meets a closed port
    // and may call Open, which clears m_Lost.
    CloseFd();
    m_Lost = true;
    if (OnLost)
        OnLost(reason);
}

int TSerialPort::Read(unsigned char* buf, int max)
{
    int fd = m_Fd.load();
    if (fd < 0 || !buf || max <= 0)
        return 0;
    for (;;) {
        ssize_t n = ::read(fd, buf, size_t(max));
        if (n > 0)
            return int(n);
        if (n == 0) {
            Lose(DevicePath(m_Port) + ": the device was disconnected");
            return 0;
        }
        int err = errno;
        if (err == EINTR)
            continue;
        // No bytes are waiting, which is no fault: the port stays open.
        if (err == EAGAIN || err == EWOULDBLOCK)
            return 0;
        Lose(Errno(DevicePath(m_Port).c_str(), err));
        return 0;
    }
}

int TSerialPort::Write(const unsigned char* buf, int count)
{
    if (!buf || count < 0)
        return -1;
    std::lock_guard<std::mutex> g(m_WriteMutex);
    int fd = m_Fd.load();
    if (fd < 0 || m_Lost)
        return -1;
    // One deadline for the whole frame, not for each write: if 50 ms have passed when the driver's
    // buffer is full, poll waits 150 ms at most.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWriteWaitMs);
    int done = 0;
    while (done < count) {
        ssize_t n = ::write(fd, buf + done, size_t(count - done));
        if (n > 0) {
            done += int(n);
            continue;
        }
        // A write that takes nothing is handled like a full buffer, so it waits in poll instead of
        // spinning.
        int err = n < 0 ? errno : EAGAIN;
        if (err == EINTR)
            continue;
        if (err != EAGAIN && err != EWOULDBLOCK)
            return -1;   // the reader side reports the lost device
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Part of the frame may have gone out by now, so -1 does not mean that nothing was sent.
        if (left.count() <= 0)
            return -1;
        // The result of poll is not needed: the next write shows whether there is room, and the
        // deadline ends the loop if there is none.
        pollfd p{fd, POLLOUT, 0};
        ::poll(&p, 1, int(left.count()));
    }
    return done;
}
