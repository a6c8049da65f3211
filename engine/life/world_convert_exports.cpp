// Converting a world file from one format to another: a load in viewer mode, then a save.
#include "life/world_dispatch.h"
#include "life/world_load.h"
#include "core/log/report.h"
#include "vornix_impl_utilities.h"

namespace vornix_impl {

int VORNIX_utilities_convert_3d_formats(const char *export_name, const char *source_file, const char *world_folder,
                                        const char *bitmaps_folder, const char *target_file, int save_flags) {
    if (!source_file || !target_file) {
        reportf("%s: got a NULL file name\n", export_name);
        return -1;
    }
    if (engine_replace_world(source_file, world_folder, bitmaps_folder, 0) != 0) return -1;
    return engine_save(target_file, nullptr, save_flags) == 0 ? 0 : -1;
}

}  // namespace vornix_impl
