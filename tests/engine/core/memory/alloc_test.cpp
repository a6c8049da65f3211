// The counting allocator, fast mode and its big blocks, the block routines, beep and clock.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <malloc.h>
#include <string>
#include <utility>
#include <vector>

#include "core/log/log_files.h"
#include "core/log/report.h"
#include "core/memory/alloc.h"
#include "core/memory/block_copy.h"
#include "core/system/system_helpers.h"
#include "support/report_capture.h"
#include "support/scratch_dir.h"
#include "vxplatform/clock.h"
#include "vxplatform/sound.h"

namespace {

// Counts the big blocks by following next from the newest, so a test can tell whether a request
// opened another block.
int chain_length() {
    int n = 0;
    for (big_block *b = get_big_blocks(); b; b = b->next) ++n;
    return n;
}

class Allocator : public ::testing::Test {
protected:
    // Fast mode, the block chain and the counting switch outlive a test, so they are put back here
    // even when an ASSERT left the test early.
    void TearDown() override {
        end_fast_alloc();
        free_all_big_blocks();
        set_alloc_counting_off(0);
    }
};

// The total moves by what malloc_usable_size reports, which may be more than the 10 bytes asked
// for, so the expected values are built from that size and not from the request.
TEST_F(Allocator, CountsTheRealSizeAndGivesItBack) {
    std::size_t before = get_total_allocated_bytes();
    auto *block = static_cast<unsigned char *>(j_alloc(10));
    ASSERT_NE(block, nullptr);
    std::size_t real = malloc_usable_size(block);
    EXPECT_GE(real, 10u);
    EXPECT_EQ(get_total_allocated_bytes(), before + real);
    // The clearing must reach the end of the usable size, past the 10 bytes requested.
    for (std::size_t i = 0; i < real; ++i) ASSERT_EQ(block[i], 0) << i;
    std::size_t peak = get_peak_allocated_bytes();
    EXPECT_GE(peak, before + real);
    EXPECT_EQ(j_free(block), nullptr);
    EXPECT_EQ(get_total_allocated_bytes(), before);
    // The peak is a high-water mark: the free lowers the total but not the peak.
    EXPECT_EQ(get_peak_allocated_bytes(), peak);
}

// The free must skip the count as well: subtracting a block that was never added would pull the
// total below its starting value.
TEST_F(Allocator, CountingOffLeavesTheTotalAlone) {
    std::size_t before = get_total_allocated_bytes();
    set_alloc_counting_off(1);
    void *block = j_alloc(100);
    EXPECT_EQ(get_total_allocated_bytes(), before);
    j_free(block);
    EXPECT_EQ(get_total_allocated_bytes(), before);
}

TEST_F(Allocator, FastModeRefusesSizesABigBlockCannotHold) {
    begin_fast_alloc();
    EXPECT_EQ(is_fast_alloc_mode(), 1);
    for (std::size_t size : {std::size_t{200001}, std::size_t{0}}) {
        // A fresh capture for each size, so the text compared is the report of this one request.
        vxtest::report_capture reports;
        EXPECT_EQ(j_alloc(size), nullptr) << size;
        EXPECT_EQ(reports.text(), "jfast_alloc: size is to big or <=0") << size;
    }
    EXPECT_NE(j_alloc(big_block_size), nullptr);  // a whole block is still fine
}

// The first report opens the logs, which allocates the folder's text. If that came from a big
// block, log_folder() would point into freed memory once the blocks go.
TEST_F(Allocator, AFirstReportInFastModeKeepsTheLogFolderOutOfTheBigBlocks) {
    vxtest::scratch_home home;
    // The log has to be closed first, or the report below would find it open and allocate nothing
    // while fast mode is on.
    close_engine_log();
    begin_fast_alloc();
    {
        vxtest::report_capture quiet;
        reportf("a report that opens the logs\n");
    }
    ASSERT_NE(log_folder(), nullptr);
    EXPECT_EQ(is_in_fast_blocks(log_folder()), 0) << "it would be freed with the big blocks";
    // Opening the logs must not leave fast mode switched off for the caller.
    EXPECT_EQ(is_fast_alloc_mode(), 1);
    end_fast_alloc();
    free_all_big_blocks();
    // Reads the folder's text after the big blocks are gone, which works because it was allocated
    // outside them.
    EXPECT_EQ(log_file_path("x"), std::string(log_folder()) + "/x");
    close_engine_log();
}

TEST_F(Allocator, PiecesComeFromBigBlocksAndAreFreedAllAtOnce) {
    std::size_t before = get_total_allocated_bytes();
    begin_fast_alloc();
    // 150000 and 100000 bytes do not fit in one block together, so the second request opens a new
    // one, whose used is then 100000 alone.
    void *first = j_alloc(150000);
    void *second = j_alloc(100000);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(chain_length(), 2);
    EXPECT_EQ(is_in_fast_blocks(first), 1);
    EXPECT_EQ(is_in_fast_blocks(second), 1);
    EXPECT_EQ(get_big_blocks()->used, 100000u);  // the newest block is first

    j_free(first);  // a no-op in fast mode
    end_fast_alloc();
    std::size_t with_blocks = get_total_allocated_bytes();
    // Greater than the sum less one means at least two whole blocks: the blocks are counted at
    // their full size, not by the pieces handed out.
    EXPECT_GT(with_blocks, before + 2 * big_block_size - 1);
    j_free(second);  // a no-op for a piece of a big block, in fast mode or not
    EXPECT_EQ(get_total_allocated_bytes(), with_blocks);
    EXPECT_EQ(chain_length(), 2);

    free_all_big_blocks();
    EXPECT_EQ(get_big_blocks(), nullptr);
    // The freed address is just compared with the chain here; it is not read.
    EXPECT_EQ(is_in_fast_blocks(first), 0);
    EXPECT_EQ(get_total_allocated_bytes(), before);
}

TEST_F(Allocator, FastPiecesAreAlignedForAnyRecordAndUsedEndsAtTheLastPiece) {
    constexpr std::size_t align = alignof(std::max_align_t);
    static_assert(align == 16, "the offsets below are those of x86-64");
    // Each piece starts at used rounded up to 16, and used then ends at the piece's last byte,
    // without padding: after 3 bytes the next start is 16, one byte there makes used 17, and the
    // next start is 32.
    struct piece_case {
        std::size_t size;
        std::size_t offset;  // from the start of the newest block
        std::size_t used;
        int blocks;
    } cases[] = {
        {3, 0, 3, 1},
        {1, 16, 17, 1},
        {40, 32, 72, 1},
        {17, 80, 97, 1},
        // Fills the block up to 20 bytes before its end: the next aligned start leaves 16.
        {big_block_size - 20 - 112, 112, big_block_size - 20, 1},
        {16, big_block_size - 16, big_block_size, 1},
        {1, 0, 1, 2},  // nothing left: a new block
    };
    begin_fast_alloc();
    // The cases build on each other: each offset follows from the used that the case before left,
    // so their order matters.
    for (const piece_case &c : cases) {
        SCOPED_TRACE(c.size);
        auto *piece = static_cast<char *>(j_alloc(c.size));
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(piece) % align, 0u);
        EXPECT_EQ(piece - get_big_blocks()->memory, static_cast<std::ptrdiff_t>(c.offset));
        EXPECT_EQ(get_big_blocks()->used, c.used);
        EXPECT_EQ(chain_length(), c.blocks);
    }
}

