#include "TReplaceFileU.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace plxfile {
namespace fs = std::filesystem;

namespace {
// The temporaries of a target that writers killed before they could rename
// them: ".<name>.<pid>.<n>.tmp" beside it whose process is gone. Those of
// this process, of a process still running, of other targets and any other
// name are kept.
void RemoveStaleTemps(const fs::path& target)
{
    const std::string prefix = "." + target.filename().string() + ".";
    std::error_code ec;
    fs::directory_iterator it(target.parent_path().empty() ? fs::path(".") : target.parent_path(), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - 4, 4, ".tmp") != 0)
            continue;
        // "<pid>.<n>" between the prefix and ".tmp", both in digits.
        const std::string mid = name.substr(prefix.size(), name.size() - prefix.size() - 4);
        const size_t dot = mid.find('.');
        auto digits = [](const std::string& d) {
            return !d.empty() && d.size() <= 9 && d.find_first_not_of("0123456789") == std::string::npos;
        };
        if (dot == std::string::npos || !digits(mid.substr(0, dot)) || !digits(mid.substr(dot + 1)))
            continue;
        const pid_t pid = pid_t(std::stol(mid.substr(0, dot)));
        if (pid <= 0 || pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH)
            continue;
        std::error_code fe;
        if (it->is_regular_file(fe) && !it->is_symlink(fe))
            fs::remove(it->path(), fe);
    }
}

// A new empty file beside the target, of the default mode, whose name no
// other writer of this or another process uses; "" (with errno) when the
// folder cannot be written.
std::string CreateTemp(const fs::path& target)
{
    static std::atomic<unsigned> counter{0};
    RemoveStaleTemps(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = "." + target.filename().string() + "." + std::to_string(::getpid()) + "." +
                                 std::to_string(counter.fetch_add(1)) + ".tmp";
        const std::string path = (target.parent_path() / name).string();
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST)
            return std::string();
    }
    return std::string();
}

bool SyncPath(const std::string& path, int flags)
{
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    int rc;
    do
        rc = ::fsync(fd);
    while (rc != 0 && errno == EINTR);
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return rc == 0;
}

bool ReplaceFileSteps(const std::string& target, const TWriteTemp& write, std::string* error,
                      const TMayCommit& mayCommit, int& systemError)
{
    systemError = 0;
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    if (target.empty())
        return fail("no file name");
    std::error_code ec;
    // A link as the target: its file is replaced, the link kept.
    fs::path real = target;
    if (fs::is_symlink(real, ec)) {
        fs::path resolved = fs::weakly_canonical(real, ec);
        if (!ec)
            real = resolved;
    }
    ec.clear();
    const fs::path folder = real.parent_path();
    const std::string tmp = CreateTemp(real);
    if (tmp.empty()) {
        systemError = errno;
        return fail("cannot write in the folder of " + target + ": " + std::strerror(systemError));
    }
    // The temporary goes on every way out but the rename, an exception of
    // the writer's included.
    struct TDiscard {
        const std::string& Path;
        bool Keep = false;
        ~TDiscard()
        {
            if (!Keep) {
                std::error_code ignored;
                fs::remove(Path, ignored);
            }
        }
    } discard{tmp};
    std::string why;
    if (!write(tmp, &why))
        return fail(why.empty() ? "the new file could not be written" : why);
    // On disk before the name points at it.
    if (!SyncPath(tmp, O_RDONLY)) {
        systemError = errno;
        return fail(std::string("the new file could not be flushed to disk: ") + std::strerror(systemError));
    }
    if (mayCommit && !mayCommit(&why))
        return fail(why);
    if (::rename(tmp.c_str(), real.c_str()) != 0) {
        systemError = errno;
        return fail("the new file could not be put in place of " + target + ": " + std::strerror(systemError));
    }
    discard.Keep = true;
    // The rename itself made lasting.
    SyncPath(folder.empty() ? "." : folder.string(), O_RDONLY | O_DIRECTORY);
    return true;
}
}

bool ReplaceFile(const std::string& target, const TWriteTemp& write, std::string* error, const TMayCommit& mayCommit)
{
    int systemError = 0;
    const bool ok = ReplaceFileSteps(target, write, error, mayCommit, systemError);
    errno = ok ? 0 : systemError;
    return ok;
}

bool WriteFileReplacing(const std::string& target, const std::string& bytes, std::string* error)
{
    return ReplaceFile(
        target,
        [&bytes](const std::string& tmp, std::string* why) {
            const int fd = ::open(tmp.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            if (fd < 0) {
                *why = std::strerror(errno);
                return false;
            }
            const char* p = bytes.data();
            size_t left = bytes.size();
            while (left > 0) {
                const ssize_t n = ::write(fd, p, left);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0) {
                    *why = std::string("the new file could not be written: ") + std::strerror(n < 0 ? errno : ENOSPC);
                    ::close(fd);
                    return false;
                }
                p += n;
                left -= size_t(n);
            }
            if (::close(fd) != 0) {
                *why = std::string("the new file could not be written: ") + std::strerror(errno);
                return false;
            }
            return true;
        },
        error);
}

}
