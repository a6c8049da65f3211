// The list exports of points: the same result as one call per point and one validity pass per
// polygon touched, each polygon brought up to date once, and a bad list refused whole.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "polygon_fixture.h"
#include "vornix.h"

namespace {

using vxtest::xyz;

class PointListExports : public vxtest::polygon_test {
protected:
    // Twin worlds of the same shapes: a square, a triangle, a tilted quad with bitmap coordinates
    // that do not follow its corners, and a square no listed point belongs to.
    struct shapes {
        std::vector<polygon *> polys;
        polygon *untouched = nullptr;
    };
    shapes build() {
        shapes s;
        s.polys.push_back(make(vxtest::unit_square()));
        s.polys.push_back(make({{5, 0, 0}, {6, 0, 1}, {5, 1, 2}}));
        polygon *tilted = make({{0, 0, 3}, {2, 0, 3.5}, {2, 2, 4}, {0, 2, 3.5}});
        for (point *p = tilted->points; p; p = p->next) p->u = 3 * p->x + 0.125;
        s.polys.push_back(tilted);
        s.untouched = make({{9, 9, 9}, {10, 9, 9}, {10, 10, 9}, {9, 10, 9}});
        return s;
    }

    // The handle of the square's fourth point, taken out of it and freed.
    static vornix_handle free_last_point_of_square(shapes &s) {
        point *removed = polygon_remove_point(s.polys[0], polygon_get_nth_point(s.polys[0], 3));
        const vornix_handle freed = removed->handle;
        point_free(removed);
        polygon_calculate_values(s.polys[0]);
        return freed;
    }

    // The points of a twin, listed point 0 of every polygon first, then point 1 and so on, so
    // every polygon is met again after others; the first point of the square twice.
    static std::vector<vornix_handle> interleaved(const shapes &s) {
        std::vector<vornix_handle> list;
        for (int n = 0; n < 4; ++n)
            for (polygon *poly : s.polys)
                if (point *p = polygon_get_nth_point(poly, n)) list.push_back(p->handle);
        list.push_back(s.polys[0]->points->handle);
        return list;
    }

    // Every value the validity pass and a write may touch, as bits (the normal's bytes among them).
    static std::vector<double> state_of(const shapes &s) {
        std::vector<double> out;
        auto add = [&](const polygon *poly) {
            for (const point *p = poly->points; p; p = p->next) {
                double values[POINT_COORDS];
                point_get_values(p, values);
                out.insert(out.end(), values, values + POINT_COORDS);
                out.insert(out.end(), {double(p->normal[0]), double(p->normal[1]), double(p->normal[2])});
            }
            out.insert(out.end(), poly->plane, poly->plane + 4);
            out.insert(out.end(), poly->box, poly->box + 6);
            out.insert(out.end(), poly->centre, poly->centre + 3);
            out.insert(out.end(), {double(poly->brightness), double(poly->min_brightness), poly->fade_distance});
        };
        for (const polygon *poly : s.polys) add(poly);
        add(s.untouched);
        return out;
    }
    static bool same_bits(const std::vector<double> &a, const std::vector<double> &b) {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
    }

