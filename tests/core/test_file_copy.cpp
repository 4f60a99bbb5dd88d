// Project copies (new project, save as, backup) never leave a cut target:
// the copy is made beside the target and renamed into place.
#include "TFileOpsU.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(FileCopy, TheTargetIsReplacedAsAWholeNotWrittenInPlace)
{
    plxtest::TTempDir dir;
    const std::string from = dir.File("from.plx"), to = dir.File("to.plx");
    std::ofstream(from, std::ios::binary) << std::string(100000, 'n');
    std::ofstream(to, std::ios::binary) << "old contents";
    // A second name of the old target keeps the old bytes: the new file
    // took the name, the old one was not overwritten where it lay.
    fs::create_hard_link(to, dir.File("old-link"));
    std::string why;
    ASSERT_TRUE(plxfile::CopyFileOverwrite(from, to, &why)) << why;
    EXPECT_EQ(plxtest::ReadAll(to), std::string(100000, 'n'));
    EXPECT_EQ(plxtest::ReadAll(dir.File("old-link")), "old contents");
    EXPECT_EQ(plxtest::FileNames(dir.Path()), (std::vector<std::string>{"from.plx", "old-link", "to.plx"}));

    // A link as the target: the file it names is replaced, the link stays.
    const std::string real = dir.File("real.plx"), link = dir.File("link.plx");
    std::ofstream(real) << "real";
    fs::create_symlink(real, link);
    ASSERT_TRUE(plxfile::CopyFileOverwrite(from, link, &why)) << why;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(plxtest::ReadAll(real), std::string(100000, 'n'));
}

TEST(FileCopy, AFailedCopyLeavesTheTargetAndNoTemporaryFile)
{
    plxtest::TTempDir dir;
    const std::string from = dir.File("from.plx"), to = dir.File("to.plx");
    std::ofstream(to) << "old";
    std::string why;
    EXPECT_FALSE(plxfile::CopyFileOverwrite(from, to, &why));   // no source
    EXPECT_FALSE(why.empty());
    std::ofstream(from) << "new";
    EXPECT_FALSE(plxfile::CopyFileOverwrite(from, dir.File("no/such/folder/x.plx"), &why));
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(plxtest::ReadAll(to), "old");
    EXPECT_EQ(plxtest::FileNames(dir.Path()), (std::vector<std::string>{"from.plx", "to.plx"}));
}

// A copy killed at any moment leaves the target either as it was or whole.
TEST(FileCopy, ACopyKilledHalfwayLeavesTheOldTarget)
{
    plxtest::TTempDir dir;
    const std::string from = dir.File("big.plx"), to = dir.File("to.plx");
    {
        std::ofstream out(from, std::ios::binary);
        std::string block(1 << 20, 'b');
        for (int i = 0; i < 48; ++i)
            out << block;
    }
    std::ofstream(to) << "old";
    for (int round = 0; round < 3; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            plxfile::CopyFileOverwrite(from, to);
            _exit(0);
        }
        // Killed as soon as its temporary file shows, or when done.
        plxtest::WaitUntil([&] { return plxtest::FileNames(dir.Path()).size() > 2; });
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        const auto size = fs::file_size(to);
        EXPECT_TRUE(size == 3 || size == fs::file_size(from)) << size;
        for (const auto& n : plxtest::FileNames(dir.Path()))
            if (n != "big.plx" && n != "to.plx")
                fs::remove(dir.File(n));
        std::ofstream(to, std::ios::trunc) << "old";
    }
}
