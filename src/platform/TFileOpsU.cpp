/*
 * Wraps file copying, path checks, folder look-up and the desktop's open action in calls that
 * report failure through their results. Copies go through ReplaceFile, which is given a function
 * that fills a temporary file. ShellOpen uses the opener set by SetShellOpener if there is one,
 * and otherwise sends web addresses straight to the desktop and checks files for a default program
 * first.
 */
#include "TFileOpsU.h"

#include <QDesktopServices>
#include <QMimeDatabase>
#include <QProcess>
#include <QUrl>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

namespace plxfile {
namespace fs = std::filesystem;

bool CopyFileOverwrite(const std::string& from, const std::string& to, std::string* error)
{
    std::error_code ec;
    if (!fs::is_regular_file(from, ec)) {
        if (error)
            *error = "no such file: " + from;
        return false;
    }
    // Copying a file onto itself counts as done. When the target does not exist yet, equivalent
    // reports an error or false and the copy goes ahead.
    if (fs::equivalent(from, to, ec) && !ec)
        return true;
    return ReplaceFile(
        to,
        [&from](const std::string& tmp, std::string* why) {
            std::error_code e;
            fs::copy_file(from, tmp, fs::copy_options::overwrite_existing, e);
            if (e) {
                *why = e.message();
                return false;
            }
            // The copy takes the source's permissions; failing to set them does not fail the copy.
            fs::permissions(tmp, fs::status(from, e).permissions(), e);
            return true;
        },
        error);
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

std::string HomeDir()
{
    if (const char* h = std::getenv("HOME"); h && *h)
        return h;
    // The account's own home folder; never a shared one.
    struct passwd pw;
    struct passwd* found = nullptr;
    // The strings in pw point into this buffer, so it has to live until pw_dir has been copied
    // into the result.
    std::vector<char> buf(16384);
    // A return of 0 with found left null means the user has no account entry, so both are tested.
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/' && std::string(found->pw_dir) != "/")
        return found->pw_dir;
    return std::string();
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
    // Only a normal exit with code 0 and blank output means that no program is set. A crash or an
    // error code counts as unknown and lets the open go ahead.
    return lookUp.exitStatus() != QProcess::NormalExit || lookUp.exitCode() != 0
        || !lookUp.readAllStandardOutput().trimmed().isEmpty();
}
}

bool ShellOpen(const std::string& path)
{
    TOpener o;
    {
        std::lock_guard<std::mutex> g(g_Mutex);
        // The opener is copied and then called outside the lock, so it may itself call
        // SetShellOpener without a deadlock.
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
    // After the swap the parameter holds the previous opener, which lets the caller put it back
    // later.
    std::swap(g_Opener, opener);
    return opener;
}
}