TEST_F(Allocator, AReusedBlockHandsOutClearedPieces) {
    begin_fast_alloc();
    auto *piece = static_cast<unsigned char *>(j_alloc(64));
    // Dirties the piece, so that zeros found later must come from the allocator and not from a
    // fresh block.
    std::memset(piece, 0xAB, 64);
    get_big_blocks()->used = 0;  // reused from its start, as the shadow deletion does
    auto *again = static_cast<unsigned char *>(j_alloc(64));
    // The same address must come back first; otherwise the zeros below would say nothing about
    // reuse.
    ASSERT_EQ(again, piece);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(again[i], 0) << i;
}

// The block removed is the tail, so the link to mend is the next of the newest block, while the
// head of the chain stays as it is.
TEST_F(Allocator, FreeingOneBigBlockUnlinksIt) {
    begin_fast_alloc();
    j_alloc(150000);
    j_alloc(150000);
    big_block *newest = get_big_blocks();
    big_block *older = newest->next;
    free_big_block(older);
    EXPECT_EQ(chain_length(), 1);
    EXPECT_EQ(get_big_blocks(), newest);
    EXPECT_EQ(newest->next, nullptr);
}

TEST(BlockRoutines, MirrorCopyAndFill) {
    const unsigned char row[] = {1, 2, 3, 4, 5, 6};
    unsigned char out[8] = {};
    copy_memory_mirrored8(6, out, row);
    EXPECT_EQ(std::vector<unsigned char>(out, out + 6), (std::vector<unsigned char>{6, 5, 4, 3, 2, 1}));

    const std::uint16_t cells[] = {0x1111, 0x2222, 0x3333};
    std::uint16_t mirrored[4] = {};
    // The length is in bytes: 6 bytes are three 16-bit cells, whose order is reversed while the
    // bytes inside each stay in place. The fourth cell must remain 0.
    copy_memory_mirrored16(6, mirrored, cells);
    EXPECT_EQ(std::vector<std::uint16_t>(mirrored, mirrored + 4),
              (std::vector<std::uint16_t>{0x3333, 0x2222, 0x1111, 0}));

    unsigned char overlap[] = {1, 2, 3, 4, 5, 0, 0};
    // The target starts inside the source. Copying upward byte by byte would read cells already
    // overwritten and end with 1, 2, 1, 2, 1, 2, 1.
    copy_memory(5, overlap + 2, overlap);
    EXPECT_EQ(std::vector<unsigned char>(overlap, overlap + 7),
              (std::vector<unsigned char>{1, 2, 1, 2, 3, 4, 5}));

    unsigned char bytes[12];
    std::memset(bytes, 0xEE, sizeof bytes);
    // Fills indexes 1 to 7; the 0xEE at 0 and 8 shows that neither side is overrun. The two calls
    // after it, with lengths 0 and -3, must write nothing, or index 0 would turn 0.
    fill_memory(bytes + 1, 7, 0x5A);
    fill_memory(bytes, 0, 0);
    fill_memory(bytes, -3, 0);
    EXPECT_EQ(bytes[0], 0xEE);
    for (int i = 1; i < 8; ++i) EXPECT_EQ(bytes[i], 0x5A) << i;
    EXPECT_EQ(bytes[8], 0xEE);

    // A start that is not 4-byte aligned; the neighbours stay untouched.
    alignas(4) unsigned char raw[12];
    std::memset(raw, 0, sizeof raw);
    // Here the length counts 16-bit values, not bytes: three values cover bytes 2 to 7, so byte 8
    // is the first neighbour behind them.
    fill_memory16(raw + 2, 3, 0xBEEF);
    std::uint16_t v;
    for (int i = 0; i < 3; ++i) {
        // memcpy reads the value out of the byte array without a cast to a 16-bit pointer.
        std::memcpy(&v, raw + 2 + 2 * i, 2);
        EXPECT_EQ(v, 0xBEEF);
    }
    EXPECT_EQ(raw[0] | raw[1] | raw[8], 0);

    std::uint32_t words[4] = {};
    fill_memory32(words, 3, 0xDEADBEEF);
    EXPECT_EQ(words[2], 0xDEADBEEFu);
    EXPECT_EQ(words[3], 0u);
}

