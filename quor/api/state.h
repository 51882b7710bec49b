// The library-wide state shared by every entry point: limits, the document
// table, the open connection and the two message buffers.
#ifndef QUOR_API_STATE_H
#define QUOR_API_STATE_H

#include <cstdint>

struct any;
struct DocObj;

namespace quor {

constexpr int kTableSlots = 500;
constexpr int kMessageBufferSize = 30000;
// Room around an APDU of kMessageBufferSize bytes: the 25-byte header in
// front and the zero stored after a received one.
constexpr int kMessageFraming = 26;
constexpr int kInitialMaxDocs = 100;

// One listed title; owns its ID copy and its type string.
struct fdc {
  any *ID;
  int32_t length;
  int16_t service;
  char server[30];
  char dbname[50];
  char *type;
  int16_t score;
  int16_t lines;
  char headline[70];
};

struct LibraryState {
  int16_t maxdocs = kInitialMaxDocs;
  fdc *srchinfo[kTableSlots] = {};
  int16_t count = 0;
  int16_t lcount = 0;
  int16_t connection = -1;
  char oldserver[100] = {};
  int32_t max_length = 0;
  int32_t request_buffer_length = 0;
  DocObj **Doc = nullptr;
  // Entries the feedback list was started with (its last one stays null).
  int32_t doc_slots = 0;
  char request_message[kMessageBufferSize + kMessageFraming] = {};
  char response_message[kMessageBufferSize + kMessageFraming] = {};
};

// The one instance, created with its initial values when the library loads.
LibraryState &state();

}  // namespace quor

#endif
