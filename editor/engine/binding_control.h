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
// The place of an export in the binding's list, -1 for a name outside it; then binds the export
// of that place now, as its first call would (53, 453 as that call raises them; -1 raises 453 for
// `name`). Binding an export already bound costs a test.
int export_index(const char *name);
void bind_export(int index, const char *name);
// Whether the export at that place is bound already (its call cannot raise 53 or 453); false for -1.
bool export_bound(int index);

}  // namespace braxel::vornix
