// Title search with relevance feedback: REFERENCE_TITLES, QUERY_TITLES and
// GET_TITLES over the library-wide document table.
#include "quor/api/search.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "quor.h"
#include "quor/apdu/apdu_search_response.h"
#include "quor/codec/lists.h"
#include "quor/profile/docobj.h"
#include "quor/profile/search_response.h"
#include "quor/transport/connection.h"
#include "quor/transport/exchange.h"
#include "quor/transport/header.h"
#include "quor/transport/init_exchange.h"
#include "quor/transport/requests.h"
#include "quor/transport/seeker_codes.h"
#include "quor/util/memory.h"
#include "quor/util/utf8.h"

using quor::fdc;
using quor::state;

namespace {

constexpr int32_t kTypeCharacters = 10;
constexpr int32_t kHeadlineCharacters = 64;
// Bounds the identifier in both directions: REFERENCE_TITLES refuses a longer one, and GET_TITLES
// reports size 0 in its place.
constexpr int32_t kIdentifierBytes = 200;

// Copies at most size - 1 characters of text into field, zero-padding it.
void copyPadded(char *field, size_t size, const char *text) {
  // Clearing first supplies the terminator, and it means that text must not lie inside field.
  std::memset(field, 0, size);
  std::memcpy(field, text, strnlen(text, size - 1));
}

// The first 64 bytes of a cleaned headline, zero-padded, without splitting
// a UTF-8 sequence.
void copyHeadline(char *field, const char *text) {
  // field needs at least 65 bytes. If a two-byte character occupies bytes 64 and 65 of the text,
  // only the 63 bytes before it are copied.
  std::memset(field, 0, kHeadlineCharacters + 1);
  std::memcpy(field, text, utf8Cut(text, kHeadlineCharacters));
}

// The slot keeps its stale pointer, so the caller must overwrite or null it at once, as copy_query
// and cutToMaxdocs do.
void releaseTitle(fdc *title) {
  freeAny(title->ID);
  fs_free(title->type);
  fs_free(title);
}

// Releases one feedback entry: its any refers to the caller's REF bytes, so
// only its record goes, with the type copy and the document object.
void releaseReference(DocObj *doc) {
  fs_free(doc->DocumentID);
  fs_free(doc->Type);
  CSTFreeDocObj(doc);
}

// Empties every slot of the feedback list from refno on, also those past a
// gap that a call out of order left, so that no entry is lost unreleased.
void releaseReferencesFrom(int32_t refno) {
  auto &library = state();
  for (int32_t i = refno; i < library.doc_slots; i++) {
    if (library.Doc[i] != nullptr) releaseReference(library.Doc[i]);
    library.Doc[i] = nullptr;
  }
}

// Releases the lowest titles while more than maxdocs are gathered.
void cutToMaxdocs() {
  auto &library = state();
  // Needs a table already sorted by cmp, with the lowest scores last. With count 120 and maxdocs
  // 100, slots 119 down to 100 are released; the test for count > 0 ends the loop when maxdocs is
  // negative.
  while (library.count > 0 && library.count > library.maxdocs) {
    library.count--;
    releaseTitle(library.srchinfo[library.count]);
    library.srchinfo[library.count] = nullptr;
  }
}

}  // namespace

void releaseFeedback() {
  auto &library = state();
  // The entries go first, while doc_slots still gives the length of the array.
  if (library.Doc != nullptr) releaseReferencesFrom(0);
  fs_free(library.Doc);
  library.Doc = nullptr;
  library.doc_slots = 0;
}

bool connectFresh(const char *server_name, int32_t port) {
  auto &library = state();
  closeOpenConnection();
  int32_t fd = connect_to_server(server_name, port);
  if (fd < 0) return false;
  library.connection = static_cast<int16_t>(fd);
  // A failed Init still leads to a true result, so callers must check that max_length is positive
  // before they build a request.
  library.max_length = init_connection(library.request_message, library.response_message, quor::kMessageBufferSize, fd);
  copyPadded(library.oldserver, sizeof library.oldserver, server_name);
  return true;
}

int32_t exchangeRequest(int64_t endMs) {
  auto &library = state();
  return interpret_message_by(library.request_message, library.max_length - library.request_buffer_length,
                              library.response_message, library.max_length, library.connection, endMs);
}

bool sendRequest(int64_t endMs) {
  auto &library = state();
  // request_buffer_length is the space the encoder left unused, so it must be reset to max_length
  // before encoding. With max_length 30000 and 29880 left, the APDU has 120 bytes, and 145 go out
  // with the 25-byte header.
  int32_t length = library.max_length - library.request_buffer_length;
  writeQUORPacketHeader(library.request_message, length, 'z', "quor      ", ' ', ' ', '2');
  return library.connection != -1 &&
         sendAll(library.connection, library.request_message, length + kQuorHeaderSize, exchangeLimitsBy(endMs));
}

