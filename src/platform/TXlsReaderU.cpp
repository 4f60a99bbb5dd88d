/*
 * Runs a helper process on a workbook and rebuilds the sheet names or cells from the records it
 * writes into a pipe. Open passes the path alone and collects the names; ReadSheet starts the
 * helper afresh with the path and a sheet index, so no process or pipe stays open between calls.
 * Run owns the child, the deadline and the size limit, and feeds the bytes to TReply::Take, which
 * hands each whole record to the virtual methods of the reply in use. An answer counts only when
 * its end record came, no bytes are left over and the helper exited with 0.
 */
#include "TXlsReaderU.h"

#include "TXlsFreexlU.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string_view>

extern char** environ;

namespace {
// Guards g_Helper, which all readers of the process share.
std::mutex g_HelperMutex;
std::string g_Helper;

// No text the helper hands back is longer: a cell holds at most 32,767
// characters of up to four bytes.
constexpr uint32_t kLongestText = 1u << 20;

bool Fits(uint32_t row, uint32_t col)
{
    // Both count from zero, so 1,048,576 rows and 16,384 columns are accepted. Positions come from
    // another process and are checked before the sheet sees them.
    return row <= 1048575 && col <= 16383;
}

// The helper process until it is reaped: killed and reaped when left early.
struct TChild {
    // Above 0 only while there is a child that has not been reaped.
    pid_t Pid = -1;
    int Fd = -1;
    int Status = 0;
    ~TChild()
    {
        CloseFd();
        if (Pid > 0) {
            // Killed before the wait, which would otherwise last as long as the helper cares to
            // run.
            kill(Pid, SIGKILL);
            Reap();
        }
    }
    void CloseFd()
    {
        if (Fd >= 0)
            close(Fd);
        // Lets the destructor call this again after Run has closed the pipe.
        Fd = -1;
    }
    void Reap()
    {
        // A signal to this process can interrupt the wait; the child is still to be reaped then.
        while (waitpid(Pid, &Status, 0) < 0 && errno == EINTR) {
        }
        // The system may give a reaped number to another process, so it must not be signalled any
        // more. Status stays readable.
        Pid = -1;
    }
};
}

// The records of the helper's answer as they arrive; Bad when they are not
// of the form, or not what the caller asked for.
class TXlsReader::TReply {
public:
    virtual ~TReply() = default;

