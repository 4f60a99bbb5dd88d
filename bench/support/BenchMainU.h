#pragma once
// The main of a benchmark that needs Qt's widgets: the benchmarks the
// command line names run inside a QApplication, on the offscreen platform
// unless QT_QPA_PLATFORM says otherwise. Header only.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <functional>

namespace plxbench {
// tearDown runs after the benchmarks, while the application still stands
// (windows and pictures are freed before it goes). Answers main's result.
inline int RunQtBenchmarks(int argc, char** argv, const std::function<void()>& tearDown = {})
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (tearDown)
        tearDown();
    return 0;
}
}
