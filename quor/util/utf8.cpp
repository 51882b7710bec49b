// Checking and cutting UTF-8.
#include "quor/util/utf8.h"

size_t utf8SequenceLength(std::string_view bytes) {
  if (bytes.empty()) return 0;
  auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  // Leads 0x80 to 0xBF are continuation bytes, 0xC0 and 0xC1 could only begin overlong forms, and
  // 0xF5 upwards would pass U+10FFFF, so these give 0.
  size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                  : lead >= 0xE0 && lead <= 0xEF ? 3
                  : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                 : 0;
  if (length == 0 || bytes.size() < length) return 0;
  for (size_t i = 1; i < length; i++)
    if ((byte(i) & 0xC0) != 0x80) return 0;
  // Overlong forms, surrogates and code points beyond U+10FFFF.
  if ((lead == 0xE0 && byte(1) < 0xA0) || (lead == 0xED && byte(1) >= 0xA0) || (lead == 0xF0 && byte(1) < 0x90) ||
      (lead == 0xF4 && byte(1) >= 0x90))
    return 0;
  return length;
}

size_t utf8Cut(std::string_view text, size_t limit) {
  if (text.size() <= limit) return text.size();
  size_t at = 0;
  // With limit 2, "a" and then a two-byte letter stop at 1, because the letter would end at 3. A
  // step is at least 1 byte, so the loop ends.
  while (at < limit) {
    size_t length = utf8SequenceLength(text.substr(at));
    if (length == 0) length = 1;  // a stray byte stands alone
    if (at + length > limit) break;
    at += length;
  }
  return at;
}
