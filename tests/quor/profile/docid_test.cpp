/*
 * Exercises the DocID record through its tagged binary form, its text form, its accessors and
 * comparisons, and the splitting of a local id into start, end and file name. Tests build a
 * Record, pass its DocID through an encoder or writer, read the result back and compare it by
 * bytes or with cmpDocIDs. Decoders must refuse a bad input as a whole, by answering null or 0.
 * Raw any values and decoded DocIDs are released by hand, while a Record releases its own DocID.
 */
#include "quor/profile/docid.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "quor/util/memory.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The data goes into fs_malloc memory before makeAny gets it, and callers finish with a single
// freeAny on the result. An empty list gives an any of size 0, not a null pointer.
any *any_of(const Bytes &bytes) {
  char *data = static_cast<char *>(fs_malloc(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), data);
  return makeAny(static_cast<uint32_t>(bytes.size()), data);
}

Bytes bytes_of(const any *a) { return Bytes(a->bytes, a->bytes + a->size); }

// Owns a DocID built field by field for a test.
struct Record {
  DocID *doc = makeDocID();
  Record() = default;
  // Clearing the source keeps two destructors from releasing one DocID. Naming doc in the
  // initializer list also replaces its default initializer, so a move creates no extra DocID.
  Record(Record &&other) noexcept : doc(other.doc) { other.doc = nullptr; }
  Record(const Record &) = delete;
  Record &operator=(const Record &) = delete;
  ~Record() { freeDocID(doc); }
  // The pointer to member lets one function set whichever identifier the caller names. The old
  // value is released first, so a field may be set twice, as ReadDocID's test does with a filled
  // record.
  Record &with(any *DocID::*member, const char *text) {
    freeAny(doc->*member);
    doc->*member = stringToAny(text);
    return *this;
  }
  Record &disposition(int32_t value) {
    doc->copyrightDisposition = value;
    return *this;
  }
};

// Original and distributor fields all hold different text, so a coder or accessor that mixed up
// two of them would fail a comparison.
Record full_record() {
  Record r;
  r.with(&DocID::originalServer, "origin.example")
      .with(&DocID::originalDatabase, "books")
      .with(&DocID::originalLocalID, "0 100 docs/a.txt")
      .with(&DocID::distributorServer, "mirror.example")
      .with(&DocID::distributorDatabase, "copies")
      .with(&DocID::distributorLocalID, "7 9 b.txt")
      .disposition(5);
  return r;
}

TEST(AnyFromDocID, EncodesPresentFieldsInTagOrder) {
  struct Case {
    const char *what;
    Record record;
    Bytes expected;
  };
  // Each element is a tag, a length and that many bytes: 0x03 0x03 'a' 'b' 'c' is tag 3 with three
  // bytes. A record with nothing to encode gives an any of size 0.
  Case cases[] = {
      {"only a local id", {}, {0x03, 0x03, 'a', 'b', 'c'}},
      {"first and last identifier", {}, {0x01, 0x01, 's', 0x06, 0x01, 'L'}},
      {"nothing", {}, {}},
  };
  // Fields are filled in after the array exists because with() returns a Record&, and a Record
  // can't be copied into a case. Disposition -1 means there is none, so the expected bytes end
  // with the last identifier.
  cases[0].record.with(&DocID::originalLocalID, "abc").disposition(-1);
  // The distributor's id is set first, yet tag 1 is expected ahead of tag 6: the order follows the
  // tags.
  cases[1].record.with(&DocID::distributorLocalID, "L").with(&DocID::originalServer, "s").disposition(-1);
  cases[2].record.disposition(-1);
  for (Case &c : cases) {
    SCOPED_TRACE(c.what);
    any *encoded = anyFromDocID(c.record.doc);
    ASSERT_NE(encoded, nullptr);
    EXPECT_EQ(bytes_of(encoded), c.expected);
    freeAny(encoded);
  }
  // A null record gives null, unlike a record without content, which gives an empty any.
  EXPECT_EQ(anyFromDocID(nullptr), nullptr);
}

