// The Debian package, unpacked with dpkg-deb into a temporary root: what it
// installs, and the installed program started offscreen for a user whose
// home is a temporary folder, a first time and a second time with the
// automatic login, with a door terminal downloading the photos. A copy of the
// installed folder without the installation mark runs as a program folder
// that is written to.
#include "TDBSchemaU.h"
#include "TDoorSimU.h"
#include "TIniFileU.h"
#include "TProgramFoldersU.h"

#include "TestSupport.h"

#include <QColor>
#include <QImage>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {
const std::string kInstallDir = "usr/lib/plenvox/";

// The package under test: PLENVOX_PACKAGE, or the one made from this tree.
std::string PackageFile()
{
    if (const char* p = std::getenv("PLENVOX_PACKAGE"); p && *p)
        return p;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(PLENVOX_PACKAGE_OUT, ec))
        if (e.path().extension() == ".deb")
            return e.path().string();
    return std::string();
}

// Runs a command; its exit code and what it wrote.
int RunCommand(const QString& program, const QStringList& args, std::string* output = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted(30000) || !p.waitForFinished(300000))
        return -1;
    if (output)
        *output = p.readAll().toStdString();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Every entry below a folder with its kind, size and time of change.
std::map<std::string, std::string> Snapshot(const std::string& dir)
{
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        const fs::file_status st = e.symlink_status();
        std::string what = std::to_string(int(st.type()));
        if (fs::is_regular_file(st))
            what += " " + std::to_string(e.file_size());
        if (!fs::is_symlink(st))
            what += " " + std::to_string(e.last_write_time().time_since_epoch().count());
        out[fs::relative(e.path(), dir).string()] = what;
    }
    return out;
}

// One query's single number on a database file opened read only; -1 when it
// cannot be asked (missing, locked, no such table).
long long Number(const std::string& file, const char* sql)
{
    sqlite3* db = nullptr;
    long long n = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return n;
}

// The template database as the first start makes it: every table, the first
// account, the creation committed.
bool DatabaseMade(const std::string& file)
{
    return fs::exists(file) && !fs::exists(file + "-journal") &&
           Number(file, "select count(*) from sqlite_master where type = 'table'") >=
               static_cast<long long>(plxschema::Tables().size()) &&
           Number(file, "select count(*) from A01") >= 1;
}

bool Exec(const std::string& file, const char* sql)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
              sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// Whether something accepts connections on port of this machine.
bool Listening(int port)
{
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, quint16(port));
    const bool up = s.waitForConnected(1000);
    s.abort();
    return up;
}

int FreePort()
{
    QTcpServer s;
    return s.listen(QHostAddress::LocalHost, 0) ? s.serverPort() : 0;
}

// A started program, ended when the object goes (also after a failed
// check): told to end, killed when it does not. It has nothing left to write
// by then.
class TRunning : public QProcess {
public:
    ~TRunning() override
    {
        if (state() == QProcess::NotRunning)
            return;
        terminate();
        if (!waitForFinished(30000)) {
            kill();
            waitForFinished(30000);
        }
    }
};

// The package unpacked into a temporary root, and a home folder.
class Package : public ::testing::Test {
protected:
    void SetUp() override
    {
        plxtest::EnsureApp();
        m_Package = PackageFile();
        ASSERT_FALSE(m_Package.empty()) << "no package in " << PLENVOX_PACKAGE_OUT;
        std::string out;
        ASSERT_EQ(RunCommand("dpkg-deb", {"-x", QString::fromStdString(m_Package), QString::fromStdString(m_Root)}, &out),
                  0)
            << out;
        fs::create_directories(m_Home);
    }

    // The program started from path, for the temporary home, offscreen,
    // with no serial device and the door server on port (0: a free one).
    void Start(QProcess& p, const std::string& path, int port = 0)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& k : env.keys())
            if (k.startsWith("PLENVOX_") || k.startsWith("XDG_"))
                env.remove(k);
        env.insert("HOME", QString::fromStdString(m_Home));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("PLENVOX_COM1", QString::fromStdString(m_Dir.File("no-serial-device")));
        env.insert("PLENVOX_COM2", QString::fromStdString(m_Dir.File("no-serial-device")));
        env.insert("PLENVOX_DOOR_PORT", QString::number(port));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(QString::fromStdString(m_Home));
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(QString::fromStdString(path), {});
        ASSERT_TRUE(p.waitForStarted(30000)) << path;
    }

    plxtest::TTempDir m_Dir;
    std::string m_Root = m_Dir.File("root/");
    std::string m_Home = m_Dir.File("home");
    std::string m_Package;
};
}

