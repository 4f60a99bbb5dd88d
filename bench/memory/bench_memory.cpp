// Memory of the program with a full hall, measured as a user runs it: the
// program's own start (globals, the 67 windows), the login with automatic
// login through all load steps, and the main window left at rest. Reports
// the resident memory at rest and its peak during the login, for:
//
//   empty       an empty project (the floor of the program itself)
//   hall        4,000 seats (80 x 50, 40 x 40 each), 4,000 delegates and
//               50 agenda items that seat all 4,000 (200,000 assignments)
//   projection  200 items of projection material of 1 MB each
//   caps        the import's caps: 10,000 seats (100 x 100), 20,000
//               delegates and 50 agenda items that seat 10,000 of them
//               (500,000 assignments); the start to the main window (login
//               seconds) stays within 2.1-2.8 s and its peak under 400 MB
//
// Each scenario runs in a process of its own (the project is built by a
// further one beforehand), so that one figure never carries another's
// memory. Runs offscreen unless QT_QPA_PLATFORM says otherwise.
//
//   bench_memory [empty|hall|projection|caps ...] [--rest-seconds N] [--in-process [--stop-at-rest]]
//
// --in-process runs the program in the benchmark's own process (one
// scenario), for a heap profiler to watch it; --stop-at-rest then ends the
// process at rest without tearing anything down, so that what the profiler
// finds not freed is what the program holds at rest.
#include "AppWindowsU.h"
#include "BenchStatusU.h"
#include "BenchWindowsU.h"
#include "TDBConU.h"
#include "TFileOpsU.h"
#include "TMsgBoxU.h"
#include "TMsgConU.h"
#include "TOneSeatU.h"
#include "TSeatRowsU.h"
#include "TSqlQueryU.h"
#include "TUiUtilU.h"
#include "VaruInitU.h"
#include "VaruU.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QThread>

#include <fcntl.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
constexpr int kColumns = 80, kRows = 50, kSeatSize = 40, kSeatGap = 2;
constexpr int kSeats = kColumns * kRows;
constexpr int kCapsColumns = 100, kCapsSeats = 10000, kCapsDelegates = 20000;
constexpr int kAgendaItems = 50;
constexpr int kProjectionItems = 200;
constexpr int kProjectionBytes = 1 << 20;

struct TFigures {
    double RestMB = 0, PeakMB = 0, HeapMB = 0, WindowsMB = 0, LoginSeconds = 0;
    bool LoggedIn = false;
};

using plxbench::ResetPeak;
using plxbench::StatusKB;

double MB(long kb)
{
    return kb / 1024.0;
}

void Exec(TSqlQuery& q, const std::string& sql)
{
    q.SetSQL(sql);
    q.ExecSQL();
}

// --- building the projects (in a process of their own) -------------------

void AddHall(TSqlQuery& q, int columns = kColumns, int seats = kSeats, int delegates = kSeats)
{
    const int rows = (seats + columns - 1) / columns;
    // Seats 80 a row, 50 rows, numbered as the editor numbers them; each
    // shows its delegate's name.
    q.SetSQL(TSeatRows::InsertSql());
    for (int i = 0; i < seats; ++i) {
        TOneSeat s(1);
        char id[16];
        std::snprintf(id, sizeof id, "%04d", i + 1);
        s.L001 = id;
        s.L002 = std::to_string(i + 1);
        s.L005 = 1;
        s.L009 = std::to_string(i + 1);
        s.L011 = std::to_string(i / columns + 1);
        s.L012 = std::to_string(i % columns + 1);
        s.L014 = (i % columns) * (kSeatSize + kSeatGap);
        s.L013 = (i / columns) * (kSeatSize + kSeatGap);
        s.L015 = s.L016 = kSeatSize;
        s.L022 = "DejaVu Sans";
        s.L023 = 8;
        TSeatRows::Bind(q, s);
        q.ExecSQL();
    }
    Exec(q, "insert into M13 (M001, M002) values (" + std::to_string(columns * (kSeatSize + kSeatGap)) + ", "
                + std::to_string(rows * (kSeatSize + kSeatGap)) + ")");
    const std::string n = "with recursive n(i) as (select 1 union all select i + 1 from n where i < "
                        + std::to_string(delegates) + ") ";
    Exec(q, n + "insert into D04 (D001, D002, D003, D004, D005, D006, D007, D011, D012, D015, D019) "
                "select printf('M%04d', i), '代表' || i, '男', '第' || (i % 35) || '代表团', '汉族', '中文', i, "
                "'某某市第' || (i % 300) || '单位', '代表', '0755-' || (80000000 + i), '0' from n");
    Exec(q, "with recursive a(j) as (select 1 union all select j + 1 from a where j < "
                + std::to_string(kAgendaItems) + ") insert into I09 (I001, I002) "
                "select printf('%02d', j), '第' || j || '项议程' from a");
    Exec(q, "with recursive a(j) as (select 1 union all select j + 1 from a where j < "
                + std::to_string(kAgendaItems) + "), n(i) as (select 1 union all select i + 1 from n where i < "
                + std::to_string(seats) + ") insert into P15 (P001, P002, P003) select printf('%02d', j), "
                "printf('%04d', i), printf('M%04d', (i + j) % " + std::to_string(seats) + " + 1) from a, n");
}

