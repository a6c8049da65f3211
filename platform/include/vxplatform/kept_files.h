#pragma once
// The files a program keeps for itself from run to run (the editor's settings, the key store, the
// class registry): read again and again, each change put in place by replace_file_with. Where the
// file system makes no hard links, a change renames the old file aside before the new one goes
// in, so that a run killed between the two leaves the old file under its aside name alone. Read
// before it is put back, the file would seem missing: the program would start with its defaults,
// and its next change would write them over it.
#include <string>

#include "vxplatform/api.h"
#include "vxplatform/save_locks.h"

namespace vxp {

// Settles what killed changes of the kept file `path` left (as file_replace::settle_interrupted
// does for a load: an aside copy whose file is missing is put back, the rest removed), once in the
// life of the process for each path: its readers call it before each read, and only the first call
// settles. A settle that cannot be made is not tried again: the file is read as it is, and the
// next change's prepare meets what stopped it and says so. Under `locks`, where the caller holds
// those of a save of the file, else under locks of its own, taken without waiting, as a load.
VXP_API void settle_kept_file(const std::string &path, const save_locks *locks = nullptr);

}  // namespace vxp
