// Moving large blocks to and from files in a few large pieces.
#include "glimra/app/huge_read.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "glimra/app/huge_write.h"
#include "glimra/image/support/image_files.h"

using namespace imagetest;

namespace {

TEST(HugeIo, MovesBlocksOfAnySizeAndReportsShortTransfers) {
  TempFolder dir;
  // The sizes lie on both sides of 32768, at its double and well beyond, with 0 and 1 as the
  // smallest transfers.
  for (uint32_t size : {0u, 1u, 32767u, 32768u, 32769u, 65536u, 100001u}) {
    SCOPED_TRACE(size);
    Bytes data(size);
    // i * 7 alone repeats every 256 bytes. Adding i / 251 makes blocks at different offsets
    // differ, so a piece moved to the wrong place shows.
    for (uint32_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(i * 7 + i / 251);
    OFSTRUCT info;
    const std::string path = dir.file("huge");
    HFILE file = OpenFile(path.c_str(), &info, OF_CREATE | OF_READWRITE);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(hugeWrite(file, data.data(), size), size);
    _lclose(file);
    EXPECT_TRUE(readFileBytes(path) == data);

    file = OpenFile(path.c_str(), &info, OF_READ);
    // The spare byte gives the buffer a real address even when size is 0.
    Bytes back(size + 1);
    EXPECT_EQ(hugeRead(file, back.data(), size), size);
    back.resize(size);
    EXPECT_TRUE(back == data);
    _llseek(file, 0, 0);
    Bytes more(size + 1);
    // Asking for one byte more than the file holds returns 0, not the count read, yet the bytes
    // that exist are still delivered.
    EXPECT_EQ(hugeRead(file, more.data(), size + 1), 0u);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), more.begin()));
    _lclose(file);
  }
}

}  // namespace
