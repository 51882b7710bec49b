// What the text utilities keep between calls: the tokenizer's remembered
// text and delimiter predicate (strtokf) and the text printable_time
// returned last. One instance for the library, empty at load.
#ifndef QUOR_UTIL_TEXT_STATE_H
#define QUOR_UTIL_TEXT_STATE_H

#include <cstdint>

namespace quor {

struct TextState {
  char *token_text = nullptr;
  int32_t (*token_delimiter)(int32_t) = nullptr;
  char printable_time[32] = {};
};

TextState &textState();

}  // namespace quor

#endif
