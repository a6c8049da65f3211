// The generated wrappers, on a small table of their own whose bodies throw on request: an
// exception never leaves an export; it becomes one report and the table's failure value.
#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>

#include "core/frame/export_guard.h"
#include "support/engine_logs.h"
#include "support/report_capture.h"
#include "wrapped.h"
#include "wrapped_impl_wrapped.h"

namespace {

// What a body shall do, passed through the exports as a plain int. `give_result` is 0 and falls to
// the default branch of `act`, which returns normally.
enum action { give_result, throw_bad_alloc, throw_runtime_error, throw_int };

// The name the latest body received from its wrapper. It is a copy, so it does not depend on how
// long the wrapper's text lives.
std::string last_export_name;

// Shared by all the bodies below. The name is recorded before the switch, so it is kept even when
// the call then throws.
void act(const char *export_name, int what) {
    last_export_name = export_name;
    switch (what) {
    case throw_bad_alloc: throw std::bad_alloc();
    case throw_runtime_error: throw std::runtime_error("the disk is on fire");
    // An int is not derived from `std::exception`, so a handler for standard exceptions does not
    // catch it and the wrapper needs a catch-all.
    case throw_int: throw 5;
    default: break;
    }
}

}  // namespace

namespace vornix_impl {

// The bodies have the names of their exports but live in `vornix_impl` and take the message name
// as an extra first parameter. The result 42 differs from the failure value -7, so the tests can
// tell the two apart.
int VORNIX_wrapped_count(const char *export_name, int what) {
    act(export_name, what);
    return 42;
}
double VORNIX_wrapped_distance(const char *export_name, int what) {
    act(export_name, what);
    return 2.5;
}
const char *VORNIX_wrapped_text(const char *export_name, int what) {
    act(export_name, what);
    return "text";
}
void VORNIX_wrapped_nothing(const char *export_name, int what) { act(export_name, what); }
// Does the same as the count body; the difference lies in the change counter, which a call of this
// export leaves alone.
int VORNIX_wrapped_look(const char *export_name, int what) {
    act(export_name, what);
    return 42;
}

}  // namespace vornix_impl

namespace {

// GoogleTest builds a new fixture for each test, so the captured reports of one test are not seen
// by the next.
class Wrappers : public ::testing::Test {
protected:
    vxtest::log_home logs;
    vxtest::report_capture reports;
};

TEST_F(Wrappers, ImplementationsGetTheMessageNameAndTheirResultPassesThrough) {
    EXPECT_EQ(VORNIX_wrapped_count(give_result), 42);
    EXPECT_EQ(last_export_name, "VORNIX_wrapped_count ") << "the caption, trailing blank included";
    // The alias has no body here: its call reaches that of VORNIX_wrapped_count, and the recorded
    // name shows it.
    EXPECT_EQ(VORNIX_wrapped_count_again(give_result), 42);
    EXPECT_EQ(last_export_name, "VORNIX_wrapped_count ") << "an alias speaks with its body's name";
    EXPECT_EQ(VORNIX_wrapped_distance(give_result), 2.5);
    EXPECT_EQ(last_export_name, "VORNIX_wrapped_distance");
    EXPECT_STREQ(VORNIX_wrapped_text(give_result), "text");
    VORNIX_wrapped_nothing(give_result);
    EXPECT_EQ(last_export_name, "VORNIX_wrapped_nothing");
    EXPECT_EQ(reports.text(), "");
}

// An exception to ask for and the reason text its report must end with.
struct thrown_case {
    const char *name;
    action what;
    const char *reason;
};

const thrown_case thrown_cases[] = {
    {"out of memory", throw_bad_alloc, "out of memory"},
    {"a standard exception", throw_runtime_error, "the disk is on fire"},
    {"anything else", throw_int, "unknown exception"},
};

// Goes through every kind of result for every kind of exception: an int, its alias, a double, a
// text and no result at all.
TEST_F(Wrappers, AnyExceptionGivesTheFailureValueAndOneReport) {
    for (const thrown_case &c : thrown_cases) {
        SCOPED_TRACE(c.name);
        const std::string reason = c.reason;
        // The captured text only grows, so each check cuts off what was there before the call.
        // Comparing the rest for equality proves exactly one report: a second one would make it
        // longer.
        std::string before = reports.text();
        EXPECT_EQ(VORNIX_wrapped_count(c.what), -7);
        EXPECT_EQ(reports.text().substr(before.size()), "VORNIX_wrapped_count : " + reason + "\n");

        before = reports.text();
        EXPECT_EQ(VORNIX_wrapped_count_again(c.what), -7);
        EXPECT_EQ(reports.text().substr(before.size()), "VORNIX_wrapped_count : " + reason + "\n");

        before = reports.text();
        // An exact comparison is right here, since the failure value is passed on and not
        // computed.
        EXPECT_EQ(VORNIX_wrapped_distance(c.what), 1e300);
        EXPECT_EQ(reports.text().substr(before.size()), "VORNIX_wrapped_distance: " + reason + "\n");

        before = reports.text();
        const char *text = VORNIX_wrapped_text(c.what);
        // The failure value of this export is an empty text, not null, so a caller may read it
        // without a test.
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, "");
        EXPECT_EQ(reports.text().substr(before.size()), "VORNIX_wrapped_text: " + reason + "\n");

        before = reports.text();
        VORNIX_wrapped_nothing(c.what);
        EXPECT_EQ(reports.text().substr(before.size()), "VORNIX_wrapped_nothing: " + reason + "\n");
    }
    // The process lives on and the exports still work.
    EXPECT_EQ(VORNIX_wrapped_count(give_result), 42);
}

