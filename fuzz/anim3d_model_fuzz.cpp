// Any bytes as a 3D animation model (MD2 or anim3d): refused, or its sequences, the polygons of its
// first frame and the frame update of every model frame run over it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "life/engine_life.h"
#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"
#include "formats/anim3d/anim3d.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    report_switch = 0;
    engine_init_once();
    std::string why;
    if (size == 0 || !model_is_sound(data, size, why)) return 0;
    animation3d *a = anim3d_add(&world_lists.animations3d, "fuzz");
    a->model = static_cast<unsigned char *>(j_alloc(size));
    std::memcpy(a->model, data, size);
    a->model_size = static_cast<int>(size);
    a->frame_count = model_get_number_of_frames(a);
    // Models of many triangles or frames are checked but not played: that would only measure time.
    if (static_cast<long long>(model_get_number_of_triangles(a)) * a->frame_count <= 20000 &&
        anim3d_rebuild_sequences(a) == 0) {
        polygon *list = nullptr;
        anim3d_create_polygon_list(a, 0, &list);
        for (sequence3d *s = a->sequences; s; s = s->next) {
            int last = -1;
            for (int k = 0; k < s->frame_count; ++k) {
                sequence3d_set_current_position(s, k + 0.5);
                anim3d_update_polygon_list_to_frame(a, s, list, k & 1, &last);
            }
        }
        polygon_list_free(list);
    }
    free_anim3d_list(&world_lists.animations3d);
    return 0;
}
