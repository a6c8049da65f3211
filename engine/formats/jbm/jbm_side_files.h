#pragma once
// Writing the side files of a picture: one that cannot be written is reported, and the work goes
// on without it.
#include <cstddef>
#include <string>

namespace jbm_side_files {

enum class replace { allowed, never };
// Whether the file goes in synced: a cache its reader checks before it trusts it (the .bmp_swap)
// need not be; a file a later load takes as it finds it (a JPEG's BMP, which it prefers to the
// JPEG; a default filter file) is.
enum class durable { checked_when_read, synced };

// Writes the bytes as a side file of a load (save_side_file: a temporary file beside the target,
// then renamed in) over the target (replace::allowed), or only where no file of that name exists,
// in any case (replace::never). Something not a plain file under the name is passed by quietly.
// False when nothing was written; the target is then as it was.
bool write(const std::string &target, const void *bytes, std::size_t size, replace mode,
           durable kept = durable::checked_when_read);

}  // namespace jbm_side_files
