/*
 * Runs six kinds of document record through one set of checks: round trips, truncated input and
 * too little space. RecordKind hides each kind's type behind void pointers, and allKinds pairs its
 * maker with its writer, reader and release function. Separate tests pin exact bytes for some
 * kinds, the empty type list, malformed bodies and shallow release. Throughout, -1 or a null
 * pointer marks an absent field.
 */
#include "quor/profile/document_records.h"

#include <gtest/gtest.h>

#include <functional>

#include "quor/codec/lists.h"
#include "quor/codec/support/wire_bytes.h"
#include "quor/util/memory.h"

namespace {

char **typeList(std::initializer_list<const char *> names) {
  auto **list = static_cast<char **>(fs_malloc(sizeof(char *)));
  // The result replaces list on every step because appending may give back a different block. The
  // names are duplicated so that the list can be released with its strings.
  for (const char *name : names) list = appendToList(list, s_strdup(name));
  return list;
}

any *ab() { return stringToAny("AB"); }

// One record kind seen through its operations, so every kind runs the same table.
struct RecordKind {
  const char *name;
  // With false, the maker passes null for each pointer and -1 for each number, which gives a
  // record without any fields.
  std::function<void *(bool everyField)> make;
  std::function<char *(const void *, char *, int32_t *)> write;
  std::function<const char *(void **, const char *, const char *)> read;
  std::function<void(void *)> release;
};

// Wraps the typed functions of one record kind in lambdas that take void pointers. R is deduced
// from the function pointers and the explicit template argument, so mixing functions of two kinds
// doesn't compile.
template <typename R>
RecordKind kind(const char *name, std::function<R *(bool)> make, char *(*write)(const R *, char *, int32_t *),
                const char *(*read)(R **, const char *, const char *), void (*release)(R *)) {
  return {name, [make](bool every) -> void * { return make(every); },
          [write](const void *r, char *b, int32_t *len) { return write(static_cast<const R *>(r), b, len); },
          [read](void **r, const char *b, const char *e) {
            // The reader needs a real R* to fill in, since a void ** can't be passed as R **. It
            // starts as null and is copied out on failure too, so the caller can see whether a
            // record was made.
            R *record = nullptr;
            const char *after = read(&record, b, e);
            *r = record;
            return after;
          },
          [release](void *r) { release(static_cast<R *>(r)); }};
}

std::vector<RecordKind> allKinds() {
  // Strings are duplicated for each record, because releasing the record releases them as well.
  auto s = [](bool every, const char *text) { return every ? s_strdup(text) : nullptr; };
  auto n = [](bool every, int32_t value) { return every ? value : -1; };
  // The makers capture by value because they are called after this function has returned, when s
  // and n no longer exist.
  return {
      kind<QUORDocumentHeader>(
          "header",
          [=](bool e) {
            // The numbers need different widths on the wire: 100 fits in one byte, while 70000 is
            // above 65535 and needs more than two.
            return makeQUORDocumentHeader(e ? ab() : nullptr, n(e, 1), n(e, 100), n(e, 7), n(e, 70000), n(e, 12),
                                          e ? typeList({"TEXT", "GIF"}) : nullptr, s(e, "src"), s(e, "19930101"),
                                          s(e, "Hi"), s(e, "Oslo"));
          },
          writeQUORDocumentHeader, readQUORDocumentHeader, freeQUORDocumentHeader),
      kind<QUORDocumentShortHeader>(
          "short header",
          [=](bool e) {
            // The 0 here is a present value, as only -1 stands for an absent number.
            return makeQUORDocumentShortHeader(e ? ab() : nullptr, n(e, 2), n(e, 0), n(e, 3), n(e, 5), n(e, 6));
          },
          writeQUORDocumentShortHeader, readQUORDocumentShortHeader, freeQUORDocumentShortHeader),
      kind<QUORDocumentLongHeader>(
          "long header",
          [=](bool e) {
            return makeQUORDocumentLongHeader(e ? ab() : nullptr, n(e, 1), n(e, 2), n(e, 3), n(e, 4), n(e, 5),
                                              e ? typeList({"TEXT"}) : nullptr, s(e, "src"), s(e, "date"),
                                              s(e, "headline"), s(e, "city"), s(e, "IBM"), s(e, "C1"), s(e, "I9"));
          },
          writeQUORDocumentLongHeader, readQUORDocumentLongHeader, freeQUORDocumentLongHeader),
      kind<QUORDocumentText>(
          "text",
          [=](bool e) {
            return makeQUORDocumentText(e ? ab() : nullptr, n(e, 4), e ? stringToAny("line 1\r\nline 2") : nullptr);
          },
          writeQUORDocumentText, readQUORDocumentText, freeQUORDocumentText),
      kind<QUORDocumentHeadlines>(
          "headlines",
          [=](bool e) {
            return makeQUORDocumentHeadlines(e ? ab() : nullptr, n(e, 1), s(e, "src"), s(e, "date"), s(e, "Hi"),
                                             s(e, "city"));
          },
          writeQUORDocumentHeadlines, readQUORDocumentHeadlines, freeQUORDocumentHeadlines),
      kind<QUORDocumentCodes>(
          "codes",
          [=](bool e) { return makeQUORDocumentCodes(e ? ab() : nullptr, n(e, 1), s(e, "S"), s(e, "C"), s(e, "I")); },
          writeQUORDocumentCodes, readQUORDocumentCodes, freeQUORDocumentCodes),
  };
}

TEST(DocumentRecords, EveryKindRoundTripsWithFieldsPresentAndAbsent) {
  for (const RecordKind &k : allKinds()) {
    for (bool every : {true, false}) {
      SCOPED_TRACE(std::string(k.name) + (every ? ", every field" : ", no field"));
      void *record = k.make(every);
      Bytes out = writtenBy([&](char *b, int32_t *len) { return k.write(record, b, len); });
      Input in(out);
      void *read = nullptr;
      EXPECT_EQ(k.read(&read, in.begin(), in.end()), in.end());
      ASSERT_NE(read, nullptr);
      // Writing the read record again and comparing bytes checks all kinds alike, with no need to
      // know their fields.
      Bytes again = writtenBy([&](char *b, int32_t *len) { return k.write(read, b, len); });
      EXPECT_EQ(hex(again), hex(out));
      if (!every) {
        // The three bytes are a two-byte tag and a length of 0.
        EXPECT_EQ(out.size(), 3u) << "only the header: " << hex(out);
      }
      k.release(read);
      if (every) {
        // The header states the body length, so a cut at any point can be noticed by the record's
        // own reader.
        expectEveryPrefixFailsToRead<void>(out, k.read, k.release);
      }
      k.release(record);
    }
  }
}

TEST(DocumentRecords, EveryKindFailsWhenFull) {
  for (const RecordKind &k : allKinds()) {
    SCOPED_TRACE(k.name);
    void *record = k.make(true);
    // A first write measures the full size, from which the loop takes spaces that are all too
    // small, down to a single missing byte.
    size_t size = writtenBy([&](char *b, int32_t *len) { return k.write(record, b, len); }).size();
    std::vector<char> buffer(size);
    for (size_t space : {size_t{0}, size_t{1}, size / 2, size - 1}) {
      auto free = static_cast<int32_t>(space);
      EXPECT_EQ(k.write(record, buffer.data(), &free), nullptr);
      // A failed write leaves the remaining space at 0, even if some of it had not been used.
      EXPECT_EQ(free, 0);
    }
    k.release(record);
  }
}

TEST(DocumentHeader, WireExample) {
  QUORDocumentHeader *header =
      makeQUORDocumentHeader(ab(), -1, 100, -1, -1, -1, typeList({"TEXT"}), nullptr, nullptr, s_strdup("Hi"), nullptr);
  Bytes out = writtenBy([&](char *b, int32_t *len) { return writeQUORDocumentHeader(header, b, len); });
  // After the tag 0x81 0x16 comes the body length 0x15, which is 21: four bytes for the id, three
  // for the score, ten for the types and four for the headline. The type block has its own length,
  // 7, covering the tag, length and text of "TEXT". Absent fields take no bytes.
  EXPECT_EQ(hex(out), hex({0x81, 0x16, 0x15, 0x74, 0x02, 0x41, 0x42, 0x76, 0x01, 0x64, 0x81, 0x04,
                           0x07, 0x81, 0x05, 0x04, 0x54, 0x45, 0x58, 0x54, 0x7B, 0x02, 0x48, 0x69}));
  Input in(out);
  QUORDocumentHeader *read = nullptr;
  EXPECT_EQ(readQUORDocumentHeader(&read, in.begin(), in.end()), in.end());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->Score, 100);
  // Numbers missing on the wire come back as -1, not 0, so a reader can tell absent from zero.
  EXPECT_EQ(read->VersionNumber, -1);
  EXPECT_EQ(read->BestMatch, -1);
  EXPECT_EQ(read->DocumentLength, -1);
  EXPECT_EQ(read->Lines, -1);
  ASSERT_EQ(listLength(read->Types), 1u);
  EXPECT_STREQ(read->Types[0], "TEXT");
  EXPECT_STREQ(read->Headline, "Hi");
  EXPECT_EQ(read->Source, nullptr);
  freeQUORDocumentHeader(read);
  freeQUORDocumentHeader(header);
}

