// Hostile workbooks against the delegate and seat imports' reading: each file is
// under 10 MB, and each is imported in a fresh process of its own, so that
// the peak memory reported is that of one import alone. The figures per file
// are the wall time of the import and the process's peak resident memory;
// the worst of them closes the run. Target: no file takes more than 200 MB
// or 5 s, whether it is imported or refused; a file with a goal of its own
// (a seat sheet with one 100 MB number format: refused within a second)
// prints its line after them.
//
//   bench_workbooks                 every file
//   bench_workbooks --keep <dir>    writes the files into <dir> and keeps them
#include "ReportsHandlersU.h"
#include "THostileFilesU.h"
#include "TDBConU.h"
#include "TExcelConU.h"
#include "TFileOpsU.h"
#include "TLanguageU.h"
#include "TMsgConU.h"
#include "TOPT_ExcelImportToDBU.h"
#include "TSeatImportOptU.h"
#include "TSeatSheetU.h"
#include "TSqlQueryU.h"
#include "VaruU.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
namespace fs = std::filesystem;

namespace {
std::string g_Dir;
std::string g_Self;
double g_WorstMB = 0, g_WorstMs = 0;
std::string g_WorstMBName, g_WorstMsName;
std::string g_Goals;   // the lines of the files with a goal of their own

// ---------------------------------------------------------------- files

using plxhostile::ColumnName;

std::string Col(int c)
{
    return ColumnName(c);
}

std::string HeaderRow(const std::vector<std::string>& headers)
{
    return plxhostile::InlineRow(1, headers);
}

bool Workbook(const std::string& path, const std::string& sheetData, const std::string& sst,
              const std::string& styles = "")
{
    plxhostile::TBook book;
    book.Sheets = {{"sheet1", sheetData}};
    book.SharedStrings = sst;
    book.Styles = styles;
    return plxhostile::WriteXlsx(path, book);
}

// The hostile files, each written by its maker for the headers of the
// import that takes it.
struct TFile {
    const char* Name;
    void (*Make)(const std::string& path, const std::vector<std::string>& headers);
    bool Seats = false;   // the seat import, else the delegate import
    double GoalMs = 0;    // a goal of its own: refused within that time
};

const TFile kFiles[] = {
    {"value_in_column_XFD",   // 20,000 rows, each with a value in the last column
     [](const std::string& p, const std::vector<std::string>& h) {
         std::string d = HeaderRow(h);
         for (int r = 2; r <= 20001; ++r) {
             const std::string n = std::to_string(r);
             d += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>" + n + "</v></c><c r=\"B" + n +
                  "\" t=\"s\"><v>0</v></c><c r=\"XFD" + n + "\"><v>1</v></c></row>";
         }
         Workbook(p, d, "<si><t>name</t></si>");
     }},
    {"one_shared_string_reused",   // a 32 KB text in all 17 columns of 20,000 rows
     [](const std::string& p, const std::vector<std::string>& h) {
         std::string d = HeaderRow(h);
         for (int r = 2; r <= 20001; ++r) {
             const std::string n = std::to_string(r);
             d += "<row r=\"" + n + "\">";
             for (size_t c = 0; c < h.size(); ++c)
                 d += "<c r=\"" + Col(int(c)) + n + "\" t=\"s\"><v>0</v></c>";
             d += "</row>";
         }
         Workbook(p, d, "<si><t>" + std::string(32000, 'w') + "</t></si>");
     }},
    {"huge_shared_strings",   // 3,000,000 distinct shared strings
     [](const std::string& p, const std::vector<std::string>& h) {
         std::string sst;
         for (int i = 0; i < 3'000'000; ++i)
             sst += "<si><t>" + std::to_string(i) + "</t></si>";
         Workbook(p, HeaderRow(h), sst);
     }},
    {"long_shared_strings",   // 2,500 texts of 32,000 characters: 80 MB of text
     [](const std::string& p, const std::vector<std::string>& h) {
         std::string sst;
         for (int i = 0; i < 2500; ++i)
             sst += "<si><t>" + std::string(32000, char('a' + i % 26)) + "</t></si>";
         Workbook(p, HeaderRow(h), sst);
     }},
    {"a_million_rows",   // every row of the sheet holds a number
     [](const std::string& p, const std::vector<std::string>& h) {
         std::string d = HeaderRow(h);
         for (int r = 2; r <= 1048576; ++r) {
             const std::string n = std::to_string(r);
             d += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>" + n + "</v></c></row>";
         }
         Workbook(p, d, "<si><t>x</t></si>");
     }},
    {"two_and_a_half_million_cells",   // 3 cells in 850,000 rows
     [](const std::string& p, const std::vector<std::string>& h) {
         std::string d = HeaderRow(h);
         for (int r = 2; r <= 850'001; ++r) {
             const std::string n = std::to_string(r);
             d += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>1</v></c><c r=\"B" + n + "\"><v>2</v></c><c r=\"C" + n +
                  "\"><v>3</v></c></row>";
         }
         Workbook(p, d, "<si><t>x</t></si>");
     }},
    {"empty_cells_bomb",   // 6,000,000 cells without a value spanning every column
     [](const std::string& p, const std::vector<std::string>& h) {
         std::string d = HeaderRow(h);
         for (int r = 2; r <= 400; ++r)
             d += "<row r=\"" + std::to_string(r) + "\">" + std::string(15000, ' ') + "<c/><c/><c/></row>";
         std::string cells;
         for (int i = 0; i < 6'000'000; ++i)
             cells += "<c/>";
         d += "<row r=\"401\">" + cells + "</row>";
         Workbook(p, d, "<si><t>x</t></si>");
     }},
    {"inflated_part",   // a sheet part that unpacks to 300 MB of blanks
     [](const std::string& p, const std::vector<std::string>& h) {
         Workbook(p, HeaderRow(h) + std::string(300u << 20, ' '), "<si><t>x</t></si>");
     }},
    {"styles_of_one_long_format",   // 65,536 cell styles of one 1 MB number format
     [](const std::string& p, const std::vector<std::string>& h) {
         Workbook(p, HeaderRow(h), "<si><t>x</t></si>", plxhostile::StylesWithOneLongFormat(65536, 1 << 20));
     }},
    {"seats_one_100MB_number_format",   // a seat sheet whose styles part holds one 100 MB format code
     [](const std::string& p, const std::vector<std::string>& h) {
         Workbook(p, HeaderRow(h) + plxhostile::InlineRow(2, {"0001"}), "<si><t>x</t></si>",
                  plxhostile::StylesWithOneLongFormat(1, 100u << 20));
     },
     true, 1000},
    {"three_million_sheets",   // named in the workbook, without parts
     [](const std::string& p, const std::vector<std::string>& h) {
         plxhostile::TBook book;
         book.Sheets = {{"sheet1", HeaderRow(h)}};
         book.ListedSheets = 3'000'000;
         plxhostile::WriteXlsx(p, book);
     }},
    {"seats_sharing_a_long_text",   // one 32,767-character text in the 5 text columns of 9,000 seats
     [](const std::string& p, const std::vector<std::string>& h) {
         std::string d = HeaderRow(h);
         for (int r = 2; r <= 9001; ++r) {
             const std::string n = std::to_string(r);
             d += "<row r=\"" + n + "\">" + plxhostile::NumberCell("A" + n, n) + plxhostile::NumberCell("B" + n, n);
             for (const char* c : {"D", "I", "J", "K", "L"})
                 d += plxhostile::SharedCell(c + n, 0);
             d += "</row>";
         }
         Workbook(p, d, "<si><t>" + std::string(32767, 't') + "</t></si>");
     },
     true},
    {"seats_200000_without_a_seat_value",   // each row has a value only beyond the seat columns
     [](const std::string& p, const std::vector<std::string>& h) {
         std::string d = HeaderRow(h);
         for (int r = 2; r <= 200001; ++r) {
             const std::string n = std::to_string(r);
             d += "<row r=\"" + n + "\">" + plxhostile::NumberCell("AF" + n, "1") + "</row>";
         }
         Workbook(p, d, "<si><t>x</t></si>");
     },
     true},
    {"seats_a_million_rows",   // every row of the sheet holds a seat ID
     [](const std::string& p, const std::vector<std::string>& h) {
         std::string d = HeaderRow(h);
         for (int r = 2; r <= 1048576; ++r) {
             const std::string n = std::to_string(r);
             d += "<row r=\"" + n + "\">" + plxhostile::NumberCell("A" + n, n) + "</row>";
         }
         Workbook(p, d, "<si><t>x</t></si>");
     },
     true},
};

// ---------------------------------------------------------------- one import

// In the measuring process: a project, the import of one file, the figures.
int ImportOnce(const std::string& book, bool seats)
{
    const std::string dir = fs::path(book).parent_path().string() + "/prog-" + std::to_string(getpid()) + "/";
    fs::create_directories(dir);
    TDBCon db(dir, [dir] { return dir + "DB_MYSYS.mdb"; });
    db.EnsureDatabase();
    TMsgCon queue;
    const char* assets = std::getenv("PLENVOX_ASSETS");
    TLanguage language(std::string(assets ? assets : PLENVOX_ASSETS_DIR) + "/", "Chinese");
    g_AppPath = dir;
    g_PhotoPath = dir + "Photo/";
    g_DBCon = &db;
    g_MsgCon = &queue;
    g_Language = &language;
    RegisterReportsHandlers();   // the clean-up of the log lines dropped by the full queue
    TOPT_ExcelImportToDB import;
    TSeatImportOpt seatImport;
    const auto t0 = std::chrono::steady_clock::now();
    const int r = seats ? seatImport.ImportSeats(book) : import.ImportMembers(book, "", 2);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::string seatsWritten;
    if (seats && r == 1) {
        TSqlQuery q;
        q.SetConnectionString(dir + "DB_MYSYS.mdb");
        q.SetSQL("select count(*) from L12");
        q.Open();
        seatsWritten = " (" + q.Fields(0).AsString() + " seats written)";
    }
    tagMsgItem m;
    while (queue.Count() > 0 && queue.GetMsg(&m) == 1)
        TMsgCon::FreePayload(m.code, m.data);
    // The process's own peak: a spawned process starts in its parent's
    // memory, so the peak its parent reads would count the parent's.
    long hwmKb = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmHWM: %ld kB", &hwmKb) == 1)
                break;
        std::fclose(f);
    }
    std::printf("%d %.1f %ld %s%s\n", r, ms, hwmKb, (seats ? seatImport.LastError() : import.LastError()).c_str(),
                seatsWritten.c_str());
    g_DBCon = nullptr;
    g_MsgCon = nullptr;
    g_Language = nullptr;
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}

