// The buffer that holds a whole file: every byte asked for is there, on either side of the size
// from which it asks for huge pages, a second allocation gives up the first's contents (reusing its
// room when it fits), and contents given up are written again whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "core/memory/large_buffer.h"

namespace {

TEST(LargeBuffer, HoldsEveryByteAskedForOnBothSidesOfTheHugePageSize) {
    constexpr std::size_t huge = std::size_t(2) << 20;
    for (std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(4097), huge - 1, huge, huge + 1, 3 * huge + 5}) {
        SCOPED_TRACE(size);
        large_buffer buffer;
        ASSERT_TRUE(buffer.allocate(size));
        ASSERT_NE(buffer.data(), nullptr);
        EXPECT_EQ(buffer.size(), size);
        if (size == 0) continue;
        std::memset(buffer.data(), 0x5a, size);
        EXPECT_EQ(buffer.data()[0], 0x5a);
        EXPECT_EQ(buffer.data()[size - 1], 0x5a);
        if (size >= huge) { EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer.data()) % huge, 0u); }
    }
}

TEST(LargeBuffer, ASecondAllocationReplacesTheFirst) {
    large_buffer buffer;
    ASSERT_TRUE(buffer.allocate(std::size_t(5) << 20));
    buffer.data()[0] = 'a';
    ASSERT_TRUE(buffer.allocate(16));
    EXPECT_EQ(buffer.size(), 16u);
    buffer.data()[15] = 'b';
    EXPECT_EQ(buffer.data()[15], 'b');
}

// The kept file buffer is filled, given up and filled again by each load: the room is reused while
// it fits, a larger file moves it, and every byte written after a give-up reads back.
TEST(LargeBuffer, RoomIsReusedWhileItFitsAndRefillsAfterAGiveUpReadBack) {
    constexpr std::size_t huge = std::size_t(2) << 20;
    large_buffer buffer;
    ASSERT_TRUE(buffer.allocate(3 * huge));
    const char *first = buffer.data();
    std::memset(buffer.data(), 'x', 3 * huge);
    buffer.give_up_contents();
    struct step {
        std::size_t size;
        bool same_room;
    };
    for (const step s : {step{huge + 7, true}, step{3 * huge, true}, step{10, true}, step{3 * huge + 1, false}}) {
        SCOPED_TRACE(s.size);
        ASSERT_TRUE(buffer.allocate(s.size));
        EXPECT_EQ(buffer.size(), s.size);
        EXPECT_EQ(buffer.data() == first, s.same_room);
        for (std::size_t i = 0; i < s.size; ++i) buffer.data()[i] = static_cast<char>(i * 7 + s.size);
        bool whole = true;
        for (std::size_t i = 0; i < s.size; ++i) whole = whole && buffer.data()[i] == static_cast<char>(i * 7 + s.size);
        EXPECT_TRUE(whole);
        buffer.give_up_contents();
    }
    buffer.release();
    EXPECT_EQ(buffer.data(), nullptr);
    EXPECT_EQ(buffer.size(), 0u);
}

TEST(LargeBuffer, AnImpossibleSizeFailsWithoutMemory) {
    large_buffer buffer;
    EXPECT_FALSE(buffer.allocate(static_cast<std::size_t>(-1) - 10));
    EXPECT_EQ(buffer.data(), nullptr);
    EXPECT_EQ(buffer.size(), 0u);
}

}  // namespace
