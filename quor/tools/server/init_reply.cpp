// Accepting a client's Init.
#include <algorithm>

#include "quor/apdu/apdu_init.h"
#include "quor/profile/docobj.h"
#include "quor/profile/quor_init.h"
#include "quor/tools/server/replies.h"

int32_t answerInit(SessionLimits &limits, const char *apdu, const char *end, char *out) {
  InitAPDU *init = nullptr;
  if (readInitAPDU(&init, apdu, end) == nullptr) return 0;
  // A size of zero or less leaves the limit as it was. A larger wish than kServerMessageLimit is
  // cut to it, because that is the room the caller provides at out.
  if (init->MaximumRecordSize > 0) limits.responseLimit = std::min(init->MaximumRecordSize, kServerMessageLimit);
  QUORInitResponse *settings = makeQUORInitResponse(kChunkBytes, -1, nullptr, nullptr, nullptr, nullptr);
  InitResponseAPDU *reply = replyToInitAPDU(init, 1, settings);
  // Both sizes tell the client the limit settled above, which writeResponse later applies to
  // search answers.
  reply->PreferredMessageSize = limits.responseLimit;
  reply->MaximumRecordSize = limits.responseLimit;
  int32_t space = kServerMessageLimit;
  char *written = writeInitResponseAPDU(reply, out, &space);
  freeInitResponseAPDU(reply);
  // The settings are freed separately from the reply, and after it has been written, since the
  // reply was built with them.
  freeQUORInitResponse(settings);
  freeInitAPDU(init);
  return written == nullptr ? 0 : static_cast<int32_t>(written - out);
}
