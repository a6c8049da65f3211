#pragma once
// Writing the side files of a picture: one that cannot be written is reported, and the work goes
// on without it.
#include <cstddef>
#include <string>

namespace jbm_side_files {

enum class replace { allowed, never };

// Writes the bytes as a side file of a load (save_side_file: a temporary file beside the target,
// then renamed in, not synced: a reader checks a side file before it trusts it, and takes the
// picture it was made from where the check fails) over the target (replace::allowed), or only
// where no file of that name exists, in any case (replace::never). Something not a plain file
// under the name is passed by quietly. False when nothing was written; the target is then as it
// was.
bool write(const std::string &target, const void *bytes, std::size_t size, replace mode);

}  // namespace jbm_side_files
