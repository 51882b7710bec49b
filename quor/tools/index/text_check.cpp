// UTF-8 checking and headlines.
#include "quor/tools/index/text_check.h"

namespace {

// The length of the well-formed UTF-8 sequence at the start of bytes, or 0.
size_t sequenceLength(std::string_view bytes) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  // C0 and C1 could only start overlong forms and F5 upwards would pass U+10FFFF, so they get 0,
  // as do stray continuation bytes.
  size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                  : lead >= 0xE0 && lead <= 0xEF ? 3
                  : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                 : 0;
  // A sequence cut off by the end of the bytes fails here, before anything past the end is looked
  // at.
  if (length == 0 || bytes.size() < length) return 0;
  for (size_t i = 1; i < length; i++)
    if ((byte(i) & 0xC0) != 0x80) return 0;
  // Overlong forms, surrogates and code points beyond U+10FFFF.
  if ((lead == 0xE0 && byte(1) < 0xA0) || (lead == 0xED && byte(1) >= 0xA0) || (lead == 0xF0 && byte(1) < 0x90) ||
      (lead == 0xF4 && byte(1) >= 0x90))
    return 0;
  return length;
}

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

std::string whyNotText(std::string_view bytes) {
  for (size_t at = 0; at < bytes.size();) {
    // A zero byte is valid UTF-8, so it needs its own test ahead of the sequence check.
    if (bytes[at] == '\0') return "binary (holds a zero byte at offset " + std::to_string(at) + ")";
    size_t length = sequenceLength(bytes.substr(at));
    if (length == 0) return "not UTF-8 text (bad byte at offset " + std::to_string(at) + ")";
    at += length;
  }
  return {};
}

std::string headlineOf(std::string_view text, size_t maxBytes) {
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    while (!line.empty() && blank(line.front())) line.remove_prefix(1);
    while (!line.empty() && blank(line.back())) line.remove_suffix(1);
    if (line.empty()) continue;
    if (line.size() > maxBytes) {
      // line[cut] is the first byte dropped; while it continues a character, the cut moves back
      // towards that character's start. With maxBytes 4, abcé has 5 bytes, the cut goes from 4 to
      // 3 and abc is left.
      size_t cut = maxBytes;
      while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) cut--;
      line = line.substr(0, cut);
    }
    return std::string(line);
  }
  return {};
}