// 200 pictures of 1 MB each, every one different.
void AddProjection(TSqlQuery& q)
{
    QImage image(592, 590, QImage::Format_RGB888);
    q.SetSQL("insert into C03 (C001, C002, C003, C004, C005, C006) values (:C001, :C002, :Picture, :C004, 1, 1)");
    for (int i = 1; i <= kProjectionItems; ++i) {
        image.fill(QColor::fromHsv((i * 37) % 360, 200, 220));
        for (int y = 0; y < image.height(); y += 7)
            std::memset(image.scanLine(y), i & 0xFF, size_t(image.bytesPerLine() / 3));
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        image.save(&buf, "BMP");
        bytes.resize(kProjectionBytes, char(i));   // 1 MB exactly; a BMP reader ignores what follows
        q.ParamByName("C001").SetInteger(i);
        q.ParamByName("C002").SetString("第" + std::to_string(i) + "幅");
        q.ParamByName("Picture").SetBlob(std::string(bytes.constData(), size_t(bytes.size())));
        q.ParamByName("C004").SetInteger(0xFFFFFF);
        q.ExecSQL();
    }
}

void MakeProgramFolderFiles(const std::string& dir, const std::string& scenario)
{
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string project = plxbench::MakeAutoLoginProject(dir, PLX_ASSETS_DIR);

    TSqlQuery q;
    q.SetConnectionString(project);
    q.ExecScript("BEGIN");
    if (scenario == "hall")
        AddHall(q);
    else if (scenario == "caps")
        AddHall(q, kCapsColumns, kCapsSeats, kCapsDelegates);
    else if (scenario == "projection")
        AddProjection(q);
    q.ExecScript("COMMIT");
}

// --- running the program on it (in a process of its own) -----------------

TFigures RunProgram(int argc, char** argv, const std::string& dir, int restSeconds, bool stopAtRest = false)
{
    TFigures f;
    // The central unit and the card reader are there: their ports are
    // pseudo-terminals nobody answers on.
    plxbench::UseSilentSerialPorts();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("PLENVOX_KEY_FILE", (dir + "secret.key").c_str(), 1);
    QApplication app(argc, argv);
    VaruInit(dir.c_str());
    plxui::UseInterfaceLanguage(g_Config->LanguageFile);
    CreateAppWindows();
    // A box would wait for a hand that is not there: each is told and answered.
    plxmsg::SetResponder([](const plxmsg::TBox& box) {
        std::fprintf(stderr, "box: %s\n", box.Text.c_str());
        return int(plxmsg::mrOK);
    });
    plxbench::SettleWindows();
    f.WindowsMB = MB(StatusKB("VmRSS"));

    ResetPeak();
    QElapsedTimer login;
    login.start();
    f.LoggedIn = RunLogin();
    if (f.LoggedIn) {
        ShowMainWindow();
        f.LoginSeconds = double(login.elapsed()) / 1000.0;
        // At rest: what the load steps queued has been handled and the
        // windows have had their events.
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < restSeconds * 1000 || (g_MsgCon && g_MsgCon->Count() > 0)) {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(10);
        }
        plxbench::SettleWindows();
    }
    f.RestMB = MB(StatusKB("VmRSS"));
    f.PeakMB = MB(StatusKB("VmHWM"));
    // In use on the heap, blocks the allocator mapped on their own (large
    // ones, such as a megabyte of projection material) included.
    const struct mallinfo2 heap = mallinfo2();
    f.HeapMB = double(heap.uordblks + heap.hblkhd) / (1024.0 * 1024.0);
    if (stopAtRest) {
        std::printf("%-10s rest %.1f MB, heap used %.1f MB\n", "", f.RestMB, f.HeapMB);
        std::fflush(stdout);
        _exit(0);
    }
    ReleaseThreads();
    DestroyAppWindows();
    return f;
}

