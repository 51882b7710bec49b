/*
 * Defines the six document record kinds as tables of tag, kind and member offset, and gives each
 * kind typed functions that pass its table to the shared code in document_fields. A make function
 * copies its arguments into a new record, write and read convert it to and from tagged elements,
 * and free releases what the table lists. The table is thus the single description of a record: a
 * member left out of it would be neither sent, accepted nor released.
 */
#include "quor/profile/document_records.h"

#include <cstddef>
#include <iterator>

#include "quor/profile/document_fields.h"
#include "quor/util/memory.h"

namespace {

// Short names for the kinds, so that each table row below fits on one line.
constexpr FieldKind Any = FieldKind::Any;
constexpr FieldKind Number = FieldKind::Number;
constexpr FieldKind String = FieldKind::String;
constexpr FieldKind Types = FieldKind::Types;

// One set of tags serves all the records, so a tag has the same meaning and the same kind wherever
// it appears; the headline, for instance, is 123 in three tables.
enum : data_tag {
  kDocumentIDTag = 116,
  kVersionNumberTag = 117,
  kScoreTag = 118,
  kBestMatchTag = 119,
  kDocumentLengthTag = 120,
  kSourceTag = 121,
  kDateTag = 122,
  kHeadlineTag = 123,
  kOriginCityTag = 124,
  kDocumentTextTag = 127,
  kStockCodesTag = 128,
  kCompanyCodesTag = 129,
  kIndustryCodesTag = 130,
  kLinesTag = 131,
  kTypesTag = 132,
};

// Row order is the order of writing and follows the struct, not the tag values: this table gives
// 116 to 120, then 131 and 132, then 121 to 124. The kind in a row must fit the member's type,
// because the shared code casts the offset to the type that the kind implies. A pointer listed as
// Number would be overwritten in part and never freed.
constexpr DocumentField kHeaderFields[] = {
    {kDocumentIDTag, Any, offsetof(QUORDocumentHeader, DocumentID)},
    {kVersionNumberTag, Number, offsetof(QUORDocumentHeader, VersionNumber)},
    {kScoreTag, Number, offsetof(QUORDocumentHeader, Score)},
    {kBestMatchTag, Number, offsetof(QUORDocumentHeader, BestMatch)},
    {kDocumentLengthTag, Number, offsetof(QUORDocumentHeader, DocumentLength)},
    {kLinesTag, Number, offsetof(QUORDocumentHeader, Lines)},
    {kTypesTag, Types, offsetof(QUORDocumentHeader, Types)},
    {kSourceTag, String, offsetof(QUORDocumentHeader, Source)},
    {kDateTag, String, offsetof(QUORDocumentHeader, Date)},
    {kHeadlineTag, String, offsetof(QUORDocumentHeader, Headline)},
    {kOriginCityTag, String, offsetof(QUORDocumentHeader, OriginCity)},
};
// The values are the header tag, the default body size, the rows and their count. std::size takes
// the count from the array, so a new row is picked up without a second edit.
constexpr DocumentLayout kHeaderLayout = {150, 500, kHeaderFields, std::size(kHeaderFields)};

// The numeric part of the full header. The document identifier is the only member here that owns
// memory, so it is all that a release has to free besides the record.
constexpr DocumentField kShortHeaderFields[] = {
    {kDocumentIDTag, Any, offsetof(QUORDocumentShortHeader, DocumentID)},
    {kVersionNumberTag, Number, offsetof(QUORDocumentShortHeader, VersionNumber)},
    {kScoreTag, Number, offsetof(QUORDocumentShortHeader, Score)},
    {kBestMatchTag, Number, offsetof(QUORDocumentShortHeader, BestMatch)},
    {kDocumentLengthTag, Number, offsetof(QUORDocumentShortHeader, DocumentLength)},
    {kLinesTag, Number, offsetof(QUORDocumentShortHeader, Lines)},
};
constexpr DocumentLayout kShortHeaderLayout = {151, 200, kShortHeaderFields, std::size(kShortHeaderFields)};

// Starts with the same eleven rows as kHeaderFields and adds the three code strings. The offsets
// still have to name this struct, because its layout is independent of the other one.
constexpr DocumentField kLongHeaderFields[] = {
    {kDocumentIDTag, Any, offsetof(QUORDocumentLongHeader, DocumentID)},
    {kVersionNumberTag, Number, offsetof(QUORDocumentLongHeader, VersionNumber)},
    {kScoreTag, Number, offsetof(QUORDocumentLongHeader, Score)},
    {kBestMatchTag, Number, offsetof(QUORDocumentLongHeader, BestMatch)},
    {kDocumentLengthTag, Number, offsetof(QUORDocumentLongHeader, DocumentLength)},
    {kLinesTag, Number, offsetof(QUORDocumentLongHeader, Lines)},
    {kTypesTag, Types, offsetof(QUORDocumentLongHeader, Types)},
    {kSourceTag, String, offsetof(QUORDocumentLongHeader, Source)},
    {kDateTag, String, offsetof(QUORDocumentLongHeader, Date)},
    {kHeadlineTag, String, offsetof(QUORDocumentLongHeader, Headline)},
    {kOriginCityTag, String, offsetof(QUORDocumentLongHeader, OriginCity)},
    {kStockCodesTag, String, offsetof(QUORDocumentLongHeader, StockCodes)},
    {kCompanyCodesTag, String, offsetof(QUORDocumentLongHeader, CompanyCodes)},
    {kIndustryCodesTag, String, offsetof(QUORDocumentLongHeader, IndustryCodes)},
};
constexpr DocumentLayout kLongHeaderLayout = {152, 800, kLongHeaderFields, std::size(kLongHeaderFields)};

// The text is an Any like the identifier, so it travels with its own size instead of ending at a
// zero byte.
constexpr DocumentField kTextFields[] = {
    {kDocumentIDTag, Any, offsetof(QUORDocumentText, DocumentID)},
    {kVersionNumberTag, Number, offsetof(QUORDocumentText, VersionNumber)},
    {kDocumentTextTag, Any, offsetof(QUORDocumentText, DocumentText)},
};
constexpr DocumentLayout kTextLayout = {153, 6000, kTextFields, std::size(kTextFields)};

// Carries the four descriptive strings of the full header without its scores, lengths or types. A
// score element in such a record is refused, since no row has tag 118.
constexpr DocumentField kHeadlinesFields[] = {
    {kDocumentIDTag, Any, offsetof(QUORDocumentHeadlines, DocumentID)},
    {kVersionNumberTag, Number, offsetof(QUORDocumentHeadlines, VersionNumber)},
    {kSourceTag, String, offsetof(QUORDocumentHeadlines, Source)},
    {kDateTag, String, offsetof(QUORDocumentHeadlines, Date)},
    {kHeadlineTag, String, offsetof(QUORDocumentHeadlines, Headline)},
    {kOriginCityTag, String, offsetof(QUORDocumentHeadlines, OriginCity)},
};
constexpr DocumentLayout kHeadlinesLayout = {154, 500, kHeadlinesFields, std::size(kHeadlinesFields)};

// The same three code strings that close the long header, here with only the identifier and
// version before them.
constexpr DocumentField kCodesFields[] = {
    {kDocumentIDTag, Any, offsetof(QUORDocumentCodes, DocumentID)},
    {kVersionNumberTag, Number, offsetof(QUORDocumentCodes, VersionNumber)},
    {kStockCodesTag, String, offsetof(QUORDocumentCodes, StockCodes)},
    {kCompanyCodesTag, String, offsetof(QUORDocumentCodes, CompanyCodes)},
    {kIndustryCodesTag, String, offsetof(QUORDocumentCodes, IndustryCodes)},
};
constexpr DocumentLayout kCodesLayout = {155, 500, kCodesFields, std::size(kCodesFields)};

// A new record holding fields in declaration order.
template <typename Record, typename... Fields>
Record *newRecord(Fields... fields) {
  // The block comes from fs_malloc because both ways of releasing a record end in fs_free. Brace
  // initialization follows member order, so exchanging two arguments of the same type, such as
  // date and headline, compiles and silently swaps the values.
  auto *record = static_cast<Record *>(fs_malloc(sizeof(Record)));
  *record = Record{fields...};
  return record;
}

// Record fixes only the size of the block, while layout supplies the offsets written into it. The
// two must belong to the same struct, or fields would land in the wrong place or outside the
// block.
template <typename Record>
const char *readRecord(const DocumentLayout &layout, Record **record, const char *buffer, const char *end) {
  // A separate void pointer is needed because a Record ** cannot be passed as a void **. It stays
  // null on failure, so the caller's pointer becomes null as well.
  void *read = nullptr;
  const char *after = readDocumentRecord(layout, sizeof(Record), &read, buffer, end);
  *record = static_cast<Record *>(read);
  return after;
}

}  // namespace

