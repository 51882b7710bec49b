/*
 * Works in place on zero-terminated strings in the caller's buffers: appending under two limits,
 * folding ASCII capitals, comparing prefixes and cutting tokens. Only the tokenizer keeps anything
 * between calls, its position and predicate in the shared TextState, so two interleaved
 * tokenizations disturb each other.
 */
#include "quor/util/text.h"

#include <algorithm>
#include <cstring>

#include "quor/util/text_state.h"

char *fs_strncat(char *dst, const char *src, size_t maxToAdd, size_t maxTotal) {
  size_t d = std::strlen(dst);
  size_t s = std::strlen(src);
  size_t room = s;
  if (d + s >= maxTotal) {
    if (d + 1 >= maxTotal) {
      return dst;
    }
    // Keeps one byte for the terminator: with d = 5 and maxTotal = 8, at most 2 characters fit.
    room = maxTotal - d - 1;
  }
  size_t n = std::min({s, room, maxToAdd});
  std::memcpy(dst + d, src, n);
  dst[d + n] = '\0';
  return dst;
}

char char_downcase(int32_t long_ch) {
  auto ch = static_cast<unsigned char>(long_ch & 0xff);
  if (ch >= 'A' && ch <= 'Z') {
    ch = static_cast<unsigned char>(ch - 'A' + 'a');
  }
  return static_cast<char>(ch);
}

char *string_downcase(char *w) {
  for (char *p = w; *p != '\0'; ++p) {
    *p = char_downcase(*p);
  }
  return w;
}

int32_t substrcmp(const char *string1, const char *string2) {
  for (; *string1 != '\0' && *string2 != '\0'; ++string1, ++string2) {
    if (*string1 != *string2) {
      return 0;
    }
  }
  return 1;
}

// Going through signed char gives the predicate -23 for the byte 0xE9 even where plain char is
// unsigned.
static int32_t as_predicate_argument(char ch) { return static_cast<int32_t>(static_cast<signed char>(ch)); }

char *strtokf(char *s1, delimiter_predicate isDelimiter) {
  quor::TextState &st = quor::textState();
  if (s1 != nullptr) {
    st.token_text = s1;
  }
  if (isDelimiter != nullptr) {
    st.token_delimiter = isDelimiter;
  }
  if (st.token_text == nullptr || *st.token_text == '\0' || st.token_delimiter == nullptr) {
    return nullptr;
  }
  char *start = st.token_text;
  while (*start != '\0' && st.token_delimiter(as_predicate_argument(*start)) != 0) {
    ++start;
  }
  if (*start == '\0') {
    return nullptr;
  }
  char *end = start;
  while (*end != '\0' && st.token_delimiter(as_predicate_argument(*end)) != 1) {
    ++end;
  }
  if (*end != '\0') {
    *end = '\0';
    st.token_text = end + 1;
  } else {
    // Resting on the terminator makes the next call with a null s1 return null.
    st.token_text = end;
  }
  return start;
}