    // New positions for a list: a shift, and the tilted quad's third corner lifted off its plane.
    static std::vector<double> positions_for(const std::vector<vornix_handle> &list, const shapes &s) {
        std::vector<double> out;
        point *lifted = polygon_get_nth_point(s.polys[2], 2);
        for (vornix_handle h : list) {
            double at[3];
            VORNIX_point_get_xyz(h, at);
            out.insert(out.end(), {at[0] + 0.1, at[1] - 0.3, at[2] + (h == lifted->handle ? 0.7 : 0.2)});
        }
        return out;
    }
};

TEST_F(PointListExports, SettingAListEqualsOneCallPerPointThenEachTouchedPolygonValidated) {
    shapes per_point = build(), listed = build();
    // A stale plane on the untouched squares: a list must not bring them up to date.
    per_point.untouched->plane[3] = listed.untouched->plane[3] = 42;

    std::vector<vornix_handle> a = interleaved(per_point), b = interleaved(listed);
    std::vector<double> to_a = positions_for(a, per_point), to_b = positions_for(b, listed);
    ASSERT_TRUE(same_bits(to_a, to_b));
    for (std::size_t i = 0; i < a.size(); ++i) ASSERT_NE(VORNIX_point_set_xyz(a[i], &to_a[3 * i]), 0);
    for (polygon *poly : per_point.polys) VORNIX_polygon_is_valid(poly->handle);

    EXPECT_EQ(VORNIX_point_set_xyz_list(b.data(), static_cast<int>(b.size()), to_b.data()), 3)
        << "three polygons, each counted once";
    EXPECT_TRUE(same_bits(state_of(per_point), state_of(listed)));
    EXPECT_EQ(listed.untouched->plane[3], 42);

    std::vector<double> read(3 * b.size(), -1);
    EXPECT_EQ(VORNIX_point_get_xyz_list(b.data(), static_cast<int>(b.size()), read.data()), static_cast<int>(b.size()));
    for (std::size_t i = 0; i < b.size(); ++i) {
        double one[3];
        VORNIX_point_get_xyz(b[i], one);
        EXPECT_EQ((std::vector<double>(read.begin() + 3 * i, read.begin() + 3 * i + 3)), (std::vector<double>(one, one + 3)));
    }
}

TEST_F(PointListExports, ManyPolygonsMetOutOfOrderAreEachBroughtUpToDateOnce) {
    // More polygons than the first guess of the table (a quarter of the points) holds.
    std::vector<polygon *> triangles;
    for (int i = 0; i < 700; ++i) triangles.push_back(make({{double(i), 0, 0}, {i + 1.0, 0, 0}, {double(i), 1, 0}}));
    std::vector<vornix_handle> list;
    std::vector<double> to;
    for (int n = 2; n >= 0; --n)
        for (polygon *t : triangles) {
            point *p = polygon_get_nth_point(t, n);
            list.push_back(p->handle);
            to.insert(to.end(), {p->x, p->y, p->z + 1});
        }
    EXPECT_EQ(VORNIX_point_set_xyz_list(list.data(), static_cast<int>(list.size()), to.data()), 700);
    for (polygon *t : triangles) ASSERT_EQ(std::fabs(t->plane[3]), 1) << "the plane z = 1 after the lift";
}

TEST_F(PointListExports, AnEmptyListDoesNothing) {
    shapes s = build();
    // A list read first: nothing of it may be left over for the empty calls.
    std::vector<vornix_handle> list = interleaved(s);
    std::vector<double> read(3 * list.size());
    ASSERT_GT(VORNIX_point_get_xyz_list(list.data(), static_cast<int>(list.size()), read.data()), 0);
    const std::vector<double> before = state_of(s);
    EXPECT_EQ(VORNIX_point_set_xyz_list(nullptr, 0, nullptr), 0);
    EXPECT_EQ(VORNIX_point_get_xyz_list(nullptr, 0, nullptr), 0);
    EXPECT_TRUE(same_bits(state_of(s), before));
    EXPECT_TRUE(boxes.boxes().empty());
}

// The steps of a drag write the same list again and again, now and then with another list between:
// every write brings every owning polygon up to date, as one call per point would.
TEST_F(PointListExports, AListWrittenAgainBringsItsPolygonsUpToDateEveryTime) {
    shapes per_point = build(), listed = build();
    const std::vector<vornix_handle> a = interleaved(per_point), b = interleaved(listed);
    const std::vector<vornix_handle> other = {listed.polys[1]->points->handle, listed.untouched->points->handle};
    for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        std::vector<double> to_a = positions_for(a, per_point), to_b = positions_for(b, listed);
        for (std::size_t i = 0; i < to_a.size(); ++i) to_a[i] += 0.25 * step, to_b[i] += 0.25 * step;
        for (std::size_t i = 0; i < a.size(); ++i) ASSERT_NE(VORNIX_point_set_xyz(a[i], &to_a[3 * i]), 0);
        for (polygon *poly : per_point.polys) VORNIX_polygon_is_valid(poly->handle);
        ASSERT_EQ(VORNIX_point_set_xyz_list(b.data(), static_cast<int>(b.size()), to_b.data()), 3);
        ASSERT_TRUE(same_bits(state_of(per_point), state_of(listed)));
        if (step == 1) {
            // Another list written between two steps, the same positions again: nothing moves.
            std::vector<double> same(3 * other.size());
            ASSERT_EQ(VORNIX_point_get_xyz_list(other.data(), 2, same.data()), 2);
            ASSERT_EQ(VORNIX_point_set_xyz_list(other.data(), 2, same.data()), 2);
            VORNIX_polygon_is_valid(per_point.untouched->handle);
            ASSERT_TRUE(same_bits(state_of(per_point), state_of(listed)));
        }
    }
}

