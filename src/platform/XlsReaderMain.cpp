// plenvox-xls-reader: reads a legacy .xls workbook with freexl in a process
// of its own and writes what it found to its standard output in the form of
// plxxlswire (TXlsReaderU.h), for TXlsReader.
//   plenvox-xls-reader <file>          the sheet names
//   plenvox-xls-reader <file> <sheet>  the cells of the sheet at that index
// A failure the reader can tell is written as an error record; a damaged
// file may also end this process, which is what it is for.
#include "TXlsFreexlU.h"
#include "TXlsReaderU.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

namespace {
// The records, written in large blocks.
class TWriter : public TXlsFreexl::TSink {
public:
    ~TWriter() override { Flush(); }
    void Num(uint32_t v)
    {
        char b[4];
        std::memcpy(b, &v, 4);
        m_Buf.append(b, 4);
    }
    void Text(std::string_view t)
    {
        Num(uint32_t(t.size()));
        m_Buf.append(t);
        if (m_Buf.size() >= (1u << 20))
            Flush();
    }
    void Tag(char t) { m_Buf += t; }
    void Flush()
    {
        size_t at = 0;
        while (at < m_Buf.size()) {
            const ssize_t n = write(1, m_Buf.data() + at, m_Buf.size() - at);
            if (n <= 0)
                std::_Exit(3);
            at += size_t(n);
        }
        m_Buf.clear();
    }
    void Error(const plxsheet::TError& e)
    {
        Tag(plxxlswire::kError);
        m_Buf += char(e.Kind);
        Text(e.En);
        Text(e.Zh);
    }

    uint32_t Shared(std::string_view text) override
    {
        Tag(plxxlswire::kShared);
        Text(text);
        return m_SharedCount++;
    }
    void SharedCell(uint32_t row, uint32_t col, uint32_t index) override
    {
        Tag(plxxlswire::kSharedCell);
        Num(row);
        Num(col);
        Num(index);
    }
    void Cell(uint32_t row, uint32_t col, std::string_view text) override
    {
        Tag(plxxlswire::kCell);
        Num(row);
        Num(col);
        Text(text);
    }

private:
    std::string m_Buf;
    uint32_t m_SharedCount = 0;
};

void Limit(int resource, rlim_t value)
{
    rlimit r{value, value};
    setrlimit(resource, &r);
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Opens the workbook and writes what was asked for; the exit code.
int Read(int argc, char** argv, TWriter& w)
{
    TXlsFreexl r;
    if (!r.Open(argv[1])) {
        w.Error(r.LastError());
        return 0;
    }
    if (argc == 2) {
        for (const auto& n : r.SheetNames()) {
            w.Tag(plxxlswire::kName);
            w.Text(n);
        }
    } else {
        char* end = nullptr;
        const long index = std::strtol(argv[2], &end, 10);
        if (!end || *end || index < 0 || index > 65535)
            return 2;
        if (!r.ReadSheet(int(index), w)) {
            w.Error(r.LastError());
            return 0;
        }
    }
    w.Tag(plxxlswire::kEnd);
    return 0;
}
}

int main(int argc, char** argv)
{
    // No core file of a crash on a damaged file; processor time and
    // memory bounded: the library holds at most a sheet of kMaxArea cells.
    // The address and thread sanitizers reserve much address space, so
    // their builds leave memory unbounded.
    Limit(RLIMIT_CORE, 0);
    Limit(RLIMIT_CPU, TXlsReader::kSeconds);
    if (!kSanitized)
        Limit(RLIMIT_AS, rlim_t(2) << 30);
    if (argc != 2 && argc != 3)
        return 2;
    TWriter w;
    try {
        return Read(argc, argv, w);
    } catch (const std::bad_alloc&) {
        w.Error({plxsheet::TErrorKind::NoMemory, "", ""});
        return 0;
    }
}
