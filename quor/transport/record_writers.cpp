// The record writers.
#include "quor/transport/record_writers.h"

#include "quor/codec/any.h"
#include "quor/profile/document_records.h"
#include "quor/transport/seeker_codes.h"

void save_binary_record_completely(const QUORDocumentText *record, int32_t, FILE *file) {
  const any *text = record->DocumentText;
  if (text == nullptr || text->size == 0) return;
  std::fwrite(text->bytes, 1, text->size, file);
}

void save_data_record_completely(const QUORDocumentText *record, int32_t quote_string_quotes, FILE *file) {
  save_binary_record_completely(record, quote_string_quotes, file);
}

void save_text_record_completely(const QUORDocumentText *record, int32_t quote_string_quotes, FILE *file) {
  const any *text = record->DocumentText;
  if (text == nullptr) return;
  int32_t size = static_cast<int32_t>(text->size);
  // No step in the loop header: a seeker code advances i by its own length, any other byte by one.
  for (int32_t i = 0; i < size;) {
    char c = text->bytes[i];
    if (c == kSeekerEscape) {
      // The jump may pass the end: with size 10 and a 5-byte code starting at 8, i becomes 13 and
      // the loop stops without reading further.
      i += seekerCodeLength(text->bytes, i, size);
      continue;
    }
    if (c == '\r' || c == '\n') {
      std::fputc('\n', file);
    } else if (c == '\t' || (c >= 32 && c <= 126)) {
      // With the flag set, say "hi" comes out as say \"hi\".
      if (c == '"' && quote_string_quotes != 0) std::fputc('\\', file);
      std::fputc(c, file);
    }
    i++;
  }
}

void display_text_record_completely(const QUORDocumentText *record, int32_t quote_string_quotes) {
  save_text_record_completely(record, quote_string_quotes, stdout);
}
