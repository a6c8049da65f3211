// The light map window hands the CPU back to the engine as it found it between two maps: Qt's
// drawing of the bar and the counts leaves the upper halves of the AVX registers in use, which
// makes the engine's SSE code of the next maps run slower until they are cleared. The processor
// says whether they are in use (XGETBV with ECX = 1, bit 2); where it cannot say, nothing is
// checked.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "editor/support/qt_app.h"
#include "ui/lights/light_map_window.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace braxel {
namespace {

// Whether the processor can tell which parts of its vector state are in use.
bool can_read_state_in_use() {
#if defined(__x86_64__) || defined(__i386__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_OSXSAVE) || !(c & bit_AVX)) return false;
    if (!__get_cpuid_count(0xD, 1, &a, &b, &c, &d)) return false;
    return (a & (1u << 2)) != 0;
#else
    return false;
#endif
}

[[gnu::noinline]] bool avx_upper_halves_in_use() {
#if defined(__x86_64__) || defined(__i386__)
    unsigned lo = 0, hi = 0;
    asm volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(1u));
    return (lo & (1u << 2)) != 0;
#else
    return false;
#endif
}

TEST(LightMapWindowRegisters, TheProgressItShowsAndTheEventsItDispatchesLeaveTheAvxUpperHalvesClear) {
    if (!can_read_state_in_use()) GTEST_SKIP() << "the processor does not tell which vector state is in use";
    test::qt_app();
    LightMapWindow window(nullptr);
    window.show();
    QCoreApplication::processEvents();
    window.show_progress(true, 1000);
    // Each step shows at once (the first of a run, or asked for by the abort question's count), so
    // that every one repaints the bar and the count.
    for (int done = 1; done <= 20; ++done) {
        window.show_progress(true, 1000);
        window.set_progress(done * 50, done * 50);
        EXPECT_FALSE(avx_upper_halves_in_use()) << "after the progress of polygon " << done * 50;
        window.dispatch_events();
        EXPECT_FALSE(avx_upper_halves_in_use()) << "after the events dispatched before polygon " << done * 50;
    }
    window.show_progress(false, 0);
    window.close();
}

}  // namespace
}  // namespace braxel
