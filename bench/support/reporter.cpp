// The NAME VALUE UNIT reporter of the benchmarks.
#include "support/reporter.h"

#include <cstdio>
#include <string>

namespace quorvane::bench {

void FigureReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        if (run.error_occurred) {
            std::printf("%s error %s\n", run.benchmark_name().c_str(), run.error_message.c_str());
            continue;
        }
        std::string name = run.benchmark_name();
        for (char& c : name) {
            if (c == '/' || c == ':')
                c = '_';
        }
        auto bytes = run.counters.find("bytes_per_second");
        if (bytes != run.counters.end()) {
            std::printf("%s %.1f MB/s\n", name.c_str(), bytes->second.value / 1e6);
        } else {
            double ms = run.GetAdjustedRealTime() *
                        benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond) /
                        benchmark::GetTimeUnitMultiplier(run.time_unit);
            std::printf("%s %.2f ms\n", name.c_str(), ms);
        }
        std::fflush(stdout);
    }
}

int RunBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace quorvane::bench