int32_t receiveAnswer(int64_t endMs) {
  auto &library = state();
  if (library.connection == -1) return 0;
  return receiveResponse(library.connection, library.response_message, library.max_length, exchangeLimitsBy(endMs));
}

SearchResponseAPDU *readResponse(int32_t length) {
  // length counts the APDU without its header, so both the start and the end passed to the decoder
  // lie past the header.
  const char *apdu = state().response_message + kQuorHeaderSize;
  SearchResponseAPDU *response = nullptr;
  readSearchResponseAPDU(&response, apdu, apdu + length);
  return response;
}

void releaseResponse(SearchResponseAPDU *response) {
  // The records are reached through the response, so they are released while that pointer can
  // still be read.
  freeQUORSearchResponse(response->DatabaseDiagnosticRecords);
  freeSearchResponseAPDU(response);
}

// oldserver is left alone: QUERY_TITLES reconnects on the -1 even if the server name still
// matches.
void closeOpenConnection() {
  auto &library = state();
  if (library.connection != -1) close_connection_to_server(library.connection);
  library.connection = -1;
}

int cmp(const void *a, const void *b) {
  const fdc *left = *static_cast<fdc *const *>(a);
  const fdc *right = *static_cast<fdc *const *>(b);
  // The 16-bit scores widen to int, so the difference cannot overflow. Scores 900 and 400 give
  // -500, which puts 900 first; for equal scores qsort leaves the order open.
  return right->score - left->score;
}

fdc *publishedTitle(int16_t docno) {
  auto &library = state();
  // The bound is lcount, set when a series ends, not the running count. A slot below it can still
  // be null after cutToMaxdocs has run in a later series, so callers must test the result.
  if (docno < 0 || docno >= library.lcount || docno >= quor::kTableSlots) return nullptr;
  return library.srchinfo[docno];
}

void copy_query(QUORSearchResponse *query_info, const char *server_name, const char *database, int32_t port) {
  auto &library = state();
  if (query_info->DocHeaders == nullptr) return;
  for (QUORDocumentHeader **entry = query_info->DocHeaders; *entry != nullptr; entry++) {
    if (library.count >= quor::kTableSlots) return;
    QUORDocumentHeader *header = *entry;
    fdc *&slot = library.srchinfo[library.count];
    // A slot at or past count can still hold a title of an earlier series, which is released only
    // now that its place is needed.
    if (slot != nullptr) releaseTitle(slot);
    slot = static_cast<fdc *>(fs_malloc(sizeof(fdc)));
    slot->length = header->DocumentLength;
    // A header of length 0 gets no ID, and GET_TITLES then reports an identifier size of 0. The
    // field is left unset in that case, which relies on fs_malloc returning zeroed memory.
    if (slot->length != 0) slot->ID = duplicateAny(header->DocumentID);
    copyPadded(slot->dbname, sizeof slot->dbname, database);
    copyPadded(slot->server, sizeof slot->server, server_name);
    // Port 40000 is stored as -25536, but its low 16 bits are unchanged and connectFresh uses only
    // those.
    slot->service = static_cast<int16_t>(port);
    if (header->Headline != nullptr) copyHeadline(slot->headline, trim_junk(header->Headline));
    slot->score = static_cast<int16_t>(header->Score);
    bool typed = header->Types != nullptr && header->Types[0] != nullptr;
    slot->type = s_strdup(typed ? header->Types[0] : "TEXT");
    library.count++;
  }
}

// Builds the feedback list that QUERY_TITLES encodes, one reference a call, with refno rising from
// 0. Number 0 starts a new list, and storing a number drops the entries from it upward. The
// identifier bytes are not copied, so the caller's REF must stay in place until the queries that
// use it are done.
extern "C" int16_t REFERENCE_TITLES(int16_t refno, int16_t tot_ref, REF *ref_ptr) {
  auto &library = state();
  if (refno == 0) {
    releaseFeedback();
    // The extra slot keeps a null at the end of the list: tot_ref 3 gives 4 slots, and refno 0 to
    // 2 are accepted.
    library.doc_slots = std::max<int32_t>(tot_ref + 1, 1);
    library.Doc = static_cast<DocObj **>(fs_malloc(library.doc_slots * sizeof(DocObj *)));
  }
  if (library.Doc == nullptr || refno < 0 || refno > library.doc_slots - 2) return 0;
  if (ref_ptr->doc_size < 0 || ref_ptr->doc_size > kIdentifierBytes) return 0;
  any *id = makeAny(static_cast<uint32_t>(ref_ptr->doc_size), ref_ptr->doc_bytes);
  char *type = static_cast<char *>(fs_malloc(kTypeCharacters + 1));
  std::memcpy(type, ref_ptr->type, strnlen(ref_ptr->type, kTypeCharacters));
  DocObj *doc = ref_ptr->ch_start < 0 ? makeDocObjUsingWholeDocument(id, type)
                                      : makeDocObjUsingLines(id, type, ref_ptr->ch_start, ref_ptr->ch_end);
  releaseReferencesFrom(refno);
  library.Doc[refno] = doc;
  return 0;
}

