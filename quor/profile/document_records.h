// The six document records of a search response: headers of three lengths,
// document text, headlines and codes. Each is a user-information record
// whose body holds tagged fields; make takes the pointers without copying.
#ifndef QUOR_PROFILE_DOCUMENT_RECORDS_H
#define QUOR_PROFILE_DOCUMENT_RECORDS_H

#include <cstdint>

#include "quor/codec/any.h"

// For every record: make (fields in record order, taken without copying);
// free (the record and all it owns; null is ignored); CSTFree (the record
// only); write (position after, or null when it does not fit); read (a new
// record with unsent numbers at -1; position after, or null with everything
// released and readErrorPosition at a refused element).

struct QUORDocumentHeader {
  // Owned by the record when it is released with the free function. Member order matters
  // throughout these structs: the make functions initialize them by position, so moving a member
  // means changing the argument list as well.
  any *DocumentID;
  // This and the other numbers hold -1 after a read that did not find them, so test for -1 rather
  // than 0 before using one.
  int32_t VersionNumber;
  int32_t Score;
  int32_t BestMatch;
  int32_t DocumentLength;
  int32_t Lines;
  // A list of strings that is released as a whole, entries included, so the strings in it must not
  // be shared with other owners.
  char **Types;
  // This and the strings below are null after a read when the sender left them out.
  char *Source;
  char *Date;
  char *Headline;
  char *OriginCity;
};

QUORDocumentHeader *makeQUORDocumentHeader(any *documentID, int32_t versionNumber, int32_t score, int32_t bestMatch,
                                           int32_t documentLength, int32_t lines, char **types, char *source,
                                           char *date, char *headline, char *originCity);
void freeQUORDocumentHeader(QUORDocumentHeader *record);
// Use it only while something else still holds the parts; after a read it would leave them without
// an owner.
void CSTFreeQUORDocumentHeader(QUORDocumentHeader *record);
char *writeQUORDocumentHeader(const QUORDocumentHeader *record, char *buffer, int32_t *len);
// The caller has to know from the header tag which kind of record follows, because the reader does
// not compare that tag itself.
const char *readQUORDocumentHeader(QUORDocumentHeader **record, const char *buffer, const char *end);

// The full header's identifier and numbers without its types and strings. The leading members look
// alike, but the structs are separate types, each with its own table.
struct QUORDocumentShortHeader {
  any *DocumentID;
  int32_t VersionNumber;
  int32_t Score;
  int32_t BestMatch;
  int32_t DocumentLength;
  int32_t Lines;
};

QUORDocumentShortHeader *makeQUORDocumentShortHeader(any *documentID, int32_t versionNumber, int32_t score,
                                                     int32_t bestMatch, int32_t documentLength, int32_t lines);
// Must be given a short header: each free function uses the offsets of its own struct.
void freeQUORDocumentShortHeader(QUORDocumentShortHeader *record);
void CSTFreeQUORDocumentShortHeader(QUORDocumentShortHeader *record);
char *writeQUORDocumentShortHeader(const QUORDocumentShortHeader *record, char *buffer, int32_t *len);
const char *readQUORDocumentShortHeader(QUORDocumentShortHeader **record, const char *buffer, const char *end);

// The full header's members followed by three code strings.
struct QUORDocumentLongHeader {
  any *DocumentID;
  int32_t VersionNumber;
  int32_t Score;
  int32_t BestMatch;
  int32_t DocumentLength;
  int32_t Lines;
  char **Types;
  char *Source;
  char *Date;
  char *Headline;
  char *OriginCity;
  // Plain strings, unlike Types, so several codes have to share one string.
  char *StockCodes;
  char *CompanyCodes;
  char *IndustryCodes;
};

QUORDocumentLongHeader *makeQUORDocumentLongHeader(any *documentID, int32_t versionNumber, int32_t score,
                                                   int32_t bestMatch, int32_t documentLength, int32_t lines,
                                                   char **types, char *source, char *date, char *headline,
                                                   char *originCity, char *stockCodes, char *companyCodes,
                                                   char *industryCodes);
void freeQUORDocumentLongHeader(QUORDocumentLongHeader *record);
void CSTFreeQUORDocumentLongHeader(QUORDocumentLongHeader *record);
char *writeQUORDocumentLongHeader(const QUORDocumentLongHeader *record, char *buffer, int32_t *len);
const char *readQUORDocumentLongHeader(QUORDocumentLongHeader **record, const char *buffer, const char *end);

// Has no score or length members; the size of the text is kept inside its any.
struct QUORDocumentText {
  any *DocumentID;
  int32_t VersionNumber;
  any *DocumentText;
};

QUORDocumentText *makeQUORDocumentText(any *documentID, int32_t versionNumber, any *documentText);
// Releases the text too, so take over DocumentText and set the member to null first if it has to
// outlive the record.
void freeQUORDocumentText(QUORDocumentText *record);
void CSTFreeQUORDocumentText(QUORDocumentText *record);
char *writeQUORDocumentText(const QUORDocumentText *record, char *buffer, int32_t *len);
const char *readQUORDocumentText(QUORDocumentText **record, const char *buffer, const char *end);

// Each string can be null independently of the others.
struct QUORDocumentHeadlines {
  any *DocumentID;
  int32_t VersionNumber;
  char *Source;
  char *Date;
  char *Headline;
  char *OriginCity;
};

QUORDocumentHeadlines *makeQUORDocumentHeadlines(any *documentID, int32_t versionNumber, char *source, char *date,
                                                 char *headline, char *originCity);
void freeQUORDocumentHeadlines(QUORDocumentHeadlines *record);
void CSTFreeQUORDocumentHeadlines(QUORDocumentHeadlines *record);
char *writeQUORDocumentHeadlines(const QUORDocumentHeadlines *record, char *buffer, int32_t *len);
const char *readQUORDocumentHeadlines(QUORDocumentHeadlines **record, const char *buffer, const char *end);

// The codes can be sent without the rest of a long header, under the same tags.
struct QUORDocumentCodes {
  any *DocumentID;
  int32_t VersionNumber;
  char *StockCodes;
  char *CompanyCodes;
  char *IndustryCodes;
};

QUORDocumentCodes *makeQUORDocumentCodes(any *documentID, int32_t versionNumber, char *stockCodes, char *companyCodes,
                                         char *industryCodes);
void freeQUORDocumentCodes(QUORDocumentCodes *record);
void CSTFreeQUORDocumentCodes(QUORDocumentCodes *record);
char *writeQUORDocumentCodes(const QUORDocumentCodes *record, char *buffer, int32_t *len);
// On success the caller owns the new record and continues at the returned position, which is the
// start of whatever follows it.
const char *readQUORDocumentCodes(QUORDocumentCodes **record, const char *buffer, const char *end);
#endif
