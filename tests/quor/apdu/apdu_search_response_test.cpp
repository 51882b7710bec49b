/*
 * Writes search responses, reads them back and compares both the bytes and the fields. A message
 * is a counted fixed part followed by the information block, which here holds one diagnostic from
 * diagnosticOnly. The response points to that block without owning it, so the tests free the two
 * separately, and freeRead does the same for a response that came from the reader. Statuses of -1
 * stand for values that are not sent.
 */
#include "quor/apdu/apdu_search_response.h"

#include <gtest/gtest.h>

#include "quor/codec/support/wire_bytes.h"
#include "quor/profile/search_response.h"
#include "quor/util/memory.h"

namespace {

// Body: one diagnostic, code 04, no additional information.
const Bytes kDiagnosticInfo = {0x63, 0x07, 0x1C, 0x00, 0x03, 0x30, 0x34, 0x00, 0x1D};

// The other parts stay null, so the encoding is exactly kDiagnosticInfo.
QUORSearchResponse *diagnosticOnly() {
  auto **diags = static_cast<diagnosticRecord **>(fs_malloc(2 * sizeof(diagnosticRecord *)));
  diags[0] = makeDiag(0, "04", nullptr);
  return makeQUORSearchResponse(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, diags);
}

Bytes encoded(const SearchResponseAPDU *response) {
  return writtenBy([&](char *b, int32_t *len) { return writeSearchResponseAPDU(response, b, len); });
}

// Accepts null, as a failed read may leave one, and frees the information while the response that
// points to it still exists.
void freeRead(SearchResponseAPDU *response) {
  if (response != nullptr) freeQUORSearchResponse(response->DatabaseDiagnosticRecords);
  freeSearchResponseAPDU(response);
}

TEST(SearchResponseAPDU, FixedPartBytesAndUnsentStatuses) {
  QUORSearchResponse *info = diagnosticOnly();
  SearchResponseAPDU *response = makeSearchResponseAPDU(1, 70000, 2, 3, -1, -1, nullptr, info);
  // 70000 is 0x011170 and takes three bytes, as 01 11 70. The count 0x0B covers the 11 bytes after
  // the first two and leaves out the information block. Neither status of -1 adds a byte.
  Bytes fixed = {0x00, 0x0B, 0x17, 0x01, 0x01, 0x11, 0x70, 0x00, 0x00, 0x02, 0x00, 0x00, 0x03};
  Bytes out = encoded(response);
  EXPECT_EQ(hex(out), hex(fixed + kDiagnosticInfo));
  Input in(out);
  SearchResponseAPDU *read = nullptr;
  EXPECT_EQ(readSearchResponseAPDU(&read, in.begin(), in.end()), in.end());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->SearchStatus, 1);
  EXPECT_EQ(read->ResultCount, 70000);
  EXPECT_EQ(read->NumberOfRecordsReturned, 2);
  EXPECT_EQ(read->NextResultSetPosition, 3);
  // With nothing in the input for them, the reader fills in -1 again, not 0, which could be
  // mistaken for a status that was sent.
  EXPECT_EQ(read->ResultSetStatus, -1);
  EXPECT_EQ(read->PresentStatus, -1);
  ASSERT_NE(read->DatabaseDiagnosticRecords, nullptr);
  ASSERT_NE(read->DatabaseDiagnosticRecords->Diagnostics, nullptr);
  EXPECT_STREQ(read->DatabaseDiagnosticRecords->Diagnostics[0]->DIAG, "04");
  freeRead(read);
  freeSearchResponseAPDU(response);
  freeQUORSearchResponse(info);
}

TEST(SearchResponseAPDU, OptionalFieldsRoundTripAndTruncationsFail) {
  QUORSearchResponse *info = diagnosticOnly();
  any *ref = stringToAny("ref");
  // 16777215 is 0xFFFFFF, the largest count that three bytes can hold, and 300 is a status too
  // large for one byte.
  SearchResponseAPDU *response = makeSearchResponseAPDU(0, 16777215, 0, 9, 2, 300, ref, info);
  Bytes out = encoded(response);
  Input in(out);
  SearchResponseAPDU *read = nullptr;
  EXPECT_EQ(readSearchResponseAPDU(&read, in.begin(), in.end()), in.end());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->ResultCount, 16777215);
  EXPECT_EQ(read->ResultSetStatus, 2);
  EXPECT_EQ(read->PresentStatus, 300);
  ASSERT_NE(read->ReferenceID, nullptr);
  EXPECT_EQ(std::string(read->ReferenceID->bytes, read->ReferenceID->size), "ref");
  freeRead(read);

  // Cuts the same encoding short at each length; freeRead serves as the cleanup because it copes
  // with null.
  expectEveryPrefixFailsToRead<SearchResponseAPDU>(out, readSearchResponseAPDU, freeRead);
  freeSearchResponseAPDU(response);
  freeAny(ref);
  freeQUORSearchResponse(info);
}

TEST(SearchResponseAPDU, RefusedTagInTheFixedPart) {
  // The count is 0x0E, 14, so the three bytes from 0x1D on belong to the fixed part, where that
  // tag is refused. They start after 13 regular bytes, hence the position begin() + 13.
  Bytes bytes = {0x00, 0x0E, 0x17, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x01, 0x1D, 0x01, 0x00};
  Bytes all = bytes + kDiagnosticInfo;
  Input in(all);
  SearchResponseAPDU *read = nullptr;
  EXPECT_EQ(readSearchResponseAPDU(&read, in.begin(), in.end()), nullptr);
  EXPECT_EQ(readErrorPosition, in.begin() + 13);
}

TEST(SearchResponseAPDU, FixedPartThatExactlyFillsTheSpace) {
  // Without information the message is the fixed part alone, 2 + 11 = 13 bytes, the size of the
  // buffer below. A full buffer counts as success, and the length byte still has to hold 11.
  SearchResponseAPDU *response = makeSearchResponseAPDU(1, 5, 5, 6, -1, -1, nullptr, nullptr);
  char buffer[13];
  int32_t free = sizeof buffer;
  EXPECT_EQ(writeSearchResponseAPDU(response, buffer, &free), buffer + sizeof buffer);
  EXPECT_EQ(free, 0);
  EXPECT_EQ(buffer[1], 0x0B);
  freeSearchResponseAPDU(response);
}

}  // namespace
