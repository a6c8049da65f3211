#pragma once
// A private folder made the current directory for one benchmark, so the engine's logs (and any
// files the benchmark writes) land there and are removed afterwards. The logs start afresh and the
// error beep is off: neither is what is measured.
#include <cstdlib>
#include <string>

#include "core/log/log_files.h"
#include "core/log/report.h"
#include "core/log/report_internal.h"

#include "bench_folder.h"

class bench_scratch : public bench_folder {
public:
    bench_scratch() {
        setenv("XDG_STATE_HOME", (path() + "/state").c_str(), 1);
        close_engine_log();
        reset_error_reporter();
        set_speaker_mode(0);
    }
    ~bench_scratch() { close_engine_log(); }
};
