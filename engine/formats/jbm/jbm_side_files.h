#pragma once
// Writing the side files of a picture quietly: a folder that cannot be written means the work goes
// on without the side file, not an error.
#include <cstddef>
#include <string>

namespace jbm_side_files {

enum class replace { allowed, never };

// Writes the bytes to a temporary file in the target's folder and then puts it in place: renamed
// over the target (replace::allowed) or linked only where no file of that name exists, in any case
// (replace::never). False when nothing was written; the target is then as it was.
bool write(const std::string &target, const void *bytes, std::size_t size, replace mode);

}  // namespace jbm_side_files
