#pragma once
// Drives a byte-ring scanner with a fuzzer's input as a serial port or a
// socket would: the input is cut into pieces whose sizes the input itself
// chooses (the first byte of each piece, 1 to 1,021 bytes follow it), each
// piece is appended to the ring and scanned, and after every scan the rig
// checks what the scanner put. A broken rule aborts, which the fuzzer
// reports with the input that broke it.
//
// A rig is a class with
//   int Append(const unsigned char* bytes, int n);   // bytes taken
//   int Scan();                                       // the scanner's result
//   void Check(int scanResult);                       // aborts on a broken rule
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace plxfuzz {
[[noreturn]] inline void Broken(const char* rule)
{
    std::fprintf(stderr, "broken: %s\n", rule);
    std::abort();
}

inline void Require(bool ok, const char* rule)
{
    if (!ok)
        Broken(rule);
}

template <class TRig>
void FeedScanner(TRig& rig, const std::uint8_t* data, std::size_t size)
{
    std::size_t off = 0;
    while (off < size) {
        std::size_t n = std::size_t(data[off]) * 4 + 1;
        ++off;
        if (n > size - off)
            n = size - off;
        if (n == 0)
            break;
        Require(rig.Append(data + off, int(n)) == int(n), "the ring takes a port's piece while it is scanned");
        off += n;
        rig.Check(rig.Scan());
    }
}
}
