/* Types and constants shared by every export of the vornix engine. */
#ifndef VORNIX_TYPES_H
#define VORNIX_TYPES_H

#include <stdint.h>

/* A handle names one engine record: a non-zero 32-bit id. 0 means none; where a group is
 * expected, 0 stands for the whole world. An id stays valid until its record is deleted or its
 * world unloaded, and a freed id is never given to another record. */
typedef uint32_t vornix_handle;

/* Kinds of records, as the handle checks name them. */
enum vornix_kind {
    VORNIX_KIND_CAMERA = 1001,
    VORNIX_KIND_OBJECT = 1002,
    VORNIX_KIND_GROUP = 1003,
    VORNIX_KIND_BITMAP = 1004,
    VORNIX_KIND_TRACK = 1005,
    VORNIX_KIND_ANIMATION = 1006,
    VORNIX_KIND_BACKGROUND = 1007,
    VORNIX_KIND_POLYGON = 1008,
    VORNIX_KIND_POINT = 1009,
    VORNIX_KIND_LIGHT = 1010,
    VORNIX_KIND_3D_ANIMATION = 1011,
    VORNIX_KIND_3D_FRAME = 1012,
    VORNIX_KIND_3D_SEQUENCE = 1013
};

/* The values of a camera as VORNIX_camera_save writes them and VORNIX_camera_recreate and
 * VORNIX_camera_set_values read them: 216 bytes, laid out by the caller at these offsets. */
struct vornix_camera_values {
    int32_t has_culling_depth;    /* 0 */
    int32_t padding;              /* 4 */
    double culling_depth;         /* 8 */
    double distance_from_eye;     /* 16 */
    int32_t width;                /* 24, pixels */
    int32_t height;               /* 28 */
    double field_of_view;         /* 32, degrees */
    double location[3];           /* 40 */
    double x_axis[3];             /* 64 */
    double y_axis[3];             /* 88 */
    double z_axis[3];             /* 112 */
    double speed[3];              /* 136 */
    double absolute_speed;        /* 160 */
    double force[3];              /* 168 */
    double friction;              /* 192 */
    double elasticity;            /* 200 */
    double max_speed;             /* 208 */
};

/* A polygon of more points than this is never valid: the engine refuses to add it to a world. */
#define VORNIX_MAX_POINTS_IN_POLYGON 100

#define VORNIX_API __attribute__((visibility("default")))
#ifdef __cplusplus
#define VORNIX_NOEXCEPT noexcept
#else
#define VORNIX_NOEXCEPT
#endif

#endif