TEST(DocumentText, WireExample) {
  QUORDocumentText *text = makeQUORDocumentText(ab(), -1, stringToAny("hello"));
  Bytes out = writtenBy([&](char *b, int32_t *len) { return writeQUORDocumentText(text, b, len); });
  // The body length 0x0B is 11: four bytes for the id, then a tag, a length and the five letters
  // of "hello".
  EXPECT_EQ(hex(out), hex({0x81, 0x19, 0x0B, 0x74, 0x02, 0x41, 0x42, 0x7F, 0x05, 0x68, 0x65, 0x6C, 0x6C, 0x6F}));
  freeQUORDocumentText(text);
}

TEST(TypeBlock, EmptyListIsTagAndZeroAndReadsBackNull) {
  QUORDocumentHeader *header =
      makeQUORDocumentHeader(nullptr, -1, -1, -1, -1, -1, typeList({}), nullptr, nullptr, nullptr, nullptr);
  Bytes out = writtenBy([&](char *b, int32_t *len) { return writeQUORDocumentHeader(header, b, len); });
  // An empty list still writes its tag and a zero length, whereas a null list writes nothing.
  // After reading, both are null, so the difference exists only on the wire.
  EXPECT_EQ(hex(out), hex({0x81, 0x16, 0x03, 0x81, 0x04, 0x00}));
  Input in(out);
  QUORDocumentHeader *read = nullptr;
  EXPECT_EQ(readQUORDocumentHeader(&read, in.begin(), in.end()), in.end());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->Types, nullptr);
  freeQUORDocumentHeader(read);
  freeQUORDocumentHeader(header);
}