TEST_F(Wrappers, TheFailureIsWrittenToTheErrorLog) {
    VORNIX_wrapped_count(throw_bad_alloc);
    // The log is closed before its file is read back from the scratch folder of `logs`.
    close_engine_log();
    EXPECT_EQ(vxtest::reported_lines(logs.dir().path()), "VORNIX_wrapped_count : out of memory\n");
}

// Every call of an export counts as a change of the world, whatever it returns or throws, but the
// calls of those the table marks as only reading.
TEST_F(Wrappers, EveryCallButOfAReaderCountsAsAChange) {
    // The lambdas below capture nothing, so they convert to the plain function pointer `make`;
    // `counted` is the expected growth of the counter.
    struct call {
        const char *what;
        void (*make)();
        std::uint64_t counted;
    };
    const call calls[] = {
        {"a reader", [] { VORNIX_wrapped_look(give_result); }, 0},
        {"a reader that throws", [] { VORNIX_wrapped_look(throw_int); }, 0},
        {"an export", [] { VORNIX_wrapped_count(give_result); }, 1},
        {"its alias", [] { VORNIX_wrapped_count_again(give_result); }, 1},
        {"an export that throws", [] { VORNIX_wrapped_distance(throw_runtime_error); }, 1},
        {"one without a result", [] { VORNIX_wrapped_nothing(give_result); }, 1},
    };
    for (const call &c : calls) {
        // Only the difference is compared, as the counter may already hold the calls of earlier
        // rows and tests.
        const std::uint64_t before = vx_frame::export_changes;
        c.make();
        EXPECT_EQ(vx_frame::export_changes - before, c.counted) << c.what;
    }
}

// These wrappers are compiled with their debug checks (see tests/CMakeLists.txt).
TEST(WrappersDeathTest, ASecondCallingThreadStopsTheProcessNamingTheExport) {
    // This style runs the test binary again for the child process instead of only forking, which
    // matters because the statement starts a thread of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The order matters: the first call comes from the main thread, so the call in `other` is the
    // one from a second thread and its export is named. All this happens in the child, and the
    // test process itself goes on.
    EXPECT_DEATH(
        {
            VORNIX_wrapped_count(give_result);
            std::thread other([] { VORNIX_wrapped_distance(give_result); });
            other.join();
        },
        "VORNIX_wrapped_distance: called from a second thread");
}

}  // namespace
