// Reports per second: each report reaches both log files before report_error returns.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "core/log/log_files.h"
#include "core/log/report.h"
#include "core/log/report_internal.h"

namespace {

// A private folder as the current directory, so the logs land there and are removed afterwards.
class scratch_logs {
public:
    scratch_logs() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vxbench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        folder_ = pattern;
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_);
        setenv("XDG_STATE_HOME", (folder_ + "/state").c_str(), 1);
        close_engine_log();
        reset_error_reporter();
        set_speaker_mode(0);  // the beep is not what is measured
    }
    ~scratch_logs() {
        close_engine_log();
        std::filesystem::current_path(previous_);
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

private:
    std::string folder_;
    std::filesystem::path previous_;
};

void BM_ReportError(benchmark::State &state) {
    scratch_logs logs;
    report_error(1, "first report opens the logs\n");
    for (auto _ : state) report_error(1, "VORNIX_bench_thing: a typical line of about sixty characters\n");
    state.SetItemsProcessed(state.iterations());
}
// Wall time: the cost is mostly waiting for the disk, which CPU time does not see.
BENCHMARK(BM_ReportError)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