// The record takes over the pointers as they are. If it is to be released with
// freeQUORDocumentHeader, they must come from the matching allocators and must not be freed
// elsewhere.
QUORDocumentHeader *makeQUORDocumentHeader(any *documentID, int32_t versionNumber, int32_t score, int32_t bestMatch,
                                           int32_t documentLength, int32_t lines, char **types, char *source,
                                           char *date, char *headline, char *originCity) {
  return newRecord<QUORDocumentHeader>(documentID, versionNumber, score, bestMatch, documentLength, lines, types,
                                       source, date, headline, originCity);
}

// Goes through the table, so the identifier, the type list and the four strings are released
// before the record.
void freeQUORDocumentHeader(QUORDocumentHeader *record) { freeDocumentRecord(kHeaderLayout, record); }

// Needs no table because no member is touched. It suits a record whose parts were lent by the
// caller and are still in use.
void CSTFreeQUORDocumentHeader(QUORDocumentHeader *record) { fs_free(record); }

char *writeQUORDocumentHeader(const QUORDocumentHeader *record, char *buffer, int32_t *len) {
  return writeDocumentRecord(kHeaderLayout, record, buffer, len);
}

// The result starts with null pointers and numbers at -1, so a sender may leave out any field. For
// a body with only tags 116 and 118, the identifier and Score are set and Lines remains -1.
const char *readQUORDocumentHeader(QUORDocumentHeader **record, const char *buffer, const char *end) {
  return readRecord(kHeaderLayout, record, buffer, end);
}

