#pragma once
// The state of the visibility speed database while a world is loaded: the recording of visited
// points, the building switch the renderer reads, and the record applied to the current frame.
#include <memory>

#include "vxplatform/file_write.h"
#include "vxplatform/save_locks.h"

struct speed_database_record {
    // The recording goes to a temporary file beside the world (open as `visited_points_fd`), the one
    // file of a set of the platform's writer put in place of the visited points file when the
    // recording closes (both paths engine-owned), under the locks of that file's save, which keep
    // the lock of the file meanwhile and let its folder's go until the put.
    int visited_points_fd = -1;
    std::unique_ptr<vxp::files_beside> visited_points;
    std::unique_ptr<vxp::save_locks> visited_points_locks;
    int visited_points_write_error = 0;  // the errno of a write that failed: the recording is not put in place
    char *visited_points_temporary = nullptr;
    char *visited_points_path = nullptr;
    int visited_points_failed = 0;  // the file could not be made: not tried again for this world
    double last_recorded_point[3] = {1e20, 1e20, 1e20};
    int building = 0;  // 1 while the database is built: drawn polygons mark themselves as seen
    int enabled = 0;   // 1 once a database was loaded for the world
    int active = 0;    // 1 while a record's bit string hides polygons
    // The bit string being filled while building, or the one applied while enabled.
    unsigned char *current_string = nullptr;
    unsigned char *polygon_table = nullptr;  // one byte per polygon of the database
    int polygon_table_length = 0;
    int visible_count = 0;  // 1 bytes of the table after the last application
};
