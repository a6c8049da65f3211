// The fields few polygons set live in a side table: an entry only for a polygon given a value other
// than the default, copied with the polygon, gone with it.
#include <gtest/gtest.h>

#include "core/memory/alloc.h"
#include "core/polygons/polygon_rare.h"
#include "polygon_fixture.h"

namespace {

using PolygonRareFields = vxtest::polygon_test;

TEST_F(PolygonRareFields, AnEntryIsMadeOnlyForAValueOtherThanTheDefault) {
    const std::size_t before = polygon_rare_count();
    polygon *poly = make(vxtest::unit_square());
    poly->set_rare(&polygon_rare::ambient, 86);
    poly->set_rare(&polygon_rare::owner, nullptr);
    poly->set_rare(&polygon_rare::orientation, ORIENTATION_NONE);
    EXPECT_EQ(poly->has_rare, 0);
    EXPECT_EQ(polygon_rare_count(), before) << "defaults take no room";

    poly->set_rare(&polygon_rare::orientation, ORIENTATION_TOP);
    EXPECT_EQ(poly->has_rare, 1);
    EXPECT_EQ(polygon_rare_count(), before + 1);
    EXPECT_EQ(poly->rare().orientation, ORIENTATION_TOP);
    EXPECT_EQ(poly->rare().ambient, 86) << "the other rare fields keep their defaults";
    EXPECT_EQ(poly->rare().filtering, 32);

    forget(poly);
    free_polygon(poly);
    EXPECT_EQ(polygon_rare_count(), before) << "the entry goes with the polygon";
}

TEST_F(PolygonRareFields, CopiesHaveEntriesOfTheirOwn) {
    const std::size_t before = polygon_rare_count();
    polygon *source = make(vxtest::unit_square());
    source->set_rare(&polygon_rare::orientation, ORIENTATION_BACK);
    source->set_rare(&polygon_rare::second_bitmap_name, j_strdup("moss.bmp"));
    polygon *copy = keep(duplicate_polygon(source));
    ASSERT_NE(copy, nullptr);
    copy->set_rare(&polygon_rare::orientation, ORIENTATION_FRONT);
    EXPECT_EQ(source->rare().orientation, ORIENTATION_BACK) << "a change to the copy leaves the source";
    EXPECT_EQ(copy->rare().orientation, ORIENTATION_FRONT);
    EXPECT_STREQ(copy->rare().second_bitmap_name, "moss.bmp");
    EXPECT_EQ(polygon_rare_count(), before + 2);

    // Values copied from a polygon without an entry: the destination's own entry goes.
    polygon *plain = make(vxtest::unit_square());
    ASSERT_EQ(polygon_copy_values(copy, plain), 0);
    EXPECT_EQ(copy->has_rare, 0);
    EXPECT_EQ(copy->rare().orientation, ORIENTATION_NONE);
    EXPECT_EQ(copy->rare().second_bitmap_name, nullptr);
    EXPECT_EQ(polygon_rare_count(), before + 1);
    // The fixture frees everything and checks that every byte (the texts included) came back.
}

// A freed record's slot is handed out again: the new polygon, at the old one's address, must not
// find the old one's fields. The polygons' pool hands out the record given back last first, so the
// new polygon takes the freed address (in the fast mode the records come from elsewhere: no reuse
// to test).
TEST_F(PolygonRareFields, ARecordMadeAgainStartsWithTheDefaults) {
    if (is_fast_alloc_mode()) GTEST_SKIP() << "fast mode: polygon records are not given back to a pool";
    polygon *old = make(vxtest::unit_square());
    old->set_rare(&polygon_rare::own_data, reinterpret_cast<int *>(old));
    old->set_rare(&polygon_rare::release_save, 0);
    forget(old);
    const void *freed = old;
    free_polygon(old);
    polygon *fresh = keep(init_poly());
    ASSERT_EQ(static_cast<const void *>(fresh), freed) << "the pool did not hand the freed record out again";
    EXPECT_EQ(fresh->has_rare, 0);
    EXPECT_EQ(fresh->rare().own_data, nullptr);
    EXPECT_EQ(fresh->rare().release_save, 1);
}

}  // namespace
