#pragma once
// Lights colour the points of the polygons they target: activating a light computes a red, green
// and blue contribution per point from the light's type, colour, factors and reach and the point's
// position and normal, and sets, adds or subtracts it. The 3D card draws with the point colours,
// so lighting does nothing unless the card is in use (the light-map generator switches that on
// for its own calls).
#include <cstdint>

#include "vornix_types.h"

struct polygon;
struct point;
struct dynamic_object;
struct segment_scratch;
class groups_made_of_names;

// Type bits.
constexpr int LIGHT_DIRECTIONAL = 1;
constexpr int LIGHT_EFFECTED_BY_DISTANCE_LINEAR = 2;
constexpr int LIGHT_EFFECTED_BY_DISTANCE_SQUARE = 4;
constexpr int LIGHT_AMBIENT = 8;
constexpr int LIGHT_DIFFUSE = 16;
constexpr int LIGHT_SPECULAR = 32;
constexpr int LIGHT_DEFAULT = 58;
constexpr int LIGHT_DEFAULT_POINTED_LIGHT = 59;
constexpr int BLACK_LIGHT = 0;
// Operations.
constexpr int LIGHT_SET = 0;
constexpr int LIGHT_ADD = 1;
constexpr int LIGHT_SUBTRACT = 2;

struct light {
    int kind;  // VORNIX_KIND_LIGHT
    light *next;
    char *name;  // owned; unique among the world's lights
    int save_flag;
    // The target by handle: a deleted target is never read (the world model clears it as well).
    vornix_handle entity_to_light;  // 0 with kind group: the whole world
    int entity_kind;                // VORNIX_KIND_GROUP, _OBJECT or _POLYGON
    char *entity_name;              // owned; the name a world file gave, bound after the load
    double location[3];
    int type_of_light;
    double direction[3];  // unit vector
    std::uint8_t red, green, blue;
    double distance_reach;  // -1 unlimited, 0 no diffuse or specular light
    std::uint8_t activate_before_each_render;
    int operation;  // of the automatic activation
    std::uint8_t ray_tracing;
    std::uint8_t disabled;
    double ambient, diffuse, specular, specular_shining;
    std::uint8_t done;  // scratch mark of the automatic pass
    std::uint8_t part_of_last_world;
    vornix_handle handle;
};

// ---- records and names (light_record.cpp) ----

// A light with every default, its name made unique against the list, pushed at the head. NULL
// (reported) for a NULL name or no memory.
light *light_create(light **list, const char *name);
void free_light(light *l);
void free_all_lights(light **list);
light *light_find_using_name(light *first, const char *name);
// A name used by another light than `self` gets "_2", "_3", ... 99999 appended (the first free).
// An engine-owned copy, or NULL (reported) when every number is used.
char *light_find_unique_name(light *first, const light *self, const char *name);
// Stores v normalised: 0. A vector shorter than 1e-35 is reported and gives (1, 0, 0): -1.
int light_set_direction(light *l, const double *v);
// 0, or -1 (reported, nothing changed) for a kind other than group, dynamic object or polygon.
int light_set_entity_to_light(light *l, vornix_handle entity);
// Binds the entity names read from a world file; -1 when one of them could not be bound.
int light_connect_to_entities(light *first);
// Every light aimed by name at a group made of a record of that name aims at that group's name
// (see groups_made_of_names), before its name is bound.
void lights_follow_groups(light *first, const groups_made_of_names &made);
// A group, polygon or dynamic object is going away: every light aimed at it is aimed at the whole
// world instead, with one log line per light.
void lights_forget_entity(vornix_handle entity);

// ---- lighting (light_shading.cpp) ----

// Set by the light-map generator around its own calls: lighting works without the 3D card, and a
// polygon target keeps its vertex normals.
extern int light_map_in_progress;

void light_calculate_rgb_for_point(point *pt, polygon *poly, light *l, const double *view_direction);

// The formula of one light for the points of one polygon, as a computation that changes nothing:
// what lighting a polygon reads of the light (its location and direction in the coordinates of the
// polygon's points, the viewer's direction there, whether its rays are traced) and of the polygon
// (its factors, negated to subtract; the object whose space its points are in), taken once.
struct light_in_space {
    const light *l;
    double location[3], direction[3], view[3];
    bool ray_tracing;
};
struct polygon_light_terms {
    const polygon *poly;           // left out of its own shadow rays
    const dynamic_object *space;   // its points' space (NULL: the world)
    int ambient, diffuse, specular, specular_shining;
};
// The polygon's terms for an operation (LIGHT_SUBTRACT negates the three factors).
polygon_light_terms polygon_light_terms_of(const polygon *poly, int operation);
// The light brought into the polygon's space as light_polygon brings it (the directions
// renormalised, each kept as it was where that fails); false when the space's matrix cannot be
// inverted (the polygon is not lit).
bool light_into_polygon_space(light_in_space &out, const light *l, const polygon_light_terms &terms,
                              const double *view_direction, bool ray_tracing);
// rgb (three channels of 0 .. 255) grows by the light's contribution at the point p with the
// normal (x 127). The shadow ray, traced only where the light would change a channel, uses the
// thread's scratch; a bad normal is reported through report_error.
void light_add_at_point(int *rgb, const double *p, const std::int8_t *normal, const polygon_light_terms &terms,
                        const light_in_space &lit, segment_scratch &scratch);
int light_polygon(polygon *poly, light *l, const double *view_direction, int operation);
// 0; -1 when an object target's matrix cannot be inverted. Nothing happens while lighting is off.
int light_activate(light *l, int operation);
// Every point of the target gets rgb; the default vertex colour for light_remove_light.
int light_reset(light *l, const std::uint8_t *rgb);
int light_remove_light(light *l);
// The per-frame pass over the automatic lights.
void light_activate_all_automatic(light *first);
