// Which files are indexed as text, and the headline a text is listed by.
#ifndef QUOR_TOOLS_INDEX_TEXT_CHECK_H
#define QUOR_TOOLS_INDEX_TEXT_CHECK_H

#include <cstdint>
#include <string>
#include <string_view>

// Larger files are passed over: a text this big is not read whole into memory.
constexpr int64_t kLargestIndexedFile = 64 << 20;

// Why bytes are not plain UTF-8 text, or empty when they are.
std::string whyNotText(std::string_view bytes);

// The first line of text holding more than white space, trimmed and cut to
// at most maxBytes without splitting a character.
std::string headlineOf(std::string_view text, size_t maxBytes);

#endif
