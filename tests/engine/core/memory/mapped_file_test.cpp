// A mapped file: its bytes as the file holds them with a zero byte behind them, whatever its size
// against the page size; what the reader writes stays in its copy; what cannot be mapped is
// refused with nothing mapped.
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "core/memory/mapped_file.h"

namespace {

class MappedFile : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/mapped_file_testXXXXXX";
        descriptor_ = ::mkstemp(name);
        ASSERT_GE(descriptor_, 0);
        path_ = name;
    }
    void TearDown() override {
        ::close(descriptor_);
        std::remove(path_.c_str());
    }
    void write_bytes(const std::string &bytes) {
        ASSERT_EQ(::ftruncate(descriptor_, 0), 0);
        ASSERT_EQ(::pwrite(descriptor_, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    }
    std::string file_bytes() const {
        std::string bytes(static_cast<std::size_t>(::lseek(descriptor_, 0, SEEK_END)), '\0');
        if (!bytes.empty()) {
            EXPECT_EQ(::pread(descriptor_, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
        }
        return bytes;
    }
    int descriptor_ = -1;
    std::string path_;
};

// A file that fills its last page exactly is the case where no rest of a page holds the zero.
TEST_F(MappedFile, HoldsTheFileWithAZeroBehindItOnBothSidesOfAPageEnd) {
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    for (std::size_t size : {std::size_t(1), page - 1, page, page + 1, 3 * page}) {
        SCOPED_TRACE(size);
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 23);
        write_bytes(bytes);
        mapped_file mapped;
        ASSERT_TRUE(mapped.map(descriptor_, size));
        EXPECT_EQ(mapped.size(), size);
        EXPECT_EQ(std::string(mapped.data(), size), bytes);
        EXPECT_EQ(mapped.data()[size], '\0');
    }
}

TEST_F(MappedFile, WritesStayInTheCopyAndAMapReplacesTheLast) {
    write_bytes("// a comment\nBEGIN_DESIGN:\n");
    mapped_file mapped;
    ASSERT_TRUE(mapped.map(descriptor_, 27));
    for (int i = 0; i < 12; ++i) mapped.data()[i] = ' ';
    EXPECT_EQ(file_bytes(), "// a comment\nBEGIN_DESIGN:\n");
    write_bytes("END_DESIGN:");
    ASSERT_TRUE(mapped.map(descriptor_, 11));
    EXPECT_EQ(std::string(mapped.data(), 12), std::string("END_DESIGN:\0", 12));
    mapped.unmap();
    EXPECT_EQ(mapped.data(), nullptr);
    EXPECT_EQ(mapped.size(), 0u);
}

TEST_F(MappedFile, WhatCannotBeMappedIsRefusedWithNothingMapped) {
    write_bytes("x");
    mapped_file mapped;
    EXPECT_FALSE(mapped.map(descriptor_, 0));
    EXPECT_FALSE(mapped.map(-1, 1));
    const int write_only = ::open(path_.c_str(), O_WRONLY);
    ASSERT_GE(write_only, 0);
    EXPECT_FALSE(mapped.map(write_only, 1));
    ::close(write_only);
    EXPECT_EQ(mapped.data(), nullptr);
    EXPECT_EQ(mapped.size(), 0u);
}

}  // namespace
