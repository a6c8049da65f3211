#pragma once
// The kind tag of every record type handed out by handle. The records live in higher layers; they
// are only named here, so the frame needs none of their headers.
#include "vornix_types.h"

struct camera;
struct dynamic_object;
struct group;
struct bitmap_texture;
struct track;
struct animation2d;
struct background;
struct polygon;
struct point;
struct light;
struct animation3d;
struct frame3d;
struct sequence3d;
struct sound_object;

// Sounds are records of the engine's own, not one of the public kinds: their checks are the sound
// family's own.
constexpr int record_kind_sound = 1101;

template <typename T>
struct record_kind;  // no kind: a type without a tag cannot be looked up by handle

#define VX_RECORD_KIND(type, tag) \
    template <>                   \
    struct record_kind<type> {    \
        static constexpr int value = tag; \
    }

VX_RECORD_KIND(camera, VORNIX_KIND_CAMERA);
VX_RECORD_KIND(dynamic_object, VORNIX_KIND_OBJECT);
VX_RECORD_KIND(group, VORNIX_KIND_GROUP);
VX_RECORD_KIND(bitmap_texture, VORNIX_KIND_BITMAP);
VX_RECORD_KIND(track, VORNIX_KIND_TRACK);
VX_RECORD_KIND(animation2d, VORNIX_KIND_ANIMATION);
VX_RECORD_KIND(background, VORNIX_KIND_BACKGROUND);
VX_RECORD_KIND(polygon, VORNIX_KIND_POLYGON);
VX_RECORD_KIND(point, VORNIX_KIND_POINT);
VX_RECORD_KIND(light, VORNIX_KIND_LIGHT);
VX_RECORD_KIND(animation3d, VORNIX_KIND_3D_ANIMATION);
VX_RECORD_KIND(frame3d, VORNIX_KIND_3D_FRAME);
VX_RECORD_KIND(sequence3d, VORNIX_KIND_3D_SEQUENCE);
VX_RECORD_KIND(sound_object, record_kind_sound);

#undef VX_RECORD_KIND

template <typename T>
inline constexpr int kind_of_record = record_kind<T>::value;
