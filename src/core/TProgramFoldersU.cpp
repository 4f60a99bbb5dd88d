/*
 * Chooses between one folder for everything and a separate data folder in the user's home, then
 * makes the latter ready. ForProgram makes the choice from the mark file and the write permission.
 * It creates nothing: Prepare does that and must succeed before files are written to the user's
 * folder.
 */
#include "TProgramFoldersU.h"

#include "TFileOpsU.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {
// Whether this process may make files in dir (checked with its effective
// rights; an immutable or read-only mounted folder refuses root too).
bool Writable(const std::string& dir)
{
    return ::faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// An empty path stays empty: a lone slash would turn an unknown home folder into the root folder.
std::string WithSlash(std::string dir)
{
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir;
}
}

// m_DataDir copies m_ProgramDir, which works because m_ProgramDir is declared first in the class.
TProgramFolders::TProgramFolders(const std::string& programDir)
    : m_ProgramDir(WithSlash(programDir)), m_DataDir(m_ProgramDir)
{
}

TProgramFolders::TProgramFolders(const std::string& programDir, const std::string& dataDir)
    : m_ProgramDir(WithSlash(programDir)), m_DataDir(WithSlash(dataDir)), m_InUserFolder(true)
{
}

TProgramFolders TProgramFolders::ForProgram(const std::string& programDir)
{
    if (!IsInstalled(programDir))
        return TProgramFolders(programDir);
    return TProgramFolders(programDir, UserDataDir());
}

bool TProgramFolders::IsInstalled(const std::string& programDir)
{
    const std::string dir = WithSlash(programDir);
    std::error_code ec;
    if (fs::exists(dir + kInstalledMark, ec))
        return true;
    return !Writable(dir);
}

std::string TProgramFolders::UserDataDir()
{
    std::string base;
    // With XDG_DATA_HOME=/data the answer is /data/plenvox/; a relative value such as data is
    // passed over for the home folder.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && x[0] == '/') {
        base = x;
    } else {
        const std::string home = plxfile::HomeDir();
        if (home.empty())
            return std::string();
        base = WithSlash(home) + ".local/share";
    }
    return WithSlash(base) + "plenvox/";
}

bool TProgramFolders::Prepare(std::string* why)
{
    m_Problem.clear();
    if (m_InUserFolder) {
        std::error_code ec;
        if (m_DataDir.empty()) {
            m_Problem = "no home folder is known for this account (HOME is not set)";
        } else {
            // Asked before the folders are created, since afterwards the answer would be lost; a
            // folder that already existed keeps its permissions.
            const bool made = !fs::exists(m_DataDir, ec);
            fs::create_directories(PhotoDir(), ec);
            if (!ec && made) {
                // Made here: only its user reads the settings and projects.
                fs::permissions(m_DataDir, fs::perms::owner_all, fs::perm_options::replace, ec);
                ec.clear();
            }
            if (ec)
                m_Problem = ec.message();
            else if (!Writable(m_DataDir) || !Writable(PhotoDir()))
                m_Problem = "it cannot be written";
        }
    }
    if (why)
        *why = m_Problem;
    return m_Problem.empty();
}
