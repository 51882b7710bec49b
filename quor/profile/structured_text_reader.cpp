/*
 * Reads the parenthesised text form of structures from a stdio stream: symbols, strings, numbers,
 * byte arrays, any records and times. The status kEnclosingEnded means that a closing parenthesis
 * was met and consumed in place of an element, which is how the loops over keywords learn that
 * their structure is finished. The stream position is the shared state, so calls must follow the
 * order of the text, and a reader that looks one character too far puts it back. After
 * kElementMissing, characters may already be consumed, so trying another reader at the same place
 * need not work.
 */
#include "quor/profile/structured_text_reader.h"

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "quor/codec/any.h"
#include "quor/util/memory.h"

namespace {

// Eleven digits fit easily in an int64_t, so ReadLong can gather the number first and check the
// int32_t range afterwards. Leading zeros count as digits too.
constexpr int kMostLongDigits = 11;
// Enough for every real that " %f " writes (the largest has 315 digits).
constexpr int kMostRealDigits = 320;
// The first block for the bytes of an "any"; it grows only as bytes are read.
constexpr int32_t kFirstByteBlock = 4096;

// EOF is not white, which is what ends the skipping loops at the end of the file.
bool is_white(int ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r'; }

int next_non_white(std::FILE *file) {
  int ch;
  do {
    ch = std::fgetc(file);
  } while (is_white(ch));
  return ch;
}

// The C library promises room for only one pushed-back character, so a caller may return just the
// last one it read.
void put_back(int ch, std::FILE *file) {
  if (ch != EOF) {
    std::ungetc(ch, file);
  }
}

// The offending character as messages show it.
int shown(int ch) { return ch == EOF ? '?' : ch; }

// Accepts both "(" and "#(", with no blank allowed after the "#". A wrong character is consumed,
// not put back.
int32_t open_byte_array(std::FILE *file) {
  int ch = next_non_white(file);
  if (ch == '(') {
    return kElementRead;
  }
  if (ch != '#') {
    std::fprintf(stderr, "error in reading array.  Expected # and got %c", shown(ch));
    return kElementMissing;
  }
  ch = std::fgetc(file);
  if (ch != '(') {
    std::fprintf(stderr, "Expected an '(' but got an %c\n", shown(ch));
    return kElementMissing;
  }
  return kElementRead;
}

int32_t read_byte_value(std::FILE *file, char *byte) {
  // ReadLong takes end of file for a 0; here it means the values ran out.
  int ch = next_non_white(file);
  put_back(ch, file);
  int32_t value = 0;
  if (ch == EOF || ReadLong(file, &value) != kElementRead) {
    std::fputs("Error in reading a number from the file.", stderr);
    return kElementMissing;
  }
  // Only values above 255 are refused. A negative one keeps its low eight bits, so -1 gives the
  // same byte as 255.
  if (value > 255) {
    std::fprintf(stderr, "Error in reading file.  Expected a byte in an ANY, but got %" PRId32, value);
    return kElementMissing;
  }
  *byte = static_cast<char>(value & 0xff);
  return kElementRead;
}

int32_t close_byte_array(std::FILE *file) {
  if (ReadEndOfListOrStruct(file) != kElementRead) {
    std::fputs("array was wrong length", stderr);
    return kElementMissing;
  }
  return kElementRead;
}

// The bytes of an "any" declared to hold size bytes, in a block that grows
// with the values actually read, so a size the file does not back up is
// never allocated; null on failure.
char *read_any_bytes(std::FILE *file, int32_t size) {
  if (open_byte_array(file) != kElementRead) {
    return nullptr;
  }
  int32_t capacity = size < kFirstByteBlock ? size : kFirstByteBlock;
  char *bytes = static_cast<char *>(fs_malloc(static_cast<size_t>(capacity)));
  for (int32_t i = 0; i < size; ++i) {
    if (i == capacity) {
      // Doubles until that would pass size, then takes size itself; comparing with size / 2 also
      // keeps the doubling from overflowing. For size 10000 the block grows from 4096 to 8192 to
      // 10000.
      capacity = capacity > size / 2 ? size : capacity * 2;
      bytes = static_cast<char *>(fs_realloc(bytes, static_cast<size_t>(capacity)));
    }
    if (read_byte_value(file, &bytes[i]) != kElementRead) {
      fs_free(bytes);
      return nullptr;
    }
  }
  if (close_byte_array(file) != kElementRead) {
    fs_free(bytes);
    return nullptr;
  }
  return bytes;
}

// Expects the opening quote to be read already. The character after a backslash is passed unseen,
// so an escaped quote does not end the string.
void pass_string(std::FILE *file) {
  for (int ch = std::fgetc(file); ch != EOF && ch != '"'; ch = std::fgetc(file)) {
    if (ch == '\\' && std::fgetc(file) == EOF) {
      return;
    }
  }
}

// Passes list content until depth open parentheses are closed; a ")" met at
// depth 0 belongs to the enclosing element and is left unread.
void pass_list(std::FILE *file, int depth) {
  for (int ch = std::fgetc(file); ch != EOF; ch = std::fgetc(file)) {
    // Strings are passed as a whole, so that parentheses inside quotes do not change depth.
    if (ch == '"') {
      pass_string(file);
    } else if (ch == '(') {
      ++depth;
    } else if (ch == ')') {
      if (depth == 0) {
        put_back(ch, file);
        return;
      }
      if (--depth == 0) {
        return;
      }
    }
  }
}

}  // namespace

int32_t read_keyword(char *keyword, std::FILE *file) {
  int32_t status = ReadSymbol(keyword, file, kStructNameSize);
  // An empty symbol means that the file ended. Without this test readAbsoluteTime would loop
  // forever there, because SkipObject reports success at the end of the file as well.
  if (status == kElementRead && keyword[0] == '\0') {
    return kElementMissing;
  }
  return status;
}

// A colon counts as a symbol character, which is why keywords are compared with their colon, as in
// ":size".
bool issymbolchar(int ch) { return ch != EOF && !is_white(ch) && ch != '(' && ch != ')'; }

int32_t ReadStartOfList(std::FILE *file) {
  int ch = next_non_white(file);
  if (ch == '(') {
    return kElementRead;
  }
  if (std::tolower(ch) != 'n') {
    put_back(ch, file);
    return kElementMissing;
  }
  if (std::tolower(std::fgetc(file)) != 'i' || std::tolower(std::fgetc(file)) != 'l') {
    return kElementMissing;
  }
  // "nil" in upper or lower case stands for an empty list. The pushed-back ")" makes it look like
  // "()" to the caller, whose next ReadEndOfList then succeeds.
  std::ungetc(')', file);
  return kElementRead;
}

int32_t ReadEndOfList(std::FILE *file) {
  int ch = next_non_white(file);
  if (ch == ')') {
    return kElementRead;
  }
  // Whatever is not the end stays in the stream, so a caller can test for the end before it reads
  // the next element.
  put_back(ch, file);
  return kElementMissing;
}

int32_t ReadEndOfListOrStruct(std::FILE *file) { return ReadEndOfList(file); }

// Takes "#s(" or a plain "(" before the name. A ")" found first is consumed and reported as the
// end of the enclosing element, so the caller must not look for it again.
int32_t ReadStartOfStruct(char *name, std::FILE *file) {
  int ch = next_non_white(file);
  if (ch == ')') {
    return kEnclosingEnded;
  }
  if (ch == '#') {
    ch = std::fgetc(file);
    if (ch != 's') {
      std::fprintf(stderr, "Expected an 's' but got an %c\n", shown(ch));
      return kElementMissing;
    }
    ch = std::fgetc(file);
    if (ch != '(') {
      std::fprintf(stderr, "Expected an '(' but got an an %c\n", shown(ch));
      return kElementMissing;
    }
  } else if (ch != '(') {
    put_back(ch, file);
    return kElementMissing;
  }
  // Whatever character stands here is dropped, so "#s(:any" gives the name "any", without the
  // colon that keywords keep.
  std::fgetc(file);  // the colon the writer puts before the name
  return ReadSymbol(name, file, kStructNameSize);
}

// A different name gives kElementMissing, but that name has been consumed by then, so a second
// call cannot test for another structure.
int32_t CheckStartOfStruct(const char *expected, std::FILE *file) {
  char name[kStructNameSize];
  int32_t status = ReadStartOfStruct(name, file);
  if (status == kEnclosingEnded) {
    return kEnclosingEnded;
  }
  return status == kElementRead && std::strcmp(name, expected) == 0 ? kElementRead : kElementMissing;
}

// Skips blanks and opening parentheses before the symbol. The character that ends the symbol is
// put back, so a ")" right after a value is still there for the next read.
int32_t ReadSymbol(char *buffer, std::FILE *file, int32_t size) {
  if (size < 1) {
    return kElementMissing;
  }
  buffer[0] = '\0';
  int ch = std::fgetc(file);
  while (is_white(ch) || ch == '(') {
    ch = std::fgetc(file);
  }
  if (ch == ')') {
    return kEnclosingEnded;
  }
  int32_t length = 0;
  for (; issymbolchar(ch); ch = std::fgetc(file)) {
    // Room is kept for the NUL: with size 4, "abcd" leaves "abc" in buffer and "d" in the stream,
    // and the call fails.
    if (length == size - 1) {
      buffer[length] = '\0';
      put_back(ch, file);
      return kElementMissing;
    }
    buffer[length++] = static_cast<char>(ch);
  }
  put_back(ch, file);
  buffer[length] = '\0';
  return kElementRead;
}

int32_t ReadString(char *buffer, std::FILE *file, int32_t size) {
  if (size < 1) {
    return kElementMissing;
  }
  buffer[0] = '\0';
  // Passes over anything before the opening quote, but a ")" there means that the enclosing
  // element ended without a string.
  for (int ch = std::fgetc(file); ch != '"'; ch = std::fgetc(file)) {
    if (ch == ')') {
      return kEnclosingEnded;
    }
    if (ch == EOF) {
      return kElementMissing;
    }
  }
  int32_t length = 0;
  for (int ch = std::fgetc(file); ch != '"'; ch = std::fgetc(file)) {
    // The character after a backslash is taken as it stands, so an escaped quote becomes part of
    // the string.
    if (ch == '\\') {
      ch = std::fgetc(file);
    }
    if (ch == EOF || length == size - 1) {
      return kElementMissing;
    }
    buffer[length++] = static_cast<char>(ch);
    // Ending the text after each character keeps buffer a valid string even when the call fails
    // halfway.
    buffer[length] = '\0';
  }
  return kElementRead;
}

int32_t ReadLong(std::FILE *file, int32_t *answer) {
  *answer = 0;
  int64_t value = 0;
  int digits = 0;
  bool begun = false;
  bool negative = false;
  for (;;) {
    int ch = std::fgetc(file);
    // The end of the file ends the number, even before the first digit; the answer is then 0 and
    // counts as read.
    if (ch == EOF) {
      break;
    }
    if (std::isdigit(ch)) {
      if (digits == kMostLongDigits) {
        return kElementMissing;
      }
      value = value * 10 + (ch - '0');
      ++digits;
      begun = true;
    } else if (ch == '-') {
      if (negative) {
        return kElementMissing;
      }
      // A minus after digits starts something new: "12-5" gives 12 and leaves "-5" in the stream.
      if (begun) {
        put_back(ch, file);
        break;
      }
      negative = true;
      begun = true;
    } else if (ch == ')' || is_white(ch)) {
      if (begun) {
        put_back(ch, file);
        break;
      }
      if (ch == ')') {
        return kElementMissing;
      }
    } else {
      return kElementMissing;
    }
  }
  if (negative) {
    value = -value;
  }
  // The sign is applied before this check, so -2147483648 is accepted while 2147483648 is refused.
  // On failure answer stays 0.
  if (value < INT32_MIN || value > INT32_MAX) {
    return kElementMissing;
  }
  *answer = static_cast<int32_t>(value);
  return kElementRead;
}

int32_t ReadDouble(std::FILE *file, double *answer) {
  *answer = 0;
  // Room for the digits, one minus sign, one point and the NUL; the loop refuses a second point
  // and a minus anywhere but in front, so text cannot overflow.
  char text[kMostRealDigits + 3];
  int length = 0;
  int digits = 0;
  bool begun = false;
  bool point = false;
  for (;;) {
    int ch = std::fgetc(file);
    if (ch == EOF) {
      break;
    }
    if (std::isdigit(ch)) {
      if (digits == kMostRealDigits) {
        return kElementMissing;
      }
      ++digits;
    } else if (ch == '.') {
      if (point) {
        return kElementMissing;
      }
      point = true;
    } else if (ch == '-') {
      if (begun) {
        return kElementMissing;
      }
    } else if (ch == ')' || is_white(ch)) {
      if (begun) {
        put_back(ch, file);
        break;
      }
      if (ch == ')') {
        return kElementMissing;
      }
      // Skips blanks before the number without storing them.
      continue;
    } else {
      // Exponents end up here, so "1e5" is refused.
      return kElementMissing;
    }
    text[length++] = static_cast<char>(ch);
    begun = true;
  }
  text[length] = '\0';
  *answer = std::strtod(text, nullptr);
  return kElementRead;
}

// The array must hold exactly length values: too few or too many both fail, and destination may be
// partly filled by then. A null destination is allowed only for length 0.
int32_t Read8BitArray(char *destination, std::FILE *file, int32_t length) {
  if (length < 0 || (length > 0 && destination == nullptr)) {
    return kElementMissing;
  }
  if (open_byte_array(file) != kElementRead) {
    return kElementMissing;
  }
  for (int32_t i = 0; i < length; ++i) {
    if (read_byte_value(file, &destination[i]) != kElementRead) {
      return kElementMissing;
    }
  }
  return close_byte_array(file);
}

// Reads keywords until the closing parenthesis. The size must come before the bytes, since it
// tells read_any_bytes how many values to expect. destination stays empty until everything has
// been checked, and on success it owns the block.
int32_t ReadAny(any *destination, std::FILE *file) {
  destination->size = 0;
  destination->bytes = nullptr;
  int32_t status = CheckStartOfStruct("any", file);
  if (status == kEnclosingEnded) {
    return kEnclosingEnded;
  }
  if (status != kElementRead) {
    std::fputs("An 'any' structure was not read from the disk", stderr);
    return kElementMissing;
  }
  int32_t size = 0;
  // The size in force when the bytes were read. A size of 3, then three bytes, then a size of 5
  // leaves 3 here against 5, and the any is refused at its end.
  int32_t bytes_read = 0;
  char *bytes = nullptr;
  for (;;) {
    char keyword[kStructNameSize];
    status = read_keyword(keyword, file);
    if (status == kEnclosingEnded) {
      // A size without its bytes, or changed after them, would let readers
      // of the any run past its block.
      if (bytes_read != size || (size > 0 && bytes == nullptr)) {
        std::fputs("array was wrong length", stderr);
        break;
      }
      destination->size = static_cast<uint32_t>(size);
      destination->bytes = bytes != nullptr ? bytes : static_cast<char *>(fs_malloc(0));
      return kElementRead;
    }
    if (status != kElementRead) {
      break;
    }
    if (std::strcmp(keyword, ":size") == 0) {
      if (ReadLong(file, &size) != kElementRead) {
        break;
      }
      if (size < 0) {
        std::fprintf(stderr, "Negative size %" PRId32 " for an ANY\n", size);
        break;
      }
    } else if (std::strcmp(keyword, ":bytes") == 0) {
      // A second ":bytes" replaces the first, whose block would otherwise be lost.
      fs_free(bytes);
      bytes = read_any_bytes(file, size);
      if (bytes == nullptr) {
        break;
      }
      bytes_read = size;
    } else {
      std::fprintf(stderr, "Unknown keyword for ANY %s\n", keyword);
      break;
    }
  }
  // Each break in the loop leads here, so a block read before the failure is released in one
  // place.
  fs_free(bytes);
  return kElementMissing;
}

// Stores the numbers as they stand, without range checks. Fields of time that the text does not
// name keep their old values, and those read before a failure stay changed, so a caller should set
// time up first.
int32_t readAbsoluteTime(std::tm *time, std::FILE *file) {
  int32_t status = CheckStartOfStruct("absolute-time", file);
  if (status != kElementRead) {
    return status;
  }
  // Pairs each keyword with a pointer to the tm member it fills, so the loop can store through one
  // line and the keywords may come in any order.
  const struct {
    const char *keyword;
    int std::tm::*field;
  } fields[] = {{":second", &std::tm::tm_sec}, {":minute", &std::tm::tm_min}, {":hour", &std::tm::tm_hour},
                {":mday", &std::tm::tm_mday},  {":month", &std::tm::tm_mon},  {":year", &std::tm::tm_year}};
  for (;;) {
    char keyword[kStructNameSize];
    status = read_keyword(keyword, file);
    if (status != kElementRead) {
      // Here kEnclosingEnded is the time's own closing parenthesis, so it counts as success.
      return status == kEnclosingEnded ? kElementRead : kElementMissing;
    }
    const auto *match = std::find_if(std::begin(fields), std::end(fields),
                                     [&](const auto &f) { return std::strcmp(f.keyword, keyword) == 0; });
    if (match == std::end(fields)) {
      // The value of an unknown keyword is passed over, so that the next read starts at a keyword
      // again.
      SkipObject(file);
      continue;
    }
    int32_t value = 0;
    if (ReadLong(file, &value) != kElementRead) {
      return kElementMissing;
    }
    time->*(match->field) = value;
  }
}

// Passes one element of whatever kind, judging by its first character. It reports kElementRead
// even at the end of the file, so a loop around it needs its own test for that.
int32_t SkipObject(std::FILE *file) {
  int ch = next_non_white(file);
  if (ch == '"') {
    pass_string(file);
  } else if (ch == '(') {
    pass_list(file, 1);
  } else if (ch == '#') {
    // After "#(" one parenthesis is already open. For "#s(" the "s" has just been consumed, and
    // pass_list starts at 0 and counts the "(" itself.
    pass_list(file, std::fgetc(file) == '(' ? 1 : 0);
  } else if (ch == ')') {
    // There was nothing to skip; the parenthesis is left for the reader of the enclosing element.
    put_back(ch, file);
  } else {
    while (issymbolchar(ch)) {
      ch = std::fgetc(file);
    }
    put_back(ch, file);
  }
  return kElementRead;
}