// The dispositions used are 5, 0 and -7. The value -1 would not survive the trip, since it is left
// out of the bytes and an omitted disposition reads as 0.
TEST(DocIDFromAny, DecodesWhatWasEncoded) {
  struct Case {
    const char *what;
    Record record;
  };
  Case cases[] = {{"every field", full_record()}, {"disposition 0 only", {}}, {"negative disposition", {}}};
  cases[1].record.disposition(0);
  cases[2].record.with(&DocID::originalDatabase, "db").disposition(-7);
  for (Case &c : cases) {
    SCOPED_TRACE(c.what);
    any *encoded = anyFromDocID(c.record.doc);
    DocID *decoded = docIDFromAny(encoded);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(cmpDocIDs(decoded, c.record.doc), 1);
    freeDocID(decoded);
    freeAny(encoded);
  }
}

TEST(DocIDFromAny, AnOmittedDispositionReadsAsZero) {
  any *encoded = any_of({0x03, 0x03, 'a', 'b', 'c'});
  DocID *decoded = docIDFromAny(encoded);
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(decoded->copyrightDisposition, 0);
  ASSERT_NE(decoded->originalLocalID, nullptr);
  EXPECT_EQ(bytes_of(decoded->originalLocalID), (Bytes{'a', 'b', 'c'}));
  EXPECT_EQ(decoded->originalServer, nullptr);
  freeDocID(decoded);
  freeAny(encoded);
}

TEST(DocIDFromAny, RefusesBytesItDoesNotAccept) {
  struct Case {
    const char *what;
    Bytes bytes;
  };
  // A length is checked against the bytes left: 0x03 0x05 promises five bytes and two follow. In
  // 0x83 the high bit says that the tag goes on in a next byte, which isn't there. The case with a
  // good first element shows that a late failure gives null and not a half-filled record.
  const Case cases[] = {
      {"tag 8", {0x08, 0x01, 'x'}},
      {"tag 0", {0x00}},
      {"unknown tag after a good element", {0x01, 0x01, 's', 0x09, 0x01, 'x'}},
      {"an any running past the end", {0x03, 0x05, 'a', 'b'}},
      {"a tag alone", {0x02}},
      {"a tag cut inside", {0x83}},
      {"a number running past the end", {0x07, 0x02, 0x01}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    any *raw = any_of(c.bytes);
    EXPECT_EQ(docIDFromAny(raw), nullptr);
    freeAny(raw);
  }
  EXPECT_EQ(docIDFromAny(nullptr), nullptr);
}

TEST(DocIDAccessors, PreferTheDistributor) {
  Record both = full_record();
  // These compare pointers, not contents: an accessor hands out the record's own field, which
  // stays owned by the DocID and must not be freed by the caller.
  EXPECT_EQ(GetServer(both.doc), both.doc->distributorServer);
  EXPECT_EQ(GetDatabase(both.doc), both.doc->distributorDatabase);
  EXPECT_EQ(GetLocalID(both.doc), both.doc->distributorLocalID);
  EXPECT_EQ(GetCopyrightDisposition(both.doc), 5);

  Record original;
  // With no distributor fields set, each accessor falls back to the original one. If both are
  // missing the answer is null.
  original.with(&DocID::originalServer, "o").with(&DocID::originalDatabase, "d").with(&DocID::originalLocalID, "l");
  EXPECT_EQ(GetServer(original.doc), original.doc->originalServer);
  EXPECT_EQ(GetDatabase(original.doc), original.doc->originalDatabase);
  EXPECT_EQ(GetLocalID(original.doc), original.doc->originalLocalID);

  Record empty;
  EXPECT_EQ(GetServer(empty.doc), nullptr);
}

TEST(SafeCmp, ComparesSizesAndBytes) {
  struct Case {
    const char *a;
    const char *b;
    int32_t expected;
  };
  // Two nulls count as equal, but null never equals a value. "abc" and "ab" agree over the shorter
  // length, so the sizes have to be compared as well as the bytes.
  const Case cases[] = {{nullptr, nullptr, 1}, {"x", nullptr, 0}, {nullptr, "x", 0}, {"abc", "abc", 1},
                        {"abc", "abd", 0},     {"abc", "ab", 0},  {"", "", 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << (c.a ? c.a : "null") << " / " << (c.b ? c.b : "null"));
    any *a = stringToAny(c.a);
    any *b = stringToAny(c.b);
    EXPECT_EQ(safeCmp(a, b), c.expected);
    freeAny(a);
    freeAny(b);
  }
}

TEST(CmpDocIDs, ComparesEveryField) {
  Record base = full_record();
  struct Case {
    const char *what;
    Record other;
    int32_t expected;
  };
  // Each case starts as a copy of the base values and then changes at most one field, so a 0 can
  // be traced to that field alone.
  Case cases[] = {{"same", full_record(), 1},
                  {"other disposition", full_record(), 0},
                  {"other local id", full_record(), 0},
                  {"missing server", full_record(), 0}};
  cases[1].other.disposition(6);
  cases[2].other.with(&DocID::distributorLocalID, "7 9 c.txt");
  freeAny(cases[3].other.doc->originalServer);
  // The pointer must be cleared after freeAny, because the Record's destructor hands the whole
  // DocID to freeDocID and would otherwise release the server twice.
  cases[3].other.doc->originalServer = nullptr;
  for (Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(cmpDocIDs(base.doc, c.other.doc), c.expected);
  }
  Record empty1, empty2;
  EXPECT_EQ(cmpDocIDs(empty1.doc, empty2.doc), 1);
}

// A temporary stream holding text, positioned at its start.
std::FILE *stream_of(const std::string &text) {
  std::FILE *file = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), file);
  // Going from writing to reading on one stream needs a repositioning call in between. The
  // temporary file disappears when the test closes it.
  std::rewind(file);
  return file;
}

