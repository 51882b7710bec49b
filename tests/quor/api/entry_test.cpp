/*
 * Exercises the library's load and unload entry points, SET_MAXDOCS, and the values a new
 * LibraryState starts with.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "quor.h"
#include "quor/api/state.h"

namespace {

TEST(LibraryState, StartsWithTheLoadValues) {
  // On the heap, because the two message buffers alone take at least 60000 bytes.
  auto fresh = std::make_unique<quor::LibraryState>();
  EXPECT_EQ(fresh->maxdocs, 100);
  EXPECT_EQ(fresh->connection, -1);
  EXPECT_EQ(fresh->count, 0);
  EXPECT_EQ(fresh->lcount, 0);
  EXPECT_STREQ(fresh->oldserver, "");
  EXPECT_EQ(fresh->max_length, 0);
  EXPECT_EQ(fresh->request_buffer_length, 0);
  EXPECT_EQ(fresh->Doc, nullptr);
  for (quor::fdc *slot : fresh->srchinfo) {
    ASSERT_EQ(slot, nullptr);
  }
  EXPECT_GE(sizeof fresh->request_message, 30000u);
  EXPECT_GE(sizeof fresh->response_message, 30000u);
}

TEST(Libmain, LetsTheLoadSucceed) { EXPECT_EQ(LIBMAIN(1, 2, 3, 4), 1); }

TEST(Wep, FlushesOpenStreams) {
  std::string path = testing::TempDir() + "entry_test_wep." + std::to_string(getpid());
  std::FILE *file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  // Static, so the buffer outlives the stream that uses it.
  static char buffer[BUFSIZ];
  std::setvbuf(file, buffer, _IOFBF, sizeof buffer);
  std::fputs("pending text", file);

  // The short text is still in the stream's buffer, so the second handle below can see it only if
  // WEP flushes.
  EXPECT_EQ(WEP(0), 1);

  std::FILE *reader = std::fopen(path.c_str(), "rb");
  ASSERT_NE(reader, nullptr);
  char seen[32] = {};
  std::fread(seen, 1, sizeof seen - 1, reader);
  std::fclose(reader);
  std::fclose(file);
  std::remove(path.c_str());
  EXPECT_STREQ(seen, "pending text");
}

TEST(SetMaxdocs, StoresAnyValue) {
  // Zero and negative limits are kept unclamped. Ending with 100 puts the shared state back to its
  // load value.
  for (int16_t maximum : {int16_t{7}, int16_t{0}, int16_t{-3}, int16_t{600}, int16_t{100}}) {
    SCOPED_TRACE(maximum);
    EXPECT_EQ(SET_MAXDOCS(maximum), maximum);
    EXPECT_EQ(quor::state().maxdocs, maximum);
  }
}

}  // namespace
