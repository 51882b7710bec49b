// One synchronous exchange: a request message out, one response message in.
#ifndef QUOR_TRANSPORT_EXCHANGE_H
#define QUOR_TRANSPORT_EXCHANGE_H

#include <cstdint>

#include "quor/transport/deadline.h"

// The idle and exchange limits of an exchange starting now (timeouts.h),
// ending by endMs (monotonicMs clock) at the latest.
IoLimits exchangeLimitsBy(int64_t endMs);

// Sends all count bytes of data on d; false when the connection fails or a
// limit passes first.
bool sendAll(int32_t d, const char *data, int32_t count, const IoLimits &limits);

// Reads exactly nbytes from d into buf, storing a zero byte after the bytes
// received so far (buf holds nbytes + 1). nbytes when all arrived, -1 on a
// read error or when a limit passed, else minus the count received before
// the peer ended (0 when nothing arrived). Interrupted reads are retried.
int32_t readWithin(int32_t d, char *buf, int32_t nbytes, const IoLimits &limits);

// readWithin under the library's idle and exchange time limits (timeouts.h).
int32_t read_from_stream(int32_t d, char *buf, int32_t nbytes);

// Sends the message at request_message (header in place, request_length APDU
// bytes after it) and reads one response into response_message, which holds
// 25 + response_buffer_length + 1 bytes, all within the library's idle and
// exchange time limits. The response's APDU length, or 0 when the send
// fails, the response is incomplete or late, or its header claims more than
// response_buffer_length (refused at once, unread: the caller closes the
// connection). Up to response_buffer_length stray bytes ahead of the header
// are skipped.
int32_t transport_message(int32_t connection, char *request_message, int32_t request_length, char *response_message,
                          int32_t response_buffer_length);

// Reads one response into response_message as transport_message does after
// sending, within limits: the APDU length, or 0. The stream may hold further
// responses after it (requests sent ahead); none of their bytes is read.
int32_t receiveResponse(int32_t connection, char *response_message, int32_t response_buffer_length,
                        const IoLimits &limits);

// Writes the header in front of the request_length APDU bytes, then
// exchanges as transport_message does; 0 at once when connection is -1.
int32_t interpret_message(char *request_message, int32_t request_length, char *response_message,
                          int32_t response_buffer_length, int32_t connection, int32_t verbose);

// As interpret_message, done by endMs (monotonicMs clock) at the latest
// as well.
int32_t interpret_message_by(char *request_message, int32_t request_length, char *response_message,
                             int32_t response_buffer_length, int32_t connection, int64_t endMs);

#endif
