#include "TFileOpsU.h"

#include <QDesktopServices>
#include <QUrl>

#include <filesystem>
#include <mutex>
#include <unistd.h>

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
    if (fs::equivalent(from, to, ec) && !ec) {
        return true;
    }
    ec.clear();
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        if (error)
            *error = ec.message();
        return false;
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
    return QDesktopServices::openUrl(QUrl::fromLocalFile(text));
}

TOpener SetShellOpener(TOpener opener)
{
    std::lock_guard<std::mutex> g(g_Mutex);
    std::swap(g_Opener, opener);
    return opener;
}
}
