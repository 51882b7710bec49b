/*
 * Builds, frees, encodes and decodes the two records that open an exchange. Templates handle the
 * fields both records share, so a new shared field has to go into the filling, freeing, writing
 * and reading templates together. Encoding runs from the length field through the PDU type and
 * shared fields to endApdu, and only then appends user information. Decoding gets fixedEnd from
 * the frame, reads shared fields up to it and user information beyond it. A null position stands
 * for failure throughout.
 */
#include "quor/apdu/apdu_init.h"

#include "quor/apdu/apdu_frame.h"
#include "quor/apdu/implementation.h"
#include "quor/apdu/protocol_version.h"
#include "quor/apdu/user_info.h"
#include "quor/codec/bitmap.h"
#include "quor/codec/numbers.h"
#include "quor/codec/strings.h"
#include "quor/profile/quor_init.h"
#include "quor/util/memory.h"

namespace {

constexpr pdu_type kInitType = 20;
constexpr pdu_type kInitResponseType = 21;

enum : data_tag {
  kReferenceIDTag = 2,
  kOptionsTag = 4,
  kPreferredMessageSizeTag = 5,
  kMaximumRecordSizeTag = 6,
  kIDAuthenticationTag = 7,
  kImplementationIDTag = 8,
  kImplementationNameTag = 9,
  kImplementationVersionTag = 10,
};

// Number of flags passed to makeBitMap in writeCommonFields; it must match the arguments that
// follow it there and the positions 0 to 4 that readFixedFields picks out.
constexpr uint32_t kOptionCount = 5;

// Init and InitResponse share every field from willSearch to ReferenceID.
template <typename Apdu>
void fillCommonFields(Apdu *apdu, int32_t search, int32_t present, int32_t deleteIt, int32_t accessControl,
                      int32_t resourceControl, int32_t prefSize, int32_t maxMsgSize, const char *auth, const char *id,
                      const char *name, const char *version, const any *refID) {
  apdu->willSearch = search;
  apdu->willPresent = present;
  apdu->willDelete = deleteIt;
  apdu->supportAccessControl = accessControl;
  apdu->supportResourceControl = resourceControl;
  apdu->PreferredMessageSize = prefSize;
  apdu->MaximumRecordSize = maxMsgSize;
  apdu->IDAuthentication = s_strdup(auth);
  apdu->ImplementationID = s_strdup(id);
  apdu->ImplementationName = s_strdup(name);
  apdu->ImplementationVersion = s_strdup(version);
  apdu->ReferenceID = duplicateAny(refID);
}

// UserInformationField is left out because the record does not own it; whoever supplied or
// received it releases it separately.
template <typename Apdu>
void freeCommonFields(Apdu *apdu) {
  fs_free(apdu->IDAuthentication);
  fs_free(apdu->ImplementationID);
  fs_free(apdu->ImplementationName);
  fs_free(apdu->ImplementationVersion);
  freeAny(apdu->ReferenceID);
}

template <typename Apdu>
char *writeCommonFields(const Apdu *apdu, char *at, int32_t *len) {
  // Argument order sets the bit position, with the first flag in the top bit. When willSearch and
  // willPresent are 1 and the rest 0, the bits are 11000 and the data byte is 0xC0.
  bit_map *options = makeBitMap(kOptionCount, apdu->willSearch, apdu->willPresent, apdu->willDelete,
                                apdu->supportAccessControl, apdu->supportResourceControl);
  // Version, options and the two sizes must stay first and in this order, because readFixedFields
  // takes them by position. The fields after them may be reordered, since readOptionalField
  // dispatches on the tag.
  at = writeProtocolVersion(at, len);
  at = writeBitMap(options, kOptionsTag, at, len);
  freeBitMap(options);
  at = writeNum(apdu->PreferredMessageSize, kPreferredMessageSizeTag, at, len);
  at = writeNum(apdu->MaximumRecordSize, kMaximumRecordSizeTag, at, len);
  at = writeString(apdu->IDAuthentication, kIDAuthenticationTag, at, len);
  at = writeString(apdu->ImplementationID, kImplementationIDTag, at, len);
  at = writeString(apdu->ImplementationName, kImplementationNameTag, at, len);
  at = writeString(apdu->ImplementationVersion, kImplementationVersionTag, at, len);
  return writeAny(apdu->ReferenceID, kReferenceIDTag, at, len);
}

// The version, options and both sizes, in fixed order whatever their tags.
template <typename Apdu>
const char *readFixedFields(Apdu *apdu, const char *at, const char *end) {
  bit_map *version = nullptr;
  bit_map *options = nullptr;
  at = readBitMap(&version, at, end);
  at = readBitMap(&options, at, end);
  // The version is read only to move past it; its bits are compared with nothing, so they do not
  // affect the result.
  freeBitMap(version);
  apdu->willSearch = bitAtPos(0, options);
  apdu->willPresent = bitAtPos(1, options);
  apdu->willDelete = bitAtPos(2, options);
  apdu->supportAccessControl = bitAtPos(3, options);
  apdu->supportResourceControl = bitAtPos(4, options);
  freeBitMap(options);
  at = readNum(&apdu->PreferredMessageSize, at, end);
  return readNum(&apdu->MaximumRecordSize, at, end);
}

// Reads one element, chosen by its tag. The readers get the field's address so that a repeated
// element can replace the earlier value.
template <typename Apdu>
const char *readOptionalField(Apdu *apdu, const char *at, const char *end) {
  switch (peekTag(at, end)) {
    case kIDAuthenticationTag:
      return readStringReplacing(&apdu->IDAuthentication, at, end);
    case kImplementationIDTag:
      return readStringReplacing(&apdu->ImplementationID, at, end);
    case kImplementationNameTag:
      return readStringReplacing(&apdu->ImplementationName, at, end);
    case kImplementationVersionTag:
      return readStringReplacing(&apdu->ImplementationVersion, at, end);
    case kReferenceIDTag:
      return readAnyReplacing(&apdu->ReferenceID, at, end);
    // A tag outside this set, such as 5 for a second preferred size, is refused here rather than
    // skipped.
    default:
      return refuseElement(at);
  }
}

template <typename Apdu>
const char *readCommonFields(Apdu *apdu, const char *at, const char *fixedEnd) {
  at = readFixedFields(apdu, at, fixedEnd);
  while (at != nullptr && at < fixedEnd) at = readOptionalField(apdu, at, fixedEnd);
  return at;
}

}  // namespace

