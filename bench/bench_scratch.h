#pragma once
// A private folder made the current directory for one benchmark, so the engine's logs (and any
// files the benchmark writes) land there and are removed afterwards. The logs start afresh and the
// error beep is off: neither is what is measured.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/log/log_files.h"
#include "core/log/report.h"
#include "core/log/report_internal.h"

class bench_scratch {
public:
    bench_scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vxbench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        folder_ = pattern;
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_);
        setenv("XDG_STATE_HOME", (folder_ + "/state").c_str(), 1);
        close_engine_log();
        reset_error_reporter();
        set_speaker_mode(0);
    }
    ~bench_scratch() {
        close_engine_log();
        std::filesystem::current_path(previous_);
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    bench_scratch(const bench_scratch &) = delete;
    bench_scratch &operator=(const bench_scratch &) = delete;
    const std::string &path() const { return folder_; }

private:
    std::string folder_;
    std::filesystem::path previous_;
};