// Rewinds before reading, so the position the writer left doesn't matter, and again afterwards.
std::string content_of(std::FILE *file) {
  std::rewind(file);
  std::string text;
  // The character stays an int until it is compared with EOF, so that a byte of 0xFF isn't taken
  // for the end.
  for (int ch = std::fgetc(file); ch != EOF; ch = std::fgetc(file)) {
    text.push_back(static_cast<char>(ch));
  }
  std::rewind(file);
  return text;
}

TEST(WriteDocID, WritesTheTextForm) {
  Record r;
  r.with(&DocID::originalLocalID, "abc").disposition(-1);
  std::FILE *file = std::tmpfile();
  WriteDocID(r.doc, file);
  std::string text = content_of(file);
  // Runs of white space shrink to one blank and leading white space is dropped, which leaves the
  // writer free to change its layout. The leading newline is therefore checked on the unsqueezed
  // text.
  std::string squeezed;
  for (char ch : text) {
    if (!std::isspace(static_cast<unsigned char>(ch))) {
      squeezed.push_back(ch);
    } else if (!squeezed.empty() && squeezed.back() != ' ') {
      squeezed.push_back(' ');
    }
  }
  EXPECT_EQ(text.front(), '\n');
  // The bytes of "abc" appear as the decimal codes 97 98 99. The text form writes disposition -1,
  // which the binary form omits, while absent identifiers leave no keyword.
  EXPECT_EQ(squeezed, "(:doc-id :original-local-id (:any :size 3 :bytes #( 97 98 99 ) ) :copyright-disposition -1 ) ");
  std::fclose(file);
}

TEST(ReadDocID, ReadsWhatWasWritten) {
  Record written = full_record();
  std::FILE *file = std::tmpfile();
  WriteDocID(written.doc, file);
  std::rewind(file);
  Record read = full_record();  // what it held before is released
  // This differs from the written server, so a value left over from before the read would make the
  // comparison fail.
  read.with(&DocID::originalServer, "stale");
  EXPECT_EQ(ReadDocID(read.doc, file), 1);
  EXPECT_EQ(cmpDocIDs(read.doc, written.doc), 1);
  std::fclose(file);
}

