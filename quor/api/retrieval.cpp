// Document retrieval: GET_DOCUMENT fetches a listed title in 29000-byte
// chunks over a connection of its own into "quor.$$$". A few chunk requests
// are kept on the way, so that the server reads and sends the next chunk
// while this one is written, instead of a round trip per chunk; the answers
// come back in order, and those after the end of a retrieval are left
// unread. A retrieval ends at the document size limit and the whole-call
// time limit (retrieval_limits.h); what stopped it is logged in "test.out".
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "quor.h"
#include "quor/apdu/apdu_search_response.h"
#include "quor/api/retrieval_limits.h"
#include "quor/api/search.h"
#include "quor/profile/document_records.h"
#include "quor/profile/search_response.h"
#include "quor/transport/deadline.h"
#include "quor/transport/header.h"
#include "quor/transport/record_writers.h"
#include "quor/transport/requests.h"
#include "quor/util/memory.h"

using quor::fdc;
using quor::state;

namespace {

constexpr int64_t kChunkSize = 29000;
// The file is written in blocks of this size rather than a write per chunk.
constexpr size_t kOutputBuffer = 1 << 20;
constexpr const char *kDocumentFile = "quor.$$$";
constexpr const char *kDiagnosticsLog = "test.out";

// Only kMore keeps the loop in retrieveInto going; kEnd stops it with QUOR_OK, the other two with
// their error codes.
enum class ChunkOutcome { kMore, kEnd, kRequestFailed, kExchangeFailed };

// One call's retrieval: what it asks for, where it writes, and its limits.
struct Retrieval {
  const fdc *title;
  const char *dtype;
  FILE *output;
  RetrievalLimits limits;
  int64_t endMs;
  int64_t written = 0;
};

// Appends one line to the diagnostics log.
__attribute__((format(printf, 1, 2))) void logLine(const char *format, ...) {
  FILE *log = std::fopen(kDiagnosticsLog, "a");
  if (log == nullptr) return;
  va_list arguments;
  va_start(arguments, format);
  std::vfprintf(log, format, arguments);
  va_end(arguments);
  std::fputc('\n', log);
  std::fclose(log);
}

void logSizeLimit(const Retrieval &retrieval, const char *what) {
  logLine("limit QUOR_DOCUMENT_LIMIT %lld bytes: %s", static_cast<long long>(retrieval.limits.documentBytes), what);
}

void logNotText(int64_t start, int64_t end) {
  logLine("answer not a text record: bytes %lld-%lld", static_cast<long long>(start), static_cast<long long>(end));
}

void logTimeLimit(const Retrieval &retrieval) {
  logLine("limit QUOR_RETRIEVAL_TIMEOUT %.3g s: the retrieval took longer", retrieval.limits.wholeMs / 1000.0);
}

// The document text of an answer, or null when it holds none.
const any *documentText(const QUORSearchResponse *info) {
  if (info->Text == nullptr || info->Text[0] == nullptr) return nullptr;
  return info->Text[0]->DocumentText;
}

// Writes the answer's text, or says why it stops the retrieval.
ChunkOutcome takeAnswer(Retrieval &retrieval, const QUORSearchResponse *info, int64_t start, int64_t end) {
  if (info->Diagnostics != nullptr) {
    // The server's refusal: the front end learns of it from the log.
    diagnosticRecord *diagnostic = info->Diagnostics[0];
    logLine("diagnostic %s %s", diagnostic->DIAG, diagnostic->ADDINFO ? diagnostic->ADDINFO : "");
    return ChunkOutcome::kEnd;
  }
  const any *text = documentText(info);
  if (text == nullptr) {
    logNotText(start, end);
    return ChunkOutcome::kExchangeFailed;
  }
  if (retrieval.written + text->size > retrieval.limits.documentBytes) {
    logSizeLimit(retrieval, "the server sent more");
    return ChunkOutcome::kExchangeFailed;
  }
  save_binary_record_completely(info->Text[0], 0, retrieval.output);
  retrieval.written += text->size;
  // A full disk ends the retrieval now rather than after the whole document.
  return std::ferror(retrieval.output) == 0 ? ChunkOutcome::kMore : ChunkOutcome::kExchangeFailed;
}

int64_t chunkEnd(const Retrieval &retrieval, int64_t chunk) {
  return std::min((chunk + 1) * kChunkSize, static_cast<int64_t>(retrieval.title->length));
}

// Sends the request for chunk number chunk.
ChunkOutcome askFor(const Retrieval &retrieval, int64_t chunk) {
  auto &library = state();
  library.request_buffer_length = library.max_length;
  if (generate_retrieval_apdu(library.request_message + kQuorHeaderSize, &library.request_buffer_length,
                              retrieval.title->ID, 1, static_cast<int32_t>(chunk * kChunkSize),
                              static_cast<int32_t>(chunkEnd(retrieval, chunk)), retrieval.dtype,
                              retrieval.title->dbname) == nullptr)
    return ChunkOutcome::kRequestFailed;
  if (sendRequest(retrieval.endMs)) return ChunkOutcome::kMore;
  if (monotonicMs() >= retrieval.endMs) logTimeLimit(retrieval);
  return ChunkOutcome::kExchangeFailed;
}

// Reads the answer to chunk number chunk and writes its text.
ChunkOutcome receiveChunk(Retrieval &retrieval, int64_t chunk) {
  int32_t length = receiveAnswer(retrieval.endMs);
  if (length == 0) {
    if (monotonicMs() >= retrieval.endMs) logTimeLimit(retrieval);
    return ChunkOutcome::kExchangeFailed;
  }
  int64_t start = chunk * kChunkSize;
  int64_t end = chunkEnd(retrieval, chunk);
  SearchResponseAPDU *response = readResponse(length);
  if (response == nullptr) {
    logNotText(start, end);
    return ChunkOutcome::kExchangeFailed;
  }
  ChunkOutcome outcome = takeAnswer(retrieval, response->DatabaseDiagnosticRecords, start, end);
  releaseResponse(response);
  if (outcome == ChunkOutcome::kMore && length < kChunkSize) outcome = ChunkOutcome::kEnd;
  return outcome;
}

// Runs the chunks of the title, requestsAhead requests on the way; the
// entry point's result code. A request that cannot be built stops the
// asking; the chunks asked for before it are still taken.
int16_t retrieveAll(Retrieval &retrieval) {
  int64_t chunks = (static_cast<int64_t>(retrieval.title->length) + kChunkSize - 1) / kChunkSize;
  int64_t askable = chunks;
  int64_t asked = 0;
  for (int64_t next = 0; next < chunks; next++) {
    while (asked < askable && asked < next + retrieval.limits.requestsAhead) {
      if (monotonicMs() >= retrieval.endMs) {
        logTimeLimit(retrieval);
        return QUOR_EXCHANGE_FAILED;
      }
      ChunkOutcome sent = askFor(retrieval, asked);
      if (sent == ChunkOutcome::kExchangeFailed) return QUOR_EXCHANGE_FAILED;
      if (sent == ChunkOutcome::kRequestFailed) {
        askable = asked;
        break;
      }
      asked++;
    }
    if (next == asked) return QUOR_REQUEST_FAILED;
    switch (receiveChunk(retrieval, next)) {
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

// Retrieves into a freshly emptied "quor.$$$"; the result code.
int16_t retrieveIntoFile(Retrieval &retrieval) {
  FILE *output = std::fopen(kDocumentFile, "wb");
  if (output == nullptr) return QUOR_EXCHANGE_FAILED;
  void *buffer = fs_malloc(kOutputBuffer);
  std::setvbuf(output, static_cast<char *>(buffer), _IOFBF, kOutputBuffer);
  retrieval.output = output;
  int16_t result = QUOR_EXCHANGE_FAILED;
  if (retrieval.title->length > retrieval.limits.documentBytes) {
    char what[64];
    std::snprintf(what, sizeof what, "the title lists %ld bytes", static_cast<long>(retrieval.title->length));
    logSizeLimit(retrieval, what);
  } else if (state().max_length > 0) {
    result = retrieveAll(retrieval);
  }
  // A file that could not be written completely is a failed retrieval.
  bool written = std::ferror(output) == 0;
  if (std::fclose(output) != 0 || !written) result = QUOR_EXCHANGE_FAILED;
  fs_free(buffer);
  return result;
}

}  // namespace

extern "C" int16_t GET_DOCUMENT(int16_t docno, char *dtype) {
  auto &library = state();
  const fdc *title = publishedTitle(docno);
  if (title == nullptr) return QUOR_NO_SUCH_TITLE;
  RetrievalLimits limits = retrievalLimits();
  Retrieval retrieval{title, dtype, nullptr, limits, monotonicMs() + limits.wholeMs};
  if (!connectFresh(title->server, title->service)) return QUOR_CONNECT_FAILED;
  library.request_buffer_length = library.max_length;
  int16_t result = retrieveIntoFile(retrieval);
  std::strcpy(library.oldserver, "--");
  closeOpenConnection();
  return result;
}
