/*
 * Creates, frees, writes and reads diagnostic records. The writer passes one position and one free
 * count through successive writes, so an early failure carries through to the result; the reader
 * checks the whole element before it allocates.
 */
#include "quor/codec/diagnostics.h"

#include <cstring>

#include "quor/codec/binary_int.h"
#include "quor/codec/bytes.h"
#include "quor/codec/cursor.h"
#include "quor/codec/output.h"
#include "quor/codec/tags.h"
#include "quor/util/memory.h"

namespace {

constexpr data_tag kDiagTag = 28;
constexpr uint32_t kFixedLength = 3;      // the code characters and the surrogate
constexpr uint32_t kLengthLimit = 65535;  // the 2-byte length field, kept below its top
constexpr char kTerminator = 0x1D;

}  // namespace

diagnosticRecord *makeDiag(int32_t surrogate, const char *code, const char *addInfo) {
  auto *diag = static_cast<diagnosticRecord *>(fs_malloc(sizeof(diagnosticRecord)));
  diag->SURROGATE = surrogate;
  // Stops at a NUL, so a short code leaves the rest of DIAG as fs_malloc gave it; the terminator
  // relies on that memory being zeroed.
  for (int i = 0; i < 2 && code != nullptr && code[i] != '\0'; i++) diag->DIAG[i] = code[i];
  diag->ADDINFO = s_strdup(addInfo);
  return diag;
}

void freeDiag(diagnosticRecord *diag) {
  if (diag == nullptr) return;
  fs_free(diag->ADDINFO);
  fs_free(diag);
}

char *writeDiag(diagnosticRecord *diag, char *buffer, int32_t *len) {
  size_t info = diag->ADDINFO != nullptr ? std::strlen(diag->ADDINFO) : 0;
  // With 65,532 characters the length would be 65,535, so the text is cut to 65,531 and the length
  // becomes 65,534.
  if (kFixedLength + info >= kLengthLimit) {
    info = kLengthLimit - 1 - kFixedLength;
    diag->ADDINFO[info] = '\0';
  }
  auto length = static_cast<uint32_t>(kFixedLength + info);
  char *at = writeTag(kDiagTag, buffer, len);
  at = writeBinaryInteger(static_cast<int32_t>(length), 2, at, len);
  at = writeBytes(diag->DIAG, 2, at, len);
  at = writeBytes(diag->ADDINFO, info, at, len);
  at = writeByte(static_cast<uint32_t>(diag->SURROGATE), at, len);
  return writeByte(static_cast<unsigned char>(kTerminator), at, len);
}

const char *readDiag(diagnosticRecord **diag, const char *buffer, const char *end) {
  *diag = nullptr;
  data_tag tag = 0;
  int32_t length = 0;
  const char *at = readTag(&tag, buffer, end);
  at = readBinaryInteger(&length, 2, at, end);
  // The extra byte is the terminator, which the length does not count.
  const char *after = takeBytes(at, end, static_cast<size_t>(length) + 1);
  if (after == nullptr || length < static_cast<int32_t>(kFixedLength)) return nullptr;
  auto *record = static_cast<diagnosticRecord *>(fs_malloc(sizeof(diagnosticRecord)));
  record->DIAG[0] = at[0];
  record->DIAG[1] = at[1];
  size_t info = static_cast<size_t>(length) - kFixedLength;
  // Without additional information ADDINFO keeps its zeroed null; otherwise the spare byte of the
  // zeroed allocation ends the string.
  if (info > 0) {
    record->ADDINFO = static_cast<char *>(fs_malloc(info + 1));
    std::memcpy(record->ADDINFO, at + 2, info);
  }
  // The surrogate is the last counted byte: with length 5 the text is at 2 and 3, the surrogate at
  // 4. It is sign-extended, so 0xFF reads as -1.
  record->SURROGATE = static_cast<signed char>(at[length - 1]);
  *diag = record;
  return after;
}