struct TFigures {
    int Result = 0;
    double Ms = 0;
    double PeakMB = 0;
    std::string Why;
};

// Runs the import in a fresh process; its peak resident memory from wait4.
bool Measure(const std::string& book, bool seats, TFigures& out)
{
    int pipeFd[2];
    if (pipe(pipeFd) != 0)
        return false;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, pipeFd[1], 1);
    posix_spawn_file_actions_addclose(&fa, pipeFd[0]);
    const char* argv[] = {g_Self.c_str(), seats ? "--import-seats-once" : "--import-once", book.c_str(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawn(&pid, g_Self.c_str(), &fa, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(pipeFd[1]);
    if (rc != 0) {
        close(pipeFd[0]);
        return false;
    }
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = read(pipeFd[0], buf, sizeof buf)) > 0;)
        text.append(buf, size_t(n));
    close(pipeFd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    char why[2048] = {};
    long hwmKb = 0;
    if (std::sscanf(text.c_str(), "%d %lf %ld %2047[^\n]", &out.Result, &out.Ms, &hwmKb, why) < 3)
        return false;
    out.PeakMB = double(hwmKb) / 1024.0;
    out.Why = why;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_HostileWorkbook(benchmark::State& state, const TFile* file)
{
    const std::string book = g_Dir + file->Name + ".xlsx";
    if (!fs::exists(book))
        file->Make(book, file->Seats ? plxreports::TSeatSheet::Headers() : TExcelCon::MemberHeaders());
    TFigures f;
    for (auto _ : state) {
        if (!Measure(book, file->Seats, f)) {
            state.SkipWithError("the import process failed");
            return;
        }
        state.SetIterationTime(f.Ms / 1000.0);
    }
    state.counters["file_MB"] = double(fs::file_size(book)) / (1 << 20);
    state.counters["peak_MB"] = f.PeakMB;
    state.counters["imported"] = f.Result == 1;
    state.SetLabel(f.Result == 1 ? "imported" + f.Why : f.Why.substr(0, 90));
    if (file->GoalMs > 0) {
        char line[256];
        std::snprintf(line, sizeof line, "%s: %s in %.0f ms (goal: refused within %.0f ms)\n", file->Name,
                      f.Result == 1 ? "imported" : "refused", f.Ms, file->GoalMs);
        g_Goals += line;
    }
    if (f.PeakMB > g_WorstMB) {
        g_WorstMB = f.PeakMB;
        g_WorstMBName = file->Name;
    }
    if (f.Ms > g_WorstMs) {
        g_WorstMs = f.Ms;
        g_WorstMsName = file->Name;
    }
}
}

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--import-once") == 0)
        return ImportOnce(argv[2], false);
    if (argc == 3 && std::strcmp(argv[1], "--import-seats-once") == 0)
        return ImportOnce(argv[2], true);
    g_Self = fs::read_symlink("/proc/self/exe").string();
    bool keep = false;
    if (argc >= 3 && std::strcmp(argv[1], "--keep") == 0) {
        g_Dir = std::string(argv[2]) + "/";
        fs::create_directories(g_Dir);
        keep = true;
        argv[2] = argv[0];
        argc -= 2;
        argv += 2;
    } else {
        char tmpl[] = "/tmp/plenvox-bench-XXXXXX";
        g_Dir = std::string(mkdtemp(tmpl)) + "/";
    }
    // The headers the import looks for come from the language table.
    const char* assets = std::getenv("PLENVOX_ASSETS");
    TLanguage language(std::string(assets ? assets : PLENVOX_ASSETS_DIR) + "/", "Chinese");
    g_Language = &language;
    for (const auto& f : kFiles)
        benchmark::RegisterBenchmark(f.Name, BM_HostileWorkbook, &f)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("worst peak memory: %.1f MB (%s); worst time: %.0f ms (%s)\n", g_WorstMB, g_WorstMBName.c_str(),
                g_WorstMs, g_WorstMsName.c_str());
    std::fputs(g_Goals.c_str(), stdout);
    g_Language = nullptr;
    if (!keep) {
        std::error_code ec;
        fs::remove_all(g_Dir, ec);
    }
    return 0;
}
