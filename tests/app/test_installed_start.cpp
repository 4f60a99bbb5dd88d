// The start-up of an installed program (its folder carries the installation
// mark) and of a program folder that is written to: where the settings, the
// template database and the photo folder go, and where the dialogs that save
// a file without a folder of their own (saved logs, exports, a new project)
// open.
#include "AppWindowsU.h"
#include "CoreFormsU.h"
#include "SettingsFormsU.h"
#include "TConfigU.h"
#include "TDBConU.h"
#include "TFRM_ExcelSaveProcU.h"
#include "TFRM_MainFormU.h"
#include "TFRM_RevDataU.h"
#include "TLanguageU.h"
#include "TMsgBoxU.h"
#include "TProgramFoldersU.h"
#include "VaruInitU.h"
#include "VaruU.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {
// Every entry below a folder with its size, as "path size".
std::vector<std::string> Entries(const std::string& dir)
{
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        std::string line = fs::relative(e.path(), dir).string();
        if (e.is_regular_file())
            line += " " + std::to_string(e.file_size());
        out.push_back(line);
    }
    std::sort(out.begin(), out.end());
    return out;
}

struct TCase {
    const char* Name;
    bool Installed;
};
void PrintTo(const TCase& c, std::ostream* out)
{
    *out << c.Name;
}

class ProgramStart : public ::testing::TestWithParam<TCase> {
protected:
    void SetUp() override
    {
        plxtest::EnsureApp();
        fs::copy(plxtest::AssetsDir(), m_Program, fs::copy_options::recursive);
        if (GetParam().Installed) {
            std::ofstream(m_Program + TProgramFolders::kInstalledMark) << "installed\n";
        } else {
            fs::create_directories(m_Program + "Photo");
        }
        fs::create_directories(m_Home);
        m_SavedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
        setenv("HOME", m_Home.c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        setenv("PLENVOX_KEY_FILE", m_Dir.File("key").c_str(), 1);
    }
    void TearDown() override
    {
        setenv("HOME", m_SavedHome.c_str(), 1);
        plxmsg::SetDefaultFolder(std::string());
    }

    plxtest::TTempDir m_Dir;
    std::string m_Program = m_Dir.File("program/");
    std::string m_Home = m_Dir.File("home");
    std::string m_UserFolder = m_Dir.File("home/.local/share/plenvox/");
    std::string m_SavedHome;
};
}

TEST_P(ProgramStart, WrittenFilesAndSaveDialogsGoToTheFolderOfTheWrittenFiles)
{
    const bool installed = GetParam().Installed;
    const std::string written = installed ? m_UserFolder : m_Program;
    const std::vector<std::string> shipped = Entries(m_Program);

    VaruInit(m_Program.c_str());
    CreateAppWindows();
    plxmsg::TRecorder boxes;
    EXPECT_EQ(g_AppPath, m_Program);
    EXPECT_EQ(g_Config->Folders().InUserFolder(), installed);
    EXPECT_EQ(g_PhotoPath, written + "Photo/");
    EXPECT_TRUE(fs::is_directory(g_PhotoPath));
    EXPECT_TRUE(fs::exists(written + "config.ini"));
    EXPECT_EQ(g_DBCon->TemplatePath(), written + "DB_MYSYS.mdb");
    EXPECT_EQ(g_Config->GetLastProjectFileName(), written + "DB_MYSYS.mdb");
    EXPECT_EQ(g_Config->PhotoPicPath, written + "Photo/");
    EXPECT_EQ(g_DBCon->EnsureDatabase(), 1);
    EXPECT_TRUE(fs::exists(written + "DB_MYSYS.mdb"));

    // Cancelled: a saved log, an export, a new project.
    EXPECT_EQ(FRM_RevData->Button2Click(), 0);
    EXPECT_EQ(FRM_ExcelSaveProc->RunExport("export", "workbook"), 0);
    EXPECT_EQ(FRM_MainForm->NewProject(), 0);
    ASSERT_EQ(boxes.Dialogs.size(), 3u);
    // Beside the program the log and the export open where the dialog
    // chooses, as they always did; installed, in the user's folder.
    EXPECT_EQ(boxes.Dialogs[0].InitialDir, installed ? m_UserFolder : std::string());
    EXPECT_EQ(boxes.Dialogs[1].InitialDir, installed ? m_UserFolder : std::string());
    EXPECT_EQ(boxes.Dialogs[2].InitialDir, written);
    // A new project is a copy of that template, saved where the user says.
    const std::string project = m_Dir.File("congress.plx");
    boxes.Files = {project};
    EXPECT_EQ(FRM_MainForm->NewProject(), 1);
    EXPECT_TRUE(fs::exists(project));
    EXPECT_EQ(g_Config->GetLastProjectFileName(), project);
    EXPECT_TRUE(boxes.Boxes.empty());

    EXPECT_EQ(ReleaseThreads(), 1);
    DestroyAppWindows();
    if (installed) {
        EXPECT_EQ(Entries(m_Program), shipped);   // nothing written beside the program
    } else {
        EXPECT_FALSE(fs::exists(m_Home + "/.local"));   // no user folder made
    }
}

INSTANTIATE_TEST_SUITE_P(StartUp, ProgramStart,
                         ::testing::Values(TCase{"Installed", true}, TCase{"BesideTheProgram", false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// An installed program whose user folder cannot be had says where and why,
// in the language its settings name (Chinese without them), and makes
// nothing.
TEST(StartUp, AUsersFolderThatCannotBeHadIsSaidWithWhereAndWhy)
{
    struct TFolderCase {
        const char* Name;
        const char* Config;     // config.ini already in the user's folder; null: none
        const char* Language;
    };
    const TFolderCase cases[] = {
        {"the home folder is a file", nullptr, "Chinese"},
        {"the photo folder is a file", "[Language]\r\nLanguageFile=English\r\n", "English"},
    };
    plxtest::EnsureApp();
    for (const TFolderCase& c : cases) {
        SCOPED_TRACE(c.Name);
        plxtest::TTempDir dir;
        const std::string program = dir.File("program/");
        fs::copy(plxtest::AssetsDir(), program, fs::copy_options::recursive);
        std::string user;
        if (c.Config) {
            user = dir.File("home/.local/share/plenvox/");
            fs::create_directories(user);
            std::ofstream(user + "config.ini") << c.Config;
            std::ofstream(user + "Photo") << "in the way";
        } else {
            std::ofstream(dir.File("home")) << "in the way";
            user = dir.File("home/.local/share/plenvox/");
        }
        const std::vector<std::string> before = Entries(dir.Path());
        TProgramFolders folders(program, user);
        ASSERT_FALSE(folders.Prepare());

        plxmsg::TRecorder boxes;
        SayFoldersProblem(folders);
        ASSERT_EQ(boxes.Boxes.size(), 1u);
        EXPECT_EQ(boxes.Boxes[0].Kind, plxmsg::TKind::Error);
        const std::string& text = boxes.Boxes[0].Text;
        EXPECT_NE(text.find(user), std::string::npos) << text;
        EXPECT_NE(text.find(folders.Problem()), std::string::npos) << text;
        const std::string said = TLanguage(program, c.Language).ProgramFolders_Text1;
        EXPECT_EQ(text.substr(0, said.find("%1")), said.substr(0, said.find("%1"))) << text;
        EXPECT_EQ(Entries(dir.Path()), before);
    }
}