// A drag lists the same points at every step: a list read again is the list as it is now, after
// one of its entries was changed in place or one of its points was freed.
TEST_F(PointListExports, AListGivenAgainIsCheckedAsItIsNow) {
    shapes s = build();
    std::vector<vornix_handle> list = interleaved(s);
    const int count = static_cast<int>(list.size());
    std::vector<double> read(3 * list.size());
    ASSERT_EQ(VORNIX_point_get_xyz_list(list.data(), count, read.data()), count);
    ASSERT_EQ(VORNIX_point_get_xyz_list(list.data(), count, read.data()), count);

    // The same buffer, one entry now naming a point of the untouched square.
    list[4] = polygon_get_nth_point(s.untouched, 2)->handle;
    ASSERT_EQ(VORNIX_point_get_xyz_list(list.data(), count, read.data()), count);
    EXPECT_EQ((std::vector<double>(read.begin() + 12, read.begin() + 15)), (std::vector<double>{10, 10, 9}));

    // The square's fourth point (entry 9) freed: reading or writing the same list is refused.
    ASSERT_EQ(list[9], polygon_get_nth_point(s.polys[0], 3)->handle);
    free_last_point_of_square(s);
    const std::vector<double> before = state_of(s);
    vxtest::report_capture reports;
    EXPECT_EQ(VORNIX_point_get_xyz_list(list.data(), count, read.data()), -1);
    EXPECT_TRUE(reports.text().ends_with("VORNIX_point_get_xyz_list: entry 9 of the list is not a point; nothing was done\n"))
        << reports.text();
    EXPECT_EQ(VORNIX_point_set_xyz_list(list.data(), count, read.data()), -1);
    EXPECT_TRUE(reports.text().ends_with("VORNIX_point_set_xyz_list: entry 9 of the list is not a point; nothing was done\n"))
        << reports.text();
    EXPECT_TRUE(same_bits(state_of(s), before));
}

// A list with one fault; the whole call is refused and nothing changes, the read buffer included.
struct bad_list_case {
    const char *name;
    int fault;  // 0 negative count, 1 NULL handles, 2 NULL numbers, 3 handle 0, 4 freed, 5 a polygon, 6 NaN, 7 infinity
    std::size_t boxes;
    const char *report_ends;
};

const bad_list_case bad_list_cases[] = {
    {"negative count", 0, 0, "the count must not be negative (got -4)\n"},
    {"no handles", 1, 0, "NULL argument\n"},
    {"no numbers", 2, 0, "NULL argument\n"},
    {"handle 0", 3, 1, "entry 5 of the list is not a point; nothing was done\n"},
    {"freed point", 4, 1, "entry 5 of the list is not a point; nothing was done\n"},
    {"a polygon", 5, 1, "entry 5 of the list is not a point; nothing was done\n"},
    {"NaN", 6, 0, "the numbers must be finite (got NaN or an infinity)\n"},
    {"infinity", 7, 0, "the numbers must be finite (got NaN or an infinity)\n"},
};

