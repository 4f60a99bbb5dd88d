// Every file written over one that may exist (a project copy, a settings
// file, an exported workbook, a saved receive log) takes the same way on
// real files: the new contents go to a temporary file beside the target and
// are flushed to disk before they take its name, and the rename is flushed
// too; a write that fails (here: the process may write no file past a size)
// leaves the old file as it was and no temporary file behind.
#include "TExcelConU.h"
#include "TFRM_RevDataU.h"
#include "TFileOpsU.h"
#include "TIniFileU.h"
#include "TMsgBoxU.h"
#include "TXlsxWriterU.h"
#include "TestSupport.h"

#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {
// The files and folders flushed, in order, while a test records them.
std::mutex g_SyncMutex;
bool g_Recording = false;
std::vector<std::string> g_Synced;
}

// Every flush of the program in this test binary passes here and on to the
// system.
extern "C" int fsync(int fd)
{
    {
        std::lock_guard<std::mutex> g(g_SyncMutex);
        if (g_Recording) {
            std::error_code ec;
            g_Synced.push_back(fs::read_symlink("/proc/self/fd/" + std::to_string(fd), ec).string());
        }
    }
    return int(::syscall(SYS_fsync, fd));
}

namespace {
// Text that packs badly, so that a workbook of it is as large as the text.
std::string Noise(size_t bytes, unsigned seed)
{
    std::mt19937 gen(seed);
    std::string s;
    s.reserve(bytes);
    while (s.size() < bytes)
        s += "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"[gen() % 62];
    return s;
}

struct TWriter {
    const char* What;
    const char* Name;   // the target's file name
    // Writes the target anew with about `bytes` of contents; false on failure.
    std::function<bool(const std::string& target, size_t bytes)> Write;
    // Makes what the write takes its contents from, before it runs.
    std::function<void(const std::string& target, size_t bytes)> Prepare = nullptr;
};

std::string SourceOf(const std::string& target)
{
    return (fs::path(target).parent_path() / "source" / "from.plx").string();
}

const TWriter kWriters[] = {
    {"project copy", "copy.plx",
     [](const std::string& target, size_t) { return plxfile::CopyFileOverwrite(SourceOf(target), target); },
     [](const std::string& target, size_t bytes) {
         fs::create_directories(fs::path(SourceOf(target)).parent_path());
         std::ofstream(SourceOf(target), std::ios::binary) << Noise(bytes, 1);
     }},
    {"settings file", "config.ini",
     [](const std::string& target, size_t bytes) {
         TIniFile ini(target);
         ini.BeginUpdate();
         for (size_t k = 0; k * 1000 < bytes; ++k)
             ini.WriteString("Noise", "Key" + std::to_string(k), Noise(1000, unsigned(k)));
         return ini.EndUpdate();
     }},
    {"exported workbook", "export.xlsx",
     [](const std::string& target, size_t bytes) {
         std::string why;
         return TExcelCon::SaveOver(target, [&](TXlsxWriter& book) {
             book.AddSheet();
             for (size_t k = 0; k * 1000 < bytes; ++k)
                 book.WriteText(int(k), 0, Noise(1000, unsigned(k)));
         }, &why);
     }},
    {"saved receive log", "received.txt",
     [](const std::string& target, size_t bytes) {
         TFRM_RevData w;
         w.Memo1->setPlainText(QString::fromStdString(Noise(bytes, 3)));
         plxmsg::TRecorder rec;
         rec.Files = {target};
         return w.Button2Click() == 1;
     }},
};

void PrintTo(const TWriter& w, std::ostream* os)
{
    *os << w.What;
}

class FileReplace : public ::testing::TestWithParam<TWriter> {
protected:
    void SetUp() override { plxtest::EnsureApp(); }
};
}

TEST_P(FileReplace, TheNewFileIsOnDiskBeforeItTakesTheName)
{
    plxtest::TTempDir dir;
    const std::string target = dir.File(GetParam().Name);
    std::ofstream(target) << "old";
    if (GetParam().Prepare)
        GetParam().Prepare(target, 4000);
    {
        std::lock_guard<std::mutex> g(g_SyncMutex);
        g_Synced.clear();
        g_Recording = true;
    }
    const bool ok = GetParam().Write(target, 4000);
    std::vector<std::string> synced;
    {
        std::lock_guard<std::mutex> g(g_SyncMutex);
        g_Recording = false;
        synced.swap(g_Synced);
    }
    ASSERT_TRUE(ok);
    EXPECT_NE(plxtest::ReadAll(target), "old");
    // The temporary beside the target, flushed under its own name (the
    // name it had before the rename), then the folder that holds the rename.
    const std::string folder = fs::path(target).parent_path().string();
    const std::string tempPrefix = folder + "/." + GetParam().Name + ".";
    auto temp = std::find_if(synced.begin(), synced.end(), [&](const std::string& p) {
        return p.rfind(tempPrefix, 0) == 0 && p.size() > 4 && p.compare(p.size() - 4, 4, ".tmp") == 0;
    });
    ASSERT_NE(temp, synced.end()) << "the new file was not flushed before the rename";
    EXPECT_NE(std::find(temp, synced.end(), folder), synced.end()) << "the rename was not flushed";
    for (const auto& n : plxtest::FileNames(dir.Path()))
        EXPECT_EQ(n.find(".tmp"), std::string::npos) << n;
}

TEST_P(FileReplace, AWriteThatFailsLeavesTheOldFileAndNoTemporary)
{
    plxtest::TTempDir dir;
    const std::string target = dir.File(GetParam().Name);
    std::ofstream(target) << "old";
    if (GetParam().Prepare)
        GetParam().Prepare(target, 3 << 20);
    // No file of this process may grow past 1 MB for the write: the new
    // contents, three times that, are cut short where they are written.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit capped = old;
    capped.rlim_cur = 1 << 20;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &capped), 0);
    const bool ok = GetParam().Write(target, 3 << 20);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(ok);
    EXPECT_EQ(plxtest::ReadAll(target), "old");
    std::vector<std::string> names = plxtest::FileNames(dir.Path());
    names.erase(std::remove(names.begin(), names.end(), "source"), names.end());
    EXPECT_EQ(names, std::vector<std::string>{GetParam().Name});
}

INSTANTIATE_TEST_SUITE_P(Writers, FileReplace, ::testing::ValuesIn(kWriters),
                         [](const ::testing::TestParamInfo<TWriter>& i) {
                             std::string n = i.param.What;
                             std::replace(n.begin(), n.end(), ' ', '_');
                             return n;
                         });
