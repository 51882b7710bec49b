/*
 * Checks the wire form of DocObj for whole documents and for chunks given by lines, bytes or
 * paragraphs. Each object is written, compared with literal bytes, read back and compared field by
 * field. Other tests cover refused input, the two ways of releasing an object and the fatal error
 * for an unknown chunk code. An object normally owns its id and type, so each case needs fresh
 * copies.
 */
#include "quor/profile/docobj.h"

#include <gtest/gtest.h>

#include "quor/codec/support/wire_bytes.h"
#include "quor/util/memory.h"

namespace {

// The zero byte inside shows that an id is counted bytes and not a terminated string.
const Bytes kID = {0xD1, 0x00, 0xD3, 0xD4};
const Bytes kTextType = {0x81, 0x05, 0x04, 'T', 'E', 'X', 'T'};

any *id() {
  auto *bytes = static_cast<char *>(fs_malloc(kID.size()));
  for (size_t i = 0; i < kID.size(); i++) bytes[i] = static_cast<char>(kID[i]);
  return makeAny(static_cast<uint32_t>(kID.size()), bytes);
}

Bytes encoded(const DocObj *doc) {
  return writtenBy([&](char *b, int32_t *len) { return writeDocObj(doc, b, len); });
}

struct DocCase {
  const char *name;
  DocObj *doc;
  Bytes bytes;
};

TEST(DocObj, WireFormsAndRoundTrips) {
  // A whole document starts with tag 0x74 and a chunked one with 0x6B, each followed by the id.
  // Positions take as few bytes as they need: 0 is 0x01 0x00, while 29000 is 0x02 0x71 0x48, since
  // 0x71 * 256 + 0x48 = 28928 + 72.
  DocCase cases[] = {
      {"whole with type", makeDocObjUsingWholeDocument(id(), s_strdup("TEXT")), Bytes{0x74, 0x04} + kID + kTextType},
      {"whole without type", makeDocObjUsingWholeDocument(id(), nullptr), Bytes{0x74, 0x04} + kID},
      {"lines", makeDocObjUsingLines(id(), s_strdup("TEXT"), 10, 20),
       Bytes{0x6B, 0x04} + kID + kTextType + Bytes{0x64, 0x01, 0x02, 0x6C, 0x01, 0x0A, 0x6D, 0x01, 0x14}},
      {"bytes", makeDocObjUsingBytes(id(), nullptr, 0, 29000),
       Bytes{0x6B, 0x04} + kID + Bytes{0x64, 0x01, 0x01, 0x6C, 0x01, 0x00, 0x6D, 0x02, 0x71, 0x48}},
      {"paragraphs", makeDocObjUsingParagraphs(id(), nullptr, stringToAny("p1"), stringToAny("p9")),
       Bytes{0x6B, 0x04} + kID + Bytes{0x64, 0x01, 0x03, 0x6C, 0x02, 'p', '1', 0x6D, 0x02, 'p', '9'}},
  };
  for (DocCase &c : cases) {
    SCOPED_TRACE(c.name);
    Bytes out = encoded(c.doc);
    EXPECT_EQ(hex(out), hex(c.bytes));
    Input in(out);
    DocObj *read = nullptr;
    EXPECT_EQ(readDocObj(&read, in.begin(), in.end()), in.end());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->ChunkCode, c.doc->ChunkCode);
    EXPECT_EQ(hex(Bytes(read->DocumentID->bytes, read->DocumentID->bytes + read->DocumentID->size)), hex(kID));
    EXPECT_EQ(read->Type == nullptr, c.doc->Type == nullptr);
    // Lines and bytes keep their limits in Pos, paragraphs in ID, so the chunk code decides which
    // member may be read.
    if (c.doc->ChunkCode == kChunkBytes || c.doc->ChunkCode == kChunkLines) {
      EXPECT_EQ(read->ChunkStart.Pos, c.doc->ChunkStart.Pos);
      EXPECT_EQ(read->ChunkEnd.Pos, c.doc->ChunkEnd.Pos);
    }
    if (c.doc->ChunkCode == kChunkParagraphs) {
      EXPECT_EQ(std::string(read->ChunkEnd.ID->bytes, read->ChunkEnd.ID->size), "p9");
    }
    freeDocObj(read);
    freeDocObj(c.doc);
  }
}

// A document object has no length of its own; truncation is caught by the
// record around it (the search tests read every prefix of one).
TEST(DocObj, ReaderRefusesOtherFirstTagsAndChunkCodes) {
  const struct {
    const char *name;
    Bytes bytes;
  } cases[] = {
      {"starts with a chunk code", {0x64, 0x01, 0x01}},
      {"chunk code 4", {0x6B, 0x01, 0x41, 0x64, 0x01, 0x04, 0x6C, 0x01, 0x00, 0x6D, 0x01, 0x00}},
      {"chunked without its positions", {0x6B, 0x01, 0x41, 0x64, 0x01, 0x01, 0x6C, 0x01, 0x00}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Input in(c.bytes);
    DocObj *read = nullptr;
    // This variable is shared by all readers, so it is cleared to keep an earlier case from
    // satisfying the check below.
    readErrorPosition = nullptr;
    EXPECT_EQ(readDocObj(&read, in.begin(), in.end()), nullptr);
    EXPECT_EQ(read, nullptr);
    // The reported position is the start of the object, even where the trouble lies further in, as
    // with chunk code 4.
    EXPECT_EQ(readErrorPosition, in.begin());
  }
}

TEST(DocObj, ShallowReleaseLeavesTheLentParts) {
  any *lent = id();
  char *type = s_strdup("TEXT");
  DocObj *doc = makeDocObjUsingBytes(lent, type, 1, 2);
  EXPECT_EQ(doc->DocumentID, lent);
  // Releases the object but not its id and type. The object stored the caller's pointers, so the
  // caller frees both afterwards.
  CSTFreeDocObj(doc);
  EXPECT_EQ(lent->size, 4u);
  EXPECT_STREQ(type, "TEXT");
  freeAny(lent);
  fs_free(type);
}

TEST(DocObjDeathTest, UnknownChunkCodeEndsTheProgram) {
  DocObj doc = {};
  doc.ChunkCode = 7;
  char buffer[32];
  int32_t free = 32;
  // The call runs in a child process, so ending the program there doesn't stop the other tests.
  EXPECT_DEATH(writeDocObj(&doc, buffer, &free), "Fatal Error:  Implementation error: unknown chuck type 7");
}

}  // namespace