TEST_F(PointListExports, ABadListIsRefusedWholeAndChangesNothing) {
    shapes s = build();
    const vornix_handle freed = free_last_point_of_square(s);
    for (const bad_list_case &c : bad_list_cases) {
        SCOPED_TRACE(c.name);
        std::vector<vornix_handle> list = interleaved(s);
        std::vector<double> to = positions_for(list, s);
        int count = static_cast<int>(list.size());
        if (c.fault == 3) list[5] = 0;
        if (c.fault == 4) list[5] = freed;
        if (c.fault == 5) list[5] = s.polys[1]->handle;
        if (c.fault == 6) to.back() = std::nan("");
        if (c.fault == 7) to[16] = -HUGE_VAL;
        const vornix_handle *handles = c.fault == 1 ? nullptr : list.data();
        const double *numbers = c.fault == 2 ? nullptr : to.data();
        if (c.fault == 0) count = -4;

        const std::vector<double> before = state_of(s);
        boxes.clear();
        {
            vxtest::report_capture reports;
            EXPECT_EQ(VORNIX_point_set_xyz_list(handles, count, numbers), -1);
            const std::string text = reports.text(), tail = std::string("VORNIX_point_set_xyz_list: ") + c.report_ends;
            EXPECT_TRUE(text.size() >= tail.size() && text.ends_with(tail)) << text;
        }
        EXPECT_TRUE(same_bits(state_of(s), before));
        EXPECT_EQ(boxes.boxes().size(), c.boxes);

        if (c.fault >= 6) continue;  // reading takes no numbers
        std::vector<double> read(to.size(), 5);
        double *out = c.fault == 2 ? nullptr : read.data();
        boxes.clear();
        vxtest::report_capture reports;
        EXPECT_EQ(VORNIX_point_get_xyz_list(handles, count, out), -1);
        EXPECT_TRUE(reports.text().ends_with(std::string("VORNIX_point_get_xyz_list: ") + c.report_ends)) << reports.text();
        EXPECT_EQ(read, std::vector<double>(to.size(), 5)) << "nothing is written";
        EXPECT_EQ(boxes.boxes().size(), c.boxes);
        if (c.boxes) {
            EXPECT_EQ(boxes.boxes()[0].caption, "VORNIX_point_get_xyz_list");
        }
    }
}

