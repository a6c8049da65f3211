// Making, copying and freeing polygons; their defaults, ids, names, planes, boxes, keywords and
// bitmap coordinates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "core/frame/handle_table.h"
#include "core/math/matrix.h"
#include "core/polygons/polygon_patches.h"
#include "core/colour/pixel16.h"
#include "polygon_fixture.h"

namespace {

using Polygons = vxtest::polygon_test;

// Resetting the counters restarts the numbering even though the polygons of the first pass are
// still held by the fixture. An id is therefore unique only between two resets, while the handle
// is what finds a record.
TEST_F(Polygons, IdsStartAtOneAfterEveryCounterReset) {
    for (int world = 0; world < 2; world++) {
        reset_polygon_counters();
        polygon *a = keep(init_poly());
        polygon *b = keep(init_poly());
        EXPECT_EQ(a->id, 1);
        EXPECT_EQ(b->id, 2);
        // A fresh polygon's layer_id equals its own id. A duplicate differs: it gets a new id but
        // keeps the layer_id of its source.
        EXPECT_EQ(b->layer_id, 2);
    }
}

TEST_F(Polygons, ANewPolygonHasItsDefaults) {
    const polygon *poly = keep(init_poly());
    EXPECT_EQ(poly->kind, VORNIX_KIND_POLYGON);
    EXPECT_EQ(handle_table::find_as<polygon>(poly->handle, VORNIX_KIND_POLYGON), poly);
    // Three numbers of a normal, then the distance term: until a plane is calculated, a polygon
    // carries a unit normal along x and a distance of 0.
    EXPECT_EQ((std::vector<double>(poly->plane, poly->plane + 4)), (std::vector<double>{1, 0, 0, 0}));
    EXPECT_EQ((std::vector<int>(poly->rgb, poly->rgb + 3)), (std::vector<int>{128, 150, 128}));
    // The cast limits the comparison to 16 bits, so the signedness of the field cannot make equal
    // pixels look different.
    EXPECT_EQ(static_cast<std::uint16_t>(poly->pixel), convert_rgb_to_pixel16(128, 150, 128));
    EXPECT_EQ(poly->transparent_index, -1);
    EXPECT_DOUBLE_EQ(poly->light_diminution, 0.0096);
    // The three light values add up to 256: 86 + 85 + 85.
    EXPECT_EQ(poly->rare().ambient, 86);
    EXPECT_EQ(poly->rare().diffuse, 85);
    EXPECT_EQ(poly->rare().specular, 85);
    EXPECT_EQ(poly->rare().specular_shining, 1);
    EXPECT_EQ(poly->rare().filtering, 32);
    EXPECT_EQ(poly->draw_type, DRAW_TYPE_COLOUR_FILL);
    EXPECT_EQ(poly->rare().release_save, 1);
    EXPECT_EQ(poly->collisional, 1);
    EXPECT_EQ(poly->rare().animation_running, 1);
    EXPECT_EQ(poly->uv_linear, 1);
    // With no points yet, a walk over the point chain ends at once; callers have to add points
    // before the geometry means anything.
    EXPECT_EQ(poly->points, nullptr);
    EXPECT_EQ(poly->name, nullptr);
}

TEST_F(Polygons, FreeingGivesBackMemoryAndHandles) {
    polygon *poly = make(vxtest::unit_square());
    polygon_set_name(poly, "floor");
    polygon_set_bitmap_name(poly, "STONE");
    // The handles are saved now because neither the polygon nor its points may be read once they
    // are freed.
    const vornix_handle poly_handle = poly->handle, point_handle = poly->points->handle;
    // The fixture has to let go of the polygon first, or it would free the same record again at
    // the end of the test.
    forget(poly);
    free_polygon(poly);
    EXPECT_EQ(handle_table::kind_of(poly_handle), 0);
    EXPECT_EQ(handle_table::kind_of(point_handle), 0);
    // The fixture checks that the memory is back.
}

// A list is freed whole, each polygon once with its points, names and patches, whether it is short,
// long (freed in the order of its records in memory), or holds a patch ahead of its father (which
// must go before the father frees its chain).
TEST_F(Polygons, FreeingAListGivesBackEveryPolygonPointNameAndPatch) {
    // The length counts the ordinary polygons only. Patches come on top, one for every tenth
    // polygon from index 0: 1 patch for length 5, 26 for 255 and for 256, and 100 for 1000.
    struct list_case {
        const char *what;
        int length;
        bool patch_in_list;
    };
    // 255 and 256 sit on either side of the length at which a list counts as long, so both ways of
    // freeing are run right at the border. In the first three cases the patches hang on their
    // fathers alone, and the list never names them.
    const list_case cases[] = {
        {"short", 5, false},
        {"one short of long", 255, false},
        {"long", 256, false},
        {"long, patches ahead of their fathers", 1000, true},
    };
    // Memory held across the cases, so that a record given back twice shows as bytes missing.
    void *ballast = j_alloc(1 << 20);
    for (const list_case &c : cases) {
        SCOPED_TRACE(c.what);
        // Both baselines are taken before the case makes anything, so each case must come back to
        // exactly where it began, whatever the earlier ones did.
        const std::size_t live_before = handle_table::live_count();
        const std::size_t bytes_before = get_total_allocated_bytes();
        std::vector<polygon *> made_here;
        for (int i = 0; i < c.length; ++i) {
            polygon *poly = make(vxtest::unit_square());
            // Ownership passes to the list built below, and polygon_list_free is what frees the
            // polygon.
            forget(poly);
            polygon_set_name(poly, "wall");
            // Indexes 0, 3, 6 and so on get WOOD and the rest STONE, so insertion by bitmap has
            // two groups to pull apart and list order departs from creation order.
            polygon_set_bitmap_name(poly, i % 3 ? "STONE" : "WOOD");
            made_here.push_back(poly);
        }
        // Every tenth polygon carries a patch.
        std::vector<polygon *> patches;
        for (int i = 0; i < c.length; i += 10) {
            polygon *patch = new_patch_record(made_here[i], 5);
            // The temporary vector lives until the end of this statement, so its array may be used
            // during the call only.
            polygon_add_point(patch, std::vector<double>{0, 0, 0, 0, 0, 8.5, 0, 0}.data());
            polygon_attach_patch(made_here[i], patch);
            patches.push_back(patch);
        }
        // Linked by bitmap as a loaded world is, far from the order of the records in memory.
        polygon *head = nullptr;
        for (polygon *poly : made_here) polygon_add_to_list_by_bitmap(&head, poly);
        // polygon_add_to_list puts each patch at the front, so all of them come before their
        // fathers. Each patch can then be reached twice, through the list and through its father's
        // chain, yet must be freed once.
        if (c.patch_in_list)
            for (polygon *patch : patches) polygon_add_to_list(&head, patch);
        // Guards the checks below, which would also hold if the case had made no records at all.
        EXPECT_GT(handle_table::live_count(), live_before);
        polygon_list_free(head);
        EXPECT_EQ(handle_table::live_count(), live_before);
        // The count has to match in both directions: too few bytes mean a record was given back
        // twice, too many mean one was left behind.
        EXPECT_EQ(get_total_allocated_bytes(), bytes_before) << "a record was freed twice or left behind";
    }
    // Released only after the last case, so it is part of the byte baseline of every case.
    j_free(ballast);
}

// All edges run along x, so their cross product is zero and has no direction. The failed
// calculation leaves a plane of four zeros, not the default (1, 0, 0, 0). The log is searched
// rather than compared whole because the capture also covers the making of the polygon.
TEST_F(Polygons, CollinearPointsGiveNoPlane) {
    vxtest::report_capture reports;
    polygon *line = make({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    EXPECT_EQ(calculate_poly_plane(line), -1);
    EXPECT_EQ((std::vector<double>(line->plane, line->plane + 4)), (std::vector<double>{0, 0, 0, 0}));
    EXPECT_NE(reports.text().find("calculate_poly_normal: make_normal failed\n"), std::string::npos);

    // Two points fail earlier, at the count of points, and so get a log line of their own.
    polygon *two = make({{0, 0, 0}, {1, 0, 0}});
    EXPECT_EQ(calculate_poly_plane(two), -1);
    EXPECT_NE(reports.text().find("calculate_poly_normal: poly->num_points<3\n"), std::string::npos);
}

TEST_F(Polygons, ThePlaneFacesTheVisibleSide) {
    polygon *square = make(vxtest::unit_square());
    // The normal is the opposite of the right-hand one: the first edge along x crossed with the
    // next along y gives (0, 0, 1), and the plane holds (0, 0, -1). Reversing the order of the
    // corners would turn the visible side round.
    EXPECT_EQ((std::vector<double>(square->plane, square->plane + 4)), (std::vector<double>{0, 0, -1, 0}));
    // The box holds the three minima first, then the three maxima.
    EXPECT_EQ((std::vector<double>(square->box, square->box + 6)), (std::vector<double>{0, 0, 0, 1, 1, 0}));
    EXPECT_EQ((std::vector<double>(square->centre, square->centre + 3)), (std::vector<double>{0.5, 0.5, 0}));
}

// The polygon stands upright in y = 0 with its middle at x = 1 and a half width of 1. Turned about
// the vertical line through that middle, it sweeps x from 0 to 2 and y from -1 to 1, while z stays
// 0 to 1.
TEST_F(Polygons, ARotatedPolygonsBoxCoversEveryTurn) {
    polygon *poly = make({{0, 0, 0}, {2, 0, 0}, {2, 0, 1}, {0, 0, 1}});
    poly->rotated = 1;
    // The flag alone does not change a box that is already stored, so the box is calculated again
    // after setting it.
    polygon_calculate_bounding_box(poly, 1);
    EXPECT_EQ((std::vector<double>(poly->box, poly->box + 6)), (std::vector<double>{0, -1, 0, 2, 1, 1}));
}

TEST_F(Polygons, ADuplicateIsIndependentOfItsSource) {
    polygon *source = make(vxtest::unit_square());
    polygon_set_name(source, "wall");
    // Normal and alpha both get values other than 0, so the checks can tell what a duplicate
    // carries over (the normal) from what starts afresh (alpha).
    source->points->normal[2] = 127;
    source->points->alpha = 9;
    polygon *copy = keep(duplicate_polygon(source));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->id, source->id);
    EXPECT_EQ(copy->layer_id, source->layer_id);
    EXPECT_NE(copy->handle, source->handle);
    EXPECT_STREQ(copy->name, "wall");
    EXPECT_NE(copy->name, source->name);
    EXPECT_EQ(corners_of(copy), corners_of(source));
    EXPECT_NE(copy->points, source->points);
    // Each point refers back to its polygon; a copied chain must refer to the copy, not to the
    // source.
    EXPECT_EQ(copy->points->polygon, copy);
    EXPECT_EQ(copy->points->normal[2], 127);
    EXPECT_EQ(copy->points->alpha, 0) << "alpha and fog start at 0";
    EXPECT_EQ(copy->next, nullptr);
}

// Every text a polygon owns is the copy's own after any copy: a shared one would be freed twice.
TEST_F(Polygons, EveryCopyOwnsItsTexts) {
    polygon *source = make(vxtest::unit_square());
    polygon_set_name(source, "wall");
    polygon_set_bitmap_name(source, "brick.bmp");
    source->set_rare(&polygon_rare::second_bitmap_name, j_strdup("moss.bmp"));
    double identity[16];
    init_identity_mat(identity);
    polygon *target = keep(init_poly());
    // The target already owns texts when the values are copied in. They have to be released as
    // they are replaced, or the fixture's byte count would not come out even.
    polygon_set_name(target, "old name");
    target->set_rare(&polygon_rare::second_bitmap_name, j_strdup("old second"));
    ASSERT_EQ(polygon_copy_values(target, source), 0);
    // Three ways to copy: a plain duplicate, a duplicate through a matrix, and values copied into
    // an existing polygon. The identity matrix keeps geometry out of the comparison.
    const std::vector<polygon *> copies = {keep(duplicate_polygon(source)),
                                           keep(duplicate_polygon_mat(source, identity)), target};
    for (const polygon *copy : copies) {
        ASSERT_NE(copy, nullptr);
        EXPECT_STREQ(copy->name, "wall");
        EXPECT_STREQ(copy->bitmap_name, "brick.bmp");
        EXPECT_STREQ(copy->rare().second_bitmap_name, "moss.bmp");
        EXPECT_NE(copy->name, source->name);
        EXPECT_NE(copy->bitmap_name, source->bitmap_name);
        EXPECT_NE(copy->rare().second_bitmap_name, source->rare().second_bitmap_name);
    }
    // Freeing all of them at the end gives back every byte once (the fixture checks the count).
}

// A quarter turn about z takes (x, y) to (-y, x), then x moves by 10. The second corner (1, 0)
// lands on (10, 1), and y from 0 to 1 becomes x from 9 to 10, hence the box minimum of 9. The
// normal (127, 0, 0) turns to (0, 127, 0) and ignores the translation.
TEST_F(Polygons, ADuplicateThroughAMatrixMovesPointsAndTurnsNormals) {
    polygon *source = make(vxtest::unit_square());
    source->points->normal[0] = 127;
    double m[16];
    init_rotate_z_mat(m, 3.14159265358979323846 / 2);
    set_mat_translation(m, 10, 0, 0);
    polygon *copy = keep(duplicate_polygon_mat(source, m));
    ASSERT_NE(copy, nullptr);
    EXPECT_NEAR(copy->points->next->x, 10, 1e-12);
    EXPECT_NEAR(copy->points->next->y, 1, 1e-12);
    EXPECT_EQ(copy->points->normal[1], 127);
    EXPECT_NEAR(copy->box[0], 9, 1e-12);
    EXPECT_NEAR(copy->plane[2], -1, 1e-12);
}

TEST_F(Polygons, NamesAreCopiesAndNullClears) {
    polygon *poly = keep(init_poly());
    char name[] = "door";
    polygon_set_name(poly, name);
    std::strcpy(name, "gate");
    EXPECT_STREQ(poly->name, "door");
    // The argument is the very text being replaced, so the new copy must be complete before the
    // old one is freed.
    polygon_set_name(poly, poly->name);
    EXPECT_STREQ(poly->name, "door") << "renaming to its own name";
    polygon_set_name(poly, nullptr);
    EXPECT_EQ(poly->name, nullptr);

    vxtest::report_capture reports;
    // A null polygon is an error with a log line, whereas the null name above is a valid request
    // to clear.
    EXPECT_EQ(polygon_set_name(nullptr, "x"), -1);
    EXPECT_EQ(polygon_set_bitmap_name(nullptr, "x"), -1);
    EXPECT_EQ(reports.text(), "polygon_set_name: got null params\npolygon_set_bitmap_name: got null params\n");
}

TEST_F(Polygons, FindingAWorldPolygonByName) {
    polygon *unnamed = keep(init_poly());
    polygon *first_door = keep(init_poly()), *second_door = keep(init_poly());
    polygon_set_name(first_door, "Door");
    polygon_set_name(second_door, "DOOR");
    // The viewer-mode walk: the all-polygons list.
    unnamed->next_in_all = first_door;
    // The links are set by hand, so the order of the walk is known: unnamed, first_door,
    // second_door. Both doors match without case, and position alone decides between them.
    first_door->next_in_all = second_door;
    world_lists.all_polygons = unnamed;

    EXPECT_EQ(polygon_find_using_name("door"), first_door) << "the first match, without case";
    EXPECT_EQ(polygon_find_using_name("gate"), nullptr);
    EXPECT_EQ(polygon_find_using_name(""), nullptr) << "an unnamed polygon never matches";
    EXPECT_EQ(polygon_find_using_name(nullptr), nullptr);
}

// The flag for logging is needed because code 0 has two meanings: the accepted word "none" and a
// word that is not known. Only the second is logged.
struct orientation_case {
    const char *text;
    int code;
    bool logged;
};

TEST_F(Polygons, OrientationKeywords) {
    const orientation_case cases[] = {
        {"TOP", 1, false}, {"bottom", 2, false}, {"Front", 4, false}, {"BACK", 8, false},
        {"none", 0, false}, {"NONE", 0, false}, {"SIDE", 0, true},
    };
    for (const orientation_case &c : cases) {
        // A fresh capture for each word ties the log text to that word alone.
        vxtest::report_capture reports;
        EXPECT_EQ(convert_orientation_string_to_number(c.text), c.code) << c.text;
        EXPECT_EQ(reports.text(), c.logged ? "convert_orientation_string_to_number: Illegal orientation string\n" : "")
            << c.text;
    }
    vxtest::report_capture reports;
    EXPECT_EQ(convert_orientation_string_to_number(nullptr), 0);
    EXPECT_EQ(reports.text(), "convert_orientation_string_to_number: got a null string\n");

    char buffer[32];
    EXPECT_STREQ(convert_orientation_number_to_string(8, buffer, sizeof buffer), "BACK");
    EXPECT_STREQ(convert_orientation_number_to_string(0, buffer, sizeof buffer), "ORIENTATION_UNKNOWN");
    // 3 is TOP and BOTTOM together (1 + 2). Combined codes have no name, and neither has 0, so
    // "none" does not survive a conversion to a number and back.
    EXPECT_STREQ(convert_orientation_number_to_string(3, buffer, sizeof buffer), "ORIENTATION_UNKNOWN");
    // The array has six bytes but the call is told five: four letters of BOTTOM and the terminator
    // fit, and the sixth byte shows whether anything was written beyond the given size.
    char small[6] = {'x', 'x', 'x', 'x', 'x', '#'};
    convert_orientation_number_to_string(2, small, 5);
    EXPECT_STREQ(small, "BOTT") << "cut to the buffer";
    EXPECT_EQ(small[5], '#') << "nothing written past it";
}

TEST_F(Polygons, TurningTheBitmapByVertices) {
    polygon *square = make(vxtest::unit_square());
    const std::vector<double> start = {0, 1, 1, 0};
    // Reads the chain anew on each call, so it shows the coordinates as they are after the latest
    // turn.
    auto us = [&] {
        std::vector<double> out;
        for (const point *p = square->points; p; p = p->next) out.push_back(p->u);
        return out;
    };
    ASSERT_EQ(us(), start);
    EXPECT_EQ(poly_rotate_texture(square), 0);
    // Each corner has taken the u of the next one, and the last that of the first: 0, 1, 1, 0
    // becomes 1, 1, 0, 0. Four such turns on a square come back to the start.
    EXPECT_EQ(us(), (std::vector<double>{1, 1, 0, 0}));
    for (int i = 0; i < 3; i++) poly_rotate_texture(square);
    EXPECT_EQ(us(), start);
    EXPECT_EQ(square->rare().bitmap_rotation, 0);

    // Writes the stored rotation without moving any coordinates. Going from 3 to 2 then takes (2 -
    // 3) modulo 4 = 3 turns: 0, 1, 1, 0 goes to 1, 1, 0, 0, then 1, 0, 0, 1, then 0, 0, 1, 1.
    square->set_rare(&polygon_rare::bitmap_rotation, 3);
    EXPECT_EQ(polygon_set_bitmap_rotation(square, 2), 0);
    EXPECT_EQ(square->rare().bitmap_rotation, 2);
    EXPECT_EQ(us(), (std::vector<double>{0, 0, 1, 1})) << "three turns";
    // Rotations run from 0 to 3; a value outside is refused, not wrapped round.
    EXPECT_EQ(polygon_set_bitmap_rotation(square, 4), -1);
    EXPECT_EQ(polygon_set_bitmap_rotation(square, -1), -1);
}

TEST_F(Polygons, MirroringTheBitmap) {
    polygon *square = make(vxtest::unit_square());
    polygon_mirror_horizontal_bitmap(square);
    std::vector<double> us;
    for (const point *p = square->points; p; p = p->next) us.push_back(p->u);
    // Each u has become 1 - u, while the corners keep their order in the chain.
    EXPECT_EQ(us, (std::vector<double>{1, 0, 0, 1}));

    polygon *triangle = make({{0, 0, 0}, {1, 0.5, 0}, {0, 1, 0}});
    polygon_mirror_vertical_bitmap(triangle);
    std::vector<double> vs;
    for (const point *p = triangle->points; p; p = p->next) vs.push_back(p->v);
    EXPECT_EQ(vs, (std::vector<double>{1, 0.5, 0}));
}

TEST_F(Polygons, AllZeroTextureCoordinatesGetAStart) {
    polygon *square = make(vxtest::unit_square());
    for (point *p = square->points; p; p = p->next) p->u = p->v = 0;
    EXPECT_EQ(polygon_protect_texture_coords(square, 1), 0);
    std::vector<double> uv;
    for (const point *p = square->points; p; p = p->next) uv.insert(uv.end(), {p->u, p->v});
    // The first three corners get (0, 0), (1, 0) and (1, 1), enough to span the bitmap. The fourth
    // keeps its (0, 0).
    EXPECT_EQ(uv, (std::vector<double>{0, 0, 1, 0, 1, 1, 0, 0}));

    vxtest::report_capture reports;
    EXPECT_EQ(polygon_initialize_texture_coords_of_first_three_points(square, 5), -1);
    EXPECT_EQ(reports.text(),
              "polygon_initialize_texture_coords_of_first_three_points: failed to fix polygon\n"
              "\tbad coordinate index is 5\n");
}

TEST_F(Polygons, ListsAndBitmapSorting) {
    polygon *a = make(vxtest::unit_square()), *b = make(vxtest::unit_square()), *c = make(vxtest::unit_square());
    polygon *stub = make({{0, 0, 0}});
    forget(stub);  // the sort frees it
    // Saved before the sort, which frees the stub and leaves its pointer unusable.
    const vornix_handle stub_handle = stub->handle;
    polygon_set_bitmap_name(a, "WOOD");
    polygon_set_bitmap_name(b, "STONE");
    polygon_set_bitmap_name(c, "wood");
    polygon *head = nullptr;
    for (polygon *poly : {a, b, c, stub}) polygon_add_to_list(&head, poly);
    EXPECT_EQ(polygon_list_count(head), 4);
    // Starts with a stale entry, so a sort that appended to the vector instead of replacing its
    // contents would be caught.
    std::vector<polygon *> handed_out{stub};
    polygon_list_sort_by_bitmap(&head, &handed_out);
    std::vector<polygon *> order;
    for (polygon *poly = head; poly; poly = poly->next) order.push_back(poly);
    // Adding to the front gave stub, c, b, a. The groups in order of appearance are wood (c, a)
    // and stone (b); they come out in reverse order, so b leads, followed by c and a.
    EXPECT_EQ(order, (std::vector<polygon *>{b, c, a})) << "one bitmap together; the stub drops out";
    EXPECT_EQ(handed_out, order) << "the order handed out is the list's, and only it";
    EXPECT_EQ(handle_table::kind_of(stub_handle), 0) << "the stub is freed, not leaked";
    EXPECT_EQ(polygon_remove_from_list(&head, c), 0);
    EXPECT_EQ(polygon_list_pop(&head), b);
    EXPECT_EQ(polygon_list_pop(&head), a);
    EXPECT_EQ(polygon_list_pop(&head), nullptr);
}

// Every spelling of a name joins the one group of its name without case, however the spellings,
// the polygons without a bitmap and those with an empty name are mixed: the order is the rule's,
// worked out here from the names alone.
TEST_F(Polygons, BitmapSortingGroupsEverySpellingOfANameAsOne) {
    const char *const names[] = {"WOOD", nullptr, "wood", "Stone", "", "wood", "STONE",
                                 nullptr, "Wood", "", "brick", "WOOD", "stone", "brick"};
    std::vector<polygon *> made;
    std::vector<std::string> keys;
    polygon *head = nullptr;
    for (const char *name : names) {
        polygon *poly = make(vxtest::unit_square());
        if (name) polygon_set_bitmap_name(poly, name);
        polygon_add_to_list(&head, poly);  // to the front: the list runs backwards
        // Inserting at the front keeps made, and keys below, in step with the list, so one index
        // names the same polygon in both.
        made.insert(made.begin(), poly);
        // The plus sign keeps a polygon without a bitmap name apart from one whose name is empty;
        // without it both would share an empty key and be expected as one group.
        std::string key = name ? "+" : "";
        for (const char *c = name; c && *c; ++c) key.push_back(static_cast<char>(std::tolower(*c)));
        keys.insert(keys.begin(), key);
    }
    // Groups in reverse order of their first polygon; in each, its first polygon, then the others
    // from the last back.
    std::vector<std::string> first_seen;
    for (const std::string &key : keys)
        if (std::find(first_seen.begin(), first_seen.end(), key) == first_seen.end()) first_seen.push_back(key);
    std::vector<polygon *> expected;
    // For these names the groups first appear as brick, stone, wood, empty, none, so the expected
    // list opens with the polygons that have no name and closes with brick.
    for (auto key = first_seen.rbegin(); key != first_seen.rend(); ++key) {
        std::vector<polygon *> group;
        for (std::size_t i = 0; i < made.size(); ++i)
            if (keys[i] == *key) group.push_back(made[i]);
        expected.push_back(group.front());
        // Stops one short of the group's first polygon, which is already in. The wood group, at
        // indexes 11, 8, 5, 2, 0 of names in list order, is expected as 11, 0, 2, 5, 8; a group of
        // one adds nothing here.
        for (auto p = group.rbegin(); p + 1 != group.rend(); ++p) expected.push_back(*p);
    }
    ASSERT_EQ(polygon_list_sort_by_bitmap(&head), 0);
    std::vector<polygon *> order;
    for (polygon *poly = head; poly; poly = poly->next) order.push_back(poly);
    EXPECT_EQ(order, expected);
}

}  // namespace
