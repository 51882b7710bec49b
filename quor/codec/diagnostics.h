// Diagnostic records: tag 28, a 2-byte length L, the two code characters,
// L - 3 characters of additional information, the surrogate byte and 0x1D.
#ifndef QUOR_CODEC_DIAGNOSTICS_H
#define QUOR_CODEC_DIAGNOSTICS_H

#include <cstdint>

struct diagnosticRecord {
  int32_t SURROGATE;
  char DIAG[3];   // two-character code and NUL
  char *ADDINFO;  // owned, or null
};

// A new record with up to two code characters and a copy of addInfo.
diagnosticRecord *makeDiag(int32_t surrogate, const char *code, const char *addInfo);

// Releases ADDINFO and the record; null is ignored.
void freeDiag(diagnosticRecord *diag);

// Writes the element; an ADDINFO too long for the length field is cut in
// place to 65,531 characters. Null when it does not fit.
char *writeDiag(diagnosticRecord *diag, char *buffer, int32_t *len);

// Reads an element (tag and terminator not checked) into a new record;
// position after, or null (*diag null) when it runs past end or L is below 3.
const char *readDiag(diagnosticRecord **diag, const char *buffer, const char *end);

#endif
