/*
 * Turns init requests and responses into bytes and back, and checks exact bytes, round trips,
 * refused input and buffers that are too small. The small builders supply a bare and a fully
 * filled structure, encodedInit and encodedResponse run the writers, and expectSameFields compares
 * what the readers return. A writer takes the free space through a pointer and answers the
 * position after its last byte; a reader answers the position after the last byte it used. Both
 * answer null on failure. Tests free what they build and what they read, and a response's
 * information separately from the response.
 */
#include "quor/apdu/apdu_init.h"

#include <gtest/gtest.h>

#include "quor/apdu/implementation.h"
#include "quor/codec/support/wire_bytes.h"
#include "quor/profile/quor_init.h"
#include "quor/util/memory.h"

namespace {

// What minimalInit must encode to. The second byte, 0x0F, counts the 15 bytes after the first two,
// and 75 30 is 30000, once for each size. Tests that append an element raise the count to match:
// 20 bytes in all need 0x12, 23 need 0x15.
const Bytes kMinimalInit = {0x00, 0x0F, 0x14, 0x03, 0x01, 0x80, 0x04, 0x01, 0x80,
                            0x05, 0x02, 0x75, 0x30, 0x06, 0x02, 0x75, 0x30};

InitAPDU *minimalInit() {
  return makeInitAPDU(1, 0, 0, 0, 0, 30000, 30000, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// The reference is freed as soon as the structure is built, which works because makeInitAPDU keeps
// its own copy. The two sizes differ, so swapping them would show.
InitAPDU *richInit() {
  any *ref = stringToAny("R1");
  InitAPDU *init = makeInitAPDU(1, 1, 1, 1, 1, 4096, 30000, "auth", defaultImplementationID(),
                                defaultImplementationName(), defaultImplementationVersion(), ref, nullptr);
  freeAny(ref);
  return init;
}

// The five flags alternate between 1 and 0, so two neighbours exchanged by the writer or reader
// would be noticed. info stays with the caller, who frees it apart from the response.
InitResponseAPDU *richResponse(QUORInitResponse *info) {
  any *ref = stringToAny("R1");
  InitResponseAPDU *response =
      makeInitResponseAPDU(1, 1, 0, 1, 0, 1, 2048, 29000, "auth", "id", "name", "2.0A", ref, info);
  freeAny(ref);
  return response;
}

// The markers are handed over as heap copies and released later by freeQUORInitResponse together
// with the structure.
QUORInitResponse *richInitInfo() {
  return makeQUORInitResponse(1, 8, s_strdup("<C>"), s_strdup("<H>"), s_strdup("</H>"), s_strdup("\r\n"));
}

Bytes encodedInit(const InitAPDU *init) {
  return writtenBy([&](char *b, int32_t *len) { return writeInitAPDU(init, b, len); });
}

Bytes encodedResponse(const InitResponseAPDU *response) {
  return writtenBy([&](char *b, int32_t *len) { return writeInitResponseAPDU(response, b, len); });
}

// Building a std::string from a null pointer is undefined, and the placeholder also keeps an
// absent field distinct from an empty one.
std::string text(const char *s) { return s == nullptr ? "(null)" : s; }

// Compares the fields that requests and responses have in common. Result exists just in responses,
// so tests check it themselves, as they do UserInformationField.
template <typename Apdu>
void expectSameFields(const Apdu *a, const Apdu *b) {
  EXPECT_EQ(a->PDUType, b->PDUType);
  EXPECT_EQ(a->willSearch, b->willSearch);
  EXPECT_EQ(a->willPresent, b->willPresent);
  EXPECT_EQ(a->willDelete, b->willDelete);
  EXPECT_EQ(a->supportAccessControl, b->supportAccessControl);
  EXPECT_EQ(a->supportResourceControl, b->supportResourceControl);
  EXPECT_EQ(a->PreferredMessageSize, b->PreferredMessageSize);
  EXPECT_EQ(a->MaximumRecordSize, b->MaximumRecordSize);
  EXPECT_EQ(text(a->IDAuthentication), text(b->IDAuthentication));
  EXPECT_EQ(text(a->ImplementationID), text(b->ImplementationID));
  EXPECT_EQ(text(a->ImplementationName), text(b->ImplementationName));
  EXPECT_EQ(text(a->ImplementationVersion), text(b->ImplementationVersion));
  // Fatal on purpose: once the two agree, a non-null reference in a means that b's can be read
  // below as well.
  ASSERT_EQ(a->ReferenceID == nullptr, b->ReferenceID == nullptr);
  if (a->ReferenceID != nullptr) {
    // Compared by size, so a zero byte inside the reference doesn't end the comparison early.
    EXPECT_EQ(std::string(a->ReferenceID->bytes, a->ReferenceID->size),
              std::string(b->ReferenceID->bytes, b->ReferenceID->size));
  }
}

TEST(InitAPDU, MinimalInitBytes) {
  InitAPDU *init = minimalInit();
  EXPECT_EQ(hex(encodedInit(init)), hex(kMinimalInit));
  freeInitAPDU(init);
}

TEST(InitAPDU, AllOptionsSetAndReadBack) {
  InitAPDU *init = makeInitAPDU(1, 1, 1, 1, 1, 30000, 30000, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  Bytes out = encodedInit(init);
  // The flags fill a byte from its highest bit down. minimalInit sets the first alone and gets
  // 0x80; all five give 0xF8.
  EXPECT_EQ(hex(Bytes(out.begin() + 6, out.begin() + 9)), hex({0x04, 0x01, 0xF8}));
  Input in(out);
  InitAPDU *read = nullptr;
  // Reaching in.end() shows that the reader used up the input and left no byte over.
  EXPECT_EQ(readInitAPDU(&read, in.begin(), in.end()), in.end());
  ASSERT_NE(read, nullptr);
  expectSameFields(init, read);
  freeInitAPDU(read);
  freeInitAPDU(init);
}

TEST(InitAPDU, RoundTripsWithAndWithoutOptionalFields) {
  InitAPDU *cases[] = {minimalInit(), richInit()};
  for (InitAPDU *init : cases) {
    SCOPED_TRACE(text(init->IDAuthentication));
    Input in(encodedInit(init));
    InitAPDU *read = nullptr;
    EXPECT_EQ(readInitAPDU(&read, in.begin(), in.end()), in.end());
    ASSERT_NE(read, nullptr);
    expectSameFields(init, read);
    EXPECT_EQ(read->UserInformationField, nullptr);
    freeInitAPDU(read);
    freeInitAPDU(init);
  }
}

// The element added at the end starts with 0x0B, a tag the reader doesn't accept in an init.
TEST(InitAPDU, RefusedTagIsReported) {
  Bytes bytes = {0x00, 0x12, 0x14, 0x03, 0x01, 0x80, 0x04, 0x01, 0x80, 0x05,
                 0x02, 0x75, 0x30, 0x06, 0x02, 0x75, 0x30, 0x0B, 0x01, 0x41};
  Input in(bytes);
  InitAPDU *read = nullptr;
  // This variable outlives a single read, so it is cleared first; a position left from earlier
  // could otherwise pass for this one.
  readErrorPosition = nullptr;
  EXPECT_EQ(readInitAPDU(&read, in.begin(), in.end()), nullptr);
  EXPECT_EQ(read, nullptr);
  // The 17 bytes before it are the ordinary minimal init, so the position names the refused tag
  // itself.
  EXPECT_EQ(readErrorPosition, in.begin() + 17);
}

// Tag 0x07 comes twice, with "a" and then with "b". The later value wins, and the reader doesn't
// treat the repetition as an error.
TEST(InitAPDU, RepeatedElementReplacesTheEarlierOne) {
  Bytes bytes = {0x00, 0x15, 0x14, 0x03, 0x01, 0x80, 0x04, 0x01, 0x80, 0x05, 0x02, 0x75,
                 0x30, 0x06, 0x02, 0x75, 0x30, 0x07, 0x01, 0x61, 0x07, 0x01, 0x62};
  Input in(bytes);
  InitAPDU *read = nullptr;
  EXPECT_EQ(readInitAPDU(&read, in.begin(), in.end()), in.end());
  ASSERT_NE(read, nullptr);
  EXPECT_STREQ(read->IDAuthentication, "b");
  freeInitAPDU(read);
}

// Tries each size from 0 to one byte short of the full encoding, so the space runs out once at
// every point of the output. free is set anew in each round because the writer changes it, leaving
// 0 on failure.
TEST(InitAPDU, WriterFailsInEverySpaceTooSmall) {
  InitAPDU *init = richInit();
  Bytes full = encodedInit(init);
  std::vector<char> buffer(full.size());
  for (size_t space = 0; space < full.size(); space++) {
    SCOPED_TRACE(space);
    auto free = static_cast<int32_t>(space);
    EXPECT_EQ(writeInitAPDU(init, buffer.data(), &free), nullptr);
    EXPECT_EQ(free, 0);
  }
  freeInitAPDU(init);
}

// The limit case on the other side: free also ends at 0 here, but the write succeeds, so callers
// must tell the two apart by the returned pointer.
TEST(InitAPDU, FixedPartThatExactlyFillsTheSpaceCarriesItsLength) {
  InitAPDU *init = minimalInit();
  std::vector<char> buffer(kMinimalInit.size());
  auto free = static_cast<int32_t>(buffer.size());
  EXPECT_EQ(writeInitAPDU(init, buffer.data(), &free), buffer.data() + buffer.size());
  EXPECT_EQ(free, 0);
  EXPECT_EQ(hex(Bytes(buffer.begin(), buffer.end())), hex(kMinimalInit));
  freeInitAPDU(init);
}

TEST(InitAPDU, EveryTruncationFails) {
  InitAPDU *init = richInit();
  expectEveryPrefixFailsToRead<InitAPDU>(encodedInit(init), readInitAPDU, freeInitAPDU);
  freeInitAPDU(init);
}

TEST(InitAPDU, LengthFieldPastTheInputFails) {
  Bytes bytes = kMinimalInit;
  // 0x10 announces 16 bytes after the first two where 15 are present. bytes is a copy, so the
  // shared constant stays intact.
  bytes[1] = 0x10;
  Input in(bytes);
  InitAPDU *read = nullptr;
  EXPECT_EQ(readInitAPDU(&read, in.begin(), in.end()), nullptr);
}

TEST(InitResponseAPDU, ResultPrecedesTheVersionAndInfoFollows) {
  QUORInitResponse *info = makeQUORInitResponse(2, -1, nullptr, nullptr, nullptr, nullptr);
  InitResponseAPDU *response =
      makeInitResponseAPDU(1, 1, 0, 0, 0, 0, 30000, 30000, nullptr, nullptr, nullptr, nullptr, nullptr, info);
  // The result, 01, stands right after the type byte 0x15. The count 0x10 covers the 16 bytes up
  // to the second size; the five bytes of information follow outside it. In them the -1 and the
  // null markers leave no trace.
  Bytes expected = {0x00, 0x10, 0x15, 0x01, 0x03, 0x01, 0x80, 0x04, 0x01, 0x80, 0x05, 0x02,
                    0x75, 0x30, 0x06, 0x02, 0x75, 0x30, 0x63, 0x03, 0x64, 0x01, 0x02};
  EXPECT_EQ(hex(encodedResponse(response)), hex(expected));
  freeInitResponseAPDU(response);
  freeQUORInitResponse(info);
}

TEST(InitResponseAPDU, RoundTripWithItsInformation) {
  QUORInitResponse *info = richInitInfo();
  InitResponseAPDU *response = richResponse(info);
  Bytes out = encodedResponse(response);
  Input in(out);
  InitResponseAPDU *read = nullptr;
  EXPECT_EQ(readInitResponseAPDU(&read, in.begin(), in.end()), in.end());
  ASSERT_NE(read, nullptr);
  expectSameFields(response, read);
  EXPECT_EQ(read->Result, 1);
  ASSERT_NE(read->UserInformationField, nullptr);
  EXPECT_EQ(read->UserInformationField->ChunkIDLength, 8);
  EXPECT_STREQ(read->UserInformationField->DeHighlightMarker, "</H>");
  // The information goes first because it is reached through read, which the next call releases.
  freeQUORInitResponse(read->UserInformationField);
  freeInitResponseAPDU(read);

  // The cleanup has to accept null, and it frees the information before the response for the same
  // reason as above.
  expectEveryPrefixFailsToRead<InitResponseAPDU>(out, readInitResponseAPDU, [](InitResponseAPDU *r) {
    if (r != nullptr) freeQUORInitResponse(r->UserInformationField);
    freeInitResponseAPDU(r);
  });
  freeInitResponseAPDU(response);
  freeQUORInitResponse(info);
}

TEST(InitResponseAPDU, RefusedResultByteReadsAsZero) {
  QUORInitResponse *info = makeQUORInitResponse(-1, -1, nullptr, nullptr, nullptr, nullptr);
  InitResponseAPDU *response = richResponse(info);
  // Set by hand because richResponse always passes 1.
  response->Result = 0;
  Input in(encodedResponse(response));
  InitResponseAPDU *read = nullptr;
  ASSERT_EQ(readInitResponseAPDU(&read, in.begin(), in.end()), in.end());
  EXPECT_EQ(read->Result, 0);
  freeQUORInitResponse(read->UserInformationField);
  freeInitResponseAPDU(read);
  freeInitResponseAPDU(response);
  freeQUORInitResponse(info);
}

TEST(InitResponseAPDU, ReplyCopiesTheRequestAndNamesThisLibrary) {
  InitAPDU *init = richInit();
  // richInit uses the library's own ID, so a reply that merely copied the request would look
  // right. With "client" in its place the two can be told apart. The old string is freed before
  // its pointer is lost.
  fs_free(init->ImplementationID);
  init->ImplementationID = s_strdup("client");
  QUORInitResponse *info = richInitInfo();
  InitResponseAPDU *reply = replyToInitAPDU(init, 1, info);
  EXPECT_EQ(reply->PDUType, 21);
  EXPECT_EQ(reply->Result, 1);
  EXPECT_EQ(reply->willDelete, 1);
  EXPECT_EQ(reply->PreferredMessageSize, 4096);
  EXPECT_EQ(reply->MaximumRecordSize, 30000);
  EXPECT_STREQ(reply->IDAuthentication, "auth");
  EXPECT_STREQ(reply->ImplementationID, defaultImplementationID());
  EXPECT_STREQ(reply->ImplementationName, defaultImplementationName());
  EXPECT_STREQ(reply->ImplementationVersion, "2.0A");
  ASSERT_NE(reply->ReferenceID, nullptr);
  // The reply needs a reference of its own, since request and reply are each freed below.
  EXPECT_NE(reply->ReferenceID, init->ReferenceID);
  // The information is passed on by pointer and not copied, so it is freed once, separately from
  // the reply.
  EXPECT_EQ(reply->UserInformationField, info);
  freeInitResponseAPDU(reply);
  freeQUORInitResponse(info);
  freeInitAPDU(init);
}

}  // namespace