// Runs one step of a search series: func 0 starts it, func 2 ends it, and other values add to it.
// A step that fails returns before the sort and the publishing, so the titles gathered earlier
// stay in the table and lcount keeps its old value.
extern "C" int16_t QUERY_TITLES(int16_t func, int16_t tot_ref, char *server_name, char *database, char *keywords,
                                int32_t port) {
  auto &library = state();
  if (func == 0) {
    // The old titles stay in their slots until copy_query reuses them, and the "--" name makes the
    // comparison below ask for a new connection.
    library.count = 0;
    copyPadded(library.oldserver, sizeof library.oldserver, "--");
  }
  if (library.connection == -1 || std::strcmp(server_name, library.oldserver) != 0) {
    if (!connectFresh(server_name, port)) return QUOR_CONNECT_FAILED;
  }
  if (library.max_length <= 0) {
    // A refused or failed Init: nothing can be exchanged on this connection,
    // so the next step connects afresh.
    closeOpenConnection();
    return QUOR_EXCHANGE_FAILED;
  }
  library.request_buffer_length = library.max_length;
  // Without this, references left from an earlier query would go out with one that announces none.
  if (tot_ref == 0) releaseFeedback();
  char *seeds = keywords != nullptr && keywords[0] != '\0' ? keywords : nullptr;
  if (generate_search_apdu(library.request_message + kQuorHeaderSize, &library.request_buffer_length, seeds, database,
                           library.Doc, library.maxdocs) == nullptr)
    return QUOR_REQUEST_FAILED;
  int32_t length = exchangeRequest();
  SearchResponseAPDU *response = length == 0 ? nullptr : readResponse(length);
  if (response == nullptr) {
    // A late, cut or garbled answer leaves the stream out of step (the rest
    // of it may still arrive): the next step connects afresh.
    closeOpenConnection();
    return QUOR_EXCHANGE_FAILED;
  }
  QUORSearchResponse *info = response->DatabaseDiagnosticRecords;
  // info cannot be null here, since readResponse returns null for an answer without one. The
  // answer was read whole, so the connection stays open for the next step.
  if (info->Diagnostics != nullptr) {
    releaseResponse(response);
    return QUOR_DIAGNOSTICS;
  }
  if (response->NumberOfRecordsReturned > 0) copy_query(info, server_name, database, port);
  releaseResponse(response);
  // Sorts the whole series, not just the titles added now, so that answers from several servers
  // merge by score. It has to come before the cut, which drops titles from the end.
  std::qsort(library.srchinfo, static_cast<size_t>(library.count), sizeof(fdc *), cmp);
  cutToMaxdocs();
  if (func == 2) {
    // Publishes the series: lcount now bounds the numbers that GET_TITLES and GET_DOCUMENT accept.
    library.lcount = library.count;
    library.count = 0;
    copyPadded(library.oldserver, sizeof library.oldserver, "--");
    closeOpenConnection();
  }
  return QUOR_OK;
}

extern "C" int16_t GET_TITLES(int16_t docno, DOC *doc_ptr) {
  auto &library = state();
  if (library.lcount == 0) return QUOR_NO_TITLES;
  fdc *title = publishedTitle(docno);
  if (title == nullptr) return QUOR_NO_SUCH_TITLE;
  doc_ptr->length = title->length;
  doc_ptr->score = title->score;
  // An identifier too long for the record is not handed out cut short; the
  // title can still be retrieved by its number.
  bool fits = title->ID != nullptr && title->ID->size <= kIdentifierBytes;
  doc_ptr->doc_size = fits ? static_cast<int32_t>(title->ID->size) : 0;
  if (fits) std::memcpy(doc_ptr->doc_bytes, title->ID->bytes, title->ID->size);
  copyPadded(doc_ptr->type, sizeof doc_ptr->type, title->type);
  copyPadded(doc_ptr->headline, sizeof doc_ptr->headline, title->headline);
  // The last title comes with its record filled in: with 5 titles, number 4 returns
  // QUOR_LAST_TITLE, and number 5 has already been refused above.
  return docno == library.lcount - 1 ? QUOR_LAST_TITLE : QUOR_OK;
}