// Five numbers of the same type follow the identifier, so the compiler cannot notice a wrong
// order.
QUORDocumentShortHeader *makeQUORDocumentShortHeader(any *documentID, int32_t versionNumber, int32_t score,
                                                     int32_t bestMatch, int32_t documentLength, int32_t lines) {
  return newRecord<QUORDocumentShortHeader>(documentID, versionNumber, score, bestMatch, documentLength, lines);
}

void freeQUORDocumentShortHeader(QUORDocumentShortHeader *record) { freeDocumentRecord(kShortHeaderLayout, record); }

void CSTFreeQUORDocumentShortHeader(QUORDocumentShortHeader *record) { fs_free(record); }

char *writeQUORDocumentShortHeader(const QUORDocumentShortHeader *record, char *buffer, int32_t *len) {
  return writeDocumentRecord(kShortHeaderLayout, record, buffer, len);
}

// A header with strings cannot be read this way: tag 123 has no row in the short table, so the
// read fails and gives null.
const char *readQUORDocumentShortHeader(QUORDocumentShortHeader **record, const char *buffer, const char *end) {
  return readRecord(kShortHeaderLayout, record, buffer, end);
}

// Arguments follow the struct's member order exactly, with the three code strings last.
QUORDocumentLongHeader *makeQUORDocumentLongHeader(any *documentID, int32_t versionNumber, int32_t score,
                                                   int32_t bestMatch, int32_t documentLength, int32_t lines,
                                                   char **types, char *source, char *date, char *headline,
                                                   char *originCity, char *stockCodes, char *companyCodes,
                                                   char *industryCodes) {
  return newRecord<QUORDocumentLongHeader>(documentID, versionNumber, score, bestMatch, documentLength, lines, types,
                                           source, date, headline, originCity, stockCodes, companyCodes, industryCodes);
}

