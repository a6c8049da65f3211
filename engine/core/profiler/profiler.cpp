/*
 * Times named stretches of code in one shared global record and turns the totals into a text
 * report. A caller starts a chunk, which takes or reuses a slot and stamps the clock, and ends it,
 * which adds the elapsed time to that slot's sum and count. The averages and the report read these
 * sums without changing them. An end needs a start of the same chunk before it, and the first
 * start while the profiler is off clears the tables.
 */
#include "core/profiler/profiler.h"

#include <cstdio>
#include <cstring>

#include "core/log/report.h"
#include "core/text/append_format.h"
#include "core/text/jstring.h"
#include "vxplatform/clock.h"

profiler_record profiler;

namespace {

// The profiler reports whatever the engine-wide report switch says.
void profiler_report(const char *text) { report_error(1, text); }

// Refuses the negative marks -1, -2 and -3 as well as indexes not handed out since the last
// clearing.
bool used_slot(int chunk) { return chunk >= 0 && chunk < profiler.chunk_count; }

// The average of the chunk with exactly this name (case counts here), or -1 when there is none or
// it was never measured.
long long average_of_exact(const char *name) {
    for (int i = 0; i < profiler.chunk_count; ++i)
        if (std::strcmp(profiler.names[i], name) == 0)
            return profiler.count[i] ? profiler.sum[i] / profiler.count[i] : -1;
    return -1;
}

}  // namespace

int start_measuring(int chunk, const char *name) {
    if (chunk >= profiler_slots) return profiler_no_chunk;
    if (profiler.off) {
        // The clearing counter has to outlive the clearing, so it is carried across the reset. The
        // fresh record starts with off at 1, which is why off is set to 0 only after the
        // assignment.
        const std::uint32_t clearings = profiler.clearings;
        profiler = profiler_record{};
        profiler.clearings = clearings + 1;
        profiler.off = 0;
    }
    // A chunk refused earlier comes back as -2 and is refused again without a report, so a caller
    // in a loop does not fill the log.
    if (chunk == profiler_no_chunk) return profiler_no_chunk;
    if (chunk == -1) {
        if (!name) {
            profiler_report("start_measuring: a new chunk needs a name\n");
            return profiler_no_chunk;
        }
        // With 98 chunks in use, 99 >= 100 is false and slot 98 is handed out; with 99 in use the
        // start is refused.
        if (profiler.chunk_count + 1 >= profiler_slots) {
            profiler_report("start_measuring: cant measure time to so many chunks\n");
            return profiler_no_chunk;
        }
        chunk = profiler.chunk_count++;
        std::snprintf(profiler.names[chunk], profiler_name_size, "%s", name);
    } else if (!used_slot(chunk)) {
        // A slot never handed out has no name and would be written outside the table's use.
        profiler_report("start_measuring: illegal chunk num\n");
        return profiler_no_chunk;
    }
    // Restarting a chunk whose start is still pending overwrites the old stamp, so the time before
    // the restart is not counted.
    stamp_chunk_start(chunk);
    return chunk;
}

long long end_measuring(int chunk) {
    if (chunk == profiler_ignored_chunk) return 0;
    if (!used_slot(chunk)) {
        profiler_report("end_measuring: illegal chunk num\n");
        return -1;
    }
    // The pending flag, not the stamp, tells whether a start is open, because 0 is also a possible
    // tick count.
    if (!profiler.pending[chunk]) {
        profiler_report("end_measuring: didnt call start_measuring before\n");
        return -1;
    }
    return close_chunk(chunk);
}

long long get_chunk_average_speed(int chunk) {
    if (!used_slot(chunk)) {
        profiler_report("get_chunk_average_speed: illegal chunk num\n");
        return 0;
    }
    if (profiler.count[chunk] == 0) {
        profiler_report("get_chunk_average_speed: num_of_measurements==0 !\n");
        return 0;
    }
    return profiler.sum[chunk] / profiler.count[chunk];
}

int find_chunk_by_name(const char *name) {
    if (!name) return -1;
    for (int i = 0; i < profiler.chunk_count; ++i)
        if (jstricmp(profiler.names[i], name) == 0) return i;
    return -1;
}

std::string profiling_results_text() {
    std::string out = "\n\nPROFILING RESULTS\n-----------------\n";
    for (int i = 0; i < profiler.chunk_count; ++i) {
        const char *name = profiler.names[i];
        if (profiler.count[i] == 0) {
            appendf(out, "%s\t\t --- UNUSED\n", name);
            continue;
        }
        appendf(out, "%s  ", name);
        // Dashes pad the name to 30 characters so the rates line up: a name of 12 gets 18 dashes,
        // one of 30 or more gets none.
        const int length = static_cast<int>(std::strlen(name));
        if (length < 30) out.append(static_cast<std::size_t>(30 - length), '-');
        const long long average = profiler.sum[i] / profiler.count[i];
        if (average == 0)
            out += "  Rate=Infinity (0 micro seconds each)\n";
        else
            appendf(out, "  Rate=%lf per sec (%lld micro seconds each)\n", 1000000.0 / average, average);
    }
    out += "\nProgram analysis\n-----------------\n";
    const long long cycle = average_of_exact("Program cycle");
    // Covers both a missing cycle chunk (-1) and an average of 0, which share would otherwise
    // divide by.
    if (cycle <= 0) {
        out += "couldnt find OR bad values program_cycle_time\n";
        return out;
    }
    // A step that was never measured takes no share.
    auto share = [cycle](const char *name) {
        // A step averaging 5000 in a cycle of 20000 gives 25 percent.
        const long long average = average_of_exact(name);
        return average < 0 ? 0.0 : average * 100.0 / cycle;
    };
    const double render = share("VORNIX_engine_render");
    const double clearing = share("draw_buffer_clear_buffer");
    const double blit = share("BitBlt GDI");
    appendf(out, "VORNIX_engine_render = %.2lf percent of CPU time\n", render);
    appendf(out, "    (clearing_screen  = %.2lf percent of CPU time)\n", clearing);
    appendf(out, "    (BitBlt           = %.2lf percent of CPU time)\n", blit);
    // Clearing and blit count as parts of the render time: 60 percent render with 10 blit and 5
    // clearing leaves 45.
    appendf(out, "    (pure rendering   = %.2lf percent of CPU time)\n", render - blit - clearing);
    appendf(out,
                  "The rest (things outside the engine) = %.2lf percent\n---------------------------------------\n"
                  "\t\t\t\t=100 percent of CPU time\n",
                  100.0 - render);
    return out;
}

void profiler_switch_off() { profiler.off = 1; }
