// The primitive builders fed parameters from any bytes: the first byte chooses the kind, then up to
// three doubles (any bits: NaN, infinities, denormals, huge values) and three counts from -64 to 64.
// Each call either refuses (nothing made, nothing handed on) or makes one group under the root that
// is handed on once for its tree node and selection, holds at most the kind's number of polygons
// (fewer only where the engine refused an invalid one) and no number that is not finite.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <string>
#include <vector>

#include <vxplatform/messages.h>

#include "engine/world_calls.h"
#include "errors/err_log.h"
#include "groups/primitives/primitives.h"
#include "host/status_services.h"
#include "locale/locale_resources.h"
#include "vornix.h"

namespace {

using namespace braxel;

struct Sink : GroupCreatedSink {
    std::vector<std::uint32_t> created;
    void GroupCreated(std::uint32_t group, const std::string &) override { created.push_back(group); }
};

struct Fixture {
    Fixture() {
        char pattern[] = "/tmp/braxel-fuzz-XXXXXX";
        if (mkdtemp(pattern)) folder = pattern;
        log.LogFile = (folder.empty() ? std::string("/tmp") : folder) + "/Braxel_Error.log";
        set_app_err_log(&log);
        vxp::set_box_handler([](const vxp::box_request &) { return vxp::box_ok; });
        SetUserLCID(409);
    }
    ~Fixture() {
        set_app_err_log(nullptr);
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
    // Every input starts from an empty world.
    void fresh_world() {
        VORNIX_engine_load_world(nullptr, nullptr, nullptr, 4);
        world.RootGroup = engine::group_create("root");
    }
    std::string folder;  // the log's scratch folder, removed at the end
    ErrLog log;
    ShellWorldState world;
    Sink sink;
    PrimitiveColours colours{1};
    CreateBox box{world, colours, sink};
    CreatePlane plane{world, colours, sink};
    CreateCylinder cylinder{world, colours, sink};
    CreateCone cone{world, colours, sink};
    CreateSphere sphere{world, colours, sink};
    CreateTorus torus{world, colours, sink};
};

void check(bool ok) {
    if (!ok) std::abort();
}

bool finite(const double *v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static Fixture f;
    if (size < 1 + 3 * 8 + 3) return 0;
    f.fresh_world();
    f.sink.created.clear();
    double d[3];
    std::memcpy(d, data + 1, sizeof d);
    std::int32_t c[3];
    for (int i = 0; i < 3; ++i) c[i] = static_cast<std::int8_t>(data[25 + i]) % 65;
    std::int64_t most = 0;  // the kind's number of polygons
    std::uint32_t g = 0;
    switch (data[0] % 6) {
    case 0:
        g = f.box.Create(d[0], d[1], d[2], c[0], c[1], c[2]);
        most = 2LL * (c[0] * c[1] + c[1] * c[2] + c[0] * c[2]);
        break;
    case 1:
        g = f.plane.Create(d[0], d[1], c[0], c[1]);
        most = 1LL * c[0] * c[1];
        break;
    case 2:
        g = f.cylinder.Create(d[0], d[1], c[0], c[1], c[2]);
        most = 1LL * c[1] * c[2] + 2;
        break;
    case 3:
        g = f.cone.Create(d[0], d[1], c[0], c[1], c[2]);
        most = 1LL * c[1] * c[2] + 1;
        break;
    case 4:
        g = f.sphere.Create(d[0], c[0]);
        most = 2LL * (c[0] + 1) * (c[0] + 1);
        break;
    default:
        g = f.torus.Create(d[0], d[1], c[0], c[1]);
        most = 1LL * c[0] * c[1];
        break;
    }
    if (!g) {
        // A refusal leaves nothing behind and hands nothing on.
        check(f.sink.created.empty());
        return 0;
    }
    check(f.sink.created.size() == 1 && f.sink.created[0] == g);
    check(engine::group_father(g) == f.world.RootGroup);
    std::int64_t polygons = 0;
    for (std::uint32_t p = engine::group_first_polygon(g); p; p = engine::group_next_polygon(g, p)) {
        ++polygons;
        for (std::uint32_t pt = engine::polygon_first_point(p); pt; pt = engine::point_next(pt)) {
            double xyz[3], uv[2], normal[3];
            engine::point_xyz(pt, xyz);
            engine::point_bitmap_xy(pt, uv);
            engine::point_normal(pt, normal);
            check(finite(xyz, 3) && finite(uv, 2) && finite(normal, 3));
        }
    }
    check(polygons <= most);
    return 0;
}
