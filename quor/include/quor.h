/* quor: search full-text servers that speak the Quor protocol.
 *
 * A front end loads libquor.so and calls the eight entry points below, one at
 * a time from one thread. Widths are fixed: the 16-bit and 32-bit integers of
 * the interface are int16_t and int32_t; REF and DOC are packed little-endian
 * records laid out by the caller.
 *
 * No call waits on a server for ever. Three time limits apply, each set in
 * seconds (fractions allowed) by an environment variable read at every call:
 *   QUOR_CONNECT_TIMEOUT   opening a connection, looking the host name up
 *                          included, 10 s by default; when it passes the
 *                          call returns QUOR_CONNECT_FAILED
 *   QUOR_IDLE_TIMEOUT      any wait for the server to take or send bytes,
 *                          15 s by default
 *   QUOR_EXCHANGE_TIMEOUT  one whole request and its response, 30 s by default
 *   QUOR_RETRIEVAL_TIMEOUT one whole GET_DOCUMENT call, 300 s by default
 * An idle, exchange or retrieval limit that passes gives QUOR_EXCHANGE_FAILED;
 * the connection is then closed, so the next call starts afresh.
 *
 * GET_DOCUMENT retrieves at most QUOR_DOCUMENT_LIMIT bytes (a whole number,
 * optionally followed by K, M or G; 256M by default): a title listed as
 * larger is refused before any chunk is asked for, and answers that bring
 * more end the retrieval, with QUOR_EXCHANGE_FAILED. So does an answer that
 * is not a text record. Each such end adds a line to "test.out" naming the
 * limit or the answer. It keeps QUOR_REQUESTS_AHEAD chunk requests (16 by
 * default, 1 to 64) on the way before their answers have come. */
#ifndef QUOR_H
#define QUOR_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define QUOR_EXPORT __attribute__((visibility("default")))

/* Result codes of the entry points. */
enum {
  QUOR_OK = 0,              /* success; GET_TITLES: a title other than the last was copied */
  QUOR_LAST_TITLE = 1,      /* GET_TITLES: the last title was copied */
  QUOR_CONNECT_FAILED = 2,  /* the connection to the server could not be opened */
  QUOR_REQUEST_FAILED = 3,  /* the request could not be built in the request buffer */
  QUOR_EXCHANGE_FAILED = 4, /* nothing sent, or nothing or too much received */
  QUOR_DIAGNOSTICS = 5,     /* the server answered the search with diagnostic records */
  QUOR_NO_SUCH_TITLE = 7,   /* docno is not the number of a listed title */
  QUOR_NO_TITLES = 8        /* no titles are listed */
};

#pragma pack(push, 1)

/* One document chosen as an example for relevance feedback (223 bytes). */
typedef struct REF {
  int32_t ch_start;    /* first line to use; negative: the whole document */
  int32_t ch_end;      /* last line (used only when ch_start >= 0) */
  int32_t doc_size;    /* identifier bytes in doc_bytes */
  char type[11];       /* document type, zero-terminated */
  char doc_bytes[200]; /* the identifier as GET_TITLES delivered it */
} REF;

/* One listed title as GET_TITLES delivers it (291 bytes). */
typedef struct DOC {
  int16_t score;       /* relevance score given by the server */
  int32_t length;      /* document length in bytes */
  int32_t doc_size;    /* identifier bytes in doc_bytes */
  char type[11];       /* document type, zero-terminated, zero-padded */
  char doc_bytes[200]; /* the identifier, opaque to the caller */
  char headline[70];   /* headline, zero-terminated, zero-padded */
} DOC;

#pragma pack(pop)

#ifdef __cplusplus
#define QUOR_LAYOUT_ASSERT static_assert
#else
#define QUOR_LAYOUT_ASSERT _Static_assert
#endif
QUOR_LAYOUT_ASSERT(sizeof(REF) == 223, "REF is 223 bytes");
QUOR_LAYOUT_ASSERT(offsetof(REF, ch_start) == 0, "REF.ch_start at 0");
QUOR_LAYOUT_ASSERT(offsetof(REF, ch_end) == 4, "REF.ch_end at 4");
QUOR_LAYOUT_ASSERT(offsetof(REF, doc_size) == 8, "REF.doc_size at 8");
QUOR_LAYOUT_ASSERT(offsetof(REF, type) == 12, "REF.type at 12");
QUOR_LAYOUT_ASSERT(offsetof(REF, doc_bytes) == 23, "REF.doc_bytes at 23");
QUOR_LAYOUT_ASSERT(sizeof(DOC) == 291, "DOC is 291 bytes");
QUOR_LAYOUT_ASSERT(offsetof(DOC, score) == 0, "DOC.score at 0");
QUOR_LAYOUT_ASSERT(offsetof(DOC, length) == 2, "DOC.length at 2");
QUOR_LAYOUT_ASSERT(offsetof(DOC, doc_size) == 6, "DOC.doc_size at 6");
QUOR_LAYOUT_ASSERT(offsetof(DOC, type) == 10, "DOC.type at 10");
QUOR_LAYOUT_ASSERT(offsetof(DOC, doc_bytes) == 21, "DOC.doc_bytes at 21");
QUOR_LAYOUT_ASSERT(offsetof(DOC, headline) == 221, "DOC.headline at 221");
#undef QUOR_LAYOUT_ASSERT

/* Load hook: the library state is initialised; returns 1. */
QUOR_EXPORT int16_t LIBMAIN(int16_t hInstance, int16_t wDataSeg, int16_t wHeapSize, int32_t lpCmdLine);

/* Adds ref_ptr as example number refno of tot_ref for the next searches; returns 0. */
QUOR_EXPORT int16_t REFERENCE_TITLES(int16_t refno, int16_t tot_ref, REF *ref_ptr);

/* One step of a title search series (func 0 first, 2 last); returns 0, 2, 3, 4 or 5. */
QUOR_EXPORT int16_t QUERY_TITLES(int16_t func, int16_t tot_ref, char *server_name, char *database, char *keywords,
                                 int32_t port);

/* Copies listed title docno into doc_ptr; returns 0, 1 (last title), 7 or 8. */
QUOR_EXPORT int16_t GET_TITLES(int16_t docno, DOC *doc_ptr);

/* Retrieves listed title docno into the file "quor.$$$"; returns 0, 2, 3, 4 or 7. */
QUOR_EXPORT int16_t GET_DOCUMENT(int16_t docno, char *dtype);

/* Unload hook: flushes open streams; returns 1. */
QUOR_EXPORT int16_t WEP(int16_t reason);

/* Sets the most titles kept after each search step; returns the value set. */
QUOR_EXPORT int16_t SET_MAXDOCS(int16_t maximum);

/* Reads host, port and database from a source description file into the
 * caller's 50-byte buffers; a value the file lacks leaves its buffer as is.
 * Returns 1. */
QUOR_EXPORT int16_t READSRC(char *name, char *server, char *port, char *db);

#ifdef __cplusplus
}
#endif

#endif
