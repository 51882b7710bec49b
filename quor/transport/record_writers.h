// Writing the text of a returned document record to a file or the console.
#ifndef QUOR_TRANSPORT_RECORD_WRITERS_H
#define QUOR_TRANSPORT_RECORD_WRITERS_H

#include <cstdint>
#include <cstdio>

struct QUORDocumentText;

// Writes every byte of the record's DocumentText, unchanged; the flag is
// not used. Errors show in the stream's error indicator.
void save_binary_record_completely(const QUORDocumentText *record, int32_t quote_string_quotes, FILE *file);

// The same bytes as one block write; the flag is not used.
void save_data_record_completely(const QUORDocumentText *record, int32_t quote_string_quotes, FILE *file);

// The text rendering: seeker codes skipped, TAB and bytes 32..126 kept (a
// double quote written as \" when quote_string_quotes is non-zero), CR and
// LF each written as a newline, every other byte dropped.
void save_text_record_completely(const QUORDocumentText *record, int32_t quote_string_quotes, FILE *file);

// The text rendering on standard output.
void display_text_record_completely(const QUORDocumentText *record, int32_t quote_string_quotes);

#endif
