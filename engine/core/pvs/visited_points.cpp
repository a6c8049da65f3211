/*
 * Records the places a camera visits to a text file beside the world file, and reads such points
 * back from text or from raw doubles. The first location that differs from the last one opens the
 * recording, which goes to a temporary file under a save lock held in the shared database record.
 * Closing finishes that file and puts it in place of the previous recording, or drops it after an
 * error. The reader returns a flat list, three numbers a point.
 */
#include "core/pvs/visited_points.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <algorithm>
#include <unistd.h>

#include "core/files/file_helpers.h"
#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/text/jstring.h"
#include "core/world/world_state.h"
#include "vxplatform/file_replace.h"
#include "vxplatform/file_steps.h"

namespace {

// Limits how much of one line is parsed; the rest of a longer line is skipped, not read as another
// point.
constexpr std::size_t longest_points_line = 8000;

// Three numbers at the start of the line (blanks before each): true with them in out.
bool parse_point_line(const char *begin, const char *end, double *out) {
    const char *at = begin;
    // std::from_chars skips no blanks and accepts no leading plus, so both are stepped over by
    // hand: "+1.5 -2 3" gives 1.5, -2 and 3. Text after the third number is ignored.
    for (int i = 0; i < 3; ++i) {
        while (at < end && (*at == ' ' || *at == '\t' || *at == '\r')) ++at;
        if (at < end && *at == '+') ++at;
        const auto result = std::from_chars(at, end, out[i]);
        if (result.ec != std::errc()) return false;
        at = result.ptr;
    }
    return true;
}

bool is_text_name(const char *name) {
    const char *dot = std::strrchr(name, '.');
    const char *slash = std::strrchr(name, '/');
    const char *backslash = std::strrchr(name, '\\');
    // The dot must come after the last separator of either kind; otherwise a folder such as
    // "maps.txt/points" would make its file look like text.
    if (!dot || (slash && slash > dot) || (backslash && backslash > dot)) return false;
    return jstricmp(dot + 1, "txt") == 0;
}

void write_line(const char *text) {
    speed_database_record &db = speed_database;
    // After the first failed write nothing more is written, which keeps that first errno for the
    // close.
    if (db.visited_points_fd < 0 || db.visited_points_write_error) return;
    if (!vxp::write_bytes(db.visited_points_fd, text, std::strlen(text), db.visited_points_temporary))
        db.visited_points_write_error = errno;  // reported when the recording closes
}

}  // namespace

// std::to_chars ignores the locale, so the decimal mark is always a point, as the parser expects.
// The largest double needs 309 digits before the point, so 400 characters are enough.
std::string pvs_fixed2(double value) {
    char text[400];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
    return result.ec == std::errc() ? std::string(text, result.ptr) : std::string("0.00");
}

int pvs_init_visited_points_file() {
    // A recording still open is saved first, since its descriptor and locks would be overwritten
    // below.
    pvs_close_visited_points_file();
    // A value far from ordinary coordinates, so that the first location passes the distance test.
    speed_database.last_recorded_point[0] = speed_database.last_recorded_point[1] =
        speed_database.last_recorded_point[2] = 1e20;
    if (!world_lists.world_file_path || !*world_lists.world_file_path) {
        reportf("pvs_init_visited_points_file: failed to init file !\n");
        return -1;
    }
    const std::string target = native_path((std::string(world_lists.world_file_path) + "_visited_points.txt").c_str());
    // The recording holds the lock of its file's save from here to its close; what a recording
    // killed earlier left beside the file goes first.
    namespace fr = vxp::file_replace;
    const std::string name = fr::name_of(target);
    fr::failure why;
    // Both objects stay with local owners until the file is open, so a failed start releases them
    // on return.
    auto locks = std::make_unique<vxp::save_locks>(target, std::vector<std::string>());
    auto recording = std::make_unique<vxp::files_beside>();
    fr::piece opened;
    int fd = -1;
    if (locks->take(why) == 0 && recording->prepare(target, [&](std::string_view n) { return n == name; }, *locks, why) == 0) {
        // The recording lasts as long as the game: its folder's lock goes now, for the saves of
        // other files there (its one temporary file is kept by the lock of its own file), and the
        // put at its close takes it again.
        locks->release_folders();
        fd = recording->open(target, opened, why);
    }
    if (fd < 0) {
        reportf("pvs_init_visited_points_file: failed to init file !\n");
        return -1;
    }
    speed_database.visited_points_fd = fd;
    speed_database.visited_points_write_error = 0;
    speed_database.visited_points = std::move(recording);
    speed_database.visited_points_locks = std::move(locks);
    // Copies, because opened and target end with this function while the close needs both names.
    speed_database.visited_points_temporary = j_strdup(opened.temporary.c_str());
    speed_database.visited_points_path = j_strdup(target.c_str());
    // pvs_parse_visited_points looks for START and begins reading on the line after it.
    write_line("Visited points\r\n\r\nSTART:\r\n");
    return 0;
}

