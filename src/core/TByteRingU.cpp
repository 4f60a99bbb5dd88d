/*
 * Moves received bytes into a fixed ring and reports how many fit.
 */
#include "TByteRingU.h"

#include <cstdio>
#include <cstring>

TByteRing::TByteRing(const char* owner) : m_Bytes(new unsigned char[kSize]()), m_Owner(owner)
{
}

std::uint32_t TByteRing::Pending() const
{
    // kSize is added first to keep the unsigned subtraction from wrapping: read 204790 and write
    // 10 give 20.
    return (m_Write + kSize - m_Read) % kSize;
}

std::uint32_t TByteRing::Room() const
{
    return kSize - 1 - Pending();
}

void TByteRing::SetPosition(std::uint32_t index)
{
    m_Read = m_Write = index % kSize;
}

int TByteRing::Append(const unsigned char* bytes, int length)
{
    if (!bytes || length <= 0)
        return 0;
    std::uint32_t take = std::uint32_t(length);
    const std::uint32_t room = Room();
    if (take > room) {
        // A ring that stays full is reported once, not on each append.
        if (m_Refused == 0 || room > 0)
            std::fprintf(stderr, "%s: receive ring full, %u of %d bytes refused\n", m_Owner, take - room, length);
        m_Refused += take - room;
        take = room;
    }
    std::uint32_t first = take;
    // Splits the copy at the end: writing 30 bytes at 204790 puts 10 there and 20 at index 0.
    if (m_Write + take >= kSize)
        first = kSize - m_Write;
    std::memcpy(m_Bytes.get() + m_Write, bytes, first);
    if (take > first)
        std::memcpy(m_Bytes.get(), bytes + first, take - first);
    m_Write = (m_Write + take) % kSize;
    return int(take);
}
