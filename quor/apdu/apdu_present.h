// The Present APDUs. The library sends and reads no Present, so there is no
// encoding for them; only their user-information hooks exist (user_info.h).
#ifndef QUOR_APDU_APDU_PRESENT_H
#define QUOR_APDU_APDU_PRESENT_H

#include <cstdint>

#include "quor/codec/any.h"
#include "quor/codec/bytes.h"

struct PresentAPDU {
  pdu_type PDUType;
  int32_t NumberOfRecordsRequested;
  int32_t ResultSetStartPosition;
  char *ResultSetID;
  char **ElementSetNames;
  any *ReferenceID;
  void *PresentInfo;  // not owned
};

struct PresentResponseAPDU {
  pdu_type PDUType;
  int32_t PresentStatus;
  int32_t NumberOfRecordsReturned;
  int32_t NextResultSetPosition;
  any *ReferenceID;
  void *DatabaseDiagnosticRecords;  // not owned
};

#endif