    // Takes the whole records at the start of the bytes; gives the bytes
    // taken (a record cut at the end waits for the rest).
    size_t Take(const char* p, size_t n)
    {
        // The start of the first record not yet taken; q reads ahead within that record, and at
        // follows only when it is whole and accepted. A cell with the text "abc" has 1 + 4 + 4 + 4
        // + 3 = 16 bytes: with 12 of them here nothing of it is taken, and it is read again from
        // its first byte when more have come.
        size_t at = 0;
        while (at < n && !Bad) {
            if (Ended || HasError) {   // nothing may follow the last record
                Bad = true;
                break;
            }
            size_t q = at + 1;
            bool whole = true;
            auto num = [&](uint32_t& v) {
                // Once a field is cut short, whole stays false and the later fields of the record
                // are not read.
                if (!whole || n - q < 4)
                    return whole = false;
                // Copied rather than cast, as a number may start at any byte; it is read in the
                // machine's own byte order.
                std::memcpy(&v, p + q, 4);
                q += 4;
                return true;
            };
            auto text = [&](std::string_view& t) {
                uint32_t len = 0;
                if (!num(len))
                    return false;
                // Tested before the check for missing bytes: a huge length would otherwise pass
                // for a cut record and keep the reply waiting for the rest.
                if (len > kLongestText) {
                    Bad = true;
                    return false;
                }
                if (n - q < len)
                    return whole = false;
                // Points into the caller's buffer, which Run shortens after Take; a receiver must
                // copy what it keeps.
                t = std::string_view(p + q, len);
                q += len;
                return true;
            };
            bool ok = true;
            std::string_view t, t2;
            uint32_t row = 0, col = 0, index = 0;
            // When a field fails, ok stays true and the record is not handed on; whole or Bad then
            // tells a cut record from a wrong one.
            switch (p[at]) {
            case plxxlswire::kName:
                if (text(t))
                    ok = Name(t);
                break;
            case plxxlswire::kShared:
                if (text(t))
                    ok = Shared(t);
                break;
            case plxxlswire::kSharedCell:
                if (num(row) && num(col) && num(index))
                    ok = SharedCell(row, col, index);
                break;
            case plxxlswire::kCell:
                if (num(row) && num(col) && text(t))
                    ok = Cell(row, col, t);
                break;
            case plxxlswire::kError: {
                if (n - q < 1) {
                    whole = false;
                    break;
                }
                const unsigned kind = static_cast<unsigned char>(p[q++]);
                if (text(t) && text(t2)) {
                    // The number is checked against the ends of the enumeration, so a kind it does
                    // not have makes the reply Bad, which Run tests before HasError.
                    ok = kind > unsigned(plxsheet::TErrorKind::None) && kind <= unsigned(plxsheet::TErrorKind::NoMemory);
                    HasError = true;
                    Error = {plxsheet::TErrorKind(kind), std::string(t), std::string(t2)};
                }
                break;
            }
            case plxxlswire::kEnd:
                Ended = true;
                break;
            default:
                ok = false;
                break;
            }
            if (Bad || !ok) {
                Bad = true;
                break;
            }
            if (!whole)
                break;
            at = q;
        }
        return at;
    }

    bool Bad = false;
    bool Ended = false;
    bool HasError = false;
    plxsheet::TError Error;

protected:
    // Refusing is the default: a reply overrides just the records it asked for, so a cell that
    // arrives among the names makes the answer Bad.
    virtual bool Name(std::string_view) { return false; }
    virtual bool Shared(std::string_view) { return false; }
    virtual bool SharedCell(uint32_t, uint32_t, uint32_t) { return false; }
    virtual bool Cell(uint32_t, uint32_t, std::string_view) { return false; }
};

namespace {
// Fills the caller's list as the records arrive; after a failed run it may hold some of the names,
// and Open clears it.
class TNamesReply : public TXlsReader::TReply {
public:
    explicit TNamesReply(std::vector<std::string>& names) : m_Names(names) {}

protected:
    bool Name(std::string_view t) override
    {
        // The same bound as in TXlsFreexl::Open, which lists no more than 65,535 sheets.
        if (m_Names.size() >= 65535)
            return false;
        m_Names.emplace_back(t);
        return true;
    }

private:
    std::vector<std::string>& m_Names;
};

// A sheet's cells into the sheet, each string of the shared table stored
// once; no more cells or strings than the helper's reader would load.
class TSheetReply : public TXlsReader::TReply {
public:
    // Both must belong together: shared is the table that out's shared cells point into.
    TSheetReply(TXlsSheet& out, TXlsTexts& shared) : m_Out(out), m_Shared(shared) {}

protected:
    bool Shared(std::string_view t) override
    {
        if (m_Shared.Count() >= TXlsFreexl::kMaxArea)
            return false;
        m_Shared.Add(t);
        return true;
    }
    bool SharedCell(uint32_t row, uint32_t col, uint32_t index) override
    {
        // The index must be below the number of strings received so far, so a string has to come
        // before the first cell that uses it.
        if (!Fits(row, col) || index >= m_Shared.Count() || m_Out.CellCount() >= TXlsFreexl::kMaxArea)
            return false;
        m_Out.SetSharedCell(row, col, index);
        return true;
    }
    bool Cell(uint32_t row, uint32_t col, std::string_view t) override
    {
        if (!Fits(row, col) || m_Out.CellCount() >= TXlsFreexl::kMaxArea)
            return false;
        m_Out.SetCell(row, col, t);
        return true;
    }

private:
    TXlsSheet& m_Out;
    TXlsTexts& m_Shared;
};
}

