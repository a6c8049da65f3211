// The playback clock of a sequence: the position (frame index plus fraction) follows the platform's
// millisecond clock from the tick at which the current lap started; every duration is scaled by
// the sequence's speed.
#include <cmath>
#include <cstdint>

#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "formats/anim3d/anim3d.h"
#include "vxplatform/clock.h"

namespace {

double scaled(const sequence3d *s, int k) { return s->speed * s->durations[k]; }

}  // namespace

double sequence3d_get_position_in_sequence(sequence3d *s) {
    if (!s) return 0;
    if (s->paused) return s->position;
    const std::uint32_t now = vxp::tick_count();
    if (s->start_tick == 0) {
        s->start_tick = now;
        return s->position = 0;
    }
    double e = static_cast<double>(static_cast<std::uint32_t>(now - s->start_tick));
    const double total = s->total_duration * s->speed;
    if (total <= 0 || s->frame_count <= 0 || !s->durations) {
        reportf("sequence3d_get_position_in_sequnce: sequence strat time is in the future !\n");
        return 0;
    }
    if (!s->cyclic) {
        if (e > total - scaled(s, s->frame_count - 1)) {
            s->laps = 1;
            return s->position = s->frame_count - 1;
        }
    } else if (e > total) {
        ++s->laps;
        e = std::fmod(e, total);
        s->start_tick = now - static_cast<std::uint32_t>(e);
    }
    double end = 0;
    for (int i = 0; i < s->frame_count; ++i) {
        const double length = scaled(s, i);
        if (length < 1e-10) continue;
        end += length;
        if (e <= end) return s->position = i + 1 - (end - e) / length;
    }
    if (e - end < 1e-6) return s->position = s->frame_count - 1;
    reportf("sequence3d_get_position_in_sequence: Internal error\n");
    s->start_tick = now;
    return s->position = 0;
}

int sequence3d_set_current_position(sequence3d *s, double p) {
    if (!s) return -1;
    if (p == s->frame_count) p = 0;
    if (!(p >= 0 && p < s->frame_count) || !s->durations) {
        reportf("sequence3d_set_current_position: position out of range\n");
        return -1;
    }
    const int k = static_cast<int>(p);
    double before = 0;
    for (int i = 0; i < k; ++i) before += scaled(s, i);
    before += scaled(s, k) * (p - k);
    s->position = p;
    s->laps = 0;
    s->start_tick = vxp::tick_count() - static_cast<std::uint32_t>(static_cast<long long>(before));
    return 0;
}

double sequence3d_get_interpulation_factor(sequence3d *s, int *f1, int *f2) {
    *f1 = *f2 = 0;
    if (!s) {
        reportf("sequence3d_get_interpulation_factor: Got NULL\n");
        return 0;
    }
    double a = sequence3d_get_position_in_sequence(s);
    if (s->backwards) a = s->frame_count - a;
    if (!(a >= 0 && a <= s->frame_count) || !s->frame_indices) {
        reportf("sequence3d_get_interpulation_factor: sequence3d_get_position_in_sequnce gave bad value\n");
        return 0;
    }
    s->position = a;
    const int floor_index = static_cast<int>(std::floor(a)), ceil_index = static_cast<int>(std::ceil(a));
    *f1 = s->frame_indices[floor_index >= s->frame_count ? 0 : floor_index];
    *f2 = s->frame_indices[ceil_index >= s->frame_count ? 0 : ceil_index];
    return ceil_index - a;
}

int sequence3d_set_backwards(sequence3d *s, int flag) {
    if (flag == s->backwards) return flag;
    s->backwards = flag == 1;
    double p = s->frame_count - s->position;
    if (p >= s->frame_count) p -= s->frame_count;
    sequence3d_set_current_position(s, p);
    return 0;
}

int sequence3d_set_speed(sequence3d *s, double speed) {
    const double position = sequence3d_get_position_in_sequence(s);
    if (speed < 0) return 0;
    s->speed = speed;
    sequence3d_set_current_position(s, position);
    return 0;
}

sequence3d *sequence3d_duplicate(animation3d *a, const sequence3d *s, const char *name) {
    int *indices = static_cast<int *>(j_alloc(sizeof(int) * (s->frame_count > 0 ? s->frame_count : 1)));
    int *durations = static_cast<int *>(j_alloc(sizeof(int) * (s->frame_count > 0 ? s->frame_count : 1)));
    sequence3d *copy = indices && durations ? sequence3d_add(&a->sequences, name) : nullptr;
    if (!copy) {
        j_free(indices);
        j_free(durations);
        return nullptr;
    }
    const int last_frame = a->frame_count - 1;
    for (int k = 0; k < s->frame_count; ++k) {
        indices[k] = s->frame_indices ? s->frame_indices[k] : 0;
        if (indices[k] > last_frame) {
            reportf("sequence3d_duplicate: The given animation is wrong !\n");
            indices[k] = last_frame;
        }
        durations[k] = s->durations ? s->durations[k] : 0;
    }
    copy->frame_indices = indices;
    copy->durations = durations;
    copy->frame_count = s->frame_count;
    copy->total_duration = sequence3d_sum_durations(durations, s->frame_count);
    copy->start_tick = s->start_tick;
    copy->speed = s->speed;
    copy->cyclic = s->cyclic;
    copy->paused = s->paused;
    copy->backwards = s->backwards;
    copy->position = s->position;
    copy->laps = s->laps;
    copy->is_transition = copy->from_frame_names = copy->temporary = 0;
    return copy;
}
