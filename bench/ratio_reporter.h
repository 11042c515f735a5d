#pragma once

// Every benchmark here measures a bare baseline in the same run and reports
// how many baselines it costs as its counter "ratio": a number that moves
// when the code gets slower, not when the machine does. This reporter prints
// one line per benchmark, its counters first and its ratio last.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace pelm::bench {

class RatioReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context &) override { return true; }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            std::string line = run.benchmark_name() + ":";
            if (run.error_occurred) {
                std::printf("%s failed: %s\n", line.c_str(), run.error_message.c_str());
                m_failed = true;
                continue;
            }
            for (const auto &[name, counter] : run.counters) {
                if (name != "ratio")
                    line += " " + name + " " + number(counter.value);
            }
            const auto ratio = run.counters.find("ratio");
            if (ratio == run.counters.end()) {
                line += " (no ratio)";
                m_failed = true;
            } else {
                line += " ratio " + number(ratio->second.value);
            }
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        }
    }

    bool failed() const { return m_failed; }

private:
    static std::string number(double value)
    {
        char text[32];
        std::snprintf(text, sizeof text, value >= 100 ? "%.0f" : "%.3g", value);
        return text;
    }

    bool m_failed = false;
};

// The main of a benchmark program.
inline int runWithRatios(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed() ? 1 : 0;
}

} // namespace pelm::bench