InitAPDU *makeInitAPDU(int32_t search, int32_t present, int32_t deleteIt, int32_t accessControl,
                       int32_t resourceControl, int32_t prefSize, int32_t maxMsgSize, const char *auth, const char *id,
                       const char *name, const char *version, const any *refID, void *userInfo) {
  auto *init = static_cast<InitAPDU *>(fs_malloc(sizeof(InitAPDU)));
  init->PDUType = kInitType;
  fillCommonFields(init, search, present, deleteIt, accessControl, resourceControl, prefSize, maxMsgSize, auth, id,
                   name, version, refID);
  init->UserInformationField = userInfo;
  return init;
}

void freeInitAPDU(InitAPDU *init) {
  if (init == nullptr) return;
  freeCommonFields(init);
  fs_free(init);
}

char *writeInitAPDU(const InitAPDU *init, char *buffer, int32_t *len) {
  // Nothing is checked until endApdu has run: a null position from one step is handed on to the
  // next, and endApdu returns null for it.
  char *at = beginApdu(buffer, len);
  at = writePDUType(kInitType, at, len);
  at = endApdu(buffer, writeCommonFields(init, at, len), len);
  if (at == nullptr || init->UserInformationField == nullptr) return at;
  return writeInitInfo(init, at, len);
}

const char *readInitAPDU(InitAPDU **init, const char *buffer, const char *end) {
  *init = nullptr;
  const char *fixedEnd = nullptr;
  const char *at = readApduFrame(buffer, end, kInitType, &fixedEnd);
  // Apart from PDUType no field is set here, so the readers that replace earlier values, and
  // freeInitAPDU on the failure path, depend on fs_malloc returning zeroed memory.
  auto *read = static_cast<InitAPDU *>(fs_malloc(sizeof(InitAPDU)));
  read->PDUType = kInitType;
  at = readCommonFields(read, at, fixedEnd);
  // The limit changes from fixedEnd to end because user information lies outside the counted
  // length.
  if (at != nullptr) at = readInitInfo(&read->UserInformationField, at, end);
  if (at == nullptr) {
    freeInitAPDU(read);
    return nullptr;
  }
  *init = read;
  return at;
}

