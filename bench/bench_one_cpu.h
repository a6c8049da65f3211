#pragma once
// Benchmarks that compare the software renderer with OpenGL on Mesa's software device run both on
// one CPU and give the GL device one thread, set before EGL starts, so that their times compare.
#include <sched.h>

#include <cstdlib>

inline void bench_pin_to_one_cpu_for_gl() {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu() >= 0 ? sched_getcpu() : 0, &one);
    sched_setaffinity(0, sizeof one, &one);
    setenv("LP_NUM_THREADS", "1", 1);
    setenv("GALLIUM_DRIVER", "llvmpipe", 1);
}
