// The user information of an InitResponse: the server's chunk settings and
// text markers (QUORInitResponse).
#ifndef QUOR_PROFILE_QUOR_INIT_H
#define QUOR_PROFILE_QUOR_INIT_H

#include <cstdint>

struct QUORInitResponse {
  int32_t ChunkCode;      // -1 when not sent
  int32_t ChunkIDLength;  // -1 when not sent
  char *ChunkMarker;
  char *HighlightMarker;
  char *DeHighlightMarker;
  char *NewlineCharacters;
};

// A new record taking the strings without copying them.
QUORInitResponse *makeQUORInitResponse(int32_t chunkCode, int32_t chunkIDLen, char *chunkMarker, char *highlightMarker,
                                       char *deHighlightMarker, char *newLineChars);

// Releases the four strings and the record; null is ignored.
void freeQUORInitResponse(QUORInitResponse *init);

// Releases the record only.
void CSTFreeQUORInitResponse(QUORInitResponse *init);

// Writes info as a record with tag 99; null when it does not fit.
char *writeQUORInitResponse(const QUORInitResponse *info, char *buffer, int32_t *len);

// Reads a QUORInitResponse record; position after, or null (*info null,
// readErrorPosition at a refused element) when malformed or past end.
const char *readInitResponseInfo(QUORInitResponse **info, const char *buffer, const char *end);

#endif
