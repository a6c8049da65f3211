/*
 * Builds, saves and loads the speed database, which keeps records of bits at the leaves of the
 * main module's BSP tree. A build reads visited points, finds or makes a record for each, and
 * renders the point in six directions through the normal frame code with that record as the
 * current one. The shared speed_database state ties the steps together: its building flag is up
 * during those frames, and the frame step at the end of the file reads it.
 */
#include "life/speed_database_build.h"

#include <string>
#include <vector>

#include "core/bsp/bsp_node.h"
#include "core/bsp/world_module.h"
#include "core/camera/camera.h"
#include "core/files/file_helpers.h"
#include "life/engine_life.h"
#include "life/frame_render.h"
#include "core/log/host_progress.h"
#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/pvs/speed_database.h"
#include "core/pvs/speed_database_file.h"
#include "core/pvs/visited_points.h"
#include "core/world/world_state.h"
#include "vxplatform/windows.h"

namespace {

// The six directions every point is seen in, in this order.
constexpr double view_directions[6][3] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};

// Text files beside the world end their lines with CR LF.
std::string with_crlf(const std::string &text) {
    std::string out;
    // Leaves room for one added CR per 16 characters, so 1600 characters reserve 1700; text with
    // shorter lines still fits, as the string grows.
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Writes the binary image and a readable text next to the world file, under its full name plus a
// suffix. A failed write is reported and does not stop the other.
void write_database_files(bsp_node *root) {
    const std::string base = world_lists.world_file_path ? world_lists.world_file_path : "";
    if (base.empty()) {
        reportf("pvs_output_pvs_database: no world file path\n");
        return;
    }
    const std::vector<unsigned char> image = speed_database_write_to_bytes(root, load_options.world_signature);
    if (save_memory_to_file((base + ".speed").c_str(), image.data(), image.size()) != 0)
        reportf("pvs_output_pvs_database: the speed database could not be written\n");
    const std::string text = with_crlf(speed_database_write_text(root));
    if (save_memory_to_file((base + ".speed_text").c_str(), text.data(), text.size()) != 0)
        reportf("pvs_output_pvs_database: the speed database text could not be written\n");
}

// Sums the records on both sides of each node over the whole tree, to check the build's own count.
int count_records(const bsp_node *node) {
    if (!node) return 0;
    return node->pvs_front_count + node->pvs_back_count + count_records(node->front) + count_records(node->back);
}

// The record a point's view goes to, made when needed; counts the records made.
pvs_record *record_for(bsp_node *root, const double *point, bool always_new, int s, int &created) {
    // A point that falls in no leaf gets no record, and the build skips that view.
    bsp_node *leaf = bsp_find_leaf_for_point(root, point);
    if (!leaf) return nullptr;
    // With always_new the search is passed over, so a point gets its own record even when another
    // lies near.
    if (!always_new)
        if (pvs_record *nearest = pvs_get_nearest_record(root, point)) return nearest;
    pvs_record *record = pvs_new_record(point, s);
    if (!record) return nullptr;
    pvs_add_record_to_node(leaf, record, point);
    ++created;
    return record;
}

}  // namespace

// Returns -1 when no points could be read, and 0 without building when the main module, its tree
// or a camera is missing. After a build the result is 0 too.
int pvs_create_database(const char *points_file, int one_per_leaf) {
    const std::vector<double> points = pvs_read_visited_points(points_file);
    if (points.empty()) return -1;
    world_module *main = world_lists.main_module;
    if (!main || !main->bsp_root || !world_lists.cameras) return 0;
    bsp_node *root = main->bsp_root;
    // Switched off before the old records are released, so the frames drawn below do not look up a
    // database that is being rebuilt.
    speed_database.enabled = speed_database.active = 0;
    pvs_release_database();
    pvs_free_tree_records(root);
    speed_database.building = 1;
    const int n = pvs_number_tree(root);
    // Bytes needed for n bits, rounded up: 16 gives 2, 17 gives 3.
    const int s = (n + 7) / 8;
    if (const vxp::window_id window = create_default_rendering_window()) {
        show_default_rendering_window();
        vxp::maximize_window(window);
    }
    const int zbuffer_before = render_settings.zbuffer_mode;
    render_settings.zbuffer_mode = 0;
    camera *cam = world_lists.cameras;
    // Each rendered frame runs the motion step, which moves cameras by their chase codes; a code
    // of 0 keeps this one where the loop puts it.
    cam->chase_type = 0;
    int created = 0;
    // The log window is given no caption for this work; the host is told what it is.
    host_progress_step("Speed database");
    const long long point_count = static_cast<long long>(points.size() / 3);
    for (int d = 0; d < 6; ++d) {
        camera_set_direction(cam, view_directions[d]);
        // Points are flat x, y, z triples; the i + 2 bound drops an incomplete one at the end.
        for (std::size_t i = 0; i + 2 < points.size(); i += 3) {
            // With 10 points, the fourth point of the third direction reports 2 * 10 + 3 = 23 of
            // 60.
            host_progress_advance(d * point_count + static_cast<long long>(i / 3), 6 * point_count);
            const double *point = &points[i];
            // New records are forced in the first direction unless one_per_leaf is 1; the later
            // directions look for the nearest record first, so a point's views can share one.
            const bool always_new = d == 0 && one_per_leaf != 1;
            const int before = created;
            pvs_record *record = record_for(root, point, always_new, s, created);
            if (d > 0) created = before;  // only the first direction makes the counted records
            if (!record) continue;
            // Must be set before the render, so that the frame is drawn with this record's bits as
            // the current string.
            speed_database.current_string = record->bits;
            camera_set_location(cam, point);
            // Window 0 is the default window and camera 0 the world's first camera, the one just
            // placed.
            engine_render_frame(0, 0, "VORNIX_engine_create_speed_database");
        }
    }
    host_progress_end();
    const int total = count_records(root);
    if (created != total) reportf("pvs_create_database: internal error 1. recovering\n");
    speed_database.building = 0;
    // Cleared so that later frames no longer point into the last record.
    speed_database.current_string = nullptr;
    // The build draws without a z-buffer; the world goes on drawing as it did.
    render_settings.zbuffer_mode = zbuffer_before;
    write_database_files(root);
    return 0;
}

int pvs_load_pvs_database() {
    // Cleared first, so a load that returns early leaves the database inactive.
    speed_database.active = 0;
    world_module *main = world_lists.main_module;
    // An editor-mode world has no tree to hide parts of.
    if (world_status.editor_mode || !main || !main->bsp_root || !world_lists.world_file_path) return -1;
    char *buffer = nullptr;
    std::size_t size = 0;
    const std::string path = std::string(world_lists.world_file_path) + ".speed";
    // The world's own file is tried first, then speed.pvs by its bare name.
    if (load_file_to_memory(path.c_str(), &buffer, &size) != 0 && load_file_to_memory("speed.pvs", &buffer, &size) != 0)
        return -1;
    const int result = speed_database_load_from_bytes(reinterpret_cast<const unsigned char *>(buffer), size);
    j_free(buffer);
    return result;
}

// Called once per frame with the camera's position. Recording depends on its own option and works
// without a database.
void pvs_frame_step(const double *camera_location) {
    // The build's own camera moves are not visits.
    if (load_options.record_render_locations && !speed_database.building) pvs_output_location(camera_location);
    if (speed_database.enabled) pvs_update_for_location(camera_location);
}
