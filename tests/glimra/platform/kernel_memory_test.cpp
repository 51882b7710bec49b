/*
 * Checks movable global memory through its handles: allocation, locking, resizing, freeing and the
 * limit on reads into a block. A handle stays the same while its bytes may move, so the tests lock
 * before they touch memory and unlock before a resize that needs room. boundedLength works from a
 * raw address instead and finds the block that holds it.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "glimra/platform/core/kernel.h"
#include "glimra/platform/core/memory_block.h"

namespace {

using glimra::platform::boundedLength;

TEST(MemoryBlock, ZeroInitialisedBlockBeyond64KKeepsItsBytes) {
  // 196615 bytes, so that both offsets written below lie past the first 65536.
  const DWORD size = 3 * 65536 + 7;
  HGLOBAL block = GlobalAlloc(GHND, size);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalSize(block), size);
  auto *bytes = static_cast<uint8_t *>(GlobalLock(block));
  ASSERT_NE(bytes, nullptr);
  for (DWORD i = 0; i < size; ++i) ASSERT_EQ(bytes[i], 0) << i;
  bytes[size - 1] = 0xAB;
  bytes[70000] = 0x5C;
  // FALSE here means that the lock count has reached zero, not that the call failed.
  EXPECT_EQ(GlobalUnlock(block), FALSE);
  auto *again = static_cast<uint8_t *>(GlobalLock(block));
  EXPECT_EQ(again, bytes);
  EXPECT_EQ(again[size - 1], 0xAB);
  EXPECT_EQ(again[70000], 0x5C);
  GlobalUnlock(block);
  EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(MemoryBlock, GrowingKeepsContentsAndZeroesTheNewPart) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 40);
  ASSERT_NE(block, nullptr);
  std::memset(GlobalLock(block), 0x11, 40);
  GlobalUnlock(block);
  ASSERT_EQ(GlobalReAlloc(block, 200000, GMEM_MOVEABLE | GMEM_ZEROINIT), block);
  EXPECT_EQ(GlobalSize(block), 200000u);
  auto *bytes = static_cast<uint8_t *>(GlobalLock(block));
  EXPECT_EQ(bytes[39], 0x11);
  EXPECT_EQ(bytes[40], 0);
  EXPECT_EQ(bytes[199999], 0);
  GlobalUnlock(block);
  GlobalFree(block);
}

TEST(MemoryBlock, LockedBlockDoesNotMoveUnlessAllowed) {
  HGLOBAL block = GlobalAlloc(GHND, 16);
  void *address = GlobalLock(block);
  // Without GMEM_MOVEABLE a locked block may not change its address, so growth is refused and the
  // size stays 16; shrinking to 8 works in place.
  EXPECT_EQ(GlobalReAlloc(block, 1 << 20, 0), nullptr);
  EXPECT_EQ(GlobalSize(block), 16u);
  EXPECT_EQ(GlobalReAlloc(block, 8, 0), block);
  // This is a second lock on the same block, hence the two unlocks below.
  EXPECT_EQ(GlobalLock(block), address);
  GlobalUnlock(block);
  GlobalUnlock(block);
  GlobalFree(block);
}

TEST(MemoryBlock, NullAndFreedHandlesAreRefused) {
  EXPECT_EQ(GlobalLock(nullptr), nullptr);
  EXPECT_EQ(GlobalSize(nullptr), 0u);
  HGLOBAL block = GlobalAlloc(GHND, 8);
  ASSERT_EQ(GlobalFree(block), nullptr);
  EXPECT_EQ(GlobalLock(block), nullptr);
  EXPECT_EQ(GlobalSize(block), 0u);
  // GlobalFree answers null for success and the handle itself for failure.
  EXPECT_EQ(GlobalFree(block), block);
}

TEST(MemoryBlock, ReadsIntoABlockAreBoundedByItsEnd) {
  HGLOBAL block = GlobalAlloc(GHND, 100);
  auto *bytes = static_cast<uint8_t *>(GlobalLock(block));
  EXPECT_EQ(boundedLength(bytes, 1000), 100u);
  // 60 bytes into a block of 100 leave 40; a request below that passes unchanged, as does one for
  // memory outside the blocks.
  EXPECT_EQ(boundedLength(bytes + 60, 1000), 40u);
  EXPECT_EQ(boundedLength(bytes + 60, 10), 10u);
  uint8_t outside[4];
  EXPECT_EQ(boundedLength(outside, 1000), 1000u);
  GlobalUnlock(block);
  GlobalFree(block);
}

}  // namespace
