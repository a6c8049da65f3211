#pragma once
// Rows that compare one CPU with all of them choose the process's CPUs themselves, for every thread
// it has: the engine sizes its work by the CPUs it may run on (sched_getaffinity), and
// bench_rows.py and bench_pairs.py start each program pinned to one CPU with taskset. The guard
// gives back the CPUs each thread had.
#include <dirent.h>
#include <sched.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace vxbench {

class cpus_allowed {
public:
    // One CPU (the one the program was pinned to, else the one it runs on), or every CPU online.
    explicit cpus_allowed(bool all) {
        cpu_set_t start;
        CPU_ZERO(&start);
        if (sched_getaffinity(0, sizeof start, &start) != 0) std::abort();
        cpu_set_t want;
        CPU_ZERO(&want);
        if (all) {
            const long online = sysconf(_SC_NPROCESSORS_ONLN);
            for (long c = 0; c < online && c < CPU_SETSIZE; ++c) CPU_SET(c, &want);
        } else {
            int one = sched_getcpu();
            if (CPU_COUNT(&start) == 1 || one < 0 || !CPU_ISSET(one, &start))
                for (one = 0; !CPU_ISSET(one, &start); ++one) {
                }
            CPU_SET(one, &want);
        }
        for (pid_t tid : threads()) {
            cpu_set_t had;
            CPU_ZERO(&had);
            if (sched_getaffinity(tid, sizeof had, &had) != 0) continue;  // a thread that ended
            kept_.push_back({tid, had});
            sched_setaffinity(tid, sizeof want, &want);
        }
        cpu_set_t now;
        CPU_ZERO(&now);
        sched_getaffinity(0, sizeof now, &now);
        count_ = CPU_COUNT(&now);
    }
    ~cpus_allowed() {
        for (const auto &k : kept_) sched_setaffinity(k.tid, sizeof k.cpus, &k.cpus);
    }
    cpus_allowed(const cpus_allowed &) = delete;
    cpus_allowed &operator=(const cpus_allowed &) = delete;

    // The CPUs the calling thread may now run on.
    int count() const { return count_; }

private:
    static std::vector<pid_t> threads() {
        std::vector<pid_t> tids;
        if (DIR *d = opendir("/proc/self/task")) {
            while (const dirent *e = readdir(d))
                if (const int tid = std::atoi(e->d_name); tid > 0) tids.push_back(tid);
            closedir(d);
        }
        if (tids.empty()) tids.push_back(0);
        return tids;
    }

    struct kept {
        pid_t tid;
        cpu_set_t cpus;
    };
    std::vector<kept> kept_;
    int count_ = 0;
};

}  // namespace vxbench
