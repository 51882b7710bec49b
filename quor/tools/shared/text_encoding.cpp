// UTF-8 checking and Windows-1252 decoding.
#include "quor/tools/shared/text_encoding.h"

#include <cstdint>

#include "quor/util/utf8.h"

namespace {

// The characters of Windows-1252's bytes 0x80 to 0x9F.
constexpr uint16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Three bytes are enough, since the largest code passed in is the table's 0x2122. Byte 0x80 maps
// to 0x20AC, which comes out as E2 82 AC.
void appendUtf8(std::string &out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

bool isUtf8(std::string_view bytes) {
  for (size_t at = 0; at < bytes.size();) {
    size_t length = utf8SequenceLength(bytes.substr(at));
    // One malformed sequence settles it; empty input never gets here and counts as UTF-8.
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::string utf8Of(std::string_view bytes, TextEncoding encoding) {
  // Copied without a check, so malformed bytes would pass through unchanged.
  if (encoding == TextEncoding::kUtf8) return std::string(bytes);
  std::string out;
  // An estimate for mostly ASCII text; the string still grows when more bytes turn into two or
  // three.
  out.reserve(bytes.size() + bytes.size() / 8);
  for (char c : bytes) {
    auto byte = static_cast<unsigned char>(c);
    // From 0xA0 up a byte equals its code point, so 0xE9 becomes C3 A9; only 0x80 to 0x9F go
    // through the table.
    appendUtf8(out, byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : byte);
  }
  return out;
}

const char *encodingName(TextEncoding encoding) {
  return encoding == TextEncoding::kWindows1252 ? "windows-1252" : "utf-8";
}

TextEncoding encodingNamed(std::string_view name) {
  // Comparing with encodingName's own result keeps the spelling read equal to the one written.
  return name == encodingName(TextEncoding::kWindows1252) ? TextEncoding::kWindows1252 : TextEncoding::kUtf8;
}
