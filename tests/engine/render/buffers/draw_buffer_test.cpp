// Draw buffers: sizing, reserves, adopting outside cells, picture boxes and clearing.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/memory/alloc.h"
#include "render/buffers/draw_buffer.h"
#include "support/report_capture.h"

namespace {

// An unsupported cell size does not make init fail: it falls back to 2, so later sizing still
// works. Comparing the whole captured text also proves that nothing else was reported.
TEST(DrawBuffer, IllegalCellSizeBecomesTwoBytesWithOneReport) {
    vxtest::report_capture reports;
    draw_buffer db;
    init_draw_buffer(&db, 3);
    EXPECT_EQ(db.bytes_per_cell, 2);
    EXPECT_EQ(reports.text(), "init_draw_buffer: illegal bytes_per_cell\n");
    EXPECT_EQ(db.cells, nullptr);
}

TEST(DrawBuffer, SizingSetsThePictureBoxToTheWholeBuffer) {
    draw_buffer db;
    init_draw_buffer(&db, 4);
    ASSERT_EQ(set_buffer_dimentions(&db, 7, 5), 0);
    EXPECT_EQ(db.cell_count, 35);
    // Capacity counts cells, not bytes: 7 x 5 gives 35 although each cell takes 4 bytes.
    EXPECT_EQ(db.capacity, 35);
    EXPECT_EQ(get_picture_width(&db), 7);
    EXPECT_EQ(get_picture_length(&db), 5);
    EXPECT_EQ(get_picture_start(&db), db.cells);
    free_draw_buffer(&db);
    EXPECT_EQ(db.cells, nullptr);
    EXPECT_EQ(db.width, 0);
}

TEST(DrawBuffer, EmptySizeGivesAnAllZeroPictureBox) {
    draw_buffer db;
    init_draw_buffer(&db, 2);
    ASSERT_EQ(set_buffer_dimentions(&db, 5, 5), 0);
    // Gives the box fields nonzero values first (offset 1 + 1 * 5 = 6, width 3, length 3, 9
    // cells), so the zeros checked below must come from the empty sizing.
    ASSERT_EQ(set_picture_box(&db, 1, 1, 3, 3), 0);
    ASSERT_EQ(set_buffer_dimentions(&db, 0, 10), 0);
    EXPECT_EQ(db.cell_count, 0);
    EXPECT_EQ(db.capacity, 0);
    EXPECT_EQ(db.picture_x + db.picture_y + db.picture_offset + db.picture_width + db.picture_length +
                  db.picture_cell_count,
              0);
    free_draw_buffer(&db);
}

TEST(DrawBuffer, ReserveKeepsCellsUntilTheBufferOutgrowsIt) {
    draw_buffer db;
    init_draw_buffer(&db, 1);
    // The reserve of 1000 exceeds the 10 x 10 cells in use, so it decides the capacity.
    ASSERT_EQ(set_buffer_dimentions_advanced(&db, 10, 10, 1000, 0, nullptr), 0);
    EXPECT_EQ(db.capacity, 1000);
    void *first = db.cells;
    // With 1 byte per cell, index 999 is the last reserved cell, far outside the 100 in use. The
    // mark shows later whether the whole block survived.
    static_cast<std::uint8_t *>(first)[999] = 42;
    ASSERT_EQ(set_buffer_dimentions(&db, 20, 20), 0);
    EXPECT_EQ(db.cells, first);  // needed = reserve = capacity: kept with its contents
    EXPECT_EQ(static_cast<std::uint8_t *>(db.cells)[999], 42);
    // 1600 cells exceed the remembered reserve of 1000, so the capacity now follows the size.
    ASSERT_EQ(set_buffer_dimentions(&db, 40, 40), 0);
    EXPECT_EQ(db.capacity, 1600);
    // An explicit reserve of 0 replaces the earlier 1000, leaving only the 100 cells of the new
    // size.
    ASSERT_EQ(set_buffer_dimentions_advanced(&db, 10, 10, 0, 0, nullptr), 0);
    EXPECT_EQ(db.capacity, 100);  // shrinking reallocates too
    free_draw_buffer(&db);
}

TEST(DrawBuffer, BadSizesFailAndLeaveTheBufferAsItWas) {
    // The last three cases are about overflow. 70000 x 70000 is 4.9e9 cells, past 32 bits. 40000 x
    // 40000 is 1.6e9 cells, which fits an int, but at 2 bytes each it is 3.2e9 bytes, which does
    // not. The reserve of 0x7fffffff cells also goes over once doubled.
    struct bad { int width, length, reserve; } cases[] = {
        {-1, 10, 0}, {10, -1, 0}, {10, 10, -5}, {70000, 70000, 0}, {40000, 40000, 0}, {1, 1, 0x7fffffff}};
    for (const bad &c : cases) {
        draw_buffer db;
        init_draw_buffer(&db, 2);
        ASSERT_EQ(set_buffer_dimentions(&db, 8, 4), 0);
        void *cells = db.cells;
        // Capturing starts after the valid sizing, so the text can only come from the call that
        // fails.
        vxtest::report_capture reports;
        EXPECT_EQ(set_buffer_dimentions_advanced(&db, c.width, c.length, c.reserve, 0, nullptr), -1)
            << c.width << " x " << c.length << " reserve " << c.reserve;
        EXPECT_EQ(db.cells, cells);
        EXPECT_EQ(db.width, 8);
        EXPECT_EQ(db.length, 4);
        EXPECT_EQ(db.capacity, 32);
        EXPECT_FALSE(reports.text().empty());
        free_draw_buffer(&db);
    }
}

TEST(DrawBuffer, PictureBoxChecks) {
    // Both corners belong to the box, so on a 10 x 6 buffer the last legal corner is (9, 5). The
    // accepted case reaches exactly that far; x1 = 10 or y1 = 6 is one cell too many.
    struct box_case { int x0, y0, x1, y1, result; const char *report; } cases[] = {
        {0, 0, 10, 5, -1, "set_picture_box: Error, picture exceeds buffer area !!!\n"},
        {0, 0, 9, 6, -1, "set_picture_box: Error, picture exceeds buffer area !!!\n"},
        {5, 0, 4, 0, -1, "set_picture_box: bad box parameters !!\n"},
        {-1, 0, 4, 0, -1, "set_picture_box: bad box parameters !!\n"},
        {0, 3, 0, 2, -1, "set_picture_box: bad box parameters !!\n"},
        {2, 3, 9, 5, 0, ""},
    };
    for (const box_case &c : cases) {
        draw_buffer db;
        init_draw_buffer(&db, 2);
        ASSERT_EQ(set_buffer_dimentions(&db, 10, 6), 0);
        vxtest::report_capture reports;
        EXPECT_EQ(set_picture_box(&db, c.x0, c.y0, c.x1, c.y1), c.result);
        EXPECT_EQ(reports.text(), c.report);
        if (c.result == 0) {
            EXPECT_EQ(db.picture_offset, 2 + 3 * 10);
            EXPECT_EQ(db.picture_cell_count, 8 * 3);
            // The offset is in cells: 32 of them at 2 bytes put the start 64 bytes in, hence the
            // char pointer.
            EXPECT_EQ(get_picture_start(&db), static_cast<char *>(db.cells) + 2 * 32);
        } else {
            EXPECT_EQ(db.picture_width, 10);  // the old box stays
        }
        free_draw_buffer(&db);
    }
}

TEST(DrawBuffer, AdoptingFreesOwnedCellsOnceAndNeverFreesAdoptedOnes) {
    std::size_t before = get_total_allocated_bytes();
    std::vector<std::uint16_t> outside(12 * 3, 7);
    draw_buffer db;
    init_draw_buffer(&db, 2);
    ASSERT_EQ(set_buffer_dimentions(&db, 50, 50), 0);
    ASSERT_EQ(set_buffer_dimentions_advanced(&db, 12, 3, 0, 1, outside.data()), 0);
    // The total equals the value taken before the vector existed, so it counts the engine's own
    // allocations and not the outside cells.
    EXPECT_EQ(get_total_allocated_bytes(), before);  // the owned cells were given back
    EXPECT_EQ(db.cells, outside.data());
    EXPECT_EQ(db.adopted, 1);
    // Adopted cells do not count as capacity, which covers owned memory only.
    EXPECT_EQ(db.capacity, 0);
    clear_draw_buffer_buffer(&db, 0xf800);
    for (std::uint16_t cell : outside) EXPECT_EQ(cell, 0xf800);
    free_draw_buffer(&db);  // not ours: nothing happens
    EXPECT_EQ(db.cells, outside.data());
    // Adopt without cells drops them; the buffer then owns fresh cells at the next sizing.
    ASSERT_EQ(set_buffer_dimentions_advanced(&db, 4, 4, 0, 1, nullptr), 0);
    EXPECT_EQ(db.adopted, 0);
    EXPECT_NE(db.cells, outside.data());
    EXPECT_EQ(db.capacity, 16);
    free_draw_buffer(&db);
    EXPECT_EQ(get_total_allocated_bytes(), before);
}

TEST(DrawBuffer, ClearFillsEveryCellOfEachWidth) {
    for (int bytes : {1, 2, 4}) {
        draw_buffer db;
        init_draw_buffer(&db, bytes);
        ASSERT_EQ(set_buffer_dimentions(&db, 5, 3), 0);
        // A box of two cells, so a clear limited to the picture would leave 13 of the 15 cells
        // unfilled.
        ASSERT_EQ(set_picture_box(&db, 1, 1, 2, 1), 0);
        clear_draw_buffer_buffer(&db, 0x89abcdefu);
        const auto *p = static_cast<const std::uint8_t *>(db.cells);
        for (int i = 0; i < 15; ++i) {
            std::uint32_t cell = 0;
            // Rebuilds the cell from its bytes, lowest first: 2-byte cells must read 0xcdef,
            // 1-byte cells 0xef.
            for (int b = 0; b < bytes; ++b) cell |= std::uint32_t(p[i * bytes + b]) << (8 * b);
            // Four bytes are handled apart because shifting a 32-bit value by 32 is undefined.
            std::uint32_t mask = bytes == 4 ? 0xffffffffu : (1u << (8 * bytes)) - 1;
            EXPECT_EQ(cell, 0x89abcdefu & mask) << bytes << " bytes, cell " << i;
        }
        free_draw_buffer(&db);
    }
}

TEST(DrawBuffer, NullBuffersAndMissingCellsAreReported) {
    vxtest::report_capture reports;
    EXPECT_EQ(get_buffer_width(nullptr), 0);
    EXPECT_EQ(set_buffer_dimentions(nullptr, 1, 1), -1);
    EXPECT_EQ(get_picture_start(nullptr), nullptr);
    draw_buffer db;
    init_draw_buffer(&db, 2);
    // A valid buffer without cells gives a null start silently: the expected text has no line for
    // this call, only one for the clear after it.
    EXPECT_EQ(get_picture_start(&db), nullptr);
    clear_draw_buffer_buffer(&db, 0);
    EXPECT_EQ(reports.text(),
              "get_buffer_width: db==NULL \n"
              "set_buffer_dimentions: db==NULL \n"
              "get_picture_start: db==NULL \n"
              "clear_draw_buffer_buffer: db==NULL || db->buffer==NULL\n");
}

}  // namespace
