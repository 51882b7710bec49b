/*
 * Builds printf-style text for the wsprintf family without calling the C library's formatter. The
 * public functions all end in wvsnprintf, which has formatAll build the complete string and then
 * copies as much as fits. For each '%', formatAll lets readField parse the flags, width and
 * precision, fetches the argument, and passes the converted text to appendPadded.
 */
#include <cstdint>
#include <cstring>
#include <string>

#include "glimra/platform/core/kernel.h"

namespace {

struct Field {
  bool leftAlign = false;
  bool zeroPad = false;
  int width = 0;
  // -1 means no precision was given; 0 is a real value that cuts a string to nothing.
  int precision = -1;
  char conversion = 0;
};

// Reads the conversion after a '%'; p is left on its last character.
Field readField(const char *&p) {
  Field field;
  for (;; ++p) {
    if (*p == '-')
      field.leftAlign = true;
    else if (*p == '0')
      field.zeroPad = true;
    else
      break;
  }
  while (*p >= '0' && *p <= '9' && field.width < 10000) field.width = field.width * 10 + (*p++ - '0');
  if (*p == '.') {
    field.precision = 0;
    ++p;
    while (*p >= '0' && *p <= '9' && field.precision < 10000) field.precision = field.precision * 10 + (*p++ - '0');
  }
  if (*p == 'l' || *p == 'h') ++p;  // every value is 32 bits wide, see formatAll
  field.conversion = *p;
  return field;
}

std::string digits(uint32_t value, unsigned base, bool upper) {
  const char *set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out;
  // Runs at least once, so that 0 gives "0" and not an empty string.
  do {
    out.insert(out.begin(), set[value % base]);
    value /= base;
  } while (value);
  return out;
}

void appendPadded(std::string &out, const Field &field, std::string body, bool numeric) {
  size_t width = static_cast<size_t>(field.width);
  if (body.size() >= width) {
    out += body;
    return;
  }
  size_t pad = width - body.size();
  if (field.leftAlign) {
    out += body + std::string(pad, ' ');
  } else if (field.zeroPad && numeric) {
    // Zeros go between sign and digits: -42 in width 6 becomes "-00042".
    size_t sign = !body.empty() && body[0] == '-' ? 1 : 0;
    out += body.substr(0, sign) + std::string(pad, '0') + body.substr(sign);
  } else {
    out += std::string(pad, ' ') + body;
  }
}

// Every conversion takes a 32-bit value (LONG and int alike) or a string.
std::string formatAll(const char *format, va_list args) {
  std::string out;
  for (const char *p = format; *p; ++p) {
    if (*p != '%') {
      out += *p;
      continue;
    }
    ++p;
    Field field = readField(p);
    switch (field.conversion) {
      case 'd':
      case 'i': {
        int32_t v = va_arg(args, int32_t);
        // Negated as unsigned because the lowest int32_t has no positive counterpart; it gives
        // 2147483648 without signed overflow.
        uint32_t magnitude = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
        appendPadded(out, field, (v < 0 ? "-" : "") + digits(magnitude, 10, false), true);
        break;
      }
      case 'u':
        appendPadded(out, field, digits(va_arg(args, uint32_t), 10, false), true);
        break;
      case 'x':
      case 'X':
        appendPadded(out, field, digits(va_arg(args, uint32_t), 16, field.conversion == 'X'), true);
        break;
      case 'c':
        appendPadded(out, field, std::string(1, static_cast<char>(va_arg(args, int))), false);
        break;
      case 's': {
        const char *s = va_arg(args, const char *);
        std::string body = s ? s : "(null)";
        if (field.precision >= 0 && body.size() > static_cast<size_t>(field.precision))
          body.resize(static_cast<size_t>(field.precision));
        appendPadded(out, field, body, false);
        break;
      }
      case '\0':
        // The format ended inside a conversion and p is on its terminator; going on would let the
        // loop step past the end of the string.
        return out;
      default:
        // Also turns "%%" into a single '%'. No argument is consumed here.
        out += field.conversion;
        break;
    }
  }
  return out;
}

}  // namespace

int wvsnprintf(char *out, int size, const char *format, va_list args) {
  if (!out || size <= 0) return 0;
  std::string text = format ? formatAll(format, args) : "";
  // One byte is kept for the terminator. The result is the number of characters stored, not the
  // full length that snprintf would report: 10 characters into size 8 store and return 7.
  size_t n = text.size() < static_cast<size_t>(size - 1) ? text.size() : size - 1;
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
  return static_cast<int>(n);
}

// No size comes from the caller, so out needs room for WSPRINTF_LIMIT bytes, terminator included.
int wvsprintf(char *out, const char *format, va_list args) { return wvsnprintf(out, WSPRINTF_LIMIT, format, args); }

int wsprintf(char *out, const char *format, ...) {
  va_list args;
  va_start(args, format);
  int n = wvsprintf(out, format, args);
  va_end(args);
  return n;
}
