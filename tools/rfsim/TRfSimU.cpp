/*
 * Plays the card reader: bytes from the peer's reader thread are gathered in m_Pending, cut into
 * frames by length and CRC, recorded, and answered on that same thread. Cards wait in a queue
 * under their own mutex, because other threads lay them while the reader thread takes them. The
 * behaviour switches are atomic and take effect from the next frame handled. The Send calls bypass
 * the queue and the switches, so they work even while the reader is silent.
 */
#include "TRfSimU.h"

namespace {
constexpr unsigned char kAddress = 0x00;
constexpr unsigned char kCmdReadCard = 0x01;
constexpr unsigned char kCmdFeedback = 0x05;
constexpr unsigned char kStatusOk = 0x00;
// Len, Adr, Cmd and the two CRC bytes.
constexpr std::size_t kShortestFrame = 5;

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}
}

TRfSim::TRfSim() : TPtyPeer([this](const unsigned char* p, int n) { OnBytes(p, n); })
{
}

TRfSim::~TRfSim()
{
    // Stopped here and not just in the base destructor: the reader thread calls OnBytes, which
    // uses members that are gone by the time the base is destroyed.
    Stop();
}

std::uint16_t TRfSim::Crc(const unsigned char* p, std::size_t n)
{
    std::uint16_t crc = 0xFFFF;
    while (n--) {
        crc = std::uint16_t(crc ^ *p++);
        for (int bit = 0; bit < 8; ++bit)
            crc = std::uint16_t((crc >> 1) ^ ((crc & 1) ? 0x8408 : 0));
    }
    return crc;
}

TRfSim::TFrame TRfSim::Frame(unsigned char cmd, const TFrame& data)
{
    TFrame f;
    // A status without data gives 4, five bytes in all; a card frame has nine data bytes and gives
    // 0D, fourteen in all. The length is one byte, so data may hold at most 251 bytes.
    f.push_back(static_cast<unsigned char>(data.size() + 4));   // Adr, Cmd, data, two CRC bytes
    f.push_back(kAddress);
    f.push_back(cmd);
    f.insert(f.end(), data.begin(), data.end());
    const std::uint16_t crc = Crc(f.data(), f.size());
    f.push_back(static_cast<unsigned char>(crc & 0xFF));
    f.push_back(static_cast<unsigned char>(crc >> 8));
    return f;
}

TRfSim::TFrame TRfSim::CardFrame(const TCard& card)
{
    TFrame data = {0x00};   // the byte before the card number
    data.insert(data.end(), card.begin(), card.end());
    return Frame(kStatusOk, data);
}

void TRfSim::LayCard(const TCard& card)
{
    std::lock_guard<std::mutex> g(m_CardsMutex);
    m_Cards.push_back(card);
}

bool TRfSim::LayCard(const std::string& hex)
{
    // Exactly 16 digits in either case, without spaces; "A5" becomes 10 << 4 | 5 = 0xA5. Nothing
    // is queued unless every digit is good.
    if (hex.size() != 16)
        return false;
    TCard card{};
    for (std::size_t i = 0; i < 8; ++i) {
        const int hi = HexDigit(hex[2 * i]), lo = HexDigit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        card[i] = static_cast<unsigned char>(hi << 4 | lo);
    }
    LayCard(card);
    return true;
}

int TRfSim::CardsWaiting() const
{
    std::lock_guard<std::mutex> g(m_CardsMutex);
    return int(m_Cards.size());
}

bool TRfSim::SendStatus(unsigned char status)
{
    return Write(Frame(status, {}));
}

bool TRfSim::SendCard(const TCard& card)
{
    return Write(CardFrame(card));
}

bool TRfSim::SendCardBadCrc(const TCard& card)
{
    TFrame f = CardFrame(card);
    // Changes the high CRC byte; XOR with a non-zero value always gives a different one.
    f.back() ^= 0x5A;
    return Write(f);
}

bool TRfSim::Answer(TFrame f)
{
    // The CRC is not computed again, so it no longer fits. In a five-byte status frame this is the
    // status itself, 0E becoming 0F; in a card frame it is the last card byte.
    if (m_Garble && f.size() > 2)
        f[f.size() - 3] ^= 0x01;   // the last byte before the CRC
    return Write(f);
}

void TRfSim::OnBytes(const unsigned char* p, int n)
{
    m_Pending.insert(m_Pending.end(), p, p + n);
    std::size_t i = 0;
    while (i < m_Pending.size()) {
        const std::size_t len = std::size_t(m_Pending[i]) + 1;
        // Len counts the bytes after itself, so below 4 it cannot start a frame.
        if (len < kShortestFrame) {
            ++i;
            ++m_Stray;
            continue;
        }
        if (m_Pending.size() - i < len)
            break;   // the rest of the frame has not come yet
        const unsigned char* f = m_Pending.data() + i;
        const std::uint16_t crc = Crc(f, len - 2);
        // Just one byte is dropped, not len, because a real frame may begin inside the bytes that
        // a false length claimed.
        if (f[1] != kAddress || f[len - 2] != (crc & 0xFF) || f[len - 1] != (crc >> 8)) {
            ++i;
            ++m_Stray;
            continue;
        }
        OnFrame(TFrame(f, f + len));
        i += len;
    }
    m_Pending.erase(m_Pending.begin(), m_Pending.begin() + long(i));
}

void TRfSim::OnFrame(const TFrame& f)
{
    // Recorded before the silent check, so tests can still wait for commands that get no answer.
    Record(f);
    if (m_Silent)
        return;
    const unsigned char cmd = f[2];
    if (cmd == kCmdReadCard) {
        TCard card{};
        bool have = false;
        {
            std::lock_guard<std::mutex> g(m_CardsMutex);
            if (!m_Cards.empty()) {
                card = m_Cards.front();
                m_Cards.pop_front();
                have = true;
            }
        }
        // The card has left the queue and the lock is released before the answer is written, so a
        // slow line does not block LayCard.
        if (have) {
            ++m_CardsReported;
            Answer(CardFrame(card));
        } else {
            Answer(Frame(m_NoCardStatus, {}));
        }
    } else if (cmd == kCmdFeedback) {
        Answer(Frame(kStatusOk, {}));
    }
}
