// Document identifiers: where a document originally lives and who
// distributes it, carried inside the opaque DocumentID any of the protocol,
// and their form in structured text files.
#ifndef QUOR_PROFILE_DOCID_H
#define QUOR_PROFILE_DOCID_H

#include <cstdint>
#include <cstdio>

#include "quor/codec/any.h"

struct DocID {
  any *originalServer;
  any *originalDatabase;
  any *originalLocalID;
  any *distributorServer;
  any *distributorDatabase;
  any *distributorLocalID;
  int32_t copyrightDisposition;
};

// Size of the caller's buffer that local_id_to_file fills.
constexpr int32_t kLocalFileNameSize = 256;

// A new record with every identifier null and disposition 0.
DocID *makeDocID();
// Releases the six identifiers and the record; null is ignored.
void freeDocID(DocID *doc);

// The distributor's value when present, else the original one (not copied).
any *GetServer(const DocID *doc);
any *GetDatabase(const DocID *doc);
any *GetLocalID(const DocID *doc);
int32_t GetCopyrightDisposition(const DocID *doc);

// A new any holding the encoded identifier; null for null.
any *anyFromDocID(const DocID *docID);
// A new record decoded from the bytes; null when they hold an element it
// does not accept or run out inside one.
DocID *docIDFromAny(const any *rawDocID);

// 1 when both are null, or present with equal sizes and bytes; else 0.
int32_t safeCmp(const any *a1, const any *a2);
// 1 when the six identifiers and the dispositions are equal; else 0.
int32_t cmpDocIDs(const DocID *d1, const DocID *d2);

// Writes the structure "doc-id".
void WriteDocID(const DocID *doc, std::FILE *file);
// Reads the structure "doc-id" into doc, releasing what doc held: 1, or 0
// when the structure is missing or malformed (doc then owns what was read).
int32_t ReadDocID(DocID *doc, std::FILE *file);

// From a local id "start end file-name" in the encoded identifier doc: the
// name (terminated, kLocalFileNameSize bytes at most) and the two numbers;
// 1, or 0 when the identifier does not have that form.
int32_t local_id_to_file(const any *doc, char *filename, int32_t *start_character, int32_t *end_character);

#endif
