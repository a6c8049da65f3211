// The light exports: each checks its light handle, then reads or changes one light.
#include <string>
#include <initializer_list>

#include "core/frame/checks.h"
#include "core/lights/light.h"
#include "core/log/report.h"
#include "core/math/vector.h"
#include "core/memory/alloc.h"
#include "core/records/intrusive_list.h"
#include "core/settings/engine_settings.h"
#include "core/text/jstring.h"
#include "core/world/world_state.h"
#include "vornix_impl_light.h"
#include "core/text/world_safe_name.h"

namespace {

// Every export that takes a light handle comes through here, directly or by way of set_field and
// get_field. A failed handle check or a NULL among the caller's arrays gives nullptr, so an export
// can read or write both light and array once the result is not NULL. The handle is checked first,
// so a call with both wrong reports only what checked_record says.
light *checked_light(vornix_handle handle, const char *export_name, std::initializer_list<const void *> arrays = {}) {
    light *l = checked_record<light>(handle, export_name);
    if (!l) return nullptr;
    for (const void *array : arrays) {
        if (!array) {
            reportf("%s: NULL argument\n", export_name);
            return nullptr;
        }
    }
    return l;
}

// A range test, which relies on LIGHT_SET being the lowest and LIGHT_SUBTRACT the highest of the
// three operations.
bool valid_operation(int operation) { return operation >= LIGHT_SET && operation <= LIGHT_SUBTRACT; }

void operation_box(const char *export_name) {
    std::string text = std::string(export_name) +
                       ": Light operation can be only one of the three:\nLight_ADD\nLIGHT_SUBTRACT\nLIGHT_SET\n";
    show_warning_box(text.c_str());
}

// T is deduced from the field and from the value, and the two must agree; that is why callers cast
// an int for a one-byte field. Returns 1 when stored and 0 when the handle fails. The value itself
// is not checked.
template <typename T>
int set_field(vornix_handle handle, const char *export_name, T light::*field, T value) {
    light *l = checked_light(handle, export_name);
    if (!l) return 0;
    l->*field = value;
    return 1;
}

// The failure value can also be a real one: 0.0 from the distance reach getter is a reach a light
// may have. A caller that must tell them apart has to know its handle is good.
template <typename T>
T get_field(vornix_handle handle, const char *export_name, T light::*field, T failure) {
    light *l = checked_light(handle, export_name);
    return l ? l->*field : failure;
}

}  // namespace

