// Exports that take a handle of any kind and act by its kind.
#include <algorithm>
#include <cstring>

#include "core/camera/camera.h"
#include "core/frame/checks.h"
#include "core/frame/not_built.h"
#include "core/groups/group.h"
#include "core/lights/light.h"
#include "core/log/report.h"
#include "core/objects/dynamic_object.h"
#include "core/polygons/polygon.h"
#include "core/tracks/track.h"
#include "formats/anim3d/anim3d.h"
#include "formats/animations/animation2d.h"
#include "formats/bitmaps/bitmap_texture.h"
#include "render/background/background.h"
#include "services/sound/sound_object.h"
#include "vornix_impl_entity.h"
#include "vornix_impl_group.h"

namespace {

// Copies the text cut to length - 1 characters and terminated; the number of characters kept.
int copy_cut(char *buffer, int length, const char *text) {
    // At most length - 1 characters are kept, leaving room for the terminator: with length 5,
    // "camera" keeps min(6, 4) = 4 and becomes "came". A null text counts as empty. length must be
    // at least 1, since 0 would turn length - 1 into a huge unsigned count.
    const std::size_t kept = text ? std::min(std::strlen(text), static_cast<std::size_t>(length - 1)) : 0;
    if (kept) std::memcpy(buffer, text, kept);
    // Written even when nothing was kept, so the buffer holds a terminated string for a null or
    // empty name too.
    buffer[kept] = '\0';
    return static_cast<int>(kept);
}

// Both exports call this before anything writes to the buffer; it guarantees the one byte that
// copy_cut and the unsupported-kind branches need. On refusal the buffer is left untouched.
bool usable_buffer(const char *export_name, const char *buffer, int length) {
    if (buffer && length >= 1) return true;
    reportf("%s: bad buffer\n", export_name);
    return false;
}

}  // namespace

namespace vornix_impl {

// The kind picks the record type for lookup, so each case must pair a kind with its own type. The
// result is the number of characters stored, without the terminator; 0 can mean a bad buffer, an
// unsupported kind or an empty name.
int VORNIX_entity_get_name(const char *export_name, vornix_handle entity, char *buffer, int length) {
    if (!usable_buffer(export_name, buffer, length)) return 0;
    const char *name = nullptr;
    switch (entity_get_kind(entity)) {
        case VORNIX_KIND_CAMERA:
            name = lookup<camera>(entity)->name;
            break;
        case VORNIX_KIND_GROUP:
            // Groups are read through their own export, which is given its own name instead of
            // export_name.
            name = VORNIX_group_get_name("VORNIX_group_get_name", entity);
            break;
        case VORNIX_KIND_POLYGON:
            name = lookup<polygon>(entity)->name;
            break;
        case VORNIX_KIND_BITMAP:
            name = bitmap_texture_get_name(lookup<bitmap_texture>(entity));
            break;
        case VORNIX_KIND_ANIMATION:
            name = lookup<animation2d>(entity)->name;
            break;
        case VORNIX_KIND_LIGHT:
            name = lookup<light>(entity)->name;
            break;
        case VORNIX_KIND_OBJECT:
            name = lookup<dynamic_object>(entity)->name;
            break;
        case VORNIX_KIND_TRACK:
            name = lookup<track>(entity)->name;
            break;
        case VORNIX_KIND_BACKGROUND:
            name = lookup<background>(entity)->name;
            break;
        case VORNIX_KIND_3D_ANIMATION:
            name = lookup<animation3d>(entity)->name;
            break;
        case VORNIX_KIND_3D_SEQUENCE:
            name = lookup<sequence3d>(entity)->name;
            break;
        case record_kind_sound:
            name = lookup<sound_object>(entity)->name;
            break;
        default:
            show_warning_box_with_caption("entity not supported with this function", export_name);
            // Leaves an empty string, so a caller that ignores the result does not read stale
            // text.
            buffer[0] = '\0';
            return 0;
    }
    return copy_cut(buffer, length, name);
}

// Follows the same steps as VORNIX_entity_get_name, including the cut to length, but accepts only
// cameras and groups.
int VORNIX_entity_get_name_to_chase(const char *export_name, vornix_handle entity, char *buffer, int length) {
    if (!usable_buffer(export_name, buffer, length)) return 0;
    const char *name = nullptr;
    switch (entity_get_kind(entity)) {
        case VORNIX_KIND_CAMERA:
            name = lookup<camera>(entity)->chase_name;
            break;
        case VORNIX_KIND_GROUP:
            name = VORNIX_group_get_chased_name("VORNIX_group_get_chased_name", entity);
            break;
        default:
            show_warning_box_with_caption("Currently only works with camera and group handles", export_name);
            buffer[0] = '\0';
            return 0;
    }
    return copy_cut(buffer, length, name);
}

}  // namespace vornix_impl
