/*
 * Builds plug-in facades through the library's factory, handing them a host by late-bound call,
 * and switches the engine library behind the bridge.
 */
#include "bridge_host.h"

#include "engine/binding_control.h"

extern "C" vxp::automation::object *vxp_create_object(const char *id);

namespace bridge_test {

Object facade(bool with_host) {
    if (with_host) return facade_over(Object(new BridgeHost));
    // With no host set, engine members called on this facade fail with error 91.
    return Object(vxp_create_object("Hobrin_Braxel.PluginFramework"));
}

Object facade_over(Object host) {
    Object f(vxp_create_object("Hobrin_Braxel.PluginFramework"));
    Value h = host, ignored;
    // The argument only points at `h`, so `h` must outlive the call.
    std::vector<Value> args{a::byref{&h}};
    f->call("SetHost", args, ignored);
    return f;
}

void use_engine(const std::string &library) {
    braxel::vornix::unbind_all();
    braxel::vornix::set_library_file(library);
}

}  // namespace bridge_test
