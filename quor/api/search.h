// Title search internals shared by the search and retrieval entry points.
#ifndef QUOR_API_SEARCH_H
#define QUOR_API_SEARCH_H

#include <cstdint>

#include "quor/api/state.h"

struct QUORSearchResponse;
struct SearchResponseAPDU;

// Adds the document headers of query_info to the document table after the
// `count` titles gathered so far (stopping when the table is full).
void copy_query(QUORSearchResponse *query_info, const char *server_name, const char *database, int32_t port);

// qsort order of the table's slots (pointers to fdc pointers): higher score first.
int cmp(const void *a, const void *b);

// The title docno of the last ended series, or null when there is none.
quor::fdc *publishedTitle(int16_t docno);

// Releases the feedback list with all its entries; the list is then null.
void releaseFeedback();

// Closes any open connection, opens one to server_name (port's low 16 bits)
// and runs its Init exchange, which sets max_length (-1 when it failed);
// false, with no connection left open, when none could be opened.
bool connectFresh(const char *server_name, int32_t port);

// Sends the request written after the header in request_message (the
// working length less request_buffer_length bytes) on the open connection
// and reads the answer into response_message, by endMs (monotonicMs clock)
// at the latest; its APDU length, or 0.
int32_t exchangeRequest(int64_t endMs = INT64_MAX);

// Sends the request written after the header in request_message, as
// exchangeRequest does, without waiting for its answer: the answers to
// requests sent ahead come back in order. False when it could not be sent
// by endMs (monotonicMs clock) or within the exchange limits.
bool sendRequest(int64_t endMs);

// Reads the next answer on the open connection into response_message by
// endMs at the latest; its APDU length, or 0.
int32_t receiveAnswer(int64_t endMs);

// Decodes the search response of length bytes in response_message with its
// QUORSearchResponse; null when it cannot be decoded or carries none.
SearchResponseAPDU *readResponse(int32_t length);

// Releases a response that readResponse returned, with its records.
void releaseResponse(SearchResponseAPDU *response);

// Closes the open connection, if any, and marks it closed.
void closeOpenConnection();

#endif
