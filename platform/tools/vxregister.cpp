// vxregister: registers the classes of component libraries (language satellites, plug-ins) in the
// class registry, so they can be created by their ProgIDs; -u unregisters them.
//   vxregister [-u] <library>...
#include <cstdio>
#include <cstring>

#include "vxplatform/automation.h"

int main(int argc, char **argv) {
    namespace a = vxp::automation;
    bool undo = false;
    int first = 1;
    if (argc > 1 && std::strcmp(argv[1], "-u") == 0) {
        undo = true;
        first = 2;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: vxregister [-u] <library>...\n");
        return 2;
    }
    int status = 0;
    for (int i = first; i < argc; ++i) {
        int n = undo ? a::unregister_library(argv[i]) : a::register_library(argv[i]);
        if (n < 0) {
            std::fprintf(stderr, "vxregister: %s\n", a::get_error_info().description.c_str());
            status = 1;
        } else {
            std::printf("%s: %d class%s %s %s\n", argv[i], n, n == 1 ? "" : "es", undo ? "removed from" : "added to",
                        a::class_registry_file().c_str());
        }
    }
    return status;
}
