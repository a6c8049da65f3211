// Loading a model file into the world's 3D animations, making models for editing, the frames and
// sequences a model's frame names give, the polygons of one frame, and saving.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/files/file_helpers.h"
#include "core/groups/group.h"
#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/polygons/polygon.h"
#include "core/text/jstring.h"
#include "core/world/world_state.h"
#include "formats/anim3d/anim3d.h"

namespace {

// Unlinks before freeing, so the world list keeps no pointer to a freed animation. The loader uses
// this for failures after anim3d_add; before that point only the byte buffer has to be released.
void drop_from_world(animation3d *a) {
    anim3d_unlink(&world_lists.animations3d, a);
    free_anim3d(a);
}

// Starts by emptying a->frames, so a second call replaces the old list instead of adding to it. If
// one frame cannot be added, the partial list is freed and -1 returned.
int create_frames_list(animation3d *a) {
    free_frame3d_list(&a->frames);
    for (int f = 0; f < a->frame_count; ++f) {
        std::string name;
        // A frame without a readable name still gets an entry, "frame0", "frame1" and so on, which
        // keeps one entry for each model frame.
        if (!model_get_frame_name(a, f, name) || name.empty()) name = "frame" + std::to_string(f);
        if (!frame3d_add(&a->frames, name.c_str())) {
            free_frame3d_list(&a->frames);
            return -1;
        }
    }
    return 0;
}

// The name of a frame up to its first digit: "run12" belongs to "run".
std::string sequence_name_of(const std::string &frame_name) {
    std::size_t n = 0;
    while (n < frame_name.size() && !(frame_name[n] >= '0' && frame_name[n] <= '9')) ++n;
    // "attack2b" gives "attack". A name that is empty or starts with a digit gives an empty
    // string, so neighbouring frames of that kind fall into one sequence.
    return frame_name.substr(0, n);
}

}  // namespace

// Works in two passes: the first cuts the frames into runs of equal names and counts them, the
// second allocates the arrays once those counts are final. Only neighbours are joined, so run1,
// run2, jump1, run3 starts a new sequence three times. A failure in either pass frees the whole
// list.
int anim3d_create_sequences_list(animation3d *a) {
    if (!a) return -1;
    free_sequence3d_list(&a->sequences);
    std::string previous = "a name of a sequence that will be never used {>][]]";
    sequence3d *current = nullptr;
    for (int f = 0; f < a->frame_count; ++f) {
        std::string frame_name;
        model_get_frame_name(a, f, frame_name);
        const std::string name = sequence_name_of(frame_name);
        if (!current || jstricmp(name.c_str(), previous.c_str()) != 0) {
            current = sequence3d_add(&a->sequences, name.c_str());
            if (!current) {
                free_sequence3d_list(&a->sequences);
                return -1;
            }
            current->from_frame_names = 1;
            previous = name;
        }
        ++current->frame_count;
    }
    int next_frame = 0;
    // Frame numbers are dealt out in list order, so this relies on the sequences standing in the
    // order in which the first pass added them. With three "run" frames followed by two "jump"
    // frames, run gets indices 0, 1, 2 and jump gets 3, 4.
    for (sequence3d *s = a->sequences; s; s = s->next) {
        s->frame_indices = static_cast<int *>(j_alloc(sizeof(int) * s->frame_count));
        s->durations = static_cast<int *>(j_alloc(sizeof(int) * s->frame_count));
        if (!s->frame_indices || !s->durations) {
            free_sequence3d_list(&a->sequences);
            return -1;
        }
        for (int k = 0; k < s->frame_count; ++k) {
            s->frame_indices[k] = next_frame++;
            s->durations[k] = 100;
        }
        // The total is a stored sum: three frames of 100 give 300. Code that changes a duration
        // has to refresh it too.
        s->total_duration = sequence3d_sum_durations(s->durations, s->frame_count);
    }
    return 0;
}

