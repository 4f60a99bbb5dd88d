// Seat assignments of a large project: loading 50 agenda items of 4,000
// seats each (200,000 rows of P15 joined with 4,000 seats and 4,000
// delegates), and saving one agenda item of 4,000 seats in its transaction.
#include "TDBConU.h"
#include "TMsgConU.h"
#include "TSeatWithMemOptU.h"
#include "TSqlQueryU.h"
#include "VaruU.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {
constexpr int kItems = 50;
constexpr int kSeats = 4000;

struct TProject {
    std::string Dir;
    std::string File;
    TDBCon* DB = nullptr;
    TMsgCon* Queue = nullptr;

    TProject()
    {
        Dir = (std::filesystem::temp_directory_path() / ("plx_bench_seat_assign_" + std::to_string(getpid()))).string()
            + "/";
        std::filesystem::create_directories(Dir);
        File = Dir + "meeting.plx";
        DB = new TDBCon(Dir, [this] { return File; });
        DB->EnsureDatabase();
        std::filesystem::copy_file(DB->TemplatePath(), File);
        Queue = new TMsgCon();
        g_DBCon = DB;
        g_MsgCon = Queue;
        Fill();
    }
    ~TProject()
    {
        g_DBCon = nullptr;
        g_MsgCon = nullptr;
        delete Queue;
        delete DB;
        std::filesystem::remove_all(Dir);
    }
    void Exec(const std::string& sql)
    {
        TSqlQuery q;
        q.SetConnectionString(File);
        q.SetSQL(sql);
        q.ExecSQL();
    }
    void Fill()
    {
        const std::string seats = "with recursive n(i) as (select 1 union all select i + 1 from n where i < "
                                + std::to_string(kSeats) + ") ";
        Exec(seats + "insert into L12 (L001, L002, L003, L004, L009) "
                     "select printf('%04d', i), i, 1, 'seat', i from n");
        Exec(seats + "insert into D04 (D001, D002, D003, D004, D005, D006, D007, D011, D012, D019) "
                     "select printf('M%04d', i), '代表' || i, '男', '第' || (i % 30) || '代表团', '汉族', '中文', i, "
                     "'某单位', '代表', '0' from n");
        Exec("with recursive a(j) as (select 1 union all select j + 1 from a where j < " + std::to_string(kItems)
             + "), n(i) as (select 1 union all select i + 1 from n where i < " + std::to_string(kSeats)
             + ") insert into P15 (P001, P002, P003) select printf('%02d', j), printf('%04d', i), "
               "printf('M%04d', (i + j) % " + std::to_string(kSeats) + " + 1) from a, n");
    }
    void Drain()
    {
        tagMsgItem m;
        while (Queue->Count() > 0)
            Queue->GetMsg(&m);
    }
};

TProject& Project()
{
    static TProject p;
    return p;
}

void BM_LoadAllItems(benchmark::State& state)
{
    TProject& p = Project();
    TSeatWithMemOpt store;
    for (auto _ : state) {
        if (store.LoadAll() != 1)
            state.SkipWithError("load failed");
    }
    state.counters["items"] = double(store.Items.size());
    state.counters["assignments"] = double(store.Items.size() ? store.Items[0].Seats.size() * store.Items.size() : 0);
    (void)p;
}
BENCHMARK(BM_LoadAllItems)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SaveOneItem(benchmark::State& state)
{
    TProject& p = Project();
    TSeatWithMemOpt store;
    store.LoadAll();
    for (auto _ : state) {
        if (store.SaveAgendaItem("07") != 1)
            state.SkipWithError("save failed");
        state.PauseTiming();
        p.Drain();
        state.ResumeTiming();
    }
    TSeatWithMemVector seats;
    store.CopyAgendaItem("07", seats);
    state.counters["seats"] = double(seats.size());
}
BENCHMARK(BM_SaveOneItem)->Unit(benchmark::kMillisecond)->Iterations(5);
}

BENCHMARK_MAIN();
