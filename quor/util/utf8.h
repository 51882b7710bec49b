// Well-formed UTF-8, the encoding of the texts our tools write and serve.
#ifndef QUOR_UTIL_UTF8_H
#define QUOR_UTIL_UTF8_H

#include <cstddef>
#include <string_view>

// The length of the well-formed UTF-8 sequence at the start of bytes (1 for
// an ASCII byte), or 0.
size_t utf8SequenceLength(std::string_view bytes);

// The most bytes of text, at most limit, that split no well-formed sequence.
size_t utf8Cut(std::string_view text, size_t limit);

#endif
