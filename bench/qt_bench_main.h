// The main() of a benchmark with windows: an application on the offscreen platform (unless
// another is asked for), the benchmarks, then the windows, which must go before the
// application does.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <functional>

namespace bench {

inline int runWithWindows(int argc, char** argv, const std::function<void()>& prepare,
                          const std::function<void()>& closeWindows) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (prepare) prepare();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (closeWindows) closeWindows();
    return 0;
}

}  // namespace bench
