#include "TSerialPortU.h"

// The kernel's termios2 interface (custom speeds). It clashes with the C
// library's <termios.h>, which this unit therefore does not include.
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <QSocketNotifier>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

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

void TSerialPort::SetPort(int port)
{
    m_Port = port;
}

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

std::string TSerialPort::DevicePath(int port)
{
    std::string var = "PLENVOX_COM" + std::to_string(port);
    if (const char* dev = std::getenv(var.c_str()); dev && *dev)
        return dev;
    return "/dev/ttyS" + std::to_string(port - 1);
}

void TSerialPort::ApplySettings(int fd) const
{
    struct termios2 t;
    if (ioctl(fd, TCGETS2, &t) != 0)
        return;
    // Raw bytes: no input translation, no flow control, no output
    // processing, no echo or line editing; reads never wait.
    t.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY | INPCK);
    t.c_oflag &= ~tcflag_t(OPOST);
    t.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~tcflag_t(CRTSCTS | HUPCL);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;

    switch (m_ByteSize) {   // 4 data bits do not exist on Linux: leave the device as it is
    case 5: t.c_cflag = (t.c_cflag & ~tcflag_t(CSIZE)) | CS5; break;
    case 6: t.c_cflag = (t.c_cflag & ~tcflag_t(CSIZE)) | CS6; break;
    case 7: t.c_cflag = (t.c_cflag & ~tcflag_t(CSIZE)) | CS7; break;
    case 8: t.c_cflag = (t.c_cflag & ~tcflag_t(CSIZE)) | CS8; break;
    default: break;
    }
    switch (m_ParityIndex) {
    case ParityNone: t.c_cflag &= ~tcflag_t(PARENB | PARODD | CMSPAR); break;
    case ParityOdd: t.c_cflag = (t.c_cflag & ~tcflag_t(CMSPAR)) | PARENB | PARODD; break;
    case ParityEven: t.c_cflag = (t.c_cflag & ~tcflag_t(PARODD | CMSPAR)) | PARENB; break;
    case ParityMark: t.c_cflag |= PARENB | PARODD | CMSPAR; break;
    default: break;
    }
    switch (m_StopBitsIndex) {   // one and a half stop bits do not exist on Linux
    case StopOne: t.c_cflag &= ~tcflag_t(CSTOPB); break;
    case StopTwo: t.c_cflag |= CSTOPB; break;
    default: break;
    }
    if (m_BaudIndex >= 0 && m_BaudIndex < kRateCount) {
        // Both directions at the given rate, any rate the driver accepts.
        t.c_cflag &= ~tcflag_t(CBAUD | (CBAUD << IBSHIFT));
        t.c_cflag |= BOTHER;
        t.c_ispeed = t.c_ospeed = speed_t(kRates[m_BaudIndex]);
    }
    ioctl(fd, TCSETS2, &t);
}

bool TSerialPort::CurrentSettings(TLineSettings& out) const
{
    int fd = m_Fd.load();
    if (fd < 0)
        return false;
    struct termios2 t;
    if (ioctl(fd, TCGETS2, &t) != 0)
        return false;
    out.Rate = t.c_ospeed;
    switch (t.c_cflag & CSIZE) {
    case CS5: out.DataBits = 5; break;
    case CS6: out.DataBits = 6; break;
    case CS7: out.DataBits = 7; break;
    default: out.DataBits = 8; break;
    }
    if (!(t.c_cflag & PARENB))
        out.Parity = 'N';
    else if (t.c_cflag & CMSPAR)
        out.Parity = (t.c_cflag & PARODD) ? 'M' : 'S';
    else
        out.Parity = (t.c_cflag & PARODD) ? 'O' : 'E';
    out.StopBits = (t.c_cflag & CSTOPB) ? 2 : 1;
    return true;
}

bool TSerialPort::Open(std::string* error)
{
    if (IsOpen())
        return true;
    std::string path = DevicePath(m_Port);
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = Errno(path.c_str(), errno);
        return false;
    }
    struct termios2 t;
    if (ioctl(fd, TCGETS2, &t) != 0) {
        int err = errno;
        ::close(fd);
        if (error)
            *error = Errno(path.c_str(), err);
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
    m_Notifier->setEnabled(!m_ReadPaused);
    return true;
}

void TSerialPort::CloseFd()
{
    if (m_Notifier) {
        m_Notifier->setEnabled(false);
        m_Notifier->deleteLater();   // may be inside its own notification
        m_Notifier = nullptr;
    }
    std::lock_guard<std::mutex> g(m_WriteMutex);
    int fd = m_Fd.exchange(-1);
    if (fd >= 0)
        ::close(fd);
}

void TSerialPort::Close()
{
    CloseFd();
}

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
    if (OnReceive) {
        OnReceive();
        return;
    }
    unsigned char sink[1024];
    Read(sink, int(sizeof sink));
}

void TSerialPort::Lose(const std::string& reason)
{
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
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWriteWaitMs);
    int done = 0;
    while (done < count) {
        ssize_t n = ::write(fd, buf + done, size_t(count - done));
        if (n > 0) {
            done += int(n);
            continue;
        }
        int err = n < 0 ? errno : EAGAIN;
        if (err == EINTR)
            continue;
        if (err != EAGAIN && err != EWOULDBLOCK)
            return -1;   // the reader side reports the lost device
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return -1;
        pollfd p{fd, POLLOUT, 0};
        ::poll(&p, 1, int(left.count()));
    }
    return done;
}
