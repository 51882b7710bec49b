// Document retrieval: GET_DOCUMENT fetches a listed title in 29000-byte
// chunks over a connection of its own into "quor.$$$".
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "quor.h"
#include "quor/apdu/apdu_search_response.h"
#include "quor/api/search.h"
#include "quor/profile/search_response.h"
#include "quor/transport/header.h"
#include "quor/transport/record_writers.h"
#include "quor/transport/requests.h"

using quor::fdc;
using quor::state;

namespace {

// Stays 1000 bytes below kMessageBufferSize, which leaves room in the answer for the fields around
// the text.
constexpr int64_t kChunkSize = 29000;
constexpr const char *kDocumentFile = "quor.$$$";
constexpr const char *kDiagnosticsLog = "test.out";

// Only kMore keeps the loop in retrieveInto going; kEnd stops it with QUOR_OK, the other two with
// their error codes.
enum class ChunkOutcome { kMore, kEnd, kRequestFailed, kExchangeFailed };

// ADDINFO may be null, and a null must not reach %s. When the log cannot be opened the diagnostic
// is dropped and the retrieval goes on.
void logDiagnostic(const diagnosticRecord *diagnostic) {
  FILE *log = std::fopen(kDiagnosticsLog, "a");
  if (log == nullptr) return;
  std::fprintf(log, "diagnostic %s %s\n", diagnostic->DIAG, diagnostic->ADDINFO ? diagnostic->ADDINFO : "");
  std::fclose(log);
}

// Asks for chunk [start, end) of the title and writes its text to output.
ChunkOutcome retrieveChunk(const fdc *title, const char *dtype, int64_t start, int64_t end, FILE *output) {
  auto &library = state();
  // Reset for each chunk: exchangeRequest takes the request's length from the difference between
  // max_length and this count.
  library.request_buffer_length = library.max_length;
  if (generate_retrieval_apdu(library.request_message + kQuorHeaderSize, &library.request_buffer_length, title->ID, 1,
                              static_cast<int32_t>(start), static_cast<int32_t>(end), dtype, title->dbname) == nullptr)
    return ChunkOutcome::kRequestFailed;
  int32_t length = exchangeRequest();
  if (length == 0) return ChunkOutcome::kExchangeFailed;
  SearchResponseAPDU *response = readResponse(length);
  if (response == nullptr) return ChunkOutcome::kEnd;
  QUORSearchResponse *info = response->DatabaseDiagnosticRecords;
  // A full chunk of text alone makes the APDU at least 29000 bytes long, so a shorter answer marks
  // the end of the document.
  ChunkOutcome outcome = length >= kChunkSize ? ChunkOutcome::kMore : ChunkOutcome::kEnd;
  if (info->Text == nullptr) {
    outcome = ChunkOutcome::kEnd;
  } else if (info->Diagnostics != nullptr) {
    logDiagnostic(info->Diagnostics[0]);
    outcome = ChunkOutcome::kEnd;
  } else {
    save_binary_record_completely(info->Text[0], 0, output);
  }
  // The text lives in the records released here, so it has to be written to output before this
  // point.
  releaseResponse(response);
  return outcome;
}

// Runs the chunks of the title into output; the entry point's result code.
int16_t retrieveInto(const fdc *title, const char *dtype, FILE *output) {
  int64_t length = title->length;
  // A length of 70000 gives the chunks [0, 29000), [29000, 58000) and [58000, 70000); a length of
  // 0 sends no request. The 64-bit start keeps the addition from overflowing for lengths near the
  // 32-bit limit.
  for (int64_t start = 0; start < length; start += kChunkSize) {
    switch (retrieveChunk(title, dtype, start, std::min(start + kChunkSize, length), output)) {
      case ChunkOutcome::kMore:
        continue;
      case ChunkOutcome::kEnd:
        return QUOR_OK;
      case ChunkOutcome::kRequestFailed:
        return QUOR_REQUEST_FAILED;
      case ChunkOutcome::kExchangeFailed:
        return QUOR_EXCHANGE_FAILED;
    }
  }
  return QUOR_OK;
}

}  // namespace

extern "C" int16_t GET_DOCUMENT(int16_t docno, char *dtype) {
  auto &library = state();
  const fdc *title = publishedTitle(docno);
  if (title == nullptr) return QUOR_NO_SUCH_TITLE;
  if (!connectFresh(title->server, title->service)) return QUOR_CONNECT_FAILED;
  library.request_buffer_length = library.max_length;
  // This result stands when the Init exchange failed or the output file cannot be opened.
  int16_t result = QUOR_EXCHANGE_FAILED;
  if (library.max_length > 0) {
    if (FILE *output = std::fopen(kDocumentFile, "wb")) {
      result = retrieveInto(title, dtype, output);
      // A file that could not be written completely is a failed retrieval.
      bool written = std::ferror(output) == 0;
      // fclose writes out what is still buffered, so its result counts too; ferror has to be asked
      // before it, while the stream exists.
      if (std::fclose(output) != 0 || !written) result = QUOR_EXCHANGE_FAILED;
    }
  }
  // connectFresh stored the title's server here; clearing it keeps the name in step with the
  // connection closed next.
  std::strcpy(library.oldserver, "--");
  closeOpenConnection();
  return result;
}
