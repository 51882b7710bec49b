/*
 * Checks the diagnostic record in both directions: 0x1C, a two-byte length, the two code
 * characters, optional text, one surrogate byte and a closing 0x1D. The length counts the code,
 * text and surrogate but not the framing, so "abc" gives 2 + 3 + 1 = 6.
 */
#include "quor/codec/diagnostics.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "quor/codec/support/wire_bytes.h"

namespace {

struct DiagCase {
  const char *name;
  // Sent as one signed byte: -1 goes out as 0xFF and comes back as -1.
  int32_t surrogate;
  const char *addInfo;
  Bytes bytes;
};

TEST(Diagnostic, WireFormatAndRoundTrip) {
  const DiagCase cases[] = {
      {"with information", 0, "abc", {0x1C, 0x00, 0x06, 0x30, 0x34, 0x61, 0x62, 0x63, 0x00, 0x1D}},
      {"without information", 0, nullptr, {0x1C, 0x00, 0x03, 0x30, 0x34, 0x00, 0x1D}},
      {"negative surrogate", -1, "x", {0x1C, 0x00, 0x04, 0x30, 0x34, 0x78, 0xFF, 0x1D}},
  };
  for (const DiagCase &c : cases) {
    SCOPED_TRACE(c.name);
    diagnosticRecord *diag = makeDiag(c.surrogate, "04", c.addInfo);
    Bytes out = writtenBy([&](char *b, int32_t *len) { return writeDiag(diag, b, len); });
    EXPECT_EQ(hex(out), hex(c.bytes));
    Input in(out);
    diagnosticRecord *read = nullptr;
    EXPECT_EQ(readDiag(&read, in.begin(), in.end()), in.end());
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(read->DIAG, "04");
    EXPECT_EQ(read->SURROGATE, c.surrogate);
    // Missing text has no marker of its own; a length of exactly 3 reads back as a null pointer,
    // not as an empty string.
    if (c.addInfo == nullptr)
      EXPECT_EQ(read->ADDINFO, nullptr);
    else
      EXPECT_STREQ(read->ADDINFO, c.addInfo);
    freeDiag(read);
    freeDiag(diag);
    expectEveryPrefixFailsToRead<diagnosticRecord>(c.bytes, readDiag, freeDiag);
  }
}

// Two code characters and the surrogate already need 3, even without text.
TEST(Diagnostic, LengthBelowThreeIsRefused) {
  Input in({0x1C, 0x00, 0x02, 0x30, 0x34, 0x1D});
  diagnosticRecord *read = nullptr;
  EXPECT_EQ(readDiag(&read, in.begin(), in.end()), nullptr);
  EXPECT_EQ(read, nullptr);
}

// The length field ends up as 0xFFFE = 65534, which leaves 65534 - 3 = 65531 characters of text.
// The record's own ADDINFO is shortened too, not just the output. The space of 70010 makes sure
// that the buffer is not what limits the text.
TEST(Diagnostic, OverlongInformationIsCutToFitTheLengthField) {
  std::string info(70000, 'i');
  diagnosticRecord *diag = makeDiag(0, "04", info.c_str());
  Bytes out = writtenBy([&](char *b, int32_t *len) { return writeDiag(diag, b, len); }, 70010);
  ASSERT_EQ(out.size(), 1u + 2 + 65534 + 1);
  EXPECT_EQ(out[1], 0xFF);
  EXPECT_EQ(out[2], 0xFE);
  EXPECT_EQ(std::strlen(diag->ADDINFO), 65531u);
  freeDiag(diag);
}

// A longer code is cut and a shorter one is kept without padding; both end in a null.
TEST(Diagnostic, MakeCopiesAtMostTwoCodeCharacters) {
  diagnosticRecord *diag = makeDiag(1, "123", nullptr);
  EXPECT_STREQ(diag->DIAG, "12");
  freeDiag(diag);
  diag = makeDiag(1, "7", nullptr);
  EXPECT_STREQ(diag->DIAG, "7");
  freeDiag(diag);
}

}  // namespace