namespace vornix_impl {

// The light may get another name than the one asked for: with "lamp" already in the list it
// becomes "lamp_2". Returns 0 on failure.
vornix_handle VORNIX_light_create(const char *export_name, const char *name, const double location[3]) {
    // This must live until light_create has copied the text, because name is pointed at its buffer
    // below.
    const world_safe_text safe(name);  // stored as a world file can hold it
    name = safe.get();
    if (!name) {
        reportf("%s: NULL name\n", export_name);
        return 0;
    }
    light *l = light_create(&world_lists.lights, name);
    if (!l) return 0;
    // Without a location the light keeps the default from light_create, (0, 0, 1000000).
    if (location) copy_vec(l->location, location);
    return l->handle;
}

// Returns 0 on success and -1 on failure, the reverse of the setters that answer 1 and 0.
int VORNIX_light_delete(const char *export_name, vornix_handle light_handle) {
    light *l = checked_light(light_handle, export_name);
    if (!l) return -1;
    // Unlinked before it is freed, so the list does not keep a pointer to a freed record.
    if (!intrusive_list<light>::remove(&world_lists.lights, l)) return -1;
    free_light(l);
    return 0;
}

void VORNIX_light_delete_all(const char *) { free_all_lights(&world_lists.lights); }

vornix_handle VORNIX_light_get_using_name(const char *, const char *name) {
    light *l = light_find_using_name(world_lists.lights, name);
    return l ? l->handle : 0;
}

vornix_handle VORNIX_light_get_first_light(const char *) {
    return world_lists.lights ? world_lists.lights->handle : 0;
}

// Gives 0 at the end of the list and also for a bad handle. A loop that deletes lights must fetch
// the next handle before it deletes the current one, as the link is read from the record.
vornix_handle VORNIX_light_get_next_light(const char *export_name, vornix_handle light_handle) {
    light *l = checked_light(light_handle, export_name);
    return l && l->next ? l->next->handle : 0;
}

// Moves the light only. A direction set earlier by VORNIX_light_point_at is not worked out again,
// so a light that should keep facing its target needs that call after each move.
int VORNIX_light_set_location(const char *export_name, vornix_handle light_handle, const double location[3]) {
    light *l = checked_light(light_handle, export_name, {location});
    if (!l) return 0;
    copy_vec(l->location, location);
    return 1;
}

int VORNIX_light_get_location(const char *export_name, vornix_handle light_handle, double location[3]) {
    light *l = checked_light(light_handle, export_name, {location});
    if (!l) return 0;
    copy_vec(location, l->location);
    return 1;
}

// Goes through light_set_direction because the stored direction must have unit length. -1 means a
// bad argument or a vector that could not be normalized; in the second case the direction has
// still changed, to (1, 0, 0).
int VORNIX_light_set_direction(const char *export_name, vornix_handle light_handle, const double direction[3]) {
    light *l = checked_light(light_handle, export_name, {direction});
    return l ? light_set_direction(l, direction) : -1;
}

int VORNIX_light_get_direction(const char *export_name, vornix_handle light_handle, double direction[3]) {
    light *l = checked_light(light_handle, export_name, {direction});
    if (!l) return 0;
    copy_vec(direction, l->direction);
    return 1;
}

// The direction is target minus location: a light at (0, 0, 10) aimed at the origin gets (0, 0,
// -10), stored as (0, 0, -1). The target itself is not kept.
int VORNIX_light_point_at(const char *export_name, vornix_handle light_handle, const double target[3]) {
    light *l = checked_light(light_handle, export_name, {target});
    if (!l) return -1;
    double direction[3];
    // Worked out in a local copy, as the subtraction writes into its first argument and target
    // belongs to the caller.
    copy_vec(direction, target);
    sub_vec(direction, l->location);
    return light_set_direction(l, direction);
}

int VORNIX_light_set_color(const char *export_name, vornix_handle light_handle, const unsigned char rgb[3]) {
    light *l = checked_light(light_handle, export_name, {rgb});
    if (!l) return 0;
    l->red = rgb[0];
    l->green = rgb[1];
    l->blue = rgb[2];
    return 1;
}

int VORNIX_light_get_color(const char *export_name, vornix_handle light_handle, unsigned char rgb[3]) {
    light *l = checked_light(light_handle, export_name, {rgb});
    if (!l) return 0;
    rgb[0] = l->red;
    rgb[1] = l->green;
    rgb[2] = l->blue;
    return 1;
}

// The bits are stored unchecked and choose the terms the shading adds. When both distance bits are
// set, attenuation tests the linear one first and the square one has no effect.
int VORNIX_light_set_type_of_light(const char *export_name, vornix_handle light_handle, int type_bits) {
    return set_field(light_handle, export_name, &light::type_of_light, type_bits);
}

int VORNIX_light_get_type_of_light(const char *export_name, vornix_handle light_handle) {
    return get_field(light_handle, export_name, &light::type_of_light, 0);
}

int VORNIX_light_set_ray_tracing(const char *export_name, vornix_handle light_handle, int yes) {
    return set_field(light_handle, export_name, &light::ray_tracing, static_cast<std::uint8_t>(yes));
}

int VORNIX_light_is_ray_tracing(const char *export_name, vornix_handle light_handle) {
    return get_field(light_handle, export_name, &light::ray_tracing, std::uint8_t{0});
}

// A negative reach means no falloff, and 0 switches off the diffuse and specular terms. A positive
// reach counts only with a distance bit in the type: with reach 100 and a point 25 away, linear
// keeps 1 - 25/100 = 0.75 and square keeps 1 - 625/10000 = 0.9375.
int VORNIX_light_set_distance_reach(const char *export_name, vornix_handle light_handle, double reach) {
    return set_field(light_handle, export_name, &light::distance_reach, reach);
}

double VORNIX_light_get_distance_reach(const char *export_name, vornix_handle light_handle) {
    return get_field(light_handle, export_name, &light::distance_reach, 0.0);
}

// Multiplied by the polygon's own ambient term, and the whole part is added to each channel: 20
// with factor 1.5 adds 30. Distance, facing and shadow do not touch this term, and a negative
// factor darkens.
int VORNIX_light_set_ambient(const char *export_name, vornix_handle light_handle, double factor) {
    return set_field(light_handle, export_name, &light::ambient, factor);
}

// Scales the part that depends on the angle. A ray striking head on, with a polygon term of 128,
// factor 1 and no falloff, adds 128/256 of the light's colour, so red 200 adds 100.
int VORNIX_light_set_diffuse(const char *export_name, vornix_handle light_handle, double factor) {
    return set_field(light_handle, export_name, &light::diffuse, factor);
}

int VORNIX_light_set_specular(const char *export_name, vornix_handle light_handle, double factor) {
    return set_field(light_handle, export_name, &light::specular, factor);
}

// Multiplied by the polygon's shining term and cut to a whole number to give the power. 4 times
// 0.5 gives 2, and the highlight's cosine is raised to 2 + 1 = 3; a product below 1 leaves the
// cosine as it is.
int VORNIX_light_set_specular_shining(const char *export_name, vornix_handle light_handle, double factor) {
    return set_field(light_handle, export_name, &light::specular_shining, factor);
}

double VORNIX_light_get_ambient(const char *export_name, vornix_handle light_handle) {
    return get_field(light_handle, export_name, &light::ambient, 0.0);
}

double VORNIX_light_get_diffuse(const char *export_name, vornix_handle light_handle) {
    return get_field(light_handle, export_name, &light::diffuse, 0.0);
}

double VORNIX_light_get_specular(const char *export_name, vornix_handle light_handle) {
    return get_field(light_handle, export_name, &light::specular, 0.0);
}

double VORNIX_light_get_specular_shining(const char *export_name, vornix_handle light_handle) {
    return get_field(light_handle, export_name, &light::specular_shining, 0.0);
}

// A refused entity leaves the former target in place, since light_set_entity_to_light checks the
// kind before it writes.
int VORNIX_light_set_entity_to_light(const char *export_name, vornix_handle light_handle, vornix_handle entity) {
    light *l = checked_light(light_handle, export_name);
    if (!l) return -1;
    if (light_set_entity_to_light(l, entity) == 0) return 0;
    std::string text = std::string(export_name) +
                       ": entity_to_light must be a group or an object or a polygon\n";
    show_warning_box(text.c_str());
    return -1;
}

vornix_handle VORNIX_light_get_entity_to_light(const char *export_name, vornix_handle light_handle) {
    return get_field(light_handle, export_name, &light::entity_to_light, vornix_handle{0});
}

// Acts at once, even on a disabled light: only the automatic pass looks at that flag. 0 also comes
// back when lighting is off and nothing was lit.
int VORNIX_light_activate(const char *export_name, vornix_handle light_handle, int operation) {
    light *l = checked_light(light_handle, export_name);
    if (!l) return -1;
    // Stopped here because the shading treats whatever is not LIGHT_SUBTRACT as an addition.
    if (!valid_operation(operation)) {
        operation_box(export_name);
        return -1;
    }
    return light_activate(l, operation);
}

// The operation is checked and stored only when yes is 1. Switching off with 0 therefore accepts
// any operation and keeps the stored one.
int VORNIX_light_activate_before_each_render(const char *export_name, vornix_handle light_handle, int yes,
                                             int operation) {
    light *l = checked_light(light_handle, export_name);
    if (!l) return -1;
    if (yes == 1 && !valid_operation(operation)) {
        operation_box(export_name);
        return -1;
    }
    l->activate_before_each_render = static_cast<std::uint8_t>(yes);
    if (yes == 1) l->operation = operation;
    return 0;
}

// The operation is written even when the light is not automatic; the return value tells whether it
// is in use.
int VORNIX_light_is_activated_before_render(const char *export_name, vornix_handle light_handle, int operation[1]) {
    light *l = checked_light(light_handle, export_name, {operation});
    if (!l) return 0;
    operation[0] = l->operation;
    return l->activate_before_each_render;
}

// Sets the target's points back to the default vertex colour. The light stays in the list, and
// what other lights added to those points is lost too.
int VORNIX_light_remove_light(const char *export_name, vornix_handle light_handle) {
    light *l = checked_light(light_handle, export_name);
    return l ? light_remove_light(l) : -1;
}

// The pointer is to the light's own string: it must not be freed, and it is stale once the light
// is renamed or deleted.
const char *VORNIX_light_get_name(const char *export_name, vornix_handle light_handle) {
    light *l = checked_light(light_handle, export_name);
    return l ? l->name : nullptr;
}

int VORNIX_light_set_name(const char *export_name, vornix_handle light_handle, const char *name) {
    const world_safe_text safe(name);  // stored as a world file can hold it
    name = safe.get();
    light *l = checked_light(light_handle, export_name);
    if (!l) return -1;
    if (!name || !*name) {
        reportf("%s: empty name\n", export_name);
        return -1;
    }
    // Only another light's name counts: renaming a light to its own name keeps it.
    char *unique = light_find_unique_name(world_lists.lights, l, name);
    // The new name is allocated before the old one is freed, so a failure leaves the light with
    // its old name.
    if (!unique) return -1;
    j_free(l->name);
    l->name = unique;
    return 0;
}

// Returns the value passed in, so 0 means either enabled or a bad handle.
int VORNIX_light_disable(const char *export_name, vornix_handle light_handle, int disabled) {
    light *l = checked_light(light_handle, export_name);
    if (!l) return 0;
    l->disabled = static_cast<std::uint8_t>(disabled);
    return disabled;
}

int VORNIX_light_is_disabled(const char *export_name, vornix_handle light_handle) {
    // A handle that fails the check counts as disabled.
    return get_field(light_handle, export_name, &light::disabled, std::uint8_t{1});
}

int VORNIX_light_set_save_flag(const char *export_name, vornix_handle light_handle, int flag) {
    light *l = checked_light(light_handle, export_name);
    if (!l) return 0;
    l->save_flag = flag;
    return flag;
}

int VORNIX_light_get_save_flag(const char *export_name, vornix_handle light_handle) {
    return get_field(light_handle, export_name, &light::save_flag, 0);
}

// An engine-wide setting, not one of a light: it takes no handle, and the mode is stored unchecked
// and handed back.
int VORNIX_light_calcualte_vertices_normals_automatically(const char *, int mode) {
    engine_settings.vertex_normals_angle = mode;
    return mode;
}

}  // namespace vornix_impl