void TXlsReader::SetHelper(const std::string& path)
{
    std::lock_guard<std::mutex> g(g_HelperMutex);
    // An empty path takes the setting back, and HelperPath searches again.
    g_Helper = path;
}

std::string TXlsReader::HelperPath()
{
    {
        // The places are tried in order: the path set, the environment variable, the program's own
        // directory, then the build's path. The first two are returned without a look at the file;
        // a wrong one shows when Run starts it.
        std::lock_guard<std::mutex> g(g_HelperMutex);
        if (!g_Helper.empty())
            return g_Helper;
    }
    // A variable that is set but empty counts as not set.
    if (const char* e = std::getenv("PLENVOX_XLS_READER"); e && *e)
        return e;
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::string beside = (exe.parent_path() / kHelperName).string();
        if (access(beside.c_str(), X_OK) == 0)
            return beside;
    }
#ifdef PLENVOX_XLS_READER_BUILT
    if (access(PLENVOX_XLS_READER_BUILT, X_OK) == 0)
        return PLENVOX_XLS_READER_BUILT;
#endif
    return std::string();
}

bool TXlsReader::Run(const std::vector<std::string>& args, TReply& reply)
{
    using plxsheet::TErrorKind;
    const std::string helper = HelperPath();
    if (helper.empty()) {
        Fail(TErrorKind::CannotOpen, std::string("its reader ") + kHelperName + " is missing",
             std::string("缺少读取程序 ") + kHelperName);
        return false;
    }
    int fds[2];
    // With the flag set from the start, a process that another thread starts meanwhile does not
    // keep an end of this pipe open.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        Fail(TErrorKind::CannotOpen, std::string("no pipe to its reader: ") + std::strerror(errno), "无法启动读取程序");
        return false;
    }
    // Standard output into the pipe, standard input from nothing, no other
    // descriptor of this process (the pipe's ends close on exec).
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy at descriptor 1 does not inherit the close-on-exec flag, so it lives on in the
    // helper.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // The actions run in the order they were added, so the pipe is at descriptor 1 by now.
    // Standard error stays shared with this process.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
    std::vector<char*> argv;
    // The arguments point into helper and args, which outlive the call; the list must end with a
    // null pointer.
    argv.push_back(const_cast<char*>(helper.c_str()));
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    TChild child;
    const int spawned = posix_spawn(&child.Pid, helper.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // This process must give up its write end, or the read below would never see the end of the
    // stream when the helper exits.
    close(fds[1]);
    child.Fd = fds[0];
    // posix_spawn returns the error number itself. On failure the process id is not defined, so it
    // is reset before the destructor looks at it.
    if (spawned != 0) {
        child.Pid = -1;
        Fail(TErrorKind::CannotOpen, "its reader " + helper + " cannot be started: " + std::strerror(spawned),
             "无法启动读取程序 " + helper);
        return false;
    }

    // One deadline for the whole run: a helper that sends a little at a time does not extend it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kSeconds);
    bool late = false, tooMuch = false;
    unsigned long long total = 0;
    std::string pending;
    char chunk[65536];
    for (;;) {
        // Worked out anew in each round; less than a millisecond left rounds down to 0 and counts
        // as late.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            late = true;
            break;
        }
        pollfd pfd{child.Fd, POLLIN, 0};
        const int ready = poll(&pfd, 1, int(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0) {
            late = true;
            break;
        }
        const ssize_t got = read(child.Fd, chunk, sizeof chunk);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0)
            break;
        total += (unsigned long long)got;
        // Counts every byte received, including those already taken out of pending.
        if (total > kMaxOutput) {
            tooMuch = true;
            break;
        }
        pending.append(chunk, size_t(got));
        // Leaves only a record cut at the end. If 40 bytes are pending and whole records end at 16
        // and 32, Take gives 32 and the last 8 wait for the next chunk.
        pending.erase(0, reply.Take(pending.data(), pending.size()));
        if (reply.Bad)
            break;
    }
    // Closed before the wait: a helper that is still writing gets an error instead of blocking on
    // a full pipe that nobody reads.
    child.CloseFd();
    if (late || tooMuch || reply.Bad)
        kill(child.Pid, SIGKILL);
    child.Reap();
    const int status = child.Status;

    // The verdicts reached here come before the look at the exit status, or the SIGKILL sent above
    // would be reported as the helper's own end.
    if (tooMuch) {
        Fail(TErrorKind::TooLarge, "its reader handed back more than " + std::to_string(kMaxOutput >> 20) + " MB",
             "读取结果超过 " + std::to_string(kMaxOutput >> 20) + " MB");
        return false;
    }
    if (late) {
        Fail(TErrorKind::Damaged, "reading it took longer than " + std::to_string(kSeconds) + " s",
             "读取超过 " + std::to_string(kSeconds) + " 秒");
        return false;
    }
    if (reply.Bad) {
        Fail(TErrorKind::Damaged, "its reader's answer is not of its form", "读取程序的结果无法识别");
        return false;
    }
    // The helper's own reason goes before its exit status, whatever that is.
    if (reply.HasError && pending.empty()) {
        m_Error = reply.Error;
        return false;
    }
    if (WIFSIGNALED(status)) {
        const std::string sig = std::to_string(WTERMSIG(status));
        Fail(TErrorKind::Damaged, "its reader stopped on signal " + sig, "读取程序因信号 " + sig + " 终止");
        return false;
    }
    // An exit code of 0 is not enough: an answer that stops in the middle of a cell, or before the
    // end record, fails here.
    if (!reply.Ended || !pending.empty() || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        const std::string code = WIFEXITED(status) ? std::to_string(WEXITSTATUS(status)) : "?";
        Fail(TErrorKind::Damaged, "its reader gave no answer (exit code " + code + ")",
             "读取程序没有给出结果（退出码 " + code + "）");
        return false;
    }
    return true;
}