TEST(DocumentRecords, MalformedBodiesAreRefused) {
  constexpr int kNoRefusedTag = -1;
  // Lengths must hold at each level. In the first case the block has 3 bytes, which its entry's
  // tag and length use up, leaving none for the text. In the second the block claims 9 bytes that
  // do exist in the input, but the body ends after 6, so the limit is the body's end and not the
  // input's. The third body likewise stops one byte before its headline does.
  const struct {
    const char *name;
    Bytes bytes;
    int refusedAt;
  } cases[] = {
      {"type entry overruns the block",
       {0x81, 0x16, 0x08, 0x81, 0x04, 0x03, 0x81, 0x05, 0x02, 0x41, 0x42},
       kNoRefusedTag},
      {"type block overruns the body",
       {0x81, 0x16, 0x06, 0x81, 0x04, 0x09, 0x81, 0x05, 0x00, 0x7B, 0x01, 0x41, 0x7B, 0x01, 0x41},
       kNoRefusedTag},
      {"element overruns the body", {0x81, 0x16, 0x03, 0x7B, 0x02, 0x48, 0x69}, kNoRefusedTag},
      {"text field in a header", {0x81, 0x16, 0x05, 0x74, 0x00, 0x7F, 0x01, 0x41}, 5},
      {"number of width 5", {0x81, 0x16, 0x07, 0x76, 0x05, 0x00, 0x00, 0x00, 0x00, 0x01}, kNoRefusedTag},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Input in(c.bytes);
    QUORDocumentHeader *read = nullptr;
    readErrorPosition = nullptr;
    EXPECT_EQ(readQUORDocumentHeader(&read, in.begin(), in.end()), nullptr);
    EXPECT_EQ(read, nullptr);
    if (c.refusedAt != kNoRefusedTag) {
      // Offset 5 is the 0x7F byte, the tag that a header doesn't take. The other cases fail on
      // lengths, and their position is left unchecked.
      EXPECT_EQ(readErrorPosition, in.begin() + c.refusedAt);
    }
  }
}

TEST(DocumentRecords, ShallowReleaseLeavesTheParts) {
  any *id = ab();
  char **types = typeList({"TEXT"});
  QUORDocumentLongHeader *header = makeQUORDocumentLongHeader(id, 1, 1, 1, 1, 1, types, nullptr, nullptr, nullptr,
                                                              nullptr, nullptr, nullptr, nullptr);
  // Frees the header alone. The id and the type list are still usable afterwards and are released
  // by their owner here.
  CSTFreeQUORDocumentLongHeader(header);
  EXPECT_EQ(id->size, 2u);
  EXPECT_STREQ(types[0], "TEXT");
  freeAny(id);
  freeStringList(types);
}

}  // namespace
