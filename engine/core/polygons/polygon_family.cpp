// The family of pieces split from one polygon, and the 2D-animation frame counter.
#include "core/log/report.h"
#include "core/polygons/animation_frames.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"
#include "vxplatform/clock.h"

// Keeps the list of pieces split from one polygon, copies one piece's look to the others and steps
// 2D animations. The list runs through family_head and family_next in the pieces' side-table
// entries, while the caller holds the head pointer that adding and removing update. Advancing
// changes one polygon only, so polygon_update_family has to follow for the other pieces to show
// the new frame. Frame times come from this hook, and no animation advances while it is null.
int (*animation_frame_time)(const animation2d *animation, int frame, int *frame_count) = nullptr;

int polygon_advance_animation_frame(polygon *poly) {
    if (!poly || !poly->rare().anim) {
        reportf("polygon_advance_animation_frame: poly==NULL || poly->anim==NULL\n");
        return -1;
    }
    // A polygon with an animation has its entry in the side table already.
    polygon_rare &rare = poly->rare_to_write();
    if (!rare.animation_running || !animation_frame_time) return 0;
    int count = 0;
    const int frame_time = animation_frame_time(rare.anim, rare.animation_frame, &count);
    bool advance = false;
    if (motion_settings.animation_speed_units == 1) {
        // Frame times are hundredths of a second; the stamp is the tick the frame began.
        const std::uint32_t now = vxp::tick_count();
        std::uint32_t elapsed = 0;
        // A stamp of 0, or one not below the present tick, as after the counter wraps, starts the
        // timing afresh with elapsed at 0.
        if (rare.animation_stamp != 0 && rare.animation_stamp < now) elapsed = now - rare.animation_stamp;
        else rare.animation_stamp = now;
        // The factor 10 turns hundredths into milliseconds: a frame time of 5 lasts 50 ticks. One
        // call moves on by one frame at most, however late it comes.
        if (static_cast<double>(elapsed) >= 10.0 * frame_time) {
            rare.animation_stamp = now;
            advance = true;
        }
    } else {
        // Frame times count drawn frames; the stamp counts the frames shown so far.
        if (static_cast<int>(++rare.animation_stamp) >= frame_time) {
            rare.animation_stamp = 0;
            advance = true;
        }
    }
    // Wraps to the start after the last frame: with a count of 4, frame 2 goes to 3 and frame 3 to
    // 0.
    if (advance) rare.animation_frame = rare.animation_frame + 1 >= count ? 0 : rare.animation_frame + 1;
    return 0;
}

void polygon_update_family(polygon *poly) {
    if (!poly || !poly->rare().family_head) return;
    for (polygon *piece = poly->rare().family_head; piece; piece = piece->rare().family_next) {
        // Done before the skip below, so poly itself is stamped as well.
        piece->set_rare(&polygon_rare::frame_stamp, render_settings.frame_counter);
        if (piece == poly) continue;
        piece->bitmap = poly->bitmap;
        piece->set_rare(&polygon_rare::mirrored, poly->rare().mirrored);
        piece->set_rare(&polygon_rare::animation_frame, poly->rare().animation_frame);
        piece->set_rare(&polygon_rare::animation_stamp, poly->rare().animation_stamp);
        piece->transparent_index = poly->transparent_index;
        piece->draw_type = poly->draw_type;
        for (int i = 0; i < 3; i++) piece->rgb[i] = poly->rgb[i];
        piece->pixel = poly->pixel;
    }
}

int add_polygon_family_list(polygon **family_head, polygon *piece) {
    if (!family_head || !piece || piece->num_points < 3) return -1;
    // The new piece becomes the tail, so an old link must not survive. It must not be in this list
    // already: adding the tail again would link it to itself.
    piece->set_rare(&polygon_rare::family_next, nullptr);
    if (!*family_head) {
        *family_head = piece;
        piece->set_rare(&polygon_rare::family_head, piece);
        return 0;
    }
    polygon *last = *family_head;
    while (last->rare().family_next) last = last->rare().family_next;
    last->set_rare(&polygon_rare::family_next, piece);
    piece->set_rare(&polygon_rare::family_head, *family_head);
    return 0;
}

int polygon_remove_from_family_list(polygon **family_head, polygon *piece) {
    if (!family_head || !*family_head || !piece) return -1;
    if (*family_head == piece) {
        *family_head = piece->rare().family_next;
        // The head is stored in each piece, so all the remaining ones must be told of the new one.
        for (polygon *rest = *family_head; rest; rest = rest->rare().family_next)
            rest->rare_to_write().family_head = *family_head;
    } else {
        polygon *before = *family_head;
        while (before->rare().family_next && before->rare().family_next != piece)
            before = before->rare().family_next;
        // The walk reached the tail without meeting the piece, so nothing is changed.
        if (!before->rare().family_next) return -1;
        before->set_rare(&polygon_rare::family_next, piece->rare().family_next);
    }
    // The removed piece keeps no link into a family it left.
    piece->set_rare(&polygon_rare::family_head, nullptr);
    // Cleared last, since the unlinking above reads this link.
    piece->set_rare(&polygon_rare::family_next, nullptr);
    return 0;
}
