#pragma once
// Control of the lazy binding: which library it opens, and forgetting it (tests start over with
// another library).
#include <string>

namespace braxel::vornix {

// Forgets the library and every bound name.
void unbind_all();
// The library's file name (libvornix.so), looked for in the program folder, then along the run path.
const std::string &library_file();
// Another file name (tests that need a library that is nowhere); empty: libvornix.so again.
void set_library_file(const std::string &name);
// True once the library is open.
bool library_loaded();
// Binds an export by name now, as its first call would (53, 453 as that call raises them); a name
// outside the list raises 453 too.
void bind_export(const char *name);

}  // namespace braxel::vornix