void freeQUORDocumentLongHeader(QUORDocumentLongHeader *record) { freeDocumentRecord(kLongHeaderLayout, record); }

void CSTFreeQUORDocumentLongHeader(QUORDocumentLongHeader *record) { fs_free(record); }

char *writeQUORDocumentLongHeader(const QUORDocumentLongHeader *record, char *buffer, int32_t *len) {
  return writeDocumentRecord(kLongHeaderLayout, record, buffer, len);
}

// Accepts each field the full header does, since its table contains those rows too, but fills the
// larger struct.
const char *readQUORDocumentLongHeader(QUORDocumentLongHeader **record, const char *buffer, const char *end) {
  return readRecord(kLongHeaderLayout, record, buffer, end);
}

QUORDocumentText *makeQUORDocumentText(any *documentID, int32_t versionNumber, any *documentText) {
  return newRecord<QUORDocumentText>(documentID, versionNumber, documentText);
}

// Frees both the identifier and the text, so one any must not be passed for both members.
void freeQUORDocumentText(QUORDocumentText *record) { freeDocumentRecord(kTextLayout, record); }

void CSTFreeQUORDocumentText(QUORDocumentText *record) { fs_free(record); }

char *writeQUORDocumentText(const QUORDocumentText *record, char *buffer, int32_t *len) {
  return writeDocumentRecord(kTextLayout, record, buffer, len);
}

// If the text element is sent twice, the first text is freed and the second is kept.
const char *readQUORDocumentText(QUORDocumentText **record, const char *buffer, const char *end) {
  return readRecord(kTextLayout, record, buffer, end);
}

QUORDocumentHeadlines *makeQUORDocumentHeadlines(any *documentID, int32_t versionNumber, char *source, char *date,
                                                 char *headline, char *originCity) {
  return newRecord<QUORDocumentHeadlines>(documentID, versionNumber, source, date, headline, originCity);
}

void freeQUORDocumentHeadlines(QUORDocumentHeadlines *record) { freeDocumentRecord(kHeadlinesLayout, record); }

void CSTFreeQUORDocumentHeadlines(QUORDocumentHeadlines *record) { fs_free(record); }

char *writeQUORDocumentHeadlines(const QUORDocumentHeadlines *record, char *buffer, int32_t *len) {
  return writeDocumentRecord(kHeadlinesLayout, record, buffer, len);
}

// The strings are new allocations owned by the record, so freeQUORDocumentHeadlines is the release
// that fits a record read here.
const char *readQUORDocumentHeadlines(QUORDocumentHeadlines **record, const char *buffer, const char *end) {
  return readRecord(kHeadlinesLayout, record, buffer, end);
}

QUORDocumentCodes *makeQUORDocumentCodes(any *documentID, int32_t versionNumber, char *stockCodes, char *companyCodes,
                                         char *industryCodes) {
  return newRecord<QUORDocumentCodes>(documentID, versionNumber, stockCodes, companyCodes, industryCodes);
}

void freeQUORDocumentCodes(QUORDocumentCodes *record) { freeDocumentRecord(kCodesLayout, record); }

void CSTFreeQUORDocumentCodes(QUORDocumentCodes *record) { fs_free(record); }

// Fields go out as 116, 117, 128, 129 and 130, with absent ones left out.
char *writeQUORDocumentCodes(const QUORDocumentCodes *record, char *buffer, int32_t *len) {
  return writeDocumentRecord(kCodesLayout, record, buffer, len);
}

const char *readQUORDocumentCodes(QUORDocumentCodes **record, const char *buffer, const char *end) {
  return readRecord(kCodesLayout, record, buffer, end);
}