// Needed after the model's frames or their names change. The count is read from the model first,
// because both list builders loop up to a->frame_count. The old frame and sequence lists are
// freed, so pointers into them do not survive this call.
int anim3d_rebuild_sequences(animation3d *a) {
    if (!a) return -1;
    a->frame_count = model_get_number_of_frames(a);
    if (create_frames_list(a) != 0) {
        reportf("anim3d_rebuild_sequences: Failed creating frames");
        return -1;
    }
    if (anim3d_create_sequences_list(a) != 0) {
        reportf("anim3d_rebuild_sequences: Failed creating sequences");
        return -1;
    }
    return 0;
}

// A model that is already loaded is returned as it is, without reading the file again, but a
// caller that passes a list still gets new polygons for it. The same path with another
// modification time counts as a different model and is loaded beside the old one.
animation3d *anim3d_load_md2_file(const char *path, polygon **list) {
    if (!path) return nullptr;
    const long long time = get_file_modification_time(path);
    if (time < 0) return nullptr;
    char base[1024];
    str_get_file_name_without_extension(base, sizeof base, path);
    animation3d *a = nullptr;
    // Only the same file is the same model: dog.md2 and the dog.anim3d saved from it share a title.
    for (animation3d *b = world_lists.animations3d; b; b = b->next)
        if (b->file_time == time && b->source_path && std::strcmp(b->source_path, path) == 0) {
            a = b;
            break;
        }
    if (!a) {
        char *bytes = nullptr;
        std::size_t size = 0;
        if (load_file_to_memory(path, &bytes, &size) != 0) return nullptr;
        std::string why;
        // A model is trusted only once every count and index in it is known to lie inside it.
        if (size > 0x7fffffff || !model_is_sound(reinterpret_cast<unsigned char *>(bytes), size, why)) {
            reportf("anim3d_load_md2_file: %.900s is not a usable model: %s\n", path, why.c_str());
            j_free(bytes);
            return nullptr;
        }
        a = anim3d_add(&world_lists.animations3d, base);
        if (!a) {
            j_free(bytes);
            return nullptr;
        }
        a->file_time = time;
        // From here the bytes belong to the animation, so later failures go through
        // drop_from_world and no longer free the buffer themselves.
        a->model = reinterpret_cast<unsigned char *>(bytes);
        a->model_size = static_cast<int>(size);
        a->frame_count = model_get_number_of_frames(a);
        a->file_name = j_strdup(base);
        a->source_path = j_strdup(path);
        if (!a->file_name || !a->source_path) {
            drop_from_world(a);
            return nullptr;
        }
        if (create_frames_list(a) != 0) {
            reportf("anim3d_load_md2_file: Failed creating frames");
            drop_from_world(a);
            return nullptr;
        }
        if (anim3d_create_sequences_list(a) != 0) {
            reportf("anim3d_load_md2_file: Failed creating sequences");
            drop_from_world(a);
            return nullptr;
        }
    }
    double box[6];
    // The centre is the middle of frame 0's box: sides at -10 and 30 give 10. It has to be set
    // before the polygons are made, since they are stored relative to it. The frame update
    // subtracts the same centre in other frames, so movement between frames is kept.
    md2_get_bounding_box(a, box);
    for (int k = 0; k < 3; ++k) a->centre[k] = model_get_number_of_triangles(a) > 0 ? (box[k] + box[k + 3]) / 2 : 0;
    if (list && anim3d_create_polygon_list(a, 0, list) != 0)
        reportf("anim3d_load_md2_file: an error accured while creating polygon list");
    world_lists.last_animation3d = a;
    return a;
}

// The model block is the caller's to free until anim3d_add succeeds, then the animation's. Frame
// and sequence lists are not built here; anim3d_rebuild_sequences makes them from the model.
animation3d *anim3d_create_for_editing(const char *name, int triangles, int frames) {
    if (!name || triangles <= 0 || frames <= 0) return nullptr;
    int size = 0;
    unsigned char *model = anim3d_model_create(name, triangles, frames, &size);
    if (!model) return nullptr;
    animation3d *a = anim3d_add(&world_lists.animations3d, name);
    if (!a) {
        j_free(model);
        return nullptr;
    }
    a->model = model;
    a->model_size = size;
    a->frame_count = frames;
    return a;
}

