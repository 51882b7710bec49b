/*
 * Writes and reads the chunk settings and text markers of an init response as a tagged record, and
 * makes and releases the struct that holds them. writeUserInfoRecord and readUserInfoRecord deal
 * with the record as a whole; the functions here supply its body, all six elements in one call
 * when writing and one element per call when reading. The struct takes its strings over without
 * copying, so their ownership decides which of the two release functions fits.
 */
#include "quor/profile/quor_init.h"

#include "quor/codec/numbers.h"
#include "quor/codec/strings.h"
#include "quor/profile/user_info_header.h"
#include "quor/util/memory.h"

namespace {

constexpr data_tag kHeaderTag = 99;
constexpr uint32_t kDefaultBodySize = 200;

enum : data_tag {
  kChunkCodeTag = 100,
  kChunkIDLengthTag = 101,
  kChunkMarkerTag = 102,
  kHighlightMarkerTag = 103,
  kDeHighlightMarkerTag = 104,
  kNewlineCharactersTag = 105,
};

char *writeBody(const QUORInitResponse *info, char *at, int32_t *len) {
  at = writeNum(info->ChunkCode, kChunkCodeTag, at, len);
  at = writeNum(info->ChunkIDLength, kChunkIDLengthTag, at, len);
  at = writeString(info->ChunkMarker, kChunkMarkerTag, at, len);
  at = writeString(info->HighlightMarker, kHighlightMarkerTag, at, len);
  at = writeString(info->DeHighlightMarker, kDeHighlightMarkerTag, at, len);
  return writeString(info->NewlineCharacters, kNewlineCharactersTag, at, len);
}

// One element of the body; null when refused or unreadable.
const char *readElement(QUORInitResponse *info, const char *at, const char *end) {
  // The tag alone picks the field, so this function asks for no particular order. A missing
  // element goes unnoticed, and its field keeps the value readInitResponseInfo started with.
  switch (peekTag(at, end)) {
    case kChunkCodeTag:
      return readNum(&info->ChunkCode, at, end);
    case kChunkIDLengthTag:
      return readNum(&info->ChunkIDLength, at, end);
    case kChunkMarkerTag:
      return readStringReplacing(&info->ChunkMarker, at, end);
    case kHighlightMarkerTag:
      return readStringReplacing(&info->HighlightMarker, at, end);
    case kDeHighlightMarkerTag:
      return readStringReplacing(&info->DeHighlightMarker, at, end);
    case kNewlineCharactersTag:
      return readStringReplacing(&info->NewlineCharacters, at, end);
    default:
      return refuseElement(at);
  }
}

}  // namespace

QUORInitResponse *makeQUORInitResponse(int32_t chunkCode, int32_t chunkIDLen, char *chunkMarker, char *highlightMarker,
                                       char *deHighlightMarker, char *newLineChars) {
  auto *info = static_cast<QUORInitResponse *>(fs_malloc(sizeof(QUORInitResponse)));
  info->ChunkCode = chunkCode;
  info->ChunkIDLength = chunkIDLen;
  info->ChunkMarker = chunkMarker;
  info->HighlightMarker = highlightMarker;
  info->DeHighlightMarker = deHighlightMarker;
  info->NewlineCharacters = newLineChars;
  return info;
}

// The strings go to fs_free, so they must be heap blocks the record owns. For borrowed strings use
// CSTFreeQUORInitResponse.
void freeQUORInitResponse(QUORInitResponse *init) {
  if (init == nullptr) return;
  fs_free(init->ChunkMarker);
  fs_free(init->HighlightMarker);
  fs_free(init->DeHighlightMarker);
  fs_free(init->NewlineCharacters);
  fs_free(init);
}

void CSTFreeQUORInitResponse(QUORInitResponse *init) { fs_free(init); }

char *writeQUORInitResponse(const QUORInitResponse *info, char *buffer, int32_t *len) {
  return writeUserInfoRecord(kHeaderTag, kDefaultBodySize, buffer, len,
                             [info](char *body, int32_t *free) { return writeBody(info, body, free); });
}

const char *readInitResponseInfo(QUORInitResponse **info, const char *buffer, const char *end) {
  *info = nullptr;
  // Starting from -1 and null marks what was not sent, and lets a record that fails halfway be
  // released with whatever strings it holds by then.
  QUORInitResponse *read = makeQUORInitResponse(-1, -1, nullptr, nullptr, nullptr, nullptr);
  const char *at = readUserInfoRecord(
      buffer, end, [read](const char *element, const char *bodyEnd) { return readElement(read, element, bodyEnd); });
  if (at == nullptr) {
    freeQUORInitResponse(read);
    return nullptr;
  }
  *info = read;
  return at;
}
