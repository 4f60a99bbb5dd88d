// Projection material: a 1 MB RTF subtitle loaded into the editor's subtitle
// page (target under 200 ms), and 200 items of 1 MB content each loaded from
// a real project file into the store and the editor's list (target under
// 2 s). Each reports the peak resident memory of the process so far.
// Runs under the offscreen platform.
#include "BenchMainU.h"
#include "ProjectionFormsU.h"
#include "BenchProjectU.h"
#include "TFRM_ProjectFileU.h"
#include "THostileFilesU.h"
#include "TMsgConU.h"
#include "TProjectFileOptU.h"
#include "TRichTextAreaU.h"
#include "TRtfCodecU.h"
#include "VaruU.h"

#include <QApplication>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace {
using plxbench::TProject;

double PeakMiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// About 1 MB of RTF as a word processor writes it: the Chinese document's
// header, then its formatted paragraphs over and over.
std::string BigRtf(size_t bytes)
{
    std::ifstream in(std::string(PLX_PROJECTION_DATA) + "chinese.rtf", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string doc = ss.str();
    const size_t body = doc.find("\\pgndec\\pard");
    const size_t end = doc.rfind('}');
    const std::string head = doc.substr(0, body);
    const std::string paras = doc.substr(body, end - body);
    std::string out = head;
    while (out.size() + paras.size() < bytes)
        out += paras;
    out += "}";
    return out;
}

void BM_ParseRtf1MB(benchmark::State& state)
{
    const std::string rtf = BigRtf(1 << 20);
    for (auto _ : state) {
        TRtfCodec::TDocument d;
        benchmark::DoNotOptimize(TRtfCodec::Parse(rtf, d));
    }
    state.counters["rtf_bytes"] = double(rtf.size());
    state.counters["peak_MiB"] = PeakMiB();
}
BENCHMARK(BM_ParseRtf1MB)->Unit(benchmark::kMillisecond);

void BM_LoadRtf1MBIntoThePage(benchmark::State& state)
{
    const std::string rtf = BigRtf(1 << 20);
    TRichTextArea area;
    area.resize(638, 516);
    area.show();
    for (auto _ : state) {
        benchmark::DoNotOptimize(area.LoadRtf(rtf));
        QCoreApplication::processEvents();
    }
    state.counters["paragraphs"] = double(area.document()->blockCount());
    state.counters["peak_MiB"] = PeakMiB();
}
BENCHMARK(BM_LoadRtf1MBIntoThePage)->Unit(benchmark::kMillisecond);

void BM_ReadRtf1MBIntoADocument(benchmark::State& state)
{
    const std::string rtf = BigRtf(1 << 20);
    QTextDocument doc;
    for (auto _ : state)
        benchmark::DoNotOptimize(TRtfCodec::Read(rtf, doc));
    state.counters["peak_MiB"] = PeakMiB();
}
BENCHMARK(BM_ReadRtf1MBIntoADocument)->Unit(benchmark::kMillisecond);

void BM_WriteRtf1MB(benchmark::State& state)
{
    QTextDocument doc;
    TRtfCodec::Read(BigRtf(1 << 20), doc);
    size_t size = 0;
    for (auto _ : state)
        size = TRtfCodec::Write(doc).size();
    state.counters["rtf_bytes"] = double(size);
    state.counters["peak_MiB"] = PeakMiB();
}
BENCHMARK(BM_WriteRtf1MB)->Unit(benchmark::kMillisecond);

void BM_Load200ItemsOf1MB(benchmark::State& state)
{
    TProject p;
    TProjectFileOpt store;
    g_ProjectFileOpt = &store;
    std::mt19937 rng(1);
    std::string content(1 << 20, '\0');
    for (char& c : content)
        c = char(rng() & 0xFF);
    for (int i = 0; i < 200; ++i) {
        content[0] = char(i);
        store.AddList.Append(TOneProjectFile(0, "Item " + std::to_string(i), content, 0xFFFFFF, 1, 1));
        if (i % 20 == 19)
            store.Insert();   // a few items per transaction, as an operator adds them
    }
    store.Insert();
    FRM_ProjectFile = new TFRM_ProjectFile();
    const bool withEditor = state.range(0) != 0;
    for (auto _ : state) {
        // The project load's step, then the editor's copy and its rows.
        if (store.LoadAll() != 1)
            state.SkipWithError("load failed");
        if (withEditor)
            FRM_ProjectFile->RefreshList();
    }
    state.counters["items"] = double(FRM_ProjectFile->m_Items.size());
    state.counters["peak_MiB"] = PeakMiB();
    delete FRM_ProjectFile;
    FRM_ProjectFile = nullptr;
    g_ProjectFileOpt = nullptr;
}
BENCHMARK(BM_Load200ItemsOf1MB)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// Hostile rich text, each best run alone (--benchmark_filter) so that its
// peak memory is its own:
//   long font names: 2.6 MB of RTF, two fonts of a million characters used
//   by 50,000 alternating runs, read and written back;
//   unclosed groups: 63 MB of '{' that never close;
//   a million paragraphs loaded into the subtitle page.
void BM_LongFontNames(benchmark::State& state)
{
    const std::string rtf = plxhostile::RtfLongFontNames(1'000'000, 50'000);
    for (auto _ : state) {
        TRtfCodec::TDocument d;
        benchmark::DoNotOptimize(TRtfCodec::Parse(rtf, d));
        const bool write = state.range(0) != 0;
        if (write)
            benchmark::DoNotOptimize(TRtfCodec::Write(d).size());
    }
    state.counters["rtf_MB"] = double(rtf.size()) / (1 << 20);
    state.counters["peak_MiB"] = PeakMiB();
}
BENCHMARK(BM_LongFontNames)->Arg(0)->Arg(1)->ArgName("and_write")->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_UnclosedGroups(benchmark::State& state)
{
    const std::string rtf = plxhostile::RtfNested(63u << 20, false);
    const double before = PeakMiB();
    bool read = true;
    for (auto _ : state) {
        TRtfCodec::TDocument d;
        read = TRtfCodec::Parse(rtf, d);
    }
    state.counters["read"] = read;
    state.counters["peak_MiB_beyond_the_input"] = PeakMiB() - before;
}
BENCHMARK(BM_UnclosedGroups)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LoadParagraphsIntoThePage(benchmark::State& state)
{
    const std::string rtf = plxhostile::RtfParagraphs(size_t(state.range(0)), 20);
    TRichTextArea area;
    area.resize(638, 516);
    area.show();
    bool loaded = false;
    for (auto _ : state) {
        loaded = area.LoadRtf(rtf);
        QCoreApplication::processEvents();
    }
    state.counters["loaded"] = loaded;
    state.counters["paragraphs_shown"] = double(area.document()->blockCount());
    state.counters["peak_MiB"] = PeakMiB();
}
BENCHMARK(BM_LoadParagraphsIntoThePage)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->ArgName("paragraphs")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
}

int main(int argc, char** argv)
{
    return plxbench::RunQtBenchmarks(argc, argv);
}
