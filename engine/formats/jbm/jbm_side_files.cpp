#include "formats/jbm/jbm_side_files.h"

#include "core/files/file_helpers.h"
#include "core/files/find_file.h"
#include "vxplatform/file_names.h"

namespace jbm_side_files {

bool write(const std::string &target, const void *bytes, std::size_t size, replace mode) {
    // A folder, a link or a device under the name is not the side file: the work goes on without.
    if (target.empty() || vxp::in_the_way(target)) return false;
    if (mode == replace::allowed) return save_side_file(target.c_str(), bytes, size, false, false) == 0;
    return !name_taken_without_case(target) && save_side_file(target.c_str(), bytes, size, true, false) == 0;
}

}  // namespace jbm_side_files
