// The records of 3D animations, their frames and sequences, and their lists.
#include <string>

#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/memory/checked_size.h"
#include "core/records/intrusive_list.h"
#include "core/records/new_record.h"
#include "core/text/jstring.h"
#include "formats/anim3d/anim3d.h"

namespace {

// Makes the name unique in the list as tracks' names are: name, name_2, name_3 ...
template <typename T>
bool unique_name(T *head, std::string &name, const char *caller) {
    // A name that nobody holds yet is kept exactly as it came; suffixes are tried only after a
    // clash.
    if (!intrusive_list<T>::find_by_name(head, name.c_str())) return true;
    for (int suffix = 2; suffix <= 99999; ++suffix) {
        // Each candidate is built from the untouched name, so suffixes never pile up within one
        // call: with "walk" and "walk_2" taken, the result is "walk_3". A name that already ends
        // in a number is not split, so a taken "walk_2" becomes "walk_2_2".
        std::string candidate = name + "_" + std::to_string(suffix);
        if (!intrusive_list<T>::find_by_name(head, candidate.c_str())) {
            name = std::move(candidate);
            return true;
        }
    }
    reportf("%s: very strange indeed !\n", caller);
    return false;
}

// Shared maker for the three record kinds; init and drop supply what differs. The record comes
// back named but not linked, so the caller must put it into the list the name was checked against.
// A nullptr result leaves that list as it was.
template <typename T>
T *make_named(T *head, const char *name, const char *caller, T *(*init)(), void (*drop)(T *)) {
    std::string unique = name ? name : "";
    // The name is settled before the record is allocated, so running out of suffixes leaves
    // nothing to release.
    if (!unique_name(head, unique, caller)) return nullptr;
    T *r = init();
    if (!r) return nullptr;
    r->name = j_strdup(unique.c_str());
    if (!r->name) {
        // The record is in no list yet, so drop can free it without unlinking.
        drop(r);
        return nullptr;
    }
    return r;
}

void free_frame3d(frame3d *f) {
    if (!f) return;
    j_free(f->name);
    drop_record(f);
}

}  // namespace

animation3d *init_anim3d() {
    animation3d *a = new_record<animation3d>();
    if (!a) reportf("init_anim3d: failed to alloc mem\n");
    return a;
}

frame3d *init_frame3d() {
    frame3d *f = new_record<frame3d>();
    if (!f) reportf("init_frame3d: failed to alloc mem\n");
    return f;
}

sequence3d *init_seq3d() {
    sequence3d *s = new_record<sequence3d>();
    if (!s) reportf("init_seq3d: failed to alloc mem\n");
    return s;
}

animation3d *anim3d_add(animation3d **list, const char *name) {
    animation3d *a = make_named(*list, name, "anim3d_find_unique_name", init_anim3d, free_anim3d);
    // New animations go to the head, so the list runs from newest to oldest; sequence3d_add
    // appends instead and keeps the order of creation.
    if (a) intrusive_list<animation3d>::push_front(list, a);
    return a;
}

frame3d *frame3d_add(frame3d **list, const char *name) {
    frame3d *f = make_named(*list, name, "frame3d_find_unique_name", init_frame3d, free_frame3d);
    if (f) intrusive_list<frame3d>::push_front(list, f);
    return f;
}

sequence3d *sequence3d_add(sequence3d **list, const char *name) {
    sequence3d *s = make_named(*list, name, "sequence3d_find_unique_name", init_seq3d, free_sequence3d);
    if (!s) return nullptr;
    s->temporary = 0;
    intrusive_list<sequence3d>::push_back(list, s);
    return s;
}

// Frees the two per-frame arrays along with the name. The sequence must already be out of its
// list, since nothing here mends the neighbours' links.
void free_sequence3d(sequence3d *s) {
    if (!s) return;
    j_free(s->name);
    j_free(s->frame_indices);
    j_free(s->durations);
    drop_record(s);
}

int sequence3d_sum_durations(const int *durations, int count) {
    long long sum = 0;  // at most 2^31 terms below 2^31 each: no overflow here
    // A null array sums to 0. Two durations of 2000000000 make 4000000000, which fits the long
    // long but not an int, hence the saturating conversion at the end instead of a plain cast.
    for (int k = 0; durations && k < count; ++k) sum += durations[k];
    return saturated_int(sum);
}

void free_sequence3d_list(sequence3d **list) { intrusive_list<sequence3d>::free_all(list, free_sequence3d); }
void free_frame3d_list(frame3d **list) { intrusive_list<frame3d>::free_all(list, free_frame3d); }

// The animation owns its frames and sequences, so both lists go before the record that holds their
// heads. Unlinking the animation itself is the caller's job.
void free_anim3d(animation3d *a) {
    if (!a) return;
    free_frame3d_list(&a->frames);
    free_sequence3d_list(&a->sequences);
    j_free(a->name);
    j_free(a->file_name);
    j_free(a->source_path);
    j_free(a->model);
    drop_record(a);
}

void free_anim3d_list(animation3d **list) { intrusive_list<animation3d>::free_all(list, free_anim3d); }

// Only takes the animation out of the list; the caller still owns it and has to free it. The
// result is -1 when the list does not hold it.
int anim3d_unlink(animation3d **list, animation3d *a) { return intrusive_list<animation3d>::remove(list, a) ? 0 : -1; }

int sequence3d_unlink(sequence3d **list, sequence3d *s) { return intrusive_list<sequence3d>::remove(list, s) ? 0 : -1; }

int is_anim3d_file_name(const char *path) {
    if (!path) return 0;
    char extension[256];
    // Any nonzero result here, whatever the cause, means the path does not count as an animation
    // file. The comparisons below expect the extension without its dot.
    if (str_get_extension(extension, sizeof extension, path) != 0) return 0;
    return jstricmp(extension, "md2") == 0 || jstricmp(extension, "anim3d") == 0;
}
