#pragma once
// Reads the sheets of a legacy .xls workbook (BIFF): the sheet names and,
// per sheet, every cell as text (dates as "2024-01-02").
//
// The library that reads the format (freexl, TXlsFreexl) reads past buffers
// of its own on some damaged files, so it runs in a process of its own: the
// helper plenvox-xls-reader, shipped beside the program, reads the file and
// hands back only the names and the cells through a pipe. A file that makes
// the helper crash, take longer than kSeconds or hand back anything
// malformed is reported damaged; this process is never harmed. The helper
// is started with posix_spawn (no work in this process between fork and
// exec, so it is safe from the import workers' threads) and bounds its own
// memory and processor time.
#include "TXlsSheetU.h"

#include <string>
#include <vector>

class TXlsReader {
public:
    TXlsReader() = default;
    TXlsReader(const TXlsReader&) = delete;
    TXlsReader& operator=(const TXlsReader&) = delete;

    bool Open(const std::string& path);
    void Close();

    const std::vector<std::string>& SheetNames() const { return m_SheetNames; }
    int FindSheet(const std::string& name) const;
    bool ReadSheet(int index, TXlsSheet& out);

    // The reason of the last failure, in English, and as kind and detail.
    std::string Error() const { return plxsheet::ErrorText(m_Error, true); }
    const plxsheet::TError& LastError() const { return m_Error; }

    // The helper's file name, found beside the program.
    static constexpr const char* kHelperName = "plenvox-xls-reader";
    // The longest one reading may take, and the most it may hand back.
    static constexpr int kSeconds = 60;
    static constexpr unsigned long long kMaxOutput = 512ull << 20;
    // The helper run: the one set here when not empty (tests), else the
    // environment's PLENVOX_XLS_READER, else the one beside the program,
    // else the one the build made.
    static void SetHelper(const std::string& path);
    static std::string HelperPath();

    // The helper's answer, taken as it arrives.
    class TReply;

private:
    bool Run(const std::vector<std::string>& args, TReply& reply);
    void Fail(plxsheet::TErrorKind kind, const std::string& en, const std::string& zh) { m_Error = {kind, en, zh}; }

    std::string m_Path;
    std::vector<std::string> m_SheetNames;
    plxsheet::TError m_Error;
};

// What the helper writes on its standard output: records of a tag byte and
// fields, each number 4 bytes in the machine's order, each text its length
// as a number and its bytes.
namespace plxxlswire {
constexpr char kName = 'N';         // text: a sheet name, in workbook order
constexpr char kShared = 'S';       // text: the next string of the shared table
constexpr char kSharedCell = 'R';   // row, column, index into the shared table
constexpr char kCell = 'C';         // row, column, text
constexpr char kError = 'E';        // kind (1 byte), English text, Chinese text
constexpr char kEnd = 'K';          // all was handed
}