// The list check marks every entry without a word, dead and foreign handles included, and refuses
// only a list it cannot read.
TEST_F(PointListExports, TheListCheckMarksEachEntrySilently) {
    shapes s = build();
    const vornix_handle freed = free_last_point_of_square(s);
    const vornix_handle live = s.polys[1]->points->handle;
    std::vector<vornix_handle> list = {live, 0, freed, s.polys[1]->handle, 0x7FFFFFF0u, live};
    std::vector<int> alive(list.size(), 7);
    vxtest::report_capture reports;
    EXPECT_EQ(VORNIX_point_is_point_list(list.data(), static_cast<int>(list.size()), alive.data()), 2);
    EXPECT_EQ(alive, (std::vector<int>{1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(reports.text(), "");
    EXPECT_TRUE(boxes.boxes().empty());

    EXPECT_EQ(VORNIX_point_is_point_list(nullptr, 0, nullptr), 0);
    alive.assign(list.size(), 7);
    EXPECT_EQ(VORNIX_point_is_point_list(list.data(), -1, alive.data()), -1);
    EXPECT_EQ(VORNIX_point_is_point_list(nullptr, 2, alive.data()), -1);
    EXPECT_EQ(VORNIX_point_is_point_list(list.data(), 2, nullptr), -1);
    EXPECT_EQ(alive, std::vector<int>(list.size(), 7)) << "nothing is written";
    EXPECT_TRUE(reports.text().ends_with("VORNIX_point_is_point_list: NULL argument\n")) << reports.text();
    EXPECT_TRUE(boxes.boxes().empty());
}

// --- What a point carries besides its position: bitmap coordinates, brightness, normal ----------

// The surface values of a list, one array per kind, as the list exports take them.
struct surfaces {
    std::vector<double> uv, brightness, normals;
    explicit surfaces(std::size_t count, double fill = 0) : uv(2 * count, fill), brightness(count, fill), normals(3 * count, fill) {}
    bool operator==(const surfaces &) const = default;
};

bool same_surface_bits(const surfaces &a, const surfaces &b) {
    auto same = [](const std::vector<double> &x, const std::vector<double> &y) {
        return x.size() == y.size() && std::memcmp(x.data(), y.data(), x.size() * sizeof(double)) == 0;
    };
    return same(a.uv, b.uv) && same(a.brightness, b.brightness) && same(a.normals, b.normals);
}

class PointSurfaceListExports : public PointListExports {
protected:
    // Normals on the triangle and the tilted quad (the square's points keep none), a brightness that
    // is not a palette level on one point.
    shapes build_with_surfaces() {
        shapes s = build();
        double normal[3] = {1, 1, 0};
        for (point *p = s.polys[1]->points; p; p = p->next, normal[2] += 0.5) point_set_normal(p, normal);
        for (point *p = s.polys[2]->points; p; p = p->next) point_set_normal(p, s.polys[2]->plane);
        point_set_brightness_percent(polygon_get_nth_point(s.polys[2], 1), 37.25);
        return s;
    }
    // Numbers to write for each entry of a list: none of them what the point holds now.
    static surfaces new_surfaces(std::size_t count) {
        surfaces out(count);
        for (std::size_t i = 0; i < count; ++i) {
            const double d = static_cast<double>(i);
            out.uv[2 * i] = 0.3 * d - 1;
            out.uv[2 * i + 1] = 2.5 - d / 7;
            out.brightness[i] = 40 + 13.5 * d;
            // Long, short (but legal) and leaning normals, a few pointing down.
            const double scale = i % 3 == 0 ? 1e-30 : i % 3 == 1 ? 250 : 1;
            out.normals[3 * i] = scale * (d - 4);
            out.normals[3 * i + 1] = scale * 0.5;
            out.normals[3 * i + 2] = scale * (i % 2 ? -1 : 1);
        }
        return out;
    }
    static int count_of(const std::vector<vornix_handle> &list) { return static_cast<int>(list.size()); }
    static std::size_t occurrences(const std::string &text, const std::string &part) {
        std::size_t n = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }
};

// Read in list order, a point listed twice read twice: a point without a normal is given (0, 0, 1)
// at its first read, which the second read then finds, as with the one-point calls.
TEST_F(PointSurfaceListExports, ReadingAListGivesWhatTheOnePointCallsGive) {
    shapes per_point = build_with_surfaces(), listed = build_with_surfaces();
    const std::vector<vornix_handle> a = interleaved(per_point), b = interleaved(listed);
    surfaces one(a.size()), all(b.size(), 5);
    std::string one_text, all_text;
    {
        vxtest::report_capture reports;
        for (std::size_t i = 0; i < a.size(); ++i) {
            ASSERT_NE(VORNIX_point_get_bitmap_xy(a[i], &one.uv[2 * i]), 0);
            one.brightness[i] = VORNIX_point_get_brightness(a[i]);
            VORNIX_point_get_normal(a[i], &one.normals[3 * i]);
        }
        one_text = reports.text();
    }
    {
        vxtest::report_capture reports;
        EXPECT_EQ(VORNIX_point_get_surface_list(b.data(), count_of(b), all.uv.data(), all.brightness.data(),
                                                all.normals.data()),
                  count_of(b));
        all_text = reports.text();
    }
    EXPECT_TRUE(same_surface_bits(one, all));
    EXPECT_TRUE(same_bits(state_of(per_point), state_of(listed))) << "the recovered normals are kept";
    EXPECT_EQ(occurrences(one_text, "point has a bad normal. Recovering"), 4u) << one_text;
    EXPECT_EQ(occurrences(all_text, "VORNIX_point_get_surface_list: point has a bad normal. Recovering\n"), 4u)
        << all_text;
    EXPECT_TRUE(boxes.boxes().empty());
}

// Written in list order (a point listed twice keeps its last values), stored as the one-point
// setters store them; no position moves and no polygon is brought up to date.
TEST_F(PointSurfaceListExports, WritingAListEqualsOneCallPerPoint) {
    shapes per_point = build_with_surfaces(), listed = build_with_surfaces();
    per_point.polys[1]->plane[3] = listed.polys[1]->plane[3] = 42;  // stale, and left so
    const std::vector<vornix_handle> a = interleaved(per_point), b = interleaved(listed);
    const surfaces to = new_surfaces(a.size());
    const std::uint64_t moves = VORNIX_point_get_position_change_count();
    for (std::size_t i = 0; i < a.size(); ++i) {
        ASSERT_NE(VORNIX_point_set_bitmap_xy(a[i], 0, &to.uv[2 * i]), 0);
        ASSERT_EQ(VORNIX_point_set_brightness(a[i], to.brightness[i]), 0);
        ASSERT_EQ(VORNIX_point_set_normal(a[i], &to.normals[3 * i]), 0);
    }
    const surfaces kept = to;
    EXPECT_EQ(VORNIX_point_set_surface_list(b.data(), count_of(b), to.uv.data(), to.brightness.data(), to.normals.data()),
              count_of(b));
    EXPECT_TRUE(same_bits(state_of(per_point), state_of(listed)));
    EXPECT_EQ(listed.polys[1]->plane[3], 42);
    EXPECT_TRUE(to == kept) << "the caller's numbers are not changed";
    EXPECT_EQ(VORNIX_point_get_position_change_count(), moves);

    // Read back, the list gives what the one-point reads give.
    surfaces one(a.size()), all(b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        VORNIX_point_get_bitmap_xy(a[i], &one.uv[2 * i]);
        one.brightness[i] = VORNIX_point_get_brightness(a[i]);
        VORNIX_point_get_normal(a[i], &one.normals[3 * i]);
    }
    ASSERT_EQ(VORNIX_point_get_surface_list(b.data(), count_of(b), all.uv.data(), all.brightness.data(), all.normals.data()),
              count_of(b));
    EXPECT_TRUE(same_surface_bits(one, all));
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(PointSurfaceListExports, AnEmptyListReadsNoArray) {
    shapes s = build_with_surfaces();
    const std::vector<double> before = state_of(s);
    vxtest::report_capture reports;
    EXPECT_EQ(VORNIX_point_get_surface_list(nullptr, 0, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(VORNIX_point_set_surface_list(nullptr, 0, nullptr, nullptr, nullptr), 0);
    EXPECT_TRUE(same_bits(state_of(s), before));
    EXPECT_EQ(reports.text(), "");
}

// A list with one fault (two for the order of the number checks): refused whole, nothing changed
// in the world nor written into the caller's arrays.
struct bad_surface_case {
    const char *name;
    enum { negative, no_handles, no_uv, no_brightness, no_normals, handle_0, freed, polygon_handle,
           nan_uv, infinite_brightness, nan_normal, zero_normal, zero_normal_before_nan } fault;
    std::size_t boxes;
    const char *report_ends;
    bool read_too;  // a fault reading takes too (the numbers are the setter's)
};

const bad_surface_case bad_surface_cases[] = {
    {"negative count", bad_surface_case::negative, 0, "the count must not be negative (got -2)\n", true},
    {"no handles", bad_surface_case::no_handles, 0, "NULL argument\n", true},
    {"no bitmap coordinates", bad_surface_case::no_uv, 0, "NULL argument\n", true},
    {"no brightness", bad_surface_case::no_brightness, 0, "NULL argument\n", true},
    {"no normals", bad_surface_case::no_normals, 0, "NULL argument\n", true},
    {"handle 0", bad_surface_case::handle_0, 1, "entry 6 of the list is not a point; nothing was done\n", true},
    {"freed point", bad_surface_case::freed, 1, "entry 6 of the list is not a point; nothing was done\n", true},
    {"a polygon", bad_surface_case::polygon_handle, 1, "entry 6 of the list is not a point; nothing was done\n", true},
    {"NaN coordinate", bad_surface_case::nan_uv, 0, "the numbers must be finite (got NaN or an infinity)\n", false},
    {"infinite brightness", bad_surface_case::infinite_brightness, 0,
     "the numbers must be finite (got NaN or an infinity)\n", false},
    {"NaN in a normal", bad_surface_case::nan_normal, 0, "the numbers must be finite (got NaN or an infinity)\n", false},
    {"zero normal", bad_surface_case::zero_normal, 0, "The given normal is not legal. Probably all zeros\n", false},
    {"zero normal listed before a NaN", bad_surface_case::zero_normal_before_nan, 0,
     "The given normal is not legal. Probably all zeros\n", false},
};

TEST_F(PointSurfaceListExports, ABadListIsRefusedWholeAndChangesNothing) {
    shapes s = build_with_surfaces();
    const vornix_handle freed = free_last_point_of_square(s);
    for (const bad_surface_case &c : bad_surface_cases) {
        SCOPED_TRACE(c.name);
        using f = bad_surface_case;
        std::vector<vornix_handle> list = interleaved(s);
        surfaces to = new_surfaces(list.size());
        int count = count_of(list);
        if (c.fault == f::negative) count = -2;
        if (c.fault == f::handle_0) list[6] = 0;
        if (c.fault == f::freed) list[6] = freed;
        if (c.fault == f::polygon_handle) list[6] = s.polys[1]->handle;
        if (c.fault == f::nan_uv) to.uv[2 * 7 + 1] = std::nan("");
        if (c.fault == f::infinite_brightness) to.brightness.back() = HUGE_VAL;
        if (c.fault == f::nan_normal) to.normals[3 * 4 + 2] = std::nan("");
        if (c.fault == f::zero_normal || c.fault == f::zero_normal_before_nan)
            to.normals[3 * 5] = to.normals[3 * 5 + 1] = to.normals[3 * 5 + 2] = 0;
        if (c.fault == f::zero_normal_before_nan) to.uv[2 * 8] = std::nan("");
        const vornix_handle *handles = c.fault == f::no_handles ? nullptr : list.data();
        const double *uv = c.fault == f::no_uv ? nullptr : to.uv.data();
        const double *brightness = c.fault == f::no_brightness ? nullptr : to.brightness.data();
        const double *normals = c.fault == f::no_normals ? nullptr : to.normals.data();

        const std::vector<double> before = state_of(s);
        boxes.clear();
        {
            vxtest::report_capture reports;
            EXPECT_EQ(VORNIX_point_set_surface_list(handles, count, uv, brightness, normals), -1);
            const std::string text = reports.text(), tail = std::string("VORNIX_point_set_surface_list: ") + c.report_ends;
            // One report: a bad handle's check line before it, nothing else.
            if (c.boxes) {
                EXPECT_TRUE(text.ends_with(tail)) << text;
            } else {
                EXPECT_EQ(text, tail);
            }
        }
        EXPECT_TRUE(same_bits(state_of(s), before));
        EXPECT_EQ(boxes.boxes().size(), c.boxes);
        if (c.boxes) {
            EXPECT_EQ(boxes.boxes()[0].caption, "VORNIX_point_set_surface_list");
        }

        if (!c.read_too) continue;
        surfaces read(list.size(), 5);
        boxes.clear();
        vxtest::report_capture reports;
        EXPECT_EQ(VORNIX_point_get_surface_list(handles, count, c.fault == f::no_uv ? nullptr : read.uv.data(),
                                                c.fault == f::no_brightness ? nullptr : read.brightness.data(),
                                                c.fault == f::no_normals ? nullptr : read.normals.data()),
                  -1);
        EXPECT_TRUE(reports.text().ends_with(std::string("VORNIX_point_get_surface_list: ") + c.report_ends))
            << reports.text();
        EXPECT_TRUE(read == surfaces(list.size(), 5)) << "nothing is written";
        EXPECT_TRUE(same_bits(state_of(s), before)) << "no normal is recovered";
        EXPECT_EQ(boxes.boxes().size(), c.boxes);
        if (c.boxes) {
            EXPECT_EQ(boxes.boxes()[0].caption, "VORNIX_point_get_surface_list");
        }
    }
}

}  // namespace
