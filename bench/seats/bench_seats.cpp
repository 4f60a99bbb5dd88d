// The hall plan on a plan of 4,000 seats, each with its own pictures, over a
// background picture, on a real project file: a full redraw of the map, the
// hit test at a point, selecting all and moving them (one undo record), and
// saving the plan through the seat store followed by the reload of the store
// and of a seat map, with every seat's own pictures and with the default
// pictures. Targets: redraw under 50 ms, hit test under 0.1 ms, save and
// reload under 1 s.
//
// BM_RawBlobFloor: what the save and reload of BM_SaveAllAndReload/1 cannot
// go below on this machine, the bare database calls for the same bytes: one
// transaction inserting 4,000 rows of five 10,854-byte blobs into an empty
// table of a fresh file (with the program's connection settings), then two
// reads of every row, each keeping every blob in a string of its own (as the
// store and a map hold them), the older set freed after the newer is read.
//
// BM_RedrawSeats/N: the full redraw of plans of 4,000, 10,000 (the import's
// cap) and 40,000 seats with the default pictures, 80 a row: the picture
// grows with the rows, so the time must grow with the seats drawn and no
// faster (ms_per_1000_seats stays level); under 60 ms at 10,000.
//
// Run from the build folder: PLENVOX_ASSETS=../assets ./bench/seats/bench_seats
#include "BenchProjectU.h"
#include "TEditArrangeU.h"
#include "TMsgConU.h"
#include "TSeatOptU.h"
#include "TUndoOptU.h"
#include "VaruU.h"

#include <QGuiApplication>
#include <QImage>

#include <sqlite3.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
using plxbench::TProject;

constexpr int kSeats = 4000;
constexpr int kPerRow = 80;
constexpr int kPitch = 50;   // 40 x 40 seats, 10 pixels apart

std::string AssetsDir()
{
    const char* a = std::getenv("PLENVOX_ASSETS");
    return std::string(a ? a : "assets") + "/";
}

std::string Picture(int w, int h, QRgb colour)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    return TEditArrange::BmpBytes(img);
}

// The plan: 4,000 seats of the three kinds in rows, each with its own
// picture for every state (60 x 60, stretched to 40 x 40), captions and
// unit IDs shown; a background picture of 1,600 x 1,000.
std::unique_ptr<TEditArrange> MakePlan(TUndoOpt& undo, bool ownPictures = true, int seats = kSeats)
{
    auto map = std::make_unique<TEditArrange>(AssetsDir() + "Images/");
    map->SetUndoHistory(&undo);
    const std::string pics[5] = {Picture(60, 60, 0xFF808080), Picture(60, 60, 0xFF2060C0),
                                 Picture(60, 60, 0xFF20A040), Picture(60, 60, 0xFFE0A020),
                                 Picture(60, 60, 0xFFD04040)};
    for (int i = 0; i < seats; ++i) {
        auto s = std::make_unique<TOneSeat>(i % 3);
        std::string n = std::to_string(i + 1);
        s->L001 = std::string(4 - std::min<size_t>(4, n.size()), '0') + n;
        s->L002 = n;
        s->L009 = n;
        s->L014 = 10 + (i % kPerRow) * kPitch;
        s->L013 = 10 + (i / kPerRow) * kPitch;
        s->L015 = 40;
        s->L016 = 40;
        s->L008 = i % 5;
        if (ownPictures) {
            s->L017 = pics[0];
            s->L018 = pics[1];
            s->L019 = pics[2];
            s->L020 = pics[3];
            s->L021 = pics[4];
        }
        map->Seats().push_back(std::move(s));
    }
    map->Background() = Picture(1600, 1000, 0xFFF0F0E0);
    map->GrowToExtent();
    return map;
}

