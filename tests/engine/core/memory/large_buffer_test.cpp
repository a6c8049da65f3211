// The buffer that holds a whole file: every byte asked for is there, on either side of the size
// from which it asks for huge pages, and a second allocation gives up the first.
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
        if (size >= huge) EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer.data()) % huge, 0u);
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

TEST(LargeBuffer, AnImpossibleSizeFailsWithoutMemory) {
    large_buffer buffer;
    EXPECT_FALSE(buffer.allocate(static_cast<std::size_t>(-1) - 10));
    EXPECT_EQ(buffer.data(), nullptr);
    EXPECT_EQ(buffer.size(), 0u);
}

}  // namespace
