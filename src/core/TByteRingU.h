#pragma once
// The byte ring under every receive ring of the program (central unit, card
// reader, door terminals): 204,800 bytes with a read and a write index.
//
// Invariant: one slot always stays free, so read == write means "nothing
// waits", and an append never overwrites bytes that have not been scanned:
// it takes only what fits and counts the bytes it refused. The owner's ring
// mutex guards every access; scanners read the bytes in place by index
// (modulo kSize) and move the read index.
#include <cstdint>
#include <memory>

class TByteRing {
public:
    static constexpr std::uint32_t kSize = 204800;

    // owner: who the ring serves, in the line written when it first refuses bytes.
    explicit TByteRing(const char* owner);
    TByteRing(const TByteRing&) = delete;
    TByteRing& operator=(const TByteRing&) = delete;

    // Copies bytes in at the write index (wrapping) as far as there is room;
    // answers how many were taken.
    int Append(const unsigned char* bytes, int length);

    // Bytes an append can take now, and bytes waiting to be scanned.
    std::uint32_t Room() const;
    std::uint32_t Pending() const;
    std::uint32_t ReadIndex() const { return m_Read; }
    std::uint32_t WriteIndex() const { return m_Write; }
    std::uint64_t Refused() const { return m_Refused; }
    const unsigned char* Bytes() const { return m_Bytes.get(); }
    // Places both indices (an empty ring at that position); for tests.
    void SetPosition(std::uint32_t index);

protected:
    std::uint32_t m_Read = 0;
    std::uint32_t m_Write = 0;
    std::unique_ptr<unsigned char[]> m_Bytes;

private:
    const char* m_Owner;
    std::uint64_t m_Refused = 0;
};