void pvs_close_visited_points_file() {
    speed_database_record &db = speed_database;
    if (db.visited_points_fd >= 0) {
        namespace fr = vxp::file_replace;
        const std::string temporary = db.visited_points_temporary ? db.visited_points_temporary : "";
        const std::string target = db.visited_points_path ? db.visited_points_path : "";
        // Written whole, on the disk and closed before it replaces the last recording.
        fr::failure why{vxp::file_step::write, temporary, db.visited_points_write_error, target};
        // An earlier write error skips finish, so an incomplete recording never replaces the last
        // one. The descriptor is then closed on the next line instead.
        bool saved = !why.error && db.visited_points->finish(db.visited_points_fd, why);
        if (db.visited_points_write_error) ::close(db.visited_points_fd);
        db.visited_points_fd = -1;
        if (saved) saved = db.visited_points_locks->take(why) == 0 && db.visited_points->put(*db.visited_points_locks, why) == 0;
        // A recording not put in place goes, and so do the locks of its file's save.
        db.visited_points.reset();
        // Released after the recording object, so the lock is still held while that object cleans
        // up.
        db.visited_points_locks.reset();
        if (!saved) {
            reportf("pvs_close_visited_points_file: the visited points could not be saved\n");
            reportf("pvs_close_visited_points_file: %s\n", fr::failure_text(why).c_str());
        }
    }
    db.visited_points_temporary = static_cast<char *>(j_free(db.visited_points_temporary));
    db.visited_points_path = static_cast<char *>(j_free(db.visited_points_path));
}

void pvs_output_location(const double *point) {
    if (!point) return;
    const double *last = speed_database.last_recorded_point;
    // Compares with the last recorded point, not the last frame, so a slow drift is still written
    // once it adds up: from 1.00, a move to 1.005 is skipped and one to 1.02 is recorded.
    if (std::fabs(point[0] - last[0]) <= 0.01 && std::fabs(point[1] - last[1]) <= 0.01 &&
        std::fabs(point[2] - last[2]) <= 0.01)
        return;
    if (speed_database.visited_points_fd < 0) {
        // A folder that cannot be written is reported once, not at every frame.
        if (speed_database.visited_points_failed) return;
        // Opening resets last_recorded_point, so the new point is stored only after this call.
        if (pvs_init_visited_points_file() != 0) {
            reportf("pvs_output_location: fd==NULL !\n");
            speed_database.visited_points_failed = 1;
            return;
        }
    }
    const std::string line = pvs_fixed2(point[0]) + " " + pvs_fixed2(point[1]) + " " + pvs_fixed2(point[2]) + "\r\n";
    write_line(line.c_str());
    for (int i = 0; i < 3; ++i) speed_database.last_recorded_point[i] = point[i];
}

std::vector<double> pvs_parse_visited_points(const char *bytes, std::size_t size, bool text) {
    std::vector<double> points;
    if (!bytes) return points;
    if (!text) {
        // A binary point is three doubles of 8 bytes; an incomplete one at the end is dropped, so
        // 50 bytes give 2 points.
        const std::size_t count = size / 24;
        points.resize(count * 3);
        for (std::size_t i = 0; i < count * 3; ++i) {
            std::uint64_t v = 0;
            // The cast stops a negative char from being sign-extended over the bytes already
            // gathered.
            for (int b = 7; b >= 0; --b) v = v << 8 | static_cast<unsigned char>(bytes[i * 8 + b]);
            std::memcpy(&points[i], &v, 8);
        }
        return points;
    }
    const std::string_view all(bytes, size);
    const std::size_t start = all.find("START");
    if (start == std::string_view::npos) return points;
    std::size_t at = all.find('\n', start);
    if (at == std::string_view::npos) return points;
    ++at;
    // at may equal size after a final line break; the empty line then fails to parse and ends the
    // loop.
    while (at <= size) {
        std::size_t end = all.find('\n', at);
        if (end == std::string_view::npos) end = size;
        const std::size_t length = std::min(end - at, longest_points_line);
        double xyz[3];
        // The first line that does not start with three numbers ends the list, a blank line
        // included.
        if (!parse_point_line(bytes + at, bytes + at + length, xyz)) break;
        points.insert(points.end(), xyz, xyz + 3);
        at = end + 1;
    }
    return points;
}

std::vector<double> pvs_read_visited_points(const char *file_name) {
    char *buffer = nullptr;
    std::size_t size = 0;
    // A file that cannot be loaded is reported and gives an empty list; one without points gives
    // an empty list without a report.
    if (!file_name || load_file_to_memory(file_name, &buffer, &size) != 0) {
        reportf("pvs_create_database: didnt find visiyed_points_file\n");
        return {};
    }
    // Only the extension picks the format: a .txt name, in upper or lower case, is read as text
    // and the others as raw doubles.
    std::vector<double> points = pvs_parse_visited_points(buffer, size, is_text_name(file_name));
    j_free(buffer);
    return points;
}