void TXlsReader::Close()
{
    m_Path.clear();
    m_SheetNames.clear();
}

bool TXlsReader::Open(const std::string& path)
{
    Close();
    m_Error = {};
    TNamesReply reply(m_SheetNames);
    if (!Run({path}, reply)) {
        m_SheetNames.clear();
        return false;
    }
    // Set only after success; while it is empty ReadSheet refuses every index.
    m_Path = path;
    return true;
}

int TXlsReader::FindSheet(const std::string& name) const
{
    return plxsheet::FindSheetByName(m_SheetNames, name);
}

bool TXlsReader::ReadSheet(int index, TXlsSheet& out)
{
    // The column choice belongs to the caller and outlives the reset; everything else of an
    // earlier sheet goes, also when the index turns out to be wrong.
    auto keep = std::move(out.KeepColumn);
    out = TXlsSheet{};
    out.KeepColumn = std::move(keep);
    if (m_Path.empty() || index < 0 || size_t(index) >= m_SheetNames.size()) {
        Fail(plxsheet::TErrorKind::NoSheet, std::to_string(index + 1), std::to_string(index + 1));
        return false;
    }
    out.Name = m_SheetNames[size_t(index)];
    auto shared = std::make_shared<TXlsTexts>();
    // Attached while still empty; the reply fills the same table as the strings arrive.
    out.SetSharedStrings(shared);
    TSheetReply reply(out, *shared);
    // The index goes out counted from zero: the third sheet is asked for as "2".
    if (!Run({m_Path, std::to_string(index)}, reply)) {
        auto keepAgain = std::move(out.KeepColumn);
        // Rows that arrived before the failure are thrown away, so the caller gets no half-read
        // sheet.
        out = TXlsSheet{};
        out.KeepColumn = std::move(keepAgain);
        return false;
    }
    out.StoredRows();
    return true;
}
