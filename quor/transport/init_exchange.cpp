// The Init request and the reading of its answer.
#include "quor/transport/init_exchange.h"

#include <algorithm>

#include "quor/apdu/apdu_init.h"
#include "quor/apdu/implementation.h"
#include "quor/profile/quor_init.h"
#include "quor/transport/exchange.h"
#include "quor/transport/header.h"

int32_t init_connection(char *inBuffer, char *outBuffer, int32_t bufferSize, int32_t connection) {
  InitAPDU *init = makeInitAPDU(1, 0, 0, 0, 0, bufferSize, bufferSize, kImplementationText, defaultImplementationID(),
                                defaultImplementationName(), defaultImplementationVersion(), nullptr,
                                const_cast<char *>(kImplementationText));
  int32_t space = bufferSize;
  char *written = writeInitAPDU(init, inBuffer + kQuorHeaderSize, &space);
  freeInitAPDU(init);
  if (written == nullptr) return -1;
  int32_t requestLength = static_cast<int32_t>(written - inBuffer) - kQuorHeaderSize;
  // The answer lands in outBuffer, a buffer of its own that holds bufferSize
  // bytes of APDU, so its whole size is the limit; the space left in the
  // request buffer says nothing about it.
  int32_t responseLength = interpret_message(inBuffer, requestLength, outBuffer, bufferSize, connection, 0);
  if (responseLength == 0) return -1;
  InitResponseAPDU *reply = nullptr;
  const char *apdu = outBuffer + kQuorHeaderSize;
  if (readInitResponseAPDU(&reply, apdu, apdu + responseLength) == nullptr) return -1;
  int32_t accepted = reply->Result;
  int32_t announced = reply->MaximumRecordSize;
  freeQUORInitResponse(reply->UserInformationField);
  freeInitResponseAPDU(reply);
  if (accepted == 0 || announced <= 0) return -1;
  return std::min(announced, bufferSize);
}
