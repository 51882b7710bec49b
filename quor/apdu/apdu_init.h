// The Init and InitResponse APDUs that open every exchange with a server.
#ifndef QUOR_APDU_APDU_INIT_H
#define QUOR_APDU_APDU_INIT_H

#include <cstdint>

#include "quor/codec/any.h"
#include "quor/codec/bytes.h"

struct QUORInitResponse;

struct InitAPDU {
  pdu_type PDUType;  // 20
  int32_t willSearch;
  int32_t willPresent;
  int32_t willDelete;
  int32_t supportAccessControl;
  int32_t supportResourceControl;
  int32_t PreferredMessageSize;
  int32_t MaximumRecordSize;
  char *IDAuthentication;
  char *ImplementationID;
  char *ImplementationName;
  char *ImplementationVersion;
  any *ReferenceID;
  void *UserInformationField;  // not owned; nothing of it is encoded
};

struct InitResponseAPDU {
  pdu_type PDUType;  // 21
  int32_t Result;    // 1 when the server accepts the init request
  int32_t willSearch;
  int32_t willPresent;
  int32_t willDelete;
  int32_t supportAccessControl;
  int32_t supportResourceControl;
  int32_t PreferredMessageSize;
  int32_t MaximumRecordSize;
  char *IDAuthentication;
  char *ImplementationID;
  char *ImplementationName;
  char *ImplementationVersion;
  any *ReferenceID;
  QUORInitResponse *UserInformationField;  // not owned
};

// A new Init; strings and refID are copied, userInfo is stored as passed.
InitAPDU *makeInitAPDU(int32_t search, int32_t present, int32_t deleteIt, int32_t accessControl,
                       int32_t resourceControl, int32_t prefSize, int32_t maxMsgSize, const char *auth, const char *id,
                       const char *name, const char *version, const any *refID, void *userInfo);

// Releases the strings, ReferenceID and the record, never the user information.
void freeInitAPDU(InitAPDU *init);

// Position after the APDU, or null when it does not fit.
char *writeInitAPDU(const InitAPDU *init, char *buffer, int32_t *len);

// Reads an Init whose length field is at buffer; position after, or null
// (*init null, everything released) when it is malformed or runs past end.
const char *readInitAPDU(InitAPDU **init, const char *buffer, const char *end);

// A new InitResponse, copying as makeInitAPDU does.
InitResponseAPDU *makeInitResponseAPDU(int32_t result, int32_t search, int32_t present, int32_t deleteIt,
                                       int32_t accessControl, int32_t resourceControl, int32_t prefSize,
                                       int32_t maxMsgSize, const char *auth, const char *id, const char *name,
                                       const char *version, const any *refID, QUORInitResponse *userInfo);

void freeInitResponseAPDU(InitResponseAPDU *response);

// Position after the APDU and its user information, or null when it does not fit.
char *writeInitResponseAPDU(const InitResponseAPDU *response, char *buffer, int32_t *len);

// As readInitAPDU, with the QUORInitResponse that must follow the fixed part.
const char *readInitResponseAPDU(InitResponseAPDU **response, const char *buffer, const char *end);

// A new InitResponse answering init with this library's identification.
InitResponseAPDU *replyToInitAPDU(const InitAPDU *init, int32_t result, QUORInitResponse *userInfo);

#endif