int anim3d_create_polygon_list(animation3d *a, int frame, polygon **list) {
    if (!a || !a->model || !list || frame < 0 || frame >= model_get_number_of_frames(a)) return -1;
    int result = 0;
    std::string frame_name;
    model_get_frame_name(a, frame, frame_name);
    // Runs from the last triangle down to 0 to get the list order that the frame update needs,
    // which walks the list and the triangle numbers in step.
    for (int t = model_get_number_of_triangles(a) - 1; t >= 0; --t) {
        polygon *p = init_poly();
        if (!p) return -1;
        char name[64];
        std::snprintf(name, sizeof name, "%s%d", frame_name.c_str(), t);
        polygon_set_name(p, name);
        for (int c = 0; c < 3; ++c) {
            float corner[ANIM3D_CORNER_FLOATS];
            // A corner that cannot be read keeps these defaults. Its polygon is still added, so
            // the numbering holds, and the function returns -1 at the end.
            double values[POINT_COORDS] = {0, 0, 0, 0, 0, 100, 0, 0};
            if (model_get_triangle_point(a, t, c, frame, corner) == 0) {
                for (int k = 0; k < 3; ++k) values[k] = corner[k] - a->centre[k];
                values[COORD_U] = corner[3];
                values[COORD_V] = corner[4];
                values[COORD_BRIGHTNESS] = 8;
            } else {
                reportf("anim3d_create_polygon_list: failed getting a point\n");
                result = -1;
            }
            polygon_add_point(p, values);
        }
        // A flat triangle (two corners on one spot) stays, disabled, so that triangle t is
        // always polygon t of the list.
        const int saved = report_switch;
        // Flat triangles are expected here, so reports are silenced during the test and the
        // previous setting is put back straight after it.
        report_switch = 0;
        if (!polygon_is_valid(p)) p->disabled = 1;
        report_switch = saved;
        if (polygon_add_to_list(list, p) != 0) {
            reportf("anim3d_create_polygon_list: failed to add polygon\n");
            free_polygon(p);
            return -1;
        }
    }
    // Runs once all triangles are in the list. The early returns above skip it and leave the
    // polygons added so far in the caller's list.
    group_calculate_vertices_normals(*list);
    return result;
}

// The extension of path is replaced, so "dog.md2" is written as "dog.anim3d". A model already in
// the anim3d layout is written byte for byte.
int anim3d_save(animation3d *a, const char *path) {
    if (!a || !a->model || !path) return -1;
    char without[4096];
    str_remove_extension(without, sizeof without, path);
    const std::string target = std::string(without) + ".anim3d";
    if (model_is_anim3d(a->model)) return save_memory_to_file(target.c_str(), a->model, static_cast<std::size_t>(a->model_size));
    // An MD2 model is converted frame by frame, corner by corner, into an anim3d model.
    const int triangles = model_get_number_of_triangles(a), frames = model_get_number_of_frames(a);
    // A local holder that lets the model accessors work on the new block. It is not in the world
    // list, and its model is freed by hand below.
    animation3d copy;
    copy.model = anim3d_model_create("3d animation", triangles, frames, &copy.model_size);
    if (!copy.model) return -1;
    for (int f = 0; f < frames; ++f) {
        std::string name;
        if (model_get_frame_name(a, f, name)) model_set_frame_name(&copy, f, name.c_str());
        for (int t = 0; t < triangles; ++t)
            for (int c = 0; c < 3; ++c) {
                float p[ANIM3D_CORNER_FLOATS];
                // A skipped corner stays at zero, because the new model starts out cleared.
                if (model_get_triangle_point(a, t, c, f, p) != 0) continue;
                model_set_triangle_xyz(&copy, t, c, f, p);
                model_set_triangle_uv(&copy, t, c, f, p + 3);
            }
    }
    const int result = save_memory_to_file(target.c_str(), copy.model, static_cast<std::size_t>(copy.model_size));
    j_free(copy.model);
    copy.model = nullptr;
    return result;
}
