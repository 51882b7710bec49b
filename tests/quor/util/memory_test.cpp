/*
 * Pins down the allocation helpers: new blocks are zero-filled, resizing keeps the common front
 * part, and a string copy is a block of its own. A failed allocation ends the process with SIGABRT
 * instead of handing null to the caller. Those fatal calls run in a child process, so the test
 * outlives them.
 */
#include "quor/util/memory.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstring>

namespace {

bool all_zero(const void *block, size_t size) {
  const auto *bytes = static_cast<const unsigned char *>(block);
  for (size_t i = 0; i < size; ++i) {
    if (bytes[i] != 0) {
      return false;
    }
  }
  return true;
}

TEST(FsMalloc, GivesZeroFilledBlocksOfTheFullSize) {
  // Sizes above 65535 must not be cut to 16 bits.
  for (size_t size : {size_t{0}, size_t{1}, size_t{65535}, size_t{65536}, size_t{70000}, size_t{1} << 20}) {
    SCOPED_TRACE(size);
    auto *block = static_cast<unsigned char *>(fs_malloc(size));
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(all_zero(block, size));
    if (size > 0) {
      // Writing the last byte shows that the block reaches its full size: 70000 cut to 16 bits
      // would leave only 4464 bytes.
      block[size - 1] = 0xAB;
      EXPECT_EQ(block[size - 1], 0xAB);
    }
    fs_free(block);
  }
}

TEST(FsRealloc, NullPointerActsAsAllocation) {
  void *block = fs_realloc(nullptr, 10);
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(all_zero(block, 10));
  fs_free(block);
}

TEST(FsRealloc, KeepsContentsUpToTheSmallerSize) {
  struct Case {
    size_t from;
    size_t to;
  };
  // Two cases cross or stay above the 16-bit range: 65537 cut to 16 bits would be 1. Resizing to 0
  // must still give a block, not null.
  for (Case c : {Case{16, 100}, Case{100, 16}, Case{300, 70000}, Case{70000, 65537}, Case{8, 0}}) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    auto *block = static_cast<unsigned char *>(fs_malloc(c.from));
    for (size_t i = 0; i < c.from; ++i) {
      // Neighbouring bytes differ (1, 8, 15, ...), so a shifted or cleared stretch shows up below.
      block[i] = static_cast<unsigned char>(i * 7 + 1);
    }
    block = static_cast<unsigned char *>(fs_realloc(block, c.to));
    ASSERT_NE(block, nullptr);
    size_t kept = c.from < c.to ? c.from : c.to;
    for (size_t i = 0; i < kept; ++i) {
      ASSERT_EQ(block[i], static_cast<unsigned char>(i * 7 + 1)) << "at " << i;
    }
    if (c.to > 0) {
      block[c.to - 1] = 0xCD;
    }
    fs_free(block);
  }
}

TEST(SStrdup, CopiesWithItsZero) {
  // Null is passed through here and is not fatal, unlike in fs_checkPtr.
  EXPECT_EQ(s_strdup(nullptr), nullptr);
  for (const char *text : {"", "a", "a longer text with blanks"}) {
    SCOPED_TRACE(text);
    char *copy = s_strdup(text);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, text);
    EXPECT_STREQ(copy, text);
    fs_free(copy);
  }
}

using MemoryDeathTest = testing::Test;

TEST(MemoryDeathTest, NullPointerIsFatal) {
  EXPECT_EXIT(fs_checkPtr(nullptr), testing::KilledBySignal(SIGABRT), "Fatal Error:  checkPtr found a NULL pointer\n");
}

TEST(MemoryDeathTest, FailedAllocationIsFatal) {
  EXPECT_EXIT(fs_malloc(SIZE_MAX), testing::KilledBySignal(SIGABRT), "Fatal Error:  checkPtr found a NULL pointer\n");
}

TEST(MemoryDeathTest, FailedResizeIsFatal) {
  void *block = fs_malloc(8);
  EXPECT_EXIT(fs_realloc(block, SIZE_MAX), testing::KilledBySignal(SIGABRT),
              "Fatal Error:  checkPtr found a NULL pointer\n");
  // The failed resize happened in the child only, so this process still owns the block.
  fs_free(block);
}

}  // namespace