// The range runs from 37 to 32767, both included. A frequency just outside it is reported, yet
// passed on unchanged.
TEST(SystemHelpers, BeepReportsAFrequencyOutOfRangeAndStillBeeps) {
    struct {
        int frequency;
        const char *report;
    } cases[] = {{440, ""}, {37, ""}, {32767, ""}, {36, "jbeep: frequency out of range\n"},
                 {32768, "jbeep: frequency out of range\n"}};
    using beep = std::pair<int, int>;
    std::vector<beep> heard;
    vxp::set_beep_handler([&](int frequency, int ms) { heard.emplace_back(frequency, ms); });
    for (const auto &c : cases) {
        heard.clear();
        vxtest::report_capture reports;
        jbeep(c.frequency, 100);
        EXPECT_EQ(reports.text(), c.report) << c.frequency;
        // The tone, then the default beep (reported as 0 Hz, 0 ms).
        ASSERT_GE(heard.size(), 2u);
        EXPECT_EQ(heard[heard.size() - 2], beep(c.frequency, 100));
        EXPECT_EQ(heard.back(), beep(0, 0));
    }
    // The handler holds a reference to the local heard, so it must be taken out before the test
    // returns.
    vxp::set_beep_handler(nullptr);
}

// While the fake clock is in place, time moves only by advance(): 5000 + 25 = 5025, with no
// rounding and no dependence on real time.
TEST(SystemHelpers, TickCountIsThePlatformClock) {
    vxp::fake_clock clock(5000);
    EXPECT_EQ(get_tick_count(), 5000u);
    clock.advance(25);
    EXPECT_EQ(get_tick_count(), 5025u);
}

}  // namespace
