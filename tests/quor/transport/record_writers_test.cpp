/*
 * Saves one text record through each writer into a temporary file and compares the bytes read
 * back. The binary and data writers must change nothing, while the text writer drops or rewrites
 * some bytes.
 */
#include "quor/transport/record_writers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "quor/codec/any.h"
#include "quor/profile/document_records.h"
#include "quor/util/memory.h"

namespace {

// What writer put into a temporary file for a text record holding bytes.
template <typename Writer>
std::string writtenBy(Writer writer, const std::string &bytes) {
  // copy goes into the record and is not freed by itself; freeing the record at the end releases
  // it.
  char *copy = static_cast<char *>(fs_malloc(bytes.size()));
  bytes.copy(copy, bytes.size());
  QUORDocumentText *record = makeQUORDocumentText(nullptr, -1, makeAny(static_cast<uint32_t>(bytes.size()), copy));
  FILE *file = std::tmpfile();
  writer(record, file);
  std::string written;
  // Repositioning is required between writing and reading the same stream; it also flushes what
  // the writer left buffered.
  std::rewind(file);
  // c is an int so that the byte 0xff stays distinct from EOF.
  for (int c; (c = std::fgetc(file)) != EOF;) written += static_cast<char>(c);
  std::fclose(file);
  freeQUORDocumentText(record);
  return written;
}

TEST(RecordWriters, BinaryAndDataWritersKeepEveryByte) {
  // The count carries the string past its inner zero. Its 14th byte is the literal's own closing
  // zero.
  const std::string bytes("line\r\n\0\x1b(\"q\"\xff", 14);
  auto binary = [](const QUORDocumentText *r, FILE *f) { save_binary_record_completely(r, 1, f); };
  auto data = [](const QUORDocumentText *r, FILE *f) { save_data_record_completely(r, 1, f); };
  EXPECT_EQ(writtenBy(binary, bytes), bytes);
  EXPECT_EQ(writtenBy(data, bytes), bytes);
  const std::string large(70000, 'x');
  EXPECT_EQ(writtenBy(data, large), large) << "a record beyond 64 KiB loses nothing";
}

TEST(RecordWriters, TextRenderingMapsLineEndsQuotesAndCodes) {
  struct Case {
    const char *what;
    std::string bytes;
    int32_t quote;
    std::string expected;
  };
  // An escape followed by a parenthesis is a 2-byte code; otherwise it takes 4 more bytes with it,
  // or as many as are left. The literals are split because "\x1bABCD" would be read as one long
  // hex escape.
  const Case cases[] = {
      {"CR LF becomes two newlines", "a\r\nb", 0, "a\n\nb"},
      {"quote kept without the flag", "say \"hi\"", 0, "say \"hi\""},
      {"quote escaped with the flag", "say \"hi\"", 1, "say \\\"hi\\\""},
      {"tab kept, other controls dropped", std::string("a\tb\x01\x7f\xc3\0c", 8), 0, "a\tbc"},
      {"seeker codes skipped whole",
       "x\x1b(y\x1b"
       "ABCDz",
       0, "xyz"},
      {"a code cut short by the end",
       "xy\x1b"
       "AB",
       0, "xy"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    auto text = [&](const QUORDocumentText *r, FILE *f) { save_text_record_completely(r, c.quote, f); };
    EXPECT_EQ(writtenBy(text, c.bytes), c.expected);
  }
}

}  // namespace