TEST_F(Package, HoldsTheProgramItsMenuEntryAndIcon)
{
    const std::string lib = m_Root + kInstallDir;
    struct TEntry {
        std::string Path;
        bool Executable;
    };
    const TEntry entries[] = {
        {kInstallDir + "plenvox", true},
        {kInstallDir + "plenvox-xls-reader", true},
        {kInstallDir + "Language_chinese.ini", false},
        {kInstallDir + "Language_english.ini", false},
        {kInstallDir + "Delegate Info Template.xlsx", false},
        {kInstallDir + "Delegate Info Template (English).xlsx", false},
        {kInstallDir + "Images/logo.bmp", false},
        {kInstallDir + "Images/Chinese", false},
        {kInstallDir + "Images/English", false},
        {kInstallDir + "Skin/AquaT/skin.ini", false},
        {kInstallDir + "Inst/Plenvox user manual.pdf", false},
        {kInstallDir + "Inst/Plenvox user manual (English).pdf", false},
        {kInstallDir + TProgramFolders::kInstalledMark, false},
        {"usr/share/applications/plenvox.desktop", false},
    };
    for (const TEntry& e : entries) {
        SCOPED_TRACE(e.Path);
        EXPECT_TRUE(fs::exists(m_Root + e.Path));
        if (e.Executable)
            EXPECT_NE(fs::status(m_Root + e.Path).permissions() & fs::perms::others_exec, fs::perms::none);
    }
    // Nothing a user writes comes with the package.
    for (const char* written : {"config.ini", "DB_MYSYS.mdb", "Photo"})
        EXPECT_FALSE(fs::exists(lib + written)) << written;
    // plenvox on the PATH: a link inside the package to the program.
    const std::string link = m_Root + "usr/bin/plenvox";
    ASSERT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::read_symlink(link).is_relative());
    EXPECT_TRUE(fs::equivalent(link, lib + "plenvox"));

    // The menu entry: valid, in English and Chinese, starting the program.
    const std::string desktop = m_Root + "usr/share/applications/plenvox.desktop";
    std::string said;
    EXPECT_EQ(RunCommand("desktop-file-validate", {QString::fromStdString(desktop)}, &said), 0) << said;
    EXPECT_EQ(said, "");
    TIniFile entry(desktop);
    for (const char* key : {"Name", "Name[zh_CN]", "Comment", "Comment[zh_CN]"})
        EXPECT_FALSE(entry.ReadString("Desktop Entry", key, "").empty()) << key;
    EXPECT_EQ(entry.ReadString("Desktop Entry", "Exec", ""), "plenvox");
    EXPECT_EQ(entry.ReadString("Desktop Entry", "Icon", ""), "plenvox");
    // The icon, in the hicolor theme's sizes, from the program's picture.
    const QImage logo(QString::fromStdString(lib + "Images/logo.bmp"));
    for (int size : {16, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const QImage icon(QString::fromStdString(m_Root + "usr/share/icons/hicolor/" + std::to_string(size) + "x" +
                                                 std::to_string(size) + "/apps/plenvox.png"));
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.size(), QSize(size, size));
        // The picture itself, not another one: it differs from the program's
        // picture brought to its size by a few levels at most.
        const QImage expected = logo.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        long long difference = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const QColor a = icon.pixelColor(x, y), b = expected.pixelColor(x, y);
                difference += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                              std::abs(a.blue() - b.blue());
            }
        EXPECT_LE(difference / (size * size), 6);
    }
    // The libraries come from the binaries; what is loaded at run time is named.
    std::string depends;
    ASSERT_EQ(RunCommand("dpkg-deb", {"-f", QString::fromStdString(m_Package), "Depends"}, &depends), 0);
    for (const char* needed : {"libqt6widgets6", "libsqlite3-0", "libsodium23", "libfreexl1", "qt6-qpa-plugins"})
        EXPECT_NE(depends.find(needed), std::string::npos) << needed << " in " << depends;
    EXPECT_EQ(depends.find("libreoffice"), std::string::npos) << depends;
}

