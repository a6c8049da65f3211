// Any bytes as a soup of triangles for the polygon reducer: the first bytes choose the options and
// a series of targets, the rest are corners read as doubles (NaN, infinities, huge values and all)
// or, for a byte under 32, snapped to a small lattice so that triangles share points and edges.
// The soup goes in as a group, is reduced, gets more triangles through AddTriangle and is reduced
// again, and is read back. A failure may only be the run-time error 6, 9 or 11; a run that ends
// leaves no live triangle on a dead point or off its sides' lists, and at least one live triangle.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "errors/run_error.h"
#include "reduction/core/simp_report.h"
#include "reduction/core/surf_simpli.h"

namespace {

using namespace braxel::reduction;

struct Bytes {
    const std::uint8_t *p;
    std::size_t n;
    std::uint8_t byte() {
        if (!n) return 0;
        --n;
        return *p++;
    }
    double number() {
        std::uint8_t kind = byte();
        if (kind < 32) return static_cast<double>(static_cast<int>(kind % 5) - 2);  // the lattice
        if (kind < 40) return static_cast<double>(kind) * 1e300 * (kind & 1 ? 1e10 : -1);
        double v = 0;
        std::uint8_t raw[8] = {};
        for (auto &b : raw) b = byte();
        std::memcpy(&v, raw, sizeof v);
        return v;
    }
};

struct Soup : SimpMeshSource {
    std::vector<SimpPolygonIn> polys;
    Pos3 centre{};
    Pos3 CentreOfMass(std::int32_t) override { return centre; }
    std::int32_t PolygonCount(std::int32_t) override { return static_cast<std::int32_t>(polys.size()); }
    SimpPolygonIn Polygon(std::int32_t, std::int32_t i) override { return polys[static_cast<std::size_t>(i - 1)]; }
};

SimpPolygonIn read_polygon(Bytes &in) {
    SimpPolygonIn p;
    for (Corner *c : {&p.Pt1, &p.Pt2, &p.Pt3}) {
        for (int k = 0; k < 3; ++k) (*c)[static_cast<std::size_t>(k)] = in.number();
        const std::uint8_t uv = in.byte();
        (*c)[3] = uv & 3;
        (*c)[4] = (uv >> 2) & 3;
    }
    for (double &v : p.Plane) v = in.number();
    p.BmpHndl = in.byte() & 1;
    p.Clr = {in.byte() & 1, 0, 0};
    return p;
}

struct Stopper : SimpEventDispatch {
    int left = -1;
    bool DispatchEvents() override { return left >= 0 && left-- == 0; }
};

struct Reader : SimpOutput {
    std::int32_t Build(SurfSimpli &s, std::int32_t g) override {
        Corner a, b, c;
        std::int32_t h;
        double i;
        Colour3 k;
        for (bool done = s.GetFirstTriangle(a, b, c, h, i, k); !done; done = s.GetNextTriangle(a, b, c, h, i, k)) {
        }
        return g;
    }
};

// After a run that ends normally: the live count, live corners on live triangles, and every live
// triangle listed on each of its sides, which are live.
void check_mesh(const SurfSimpli &s) {
    const SimpTables &m = s.Tables();
    std::int32_t live = 0;
    for (std::size_t t = 1; t < m.Triangles.size(); ++t) {
        const SimpTriangle &tri = m.Triangles[t];
        if (!tri.Valid) continue;
        ++live;
        for (std::int32_t p : tri.PtIndxs)
            if (!m.Points[static_cast<std::size_t>(p)].Valid) std::abort();
        for (std::int32_t e : tri.EdgeIndxs) {
            const SimpEdge &edge = m.Edges[static_cast<std::size_t>(e)];
            bool listed = false;
            for (std::int32_t x : edge.AdjTris) listed = listed || x == static_cast<std::int32_t>(t);
            if (!edge.Valid || !listed) std::abort();
        }
    }
    if (live != s.CurNumOfTris()) std::abort();
    // A group that had triangles never comes out empty.
    if (m.NumOfTriangles() > 0 && live == 0) std::abort();
}

void reduce(SurfSimpli &s, std::int32_t target, std::int32_t group, std::uint8_t flags, bool check) {
    try {
        s.UptoZeroErr = flags & 16;
        s.FreshSimplification = flags & 32;
        s.Reduce(target, group, flags & 1, nullptr, nullptr, flags & 2, flags & 4, flags & 8);
        if (check) check_mesh(s);
    } catch (const braxel::RunError &e) {
        if (e.number != 6 && e.number != 9 && e.number != 11) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    Bytes in{data, size};
    const std::uint8_t flags = in.byte(), more = in.byte(), stop = in.byte();
    const std::int32_t cut = in.byte();
    Soup soup;
    while (in.n > 0 && soup.polys.size() < 200) soup.polys.push_back(read_polygon(in));
    const auto count = static_cast<std::int32_t>(soup.polys.size());
    SurfSimpli s;
    Reader reader;
    Stopper stopper;
    stopper.left = stop < 64 ? stop % 8 : -1;
    s.SetMeshSource(&soup);
    s.SetOutput(&reader);
    s.SetEventDispatch(&stopper);
    if (flags & 64) s.SetSelectedPoints({1, 2, static_cast<std::int32_t>(cut % 7)});
    reduce(s, count - cut, 1, flags, true);
    // More triangles into the reduced mesh, then a continuing run, a fresh one and one for the
    // whole group again.
    for (std::int32_t i = 0; i < (more & 7) && i < count; ++i) {
        const SimpPolygonIn &p = soup.polys[static_cast<std::size_t>(i)];
        s.AddTriangle(p.Pt1, p.Pt2, p.Pt3, p.Plane, p.BmpHndl, p.Intensity, p.Clr);
    }
    // The added triangles were never extracted: the live count does not know them.
    reduce(s, count / 2, 1, static_cast<std::uint8_t>(flags & ~32), false);
    reduce(s, count - cut / 2, 1, static_cast<std::uint8_t>(flags | 32), true);
    reduce(s, 0, 2, more, true);
    return 0;
}