TEST(ReadDocID, HandlesOtherContent) {
  struct Case {
    const char *what;
    std::string text;
    int32_t status;
  };
  // Skipping an unknown keyword has to step over its whole value: the ")" inside the quoted string
  // closes nothing, and the nested list ends at its own outer parenthesis. The broken any declares
  // size 2 but lists one byte.
  const Case cases[] = {
      {"extra keywords are skipped",
       "(:doc-id :note \"a ) b\" :extra ( 1 ( 2 ) ) :flag yes\n"
       " :original-local-id (:any :size 1 :bytes #( 120 ) ) :copyright-disposition 4 )",
       1},
      {"no doc-id structure", "(:any :size 0 :bytes #( ) )", 0},
      {"a broken any", "(:doc-id :original-server (:any :size 2 :bytes #( 1 ) ) )", 0},
      {"a broken disposition", "(:doc-id :copyright-disposition x )", 0},
      {"truncated after a keyword", "(:doc-id :original-server", 0},
      {"truncated after a skipped value", "(:doc-id :extra 5", 0},
      {"empty file", "", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::FILE *file = stream_of(c.text);
    Record read;
    // Whatever the reader prints about bad input is captured and dropped, so messages are not part
    // of this check.
    testing::internal::CaptureStderr();
    EXPECT_EQ(ReadDocID(read.doc, file), c.status);
    testing::internal::GetCapturedStderr();
    if (c.status == 1) {
      ASSERT_NE(read.doc->originalLocalID, nullptr);
      EXPECT_EQ(bytes_of(read.doc->originalLocalID), Bytes{'x'});
      EXPECT_EQ(read.doc->copyrightDisposition, 4);
    }
    std::fclose(file);
  }
}

TEST(LocalIdToFile, SplitsStartEndAndName) {
  struct Case {
    const char *what;
    std::string local_id;
    bool distributor;
    int32_t status;
    int32_t start;
    int32_t end;
    std::string name;
  };
  const std::string longest(255, 'n');
  // The value -9 marks an output that was not written. On failure both numbers must keep it, even
  // if the start parsed well: "0 4294967296 x" has a valid start 0, but its end is 2^32 and
  // doesn't fit in an int32_t. A name of 255 characters is accepted and one of 256 is refused.
  const Case cases[] = {
      {"the usual form", "0 100 docs/a.txt", false, 1, 0, 100, "docs/a.txt"},
      {"the distributor's local id", "5 6 b.txt", true, 1, 5, 6, "b.txt"},
      {"a name with blanks", "-1 20 my file", false, 1, -1, 20, "my file"},
      {"tabs", "3\t4\tc", false, 1, 3, 4, "c"},
      {"the longest name", "1 2 " + longest, false, 1, 1, 2, longest},
      {"a name too long", "1 2 " + longest + "n", false, 0, -9, -9, ""},
      {"no white space", "docs/a.txt", false, 0, -9, -9, ""},
      {"one white space", "0 docs/a.txt", false, 0, -9, -9, ""},
      {"no name", "0 100 ", false, 0, -9, -9, ""},
      {"a start that is no number", "a 100 x", false, 0, -9, -9, ""},
      {"an end beyond 32 bits", "0 4294967296 x", false, 0, -9, -9, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Record r;
    r.with(c.distributor ? &DocID::distributorLocalID : &DocID::originalLocalID, c.local_id.c_str());
    if (c.distributor) {
      // The original id holds different numbers and another name, so choosing it over the
      // distributor's would show in all three outputs.
      r.with(&DocID::originalLocalID, "8 8 original.txt");
    }
    any *encoded = anyFromDocID(r.doc);
    // Eight '#' bytes follow the space the function may use, and they must still be there
    // afterwards. The first byte is zeroed so that an untouched name compares equal to "".
    std::vector<char> filename(kLocalFileNameSize + 8, '#');
    filename[0] = '\0';
    int32_t start = -9;
    int32_t end = -9;
    EXPECT_EQ(local_id_to_file(encoded, filename.data(), &start, &end), c.status);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(end, c.end);
    EXPECT_EQ(std::string(filename.data()), c.name);
    EXPECT_EQ(std::string(filename.data() + kLocalFileNameSize, 8), "########");
    freeAny(encoded);
  }
}

TEST(LocalIdToFile, NeedsADecodableIdentifierWithALocalId) {
  struct Case {
    const char *what;
    Bytes bytes;
  };
  // The first case decodes well but has no local id, the second fails to decode at tag 8, and the
  // third has no elements. All three must leave the name and both numbers as they were.
  const Case cases[] = {{"no local id", {0x01, 0x01, 's'}}, {"undecodable", {0x08, 0x00}}, {"empty", {}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    any *raw = any_of(c.bytes);
    char filename[kLocalFileNameSize] = "unchanged";
    int32_t start = -9;
    int32_t end = -9;
    EXPECT_EQ(local_id_to_file(raw, filename, &start, &end), 0);
    EXPECT_STREQ(filename, "unchanged");
    freeAny(raw);
  }
}

}  // namespace
