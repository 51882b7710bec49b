// Escaping names for messages.
#include "quor/tools/shared/printable_name.h"

#include <cstdio>

#include "quor/util/utf8.h"

namespace {

// Walks a name one UTF-8 sequence at a time, copying printable sequences whole and escaping the
// others byte by byte. The length found for a sequence decides both what is judged and how far the
// walk moves, so each byte is handled once.
void appendEscaped(std::string &out, unsigned char byte) {
  switch (byte) {
    case '\n':
      out += "\\n";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\r':
      out += "\\r";
      return;
    default:
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      out += hex;
  }
}

// U+0080 to U+009F, which terminals may take as commands.
bool isC1Control(std::string_view sequence) {
  // U+0080 to U+009F are encoded as C2 80 to C2 9F; C2 A0 is the first pair let through.
  return sequence.size() == 2 && static_cast<unsigned char>(sequence[0]) == 0xC2 &&
         static_cast<unsigned char>(sequence[1]) < 0xA0;
}

}  // namespace

std::string printableName(std::string_view name) {
  std::string out;
  for (size_t at = 0; at < name.size();) {
    auto byte = static_cast<unsigned char>(name[at]);
    size_t length = utf8SequenceLength(name.substr(at));
    // A malformed byte is taken alone, so the walk still advances and tries again at the next
    // byte.
    std::string_view sequence = name.substr(at, length == 0 ? 1 : length);
    // Doubled so that a backslash followed by n in a name differs from an escaped line break.
    if (byte == '\\') {
      out += "\\\\";
    } else if (length == 0 || byte < 0x20 || byte == 0x7F || isC1Control(sequence)) {
      for (char c : sequence) appendEscaped(out, static_cast<unsigned char>(c));
    } else {
      out += sequence;
    }
    at += sequence.size();
  }
  return out;
}
