#include "bridge_host.h"

#include "engine/binding_control.h"

extern "C" vxp::automation::object *vxp_create_object(const char *id);

namespace bridge_test {

Object facade(bool with_host) {
    Object f(vxp_create_object("Hobrin_Braxel.PluginFramework"));
    if (with_host) {
        Object host(new BridgeHost);
        std::vector<Value> args{a::byref{nullptr}};
        Value h = host, ignored;
        args[0] = a::byref{&h};
        f->call("SetHost", args, ignored);
    }
    return f;
}

void use_engine(const std::string &library) {
    braxel::vornix::unbind_all();
    braxel::vornix::set_library_file(library);
}

}  // namespace bridge_test