TEST_F(Package, TheInstalledProgramKeepsEachUsersFilesInTheirHome)
{
    const std::map<std::string, std::string> installed = Snapshot(m_Root);
    const std::string user = m_Home + "/.local/share/plenvox/";

    // The first start: the user's folder with its settings and the photo
    // folder are made; the login window waits for the user.
    {
        TRunning p;
        Start(p, m_Root + "usr/bin/plenvox");
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(plxtest::WaitUntil(
            [&] { return fs::exists(user + "config.ini") && fs::is_directory(user + "Photo"); }, 180s));
        EXPECT_EQ(p.state(), QProcess::Running);
    }
    EXPECT_TRUE(fs::exists(user + "config.ini"));
    EXPECT_TRUE(fs::is_directory(user + "Photo"));
    EXPECT_EQ(Snapshot(m_Root), installed);
    if (HasFailure())
        return;

    // The second start logs in by itself: the template database is made in
    // the user's folder, and the main window is reached (the door server
    // listens).
    {
        TIniFile config(user + "config.ini");
        ASSERT_TRUE(config.WriteString("LastLogin", "LastAutoLogin", "1"));
    }
    const int port = FreePort();
    ASSERT_NE(port, 0);
    {
        TRunning p;
        Start(p, m_Root + "usr/bin/plenvox", port);
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(plxtest::WaitUntil(
            [&] { return p.state() != QProcess::Running || Listening(port); }, 180s));
        EXPECT_EQ(p.state(), QProcess::Running);
    }
    EXPECT_TRUE(DatabaseMade(user + "DB_MYSYS.mdb"));
    EXPECT_EQ(Snapshot(m_Root), installed);
    if (HasFailure())
        return;

    // With a door terminal in the project and a photo in the user's Photo/,
    // the next start serves the terminal, which downloads that photo.
    ASSERT_TRUE(Exec(user + "DB_MYSYS.mdb",
                     "insert into H08 values ('1', '东门', '127.0.0.21', '0', '', 'Arial', 46, 'a', 'b', 'c', '2')"));
    QImage face(8, 8, QImage::Format_RGB32);
    face.fill(Qt::red);
    ASSERT_TRUE(face.save(QString::fromStdString(user + "Photo/D1.jpg"), "JPEG"));
    const std::string photo = plxtest::ReadAll(user + "Photo/D1.jpg");
    {
        TRunning p;
        Start(p, m_Root + "usr/bin/plenvox", port);
        if (HasFatalFailure())
            return;
        // Until the server listens, a connection is refused: the terminal
        // tries again.
        std::unique_ptr<TDoorSim> door;
        const bool downloaded = plxtest::WaitUntil(
            [&] {
                if (p.state() != QProcess::Running)
                    return true;
                if (!door || door->WasClosed() || !door->IsConnected()) {
                    door = std::make_unique<TDoorSim>();
                    if (!door->Connect("127.0.0.1", port, "127.0.0.21", 2000))
                        return false;
                    door->RequestDownload();
                }
                return door->DownloadFinished();
            },
            180s);
        ASSERT_EQ(p.state(), QProcess::Running);
        ASSERT_TRUE(downloaded && door);
        EXPECT_TRUE(door->Problems().empty());
        ASSERT_EQ(door->Photos().count("D1.jpg"), 1u);
        EXPECT_EQ(door->Photos().at("D1.jpg").toStdString(), photo);
        // The project it downloads is the user's database.
        const std::string copy = m_Dir.File("downloaded.db");
        std::ofstream(copy, std::ios::binary).write(door->Database().constData(), door->Database().size());
        EXPECT_EQ(Number(copy, "select count(*) from H08 where H003 = '127.0.0.21'"), 1);
    }
    EXPECT_EQ(Snapshot(m_Root), installed);
    for (const char* file : {"config.ini", "DB_MYSYS.mdb", "Photo/D1.jpg"})
        EXPECT_TRUE(fs::exists(user + file)) << file;
    // The key of the stored passwords is the user's too.
    EXPECT_TRUE(fs::exists(m_Home + "/.config/plenvox/secret.key"));
}

// A copy of the program folder anywhere (here the installed one without its
// mark) is a program folder that is written to: everything beside it, as the
// build's program folder, and nothing in the home folder.
TEST_F(Package, ACopiedProgramFolderKeepsItsFilesBesideIt)
{
    const std::string copy = m_Dir.File("stick/plenvox/");
    fs::create_directories(copy);
    fs::copy(m_Root + kInstallDir, copy, fs::copy_options::recursive);
    fs::remove(copy + TProgramFolders::kInstalledMark);
    std::ofstream(copy + "config.ini") << "[LastLogin]\r\nLastUser=Admin\r\nLastAutoLogin=1\r\n";
    const int port = FreePort();
    ASSERT_NE(port, 0);
    {
        TRunning p;
        Start(p, copy + "plenvox", port);
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(plxtest::WaitUntil(
            [&] { return p.state() != QProcess::Running || Listening(port); }, 180s));
        EXPECT_EQ(p.state(), QProcess::Running);
    }
    EXPECT_TRUE(DatabaseMade(copy + "DB_MYSYS.mdb"));
    EXPECT_NE(plxtest::ReadAll(copy + "config.ini").find("DoorTcpSvrPortNo="), std::string::npos);
    EXPECT_FALSE(fs::exists(m_Home + "/.local/share/plenvox"));
}
