/*
 * Builds, releases and encodes document objects, with the chunk code deciding which union member
 * is live and which elements are written. The make functions all fill the record through
 * makeDocObj and then set the two ends their code calls for. writeDocObj and readDocObj agree that
 * the first tag alone tells a whole document (116) from a chunk of one (107). A failed read goes
 * back through freeDocObj, which therefore has to cope with a half-filled record.
 */
#include "quor/profile/docobj.h"

#include "quor/codec/numbers.h"
#include "quor/codec/strings.h"
#include "quor/util/memory.h"
#include "quor/util/report.h"

namespace {

constexpr data_tag kWholeDocumentIDTag = 116;
constexpr data_tag kChunkedDocumentIDTag = 107;
constexpr data_tag kTypeTag = 133;
constexpr data_tag kChunkCodeTag = 100;
constexpr data_tag kChunkStartTag = 108;
constexpr data_tag kChunkEndTag = 109;

DocObj *makeDocObj(any *docID, char *type, int32_t chunkCode) {
  auto *doc = static_cast<DocObj *>(fs_malloc(sizeof(DocObj)));
  doc->DocumentID = docID;
  doc->Type = type;
  doc->ChunkCode = chunkCode;
  return doc;
}

bool hasPositions(int32_t chunkCode) { return chunkCode == kChunkBytes || chunkCode == kChunkLines; }

// The code is stored before the ends are read, so freeDocObj picks the right union member if an
// end fails. Code 0 or an unknown one yields null, because a chunked object must have two ends.
const char *readChunk(DocObj *doc, const char *at, const char *end) {
  at = readNum(&doc->ChunkCode, at, end);
  if (hasPositions(doc->ChunkCode)) {
    at = readNum(&doc->ChunkStart.Pos, at, end);
    return readNum(&doc->ChunkEnd.Pos, at, end);
  }
  if (doc->ChunkCode == kChunkParagraphs) {
    at = readAny(&doc->ChunkStart.ID, at, end);
    return readAny(&doc->ChunkEnd.ID, at, end);
  }
  return nullptr;
}

}  // namespace

DocObj *makeDocObjUsingWholeDocument(any *docID, char *type) { return makeDocObj(docID, type, kChunkWholeDocument); }

DocObj *makeDocObjUsingBytes(any *docID, char *type, int32_t start, int32_t end) {
  DocObj *doc = makeDocObj(docID, type, kChunkBytes);
  doc->ChunkStart.Pos = start;
  doc->ChunkEnd.Pos = end;
  return doc;
}

DocObj *makeDocObjUsingLines(any *docID, char *type, int32_t start, int32_t end) {
  DocObj *doc = makeDocObj(docID, type, kChunkLines);
  doc->ChunkStart.Pos = start;
  doc->ChunkEnd.Pos = end;
  return doc;
}

DocObj *makeDocObjUsingParagraphs(any *docID, char *type, any *start, any *end) {
  DocObj *doc = makeDocObj(docID, type, kChunkParagraphs);
  doc->ChunkStart.ID = start;
  doc->ChunkEnd.ID = end;
  return doc;
}

void freeDocObj(DocObj *doc) {
  if (doc == nullptr) return;
  freeAny(doc->DocumentID);
  fs_free(doc->Type);
  // Byte and line chunks keep plain numbers in the same storage, which must not be released as
  // pointers.
  if (doc->ChunkCode == kChunkParagraphs) {
    freeAny(doc->ChunkStart.ID);
    freeAny(doc->ChunkEnd.ID);
  }
  fs_free(doc);
}

void CSTFreeDocObj(DocObj *doc) { fs_free(doc); }

char *writeDocObj(const DocObj *doc, char *buffer, int32_t *len) {
  if (doc->ChunkCode == kChunkWholeDocument) {
    char *at = writeAny(doc->DocumentID, kWholeDocumentIDTag, buffer, len);
    return writeString(doc->Type, kTypeTag, at, len);
  }
  if (!hasPositions(doc->ChunkCode) && doc->ChunkCode != kChunkParagraphs)
    panic("Implementation error: unknown chuck type %ld", static_cast<long>(doc->ChunkCode));
  char *at = writeAny(doc->DocumentID, kChunkedDocumentIDTag, buffer, len);
  at = writeString(doc->Type, kTypeTag, at, len);
  at = writeNum(doc->ChunkCode, kChunkCodeTag, at, len);
  if (hasPositions(doc->ChunkCode)) {
    at = writeNum(doc->ChunkStart.Pos, kChunkStartTag, at, len);
    return writeNum(doc->ChunkEnd.Pos, kChunkEndTag, at, len);
  }
  at = writeAny(doc->ChunkStart.ID, kChunkStartTag, at, len);
  return writeAny(doc->ChunkEnd.ID, kChunkEndTag, at, len);
}

const char *readDocObj(DocObj **doc, const char *buffer, const char *end) {
  *doc = nullptr;
  data_tag first = peekTag(buffer, end);
  if (first != kWholeDocumentIDTag && first != kChunkedDocumentIDTag) return refuseElement(buffer);
  DocObj *read = makeDocObj(nullptr, nullptr, kChunkWholeDocument);
  const char *at = readAny(&read->DocumentID, buffer, end);
  // The type is optional: with another tag here Type stays null and the position does not move.
  if (at != nullptr && peekTag(at, end) == kTypeTag) at = readString(&read->Type, at, end);
  if (at != nullptr && first == kChunkedDocumentIDTag) at = readChunk(read, at, end);
  if (at == nullptr) {
    freeDocObj(read);
    // Reports the start of the whole object as the error position, not the inner element that
    // failed.
    return refuseElement(buffer);
  }
  *doc = read;
  return at;
}