void BM_Redraw4000(benchmark::State& state)
{
    TUndoOpt undo;
    auto map = MakePlan(undo);
    {
        // The picture as a window that shows the map has it (a map makes
        // its picture when first asked for, and draws nothing before).
        TEditArrange::TScopedLock lock(*map);
        map->Bitmap();
    }
    for (auto _ : state)
        map->Redraw();
    state.counters["width"] = map->HallWidth();
    state.counters["height"] = map->HallHeight();
}
BENCHMARK(BM_Redraw4000)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_RedrawSeats(benchmark::State& state)
{
    TUndoOpt undo;
    const int seats = int(state.range(0));
    auto map = MakePlan(undo, false, seats);
    {
        TEditArrange::TScopedLock lock(*map);
        map->Bitmap();
    }
    map->Redraw();   // as a window redraws a plan it has shown once
    using TClock = std::chrono::steady_clock;
    double total = 0;
    for (auto _ : state) {
        auto t0 = TClock::now();
        map->Redraw();
        total += std::chrono::duration<double, std::milli>(TClock::now() - t0).count();
    }
    const double ms = total / double(state.iterations());
    state.counters["ms_per_1000_seats"] = ms * 1000.0 / seats;
    state.counters["picture_MB"] = double(map->HallWidth()) * map->HallHeight() * 4 / (1 << 20);
    state.SetLabel(seats == 10000 ? "goal: < 60 ms, ms_per_1000_seats level" : "goal: ms_per_1000_seats level");
}
BENCHMARK(BM_RedrawSeats)->Arg(4000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_HitTestLastSeat(benchmark::State& state)
{
    TUndoOpt undo;
    auto map = MakePlan(undo);
    const TOneSeat& last = *map->Seats().back();
    const int x = last.L014 + 20, y = last.L013 + 20;   // the whole list is scanned
    for (auto _ : state)
        benchmark::DoNotOptimize(map->SelectAt(x, y));
}
BENCHMARK(BM_HitTestLastSeat)->Unit(benchmark::kMicrosecond);

void BM_HitTestMiss(benchmark::State& state)
{
    TUndoOpt undo;
    auto map = MakePlan(undo);
    for (auto _ : state)
        benchmark::DoNotOptimize(map->SelectAt(5, 5));
}
BENCHMARK(BM_HitTestMiss)->Unit(benchmark::kMicrosecond);

void BM_SelectAllAndMove(benchmark::State& state)
{
    TUndoOpt undo;
    auto map = MakePlan(undo);
    for (auto _ : state) {
        map->SelectAll();
        map->MoveSelection(1, 1);
    }
    state.counters["undo_records"] = double(undo.History().size());
    state.counters["undo_MB"] = double(undo.Bytes()) / (1 << 20);
}
BENCHMARK(BM_SelectAllAndMove)->Unit(benchmark::kMillisecond)->Iterations(10);

// state.range(0): 1 every seat has its own five pictures (about 54 kB a
// seat, 216 MB in all), 0 the seats use the default pictures.
void BM_SaveAllAndReload(benchmark::State& state)
{
    TProject project;
    TSeatOpt store;
    g_SeatOpt = &store;
    TUndoOpt undo;
    auto map = MakePlan(undo, state.range(0) != 0);
    auto reloaded = std::make_unique<TEditArrange>(AssetsDir() + "Images/");
    double save = 0, loadStore = 0, loadMap = 0, firstSave = 0;
    int round = 0;
    using TClock = std::chrono::steady_clock;
    auto ms = [](TClock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    for (auto _ : state) {
        // The editor hands over a copy of every seat, then the save and the reload.
        TSeatVector copies;
        copies.reserve(map->Seats().size());
        for (const auto& s : map->Seats())
            copies.push_back(*s);
        store.AddList.AppendAll(std::move(copies));
        auto t0 = TClock::now();
        bool ok = store.SaveAll() == 1;
        auto t1 = TClock::now();
        ok = ok && store.LoadAll() == 1;
        auto t2 = TClock::now();
        ok = ok && reloaded->LoadSeats() == 1;
        auto t3 = TClock::now();
        if (!ok)
            state.SkipWithError("save or reload failed");
        if (round++ == 0)
            firstSave = ms(t1 - t0);   // into the empty table: every row written
        save += ms(t1 - t0);
        loadStore += ms(t2 - t1);
        loadMap += ms(t3 - t2);
        while (project.Queue.Count() > 0) {
            tagMsgItem m;
            project.Queue.GetMsg(&m);
        }
    }
    const double n = double(state.iterations());
    state.counters["save_ms"] = save / n;
    // The first save writes every row; the later ones hand over the same plan
    // again, whose rows the save finds stored and leaves as they are.
    state.counters["first_save_ms"] = firstSave;
    state.counters["resave_ms"] = n > 1 ? (save - firstSave) / (n - 1) : 0;
    state.counters["store_load_ms"] = loadStore / n;
    state.counters["map_load_ms"] = loadMap / n;
    state.counters["seats"] = double(store.Items.Count());
    state.counters["total_ms"] = (save + loadStore + loadMap) / n;
    state.SetLabel(state.range(0) ? "goal: total_ms < 1000" : "");
    g_SeatOpt = nullptr;
}
BENCHMARK(BM_SaveAllAndReload)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RawBlobFloor(benchmark::State& state)
{
    TProject project;   // its folder, on the disk the project files are on
    const std::string file = project.Dir + "floor.db";
    const std::string picture = Picture(60, 60, 0xFF2060C0);
    using TClock = std::chrono::steady_clock;
    auto ms = [](TClock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    double write = 0, read = 0;
    for (auto _ : state) {
        ::unlink(file.c_str());
        sqlite3* db = nullptr;
        if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
            state.SkipWithError("cannot open the file");
            sqlite3_close(db);
            break;
        }
        sqlite3_exec(db, "PRAGMA cache_spill=16384; PRAGMA mmap_size=1073741824;", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "create table L12 (L001 char(20), L017 Image, L018 Image, L019 Image, L020 Image, L021 Image)",
                     nullptr, nullptr, nullptr);
        auto t0 = TClock::now();
        bool ok = sqlite3_exec(db, "begin", nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_stmt* ins = nullptr;
        ok = ok && sqlite3_prepare_v2(db, "insert into L12 values (?, ?, ?, ?, ?, ?)", -1, &ins, nullptr) == SQLITE_OK;
        for (int i = 0; ok && i < kSeats; ++i) {
            const std::string id = std::to_string(i + 1);
            sqlite3_bind_text(ins, 1, id.c_str(), int(id.size()), SQLITE_TRANSIENT);
            for (int k = 0; k < 5; ++k)
                sqlite3_bind_blob(ins, 2 + k, picture.data(), int(picture.size()), SQLITE_STATIC);
            ok = sqlite3_step(ins) == SQLITE_DONE;
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        ok = ok && sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) == SQLITE_OK;
        auto t1 = TClock::now();
        std::vector<std::string> held;
        for (int pass = 0; ok && pass < 2; ++pass) {
            std::vector<std::string> next;
            next.reserve(size_t(kSeats) * 5);
            sqlite3_stmt* sel = nullptr;
            ok = sqlite3_prepare_v2(db, "select * from L12", -1, &sel, nullptr) == SQLITE_OK;
            while (ok && sqlite3_step(sel) == SQLITE_ROW)
                for (int k = 1; k <= 5; ++k)
                    next.emplace_back(static_cast<const char*>(sqlite3_column_blob(sel, k)),
                                      size_t(sqlite3_column_bytes(sel, k)));
            sqlite3_finalize(sel);
            held.swap(next);
        }
        auto t2 = TClock::now();
        sqlite3_close(db);
        if (!ok || held.size() != size_t(kSeats) * 5) {
            state.SkipWithError("the floor's writes or reads failed");
            break;
        }
        write += ms(t1 - t0);
        read += ms(t2 - t1) / 2;
    }
    const double n = double(state.iterations());
    state.counters["write_ms"] = write / n;
    state.counters["read_ms"] = read / n;
    state.counters["MB"] = double(picture.size()) * 5 * kSeats / 1e6;
    state.SetLabel("floor of BM_SaveAllAndReload/1: write as its first save, read as each load");
}
BENCHMARK(BM_RawBlobFloor)->Unit(benchmark::kMillisecond)->Iterations(3);
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);   // fonts for the captions
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
