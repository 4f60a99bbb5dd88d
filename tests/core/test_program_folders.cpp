// Where the program keeps the files it writes: beside a program folder it may
// write and that carries no installation mark, in the user's own folder
// ($XDG_DATA_HOME/plenvox, ~/.local/share/plenvox) otherwise; and the
// settings and the database asking those folders.
#include "TConfigU.h"
#include "TDBConU.h"
#include "TProgramFoldersU.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace fs = std::filesystem;

namespace {
// An environment variable set (or unset) for the object's life.
class TEnvSet {
public:
    TEnvSet(const char* name, const std::optional<std::string>& value) : m_Name(name)
    {
        if (const char* v = std::getenv(name))
            m_Saved = v;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~TEnvSet()
    {
        if (m_Saved)
            setenv(m_Name, m_Saved->c_str(), 1);
        else
            unsetenv(m_Name);
    }
    TEnvSet(const TEnvSet&) = delete;
    TEnvSet& operator=(const TEnvSet&) = delete;

private:
    const char* m_Name;
    std::optional<std::string> m_Saved;
};

// A program folder with a language file in it, a home folder, and the
// environment pointing at them.
struct TSetUp {
    plxtest::TTempDir Dir;
    std::string Program = Dir.File("program/");
    std::string Home = Dir.File("home");
    TSetUp()
    {
        fs::create_directories(Program);
        fs::create_directories(Home);
        std::ofstream(Program + "Language_english.ini") << "[Global]\n";
    }
    void Mark() const { std::ofstream(Program + TProgramFolders::kInstalledMark) << "installed\n"; }
};

// Every entry below a folder, as relative paths.
std::vector<std::string> Entries(const std::string& dir)
{
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        out.push_back(fs::relative(e.path(), dir).string());
    std::sort(out.begin(), out.end());
    return out;
}
}

TEST(ProgramFolders, WhereTheWrittenFilesLive)
{
    struct TCase {
        const char* Name;
        bool Marked;
        std::optional<std::string> XdgDataHome;   // relative to the temporary folder; "" unset
        const char* Expected;                      // the data folder, relative to the temporary folder
    };
    const TCase cases[] = {
        {"a writable program folder keeps everything beside it", false, "xdg", "program/"},
        {"an installed one uses XDG_DATA_HOME", true, "xdg", "xdg/plenvox/"},
        {"an installed one without XDG_DATA_HOME uses ~/.local/share", true, std::nullopt,
         "home/.local/share/plenvox/"},
        {"a relative XDG_DATA_HOME is not used", true, std::string("relative"), "home/.local/share/plenvox/"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSetUp s;
        if (c.Marked)
            s.Mark();
        std::optional<std::string> xdg;
        if (c.XdgDataHome)
            xdg = *c.XdgDataHome == "relative" ? std::string("relative/share") : s.Dir.File(*c.XdgDataHome);
        TEnvSet home("HOME", s.Home);
        TEnvSet data("XDG_DATA_HOME", xdg);

        TProgramFolders f = TProgramFolders::ForProgram(s.Program);
        EXPECT_EQ(f.ProgramDir(), s.Program);
        EXPECT_EQ(f.DataDir(), s.Dir.File(c.Expected));
        EXPECT_EQ(f.InUserFolder(), c.Marked);
        EXPECT_EQ(f.ConfigFile(), s.Dir.File(c.Expected) + "config.ini");
        EXPECT_EQ(f.TemplateDatabase(), s.Dir.File(c.Expected) + "DB_MYSYS.mdb");
        EXPECT_EQ(f.PhotoDir(), s.Dir.File(c.Expected) + "Photo/");
        // A save dialog without a folder of its own: beside the program the
        // dialog's own choice as always, installed the user's folder.
        EXPECT_EQ(f.SaveDir(), c.Marked ? f.DataDir() : std::string());

        const std::vector<std::string> before = Entries(s.Program);
        std::string why;
        EXPECT_TRUE(f.Prepare(&why)) << why;
        EXPECT_EQ(Entries(s.Program), before);   // nothing made in the program folder
        if (c.Marked) {
            EXPECT_TRUE(fs::is_directory(f.PhotoDir()));
            EXPECT_EQ(fs::status(f.DataDir()).permissions() & fs::perms::all, fs::perms::owner_all);
        } else {
            EXPECT_FALSE(fs::exists(s.Dir.File("xdg")));
        }
    }
}

// A copy of the program on a medium it cannot write (no mark) keeps the
// written files in the user's folder too.
TEST(ProgramFolders, AProgramFolderThatCannotBeWrittenUsesTheUsersFolder)
{
    TSetUp s;
    TEnvSet home("HOME", s.Home);
    TEnvSet data("XDG_DATA_HOME", std::nullopt);
    plxtest::TUnwritable locked(s.Program);
    if (!locked.Held())
        GTEST_SKIP() << "a folder cannot be made unwritable here";
    const TProgramFolders f = TProgramFolders::ForProgram(s.Program);
    EXPECT_TRUE(f.InUserFolder());
    EXPECT_EQ(f.DataDir(), s.Home + "/.local/share/plenvox/");
}

TEST(ProgramFolders, AUsersFolderThatCannotBeMadeIsToldAndNothingIsMade)
{
    TSetUp s;
    std::ofstream(s.Dir.File("file")) << "in the way";
    TProgramFolders f(s.Program, s.Dir.File("file/plenvox"));
    std::string why;
    EXPECT_FALSE(f.Prepare(&why));
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(f.Problem(), why);
    EXPECT_EQ(Entries(s.Program), std::vector<std::string>{"Language_english.ini"});

    TProgramFolders noHome(s.Program, "");
    EXPECT_FALSE(noHome.Prepare(&why));
    EXPECT_NE(why.find("home"), std::string::npos) << why;
}

// The settings and the template database of an installed program are in
// the user's folder; the shipped picture is read from the program folder.
TEST(ProgramFolders, SettingsAndTemplateFollowTheFolders)
{
    TSetUp s;
    s.Mark();
    const std::string user = s.Dir.File("user/");
    TProgramFolders f(s.Program, user);
    ASSERT_TRUE(f.Prepare());
    setenv("PLENVOX_KEY_FILE", s.Dir.File("key").c_str(), 1);
    const std::vector<std::string> before = Entries(s.Program);
    {
        TConfig config(f);
        EXPECT_TRUE(fs::exists(user + "config.ini"));
        EXPECT_EQ(config.Folders().DataDir(), user);
        EXPECT_EQ(config.GetLastProjectFileName(), user + "DB_MYSYS.mdb");
        EXPECT_EQ(config.PhotoPicPath, user + "Photo/");
        EXPECT_EQ(config.DefaultBgpicPath(), s.Program + "Images/Pic_BackGround.bmp");
        TDBCon db(f.DataDir(), [&] { return config.GetLastProjectFileName(); });
        EXPECT_EQ(db.TemplatePath(), user + "DB_MYSYS.mdb");
        EXPECT_EQ(db.EnsureDatabase(), 1);
        EXPECT_TRUE(fs::exists(user + "DB_MYSYS.mdb"));
    }
    EXPECT_EQ(Entries(s.Program), before);
    unsetenv("PLENVOX_KEY_FILE");
}