InitResponseAPDU *makeInitResponseAPDU(int32_t result, int32_t search, int32_t present, int32_t deleteIt,
                                       int32_t accessControl, int32_t resourceControl, int32_t prefSize,
                                       int32_t maxMsgSize, const char *auth, const char *id, const char *name,
                                       const char *version, const any *refID, QUORInitResponse *userInfo) {
  auto *response = static_cast<InitResponseAPDU *>(fs_malloc(sizeof(InitResponseAPDU)));
  response->PDUType = kInitResponseType;
  response->Result = result;
  fillCommonFields(response, search, present, deleteIt, accessControl, resourceControl, prefSize, maxMsgSize, auth, id,
                   name, version, refID);
  response->UserInformationField = userInfo;
  return response;
}

void freeInitResponseAPDU(InitResponseAPDU *response) {
  if (response == nullptr) return;
  freeCommonFields(response);
  fs_free(response);
}

char *writeInitResponseAPDU(const InitResponseAPDU *response, char *buffer, int32_t *len) {
  char *at = beginApdu(buffer, len);
  at = writePDUType(kInitResponseType, at, len);
  // Result lies between the PDU type and the shared fields, so it is handled outside the
  // templates; readInitResponseAPDU must take it at the same place.
  at = writeBoolean(response->Result, at, len);
  at = endApdu(buffer, writeCommonFields(response, at, len), len);
  if (at == nullptr || response->UserInformationField == nullptr) return at;
  return writeInitResponseInfo(response, at, len);
}

const char *readInitResponseAPDU(InitResponseAPDU **response, const char *buffer, const char *end) {
  *response = nullptr;
  const char *fixedEnd = nullptr;
  const char *at = readApduFrame(buffer, end, kInitResponseType, &fixedEnd);
  auto *read = static_cast<InitResponseAPDU *>(fs_malloc(sizeof(InitResponseAPDU)));
  read->PDUType = kInitResponseType;
  at = readBoolean(&read->Result, at, fixedEnd);
  at = readCommonFields(read, at, fixedEnd);
  // After a successful read the caller has to release the decoded QUORInitResponse itself, as
  // freeInitResponseAPDU does not touch it.
  if (at != nullptr) at = readInitResponseInfo(&read->UserInformationField, at, end);
  if (at == nullptr) {
    freeInitResponseAPDU(read);
    return nullptr;
  }
  *response = read;
  return at;
}

// Echoes the client's options, sizes, authentication and ReferenceID without negotiating: a
// PreferredMessageSize of 4096 comes back as 4096. Strings and ReferenceID are copied, so init may
// be freed afterwards, but userInfo must stay valid while the response uses it.
InitResponseAPDU *replyToInitAPDU(const InitAPDU *init, int32_t result, QUORInitResponse *userInfo) {
  return makeInitResponseAPDU(result, init->willSearch, init->willPresent, init->willDelete, init->supportAccessControl,
                              init->supportResourceControl, init->PreferredMessageSize, init->MaximumRecordSize,
                              init->IDAuthentication, defaultImplementationID(), defaultImplementationName(),
                              defaultImplementationVersion(), init->ReferenceID, userInfo);
}
