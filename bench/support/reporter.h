// Prints each benchmark's figure as one line: NAME VALUE UNIT.
#pragma once

#include <benchmark/benchmark.h>

namespace quorvane::bench {

// Reports bytes_per_second as MB/s where a benchmark sets bytes processed, and the real time
// per iteration in ms otherwise.
class FigureReporter : public benchmark::BenchmarkReporter {
  public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override;
};

// Runs the registered benchmarks with FigureReporter; for a main().
int RunBenchmarks(int argc, char** argv);

}  // namespace quorvane::bench