// Runs fn in a child process; false when it did not end well.
template <typename Fn>
bool InChild(Fn fn)
{
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        int code = 1;
        try {
            code = fn() ? 0 : 1;
        } catch (...) {
        }
        std::fflush(stdout);
        _exit(code);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
}

int main(int argc, char** argv)
{
    std::vector<std::string> scenarios;
    int restSeconds = 3;
    bool inProcess = false, stopAtRest = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--rest-seconds" && i + 1 < argc)
            restSeconds = std::atoi(argv[++i]);
        else if (a == "--in-process")
            inProcess = true;
        else if (a == "--stop-at-rest")
            stopAtRest = true;
        else if (a == "empty" || a == "hall" || a == "projection" || a == "caps")
            scenarios.push_back(a);
        else {
            std::fprintf(stderr, "usage: %s [empty|hall|projection|caps ...] [--rest-seconds N] [--in-process [--stop-at-rest]]\n",
                         argv[0]);
            return 2;
        }
    }
    if (scenarios.empty())
        scenarios = {"empty", "hall", "projection", "caps"};
    const std::map<std::string, std::string> goals = {{"empty", ""},
                                                      {"hall", "rest < 150 MB"},
                                                      {"projection", "peak < 400 MB"},
                                                      {"caps", "peak < 400 MB, login <= 2.8 s"}};

    std::printf("%-11s %12s %12s %12s %14s %10s   %s\n", "scenario", "windows MB", "rest MB", "peak MB",
                "heap used MB", "login s", "goal");
    const std::string root = (fs::temp_directory_path() / ("plenvox-bench-memory-" + std::to_string(getpid()))).string();
    int failures = 0;
    for (const std::string& s : scenarios) {
        const std::string dir = root + "/" + s + "/";
        if (!InChild([&] {
                MakeProgramFolderFiles(dir, s);
                return true;
            })) {
            std::printf("%-11s the project could not be built\n", s.c_str());
            ++failures;
            continue;
        }
        if (inProcess) {
            TFigures f = RunProgram(argc, argv, dir, restSeconds, stopAtRest);
            std::printf("%-11s %12.1f %12.1f %12.1f %14.1f %10.2f   %s\n", s.c_str(), f.WindowsMB, f.RestMB,
                        f.PeakMB, f.HeapMB, f.LoginSeconds, goals.at(s).c_str());
            fs::remove_all(root);
            return f.LoggedIn ? 0 : 1;
        }
        int fds[2];
        if (pipe(fds) != 0)
            return 1;
        const bool ran = InChild([&] {
            close(fds[0]);
            TFigures f = RunProgram(argc, argv, dir, restSeconds);
            return write(fds[1], &f, sizeof f) == ssize_t(sizeof f) && f.LoggedIn;
        });
        close(fds[1]);
        TFigures f;
        const bool got = read(fds[0], &f, sizeof f) == ssize_t(sizeof f);
        close(fds[0]);
        if (!ran || !got) {
            std::printf("%-11s the program did not log in\n", s.c_str());
            ++failures;
        } else {
            std::printf("%-11s %12.1f %12.1f %12.1f %14.1f %10.2f   %s\n", s.c_str(), f.WindowsMB, f.RestMB,
                        f.PeakMB, f.HeapMB, f.LoginSeconds, goals.at(s).c_str());
        }
        std::fflush(stdout);
        fs::remove_all(dir);
    }
    fs::remove_all(root);
    return failures == 0 ? 0 : 1;
}
