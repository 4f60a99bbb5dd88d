#include "TFileOpsU.h"

#include <QDesktopServices>
#include <QMimeDatabase>
#include <QProcess>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <unistd.h>

namespace plxfile {
namespace fs = std::filesystem;

bool CopyFileOverwrite(const std::string& from, const std::string& to, std::string* error)
{
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    std::error_code ec;
    if (!fs::is_regular_file(from, ec))
        return fail("no such file: " + from);
    if (fs::equivalent(from, to, ec) && !ec)
        return true;
    ec.clear();
    // A link as the target: its file is replaced, the link kept.
    fs::path target = to;
    if (fs::is_symlink(target, ec)) {
        fs::path real = fs::weakly_canonical(target, ec);
        if (!ec)
            target = real;
    }
    ec.clear();
    fs::path folder = target.parent_path();
    std::string tmp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(tmp.data());
    if (fd < 0)
        return fail(std::string("cannot write in the folder of ") + to + ": " + std::strerror(errno));
    ::close(fd);
    auto discard = [&](const std::string& why) {
        std::error_code ignored;
        fs::remove(tmp, ignored);
        return fail(why);
    };
    fs::copy_file(from, tmp, fs::copy_options::overwrite_existing, ec);
    if (ec)
        return discard(ec.message());
    fs::permissions(tmp, fs::status(from, ec).permissions(), ec);
    // On disk before the name points at it.
    fd = ::open(tmp.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        const std::string why = std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        return discard("cannot flush the copy: " + why);
    }
    ::close(fd);
    if (::rename(tmp.c_str(), target.c_str()) != 0)
        return discard(std::strerror(errno));
    // The rename itself made lasting.
    fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return true;
}

bool FileExists(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

bool DirectoryExists(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

std::string ExecutableDir()
{
    std::error_code ec;
    auto p = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return "./";
    std::string d = p.parent_path().string();
    if (d.empty() || d.back() != '/')
        d += '/';
    return d;
}

namespace {
std::mutex g_Mutex;
TOpener g_Opener;

// False only when the desktop's look-up of default programs answers that
// no program opens files of this file's type (without the tool: true, and
// the open itself tells).
bool DesktopHasProgramFor(const QString& file)
{
    QProcess lookUp;
    lookUp.start(QStringLiteral("xdg-mime"),
                 {QStringLiteral("query"), QStringLiteral("default"), QMimeDatabase().mimeTypeForFile(file).name()});
    if (!lookUp.waitForStarted(2000))
        return true;
    if (!lookUp.waitForFinished(3000)) {
        lookUp.kill();
        lookUp.waitForFinished(1000);
        return true;
    }
    return lookUp.exitStatus() != QProcess::NormalExit || lookUp.exitCode() != 0
        || !lookUp.readAllStandardOutput().trimmed().isEmpty();
}
}

bool ShellOpen(const std::string& path)
{
    TOpener o;
    {
        std::lock_guard<std::mutex> g(g_Mutex);
        o = g_Opener;
    }
    if (o)
        return o(path);
    const QString text = QString::fromStdString(path);
    // A web address ("https://...") opens as it is; anything else is a file.
    const QUrl url(text);
    if (url.isValid() && (url.scheme() == "http" || url.scheme() == "https" || url.scheme() == "mailto"))
        return QDesktopServices::openUrl(url);
    if (!DesktopHasProgramFor(text))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(text));
}

TOpener SetShellOpener(TOpener opener)
{
    std::lock_guard<std::mutex> g(g_Mutex);
    std::swap(g_Opener, opener);
    return opener;
}
}
