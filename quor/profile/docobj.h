// Document objects: a whole document or a range of bytes, lines or
// paragraphs of one, named by the server's document identifier.
#ifndef QUOR_PROFILE_DOCOBJ_H
#define QUOR_PROFILE_DOCOBJ_H

#include <cstdint>

#include "quor/codec/any.h"

enum : int32_t {
  kChunkWholeDocument = 0,
  kChunkBytes = 1,
  kChunkLines = 2,
  kChunkParagraphs = 3,
};

union DocObjChunk {
  int32_t Pos;  // chunk codes 1 and 2
  any *ID;      // chunk code 3
};

struct DocObj {
  any *DocumentID;
  char *Type;  // or null
  int32_t ChunkCode;
  DocObjChunk ChunkStart;
  DocObjChunk ChunkEnd;
};

// New document objects; each takes the pointers it is given without copying.
DocObj *makeDocObjUsingWholeDocument(any *docID, char *type);
DocObj *makeDocObjUsingBytes(any *docID, char *type, int32_t start, int32_t end);
DocObj *makeDocObjUsingLines(any *docID, char *type, int32_t start, int32_t end);
DocObj *makeDocObjUsingParagraphs(any *docID, char *type, any *start, any *end);

// Releases the identifier, the type, the paragraph anys and the record.
void freeDocObj(DocObj *doc);

// Releases the record only; its parts stay with whoever lent them.
void CSTFreeDocObj(DocObj *doc);

// Writes the document object's elements; null when they do not fit. A chunk
// code outside 0 to 3 ends the program through panic.
char *writeDocObj(const DocObj *doc, char *buffer, int32_t *len);

// Reads a document object into a new record; position after, or null (*doc
// null, readErrorPosition at buffer) when it is malformed or runs past end.
const char *readDocObj(DocObj **doc, const char *buffer, const char *end);

#endif
