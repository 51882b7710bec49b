// The user information of a SearchResponse: the seed words the server used,
// lists of document records of six kinds and a list of diagnostics.
#ifndef QUOR_PROFILE_SEARCH_RESPONSE_H
#define QUOR_PROFILE_SEARCH_RESPONSE_H

#include <cstdint>

#include "quor/codec/diagnostics.h"
#include "quor/profile/document_records.h"

struct QUORSearchResponse {
  char *SeedWordsUsed;
  QUORDocumentHeader **DocHeaders;
  QUORDocumentShortHeader **ShortHeaders;
  QUORDocumentLongHeader **LongHeaders;
  QUORDocumentText **Text;
  QUORDocumentHeadlines **Headlines;
  QUORDocumentCodes **Codes;
  diagnosticRecord **Diagnostics;
};

// A new response taking the pointers without copying them.
QUORSearchResponse *makeQUORSearchResponse(char *seedWordsUsed, QUORDocumentHeader **docHeaders,
                                           QUORDocumentShortHeader **shortHeaders, QUORDocumentLongHeader **longHeaders,
                                           QUORDocumentText **text, QUORDocumentHeadlines **headlines,
                                           QUORDocumentCodes **codes, diagnosticRecord **diagnostics);

// Releases the seed words, every record of every list, the lists and the
// record; null is ignored.
void freeQUORSearchResponse(QUORSearchResponse *response);

// Releases the record only.
void CSTFreeQUORSearchResponse(QUORSearchResponse *response);

// Writes response under header tag 99; null when it does not fit.
char *writeQUORSearchResponse(const QUORSearchResponse *response, char *buffer, int32_t *len);

// Reads a QUORSearchResponse; position after, or null (*info null, all read
// released, readErrorPosition at a refused element) when malformed or past end.
const char *readSearchResponseInfo(QUORSearchResponse **info, const char *buffer, const char *end);

// Returns buf; when buf is null, first releases the seed words and every
// record and list given.
const char *cleanUpQuorSearchResponse(const char *buf, char *seedWordsUsed, QUORDocumentHeader **docHeaders,
                                      QUORDocumentShortHeader **shortHeaders, QUORDocumentLongHeader **longHeaders,
                                      QUORDocumentText **text, QUORDocumentHeadlines **headlines,
                                      QUORDocumentCodes **codes, diagnosticRecord **diags);

#endif
