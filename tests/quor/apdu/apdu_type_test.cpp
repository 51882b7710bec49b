// Each APDU reader takes only its own PDU type: the same bytes with another
// APDU's type in them are refused, so a peer cannot have one APDU read as
// another.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "quor/apdu/apdu_init.h"
#include "quor/apdu/apdu_search.h"
#include "quor/apdu/apdu_search_response.h"
#include "quor/codec/support/wire_bytes.h"
#include "quor/profile/quor_init.h"
#include "quor/profile/quor_search.h"
#include "quor/profile/search_response.h"
#include "quor/util/memory.h"

namespace {

constexpr size_t kTypeByte = 2;  // after the two-byte length of the fixed part
// Each reader is tried with all of these; the one its own bytes carry is skipped.
constexpr unsigned char kTypes[] = {20, 21, 22, 23};

Bytes initBytes() {
  InitAPDU *init = makeInitAPDU(1, 0, 0, 0, 0, 30000, 30000, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  Bytes out = writtenBy([&](char *b, int32_t *len) { return writeInitAPDU(init, b, len); });
  freeInitAPDU(init);
  return out;
}

Bytes initResponseBytes() {
  QUORInitResponse *info = makeQUORInitResponse(1, 8, s_strdup("<C>"), s_strdup("<H>"), s_strdup("</H>"), nullptr);
  InitResponseAPDU *response =
      makeInitResponseAPDU(1, 1, 0, 0, 0, 0, 2048, 29000, nullptr, nullptr, nullptr, nullptr, nullptr, info);
  Bytes out = writtenBy([&](char *b, int32_t *len) { return writeInitResponseAPDU(response, b, len); });
  freeInitResponseAPDU(response);
  // The user information is released by a call of its own, here and in readsInitResponse, next to
  // the one for the APDU.
  freeQUORInitResponse(info);
  return out;
}

Bytes searchBytes() {
  char database[] = "db";
  // The list of names ends with a null pointer. The name is a local array because the list holds
  // pointers to non-const char.
  char *databases[] = {database, nullptr};
  QUORSearch *query = makeQUORSearch(s_strdup("cat"), nullptr, nullptr, 1, nullptr, nullptr, 40);
  SearchAPDU *search = makeSearchAPDU(30, 5000, 30, 1, nullptr, databases, "3", nullptr, nullptr, query);
  Bytes out = writtenBy([&](char *b, int32_t *len) { return writeSearchAPDU(search, b, len); });
  freeSearchInfo("3", query);
  freeSearchAPDU(search);
  return out;
}

// A search response carrying one diagnostic (code 04).
Bytes searchResponseBytes() {
  // 0x00 0x0B gives the length of the fixed part, the eleven bytes from the type 0x17 (23) to
  // 0x03. The nine bytes after it hold the diagnostic, with its code as the ASCII digits 0x30
  // 0x34.
  return {0x00, 0x0B, 0x17, 0x01, 0x01, 0x11, 0x70, 0x00, 0x00, 0x02, 0x00,
          0x00, 0x03, 0x63, 0x07, 0x1C, 0x00, 0x03, 0x30, 0x34, 0x00, 0x1D};
}

// Whether the reader took all of bytes, releasing what it read.
using Reader = std::function<bool(const Bytes &)>;

bool readsInit(const Bytes &bytes) {
  Input in(bytes);
  InitAPDU *read = nullptr;
  // Both halves are needed: stopping at the end shows that no byte was left over, and a non-null
  // result that an APDU was made.
  const bool whole = readInitAPDU(&read, in.begin(), in.end()) == in.end() && read != nullptr;
  freeInitAPDU(read);
  return whole;
}

bool readsInitResponse(const Bytes &bytes) {
  Input in(bytes);
  InitResponseAPDU *read = nullptr;
  const bool whole = readInitResponseAPDU(&read, in.begin(), in.end()) == in.end() && read != nullptr;
  // The user information is reached through read, so it is released before the APDU that points to
  // it.
  if (read != nullptr) freeQUORInitResponse(read->UserInformationField);
  freeInitResponseAPDU(read);
  return whole;
}

bool readsSearch(const Bytes &bytes) {
  Input in(bytes);
  SearchAPDU *read = nullptr;
  const bool whole = readSearchAPDU(&read, in.begin(), in.end()) == in.end() && read != nullptr;
  // Query and the QueryType that tells how to release it both sit in the APDU, so this comes
  // before freeSearchAPDU.
  if (read != nullptr) freeSearchInfo(read->QueryType, read->Query);
  freeSearchAPDU(read);
  return whole;
}

bool readsSearchResponse(const Bytes &bytes) {
  Input in(bytes);
  SearchResponseAPDU *read = nullptr;
  const bool whole = readSearchResponseAPDU(&read, in.begin(), in.end()) == in.end() && read != nullptr;
  // The diagnostic records go first for the same reason: the pointer to them is lost with the
  // APDU.
  if (read != nullptr) freeQUORSearchResponse(read->DatabaseDiagnosticRecords);
  freeSearchResponseAPDU(read);
  return whole;
}

// Pairs well-formed bytes with the one reader that must take them.
struct ReaderCase {
  std::string name;
  Bytes bytes;
  Reader reads;
};

TEST(ApduType, EachReaderRefusesItsBytesUnderAnotherType) {
  const ReaderCase cases[] = {
      {"Init", initBytes(), readsInit},
      {"InitResponse", initResponseBytes(), readsInitResponse},
      {"Search", searchBytes(), readsSearch},
      {"SearchResponse", searchResponseBytes(), readsSearchResponse},
  };
  for (const ReaderCase &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_GT(c.bytes.size(), kTypeByte);
    // Without this check a reader that refuses everything would pass the test.
    EXPECT_TRUE(c.reads(c.bytes)) << "its own bytes";
    for (unsigned char type : kTypes) {
      if (type == c.bytes[kTypeByte]) continue;
      // A fresh copy for each type, so only the type byte differs from bytes just accepted. The
      // lengths and fields still fit, which leaves the type as the reason for a refusal.
      Bytes other = c.bytes;
      other[kTypeByte] = type;
      EXPECT_FALSE(c.reads(other)) << "read as type " << int{type};
    }
  }
}

}  // namespace
