/*
 * Prints values as parenthesised text straight to a stdio stream. The structure writers are built
 * from the small ones: an opening, keyword and value pairs, then a closing. Openings raise one
 * nesting count shared by all streams and closings lower it, and WriteNewline turns that count
 * into indentation, so an opening without its matching closing shifts every later line.
 */
#include "quor/profile/structured_text_writer.h"

#include <cinttypes>

#include "quor/codec/any.h"

namespace {

constexpr int32_t kMostIndentBlanks = 40;

int32_t write_keyword_long(const char *keyword, int32_t value, std::FILE *file) {
  WriteSymbol(keyword, file);
  return WriteLong(value, file);
}

}  // namespace

int32_t &indent_level() {
  static int32_t open = 0;
  return open;
}

int32_t WriteStartOfList(std::FILE *file) {
  int32_t written = std::fprintf(file, " ( ");
  ++indent_level();
  return written;
}

int32_t WriteEndOfList(std::FILE *file) {
  --indent_level();
  return std::fprintf(file, " ) ");
}

int32_t WriteStartOfStruct(const char *name, std::FILE *file) {
  int32_t written = std::fprintf(file, " (:%s ", name);
  ++indent_level();
  return written;
}

int32_t WriteEndOfStruct(std::FILE *file) { return WriteEndOfList(file); }

int32_t WriteSymbol(const char *name, std::FILE *file) { return std::fprintf(file, " %s ", name); }

int32_t WriteNewline(std::FILE *file) {
  std::fputc('\n', file);
  // Two blanks per open level, held between 0 and 40: three open levels give 6, and the width
  // below adds one, so 7 are printed. The lower bound matters because printf reads a negative
  // width as left justification and pads all the same.
  int32_t blanks = 2 * indent_level();
  if (blanks < 0) {
    blanks = 0;
  } else if (blanks > kMostIndentBlanks) {
    blanks = kMostIndentBlanks;
  }
  return std::fprintf(file, "%*s", static_cast<int>(blanks + 1), "");
}

int32_t WriteLong(int32_t number, std::FILE *file) { return std::fprintf(file, " %" PRId32 " ", number); }

int32_t WriteDouble(double number, std::FILE *file) { return std::fprintf(file, " %f ", number); }

int32_t WriteString(const char *string, std::FILE *file) {
  std::fputc('"', file);
  for (const char *p = string; *p != '\0'; ++p) {
    if (*p == '"' || *p == '\\') {
      std::fputc('\\', file);
    }
    std::fputc(*p, file);
  }
  std::fputc('"', file);
  return 1;
}

// The brackets are printed directly, not through WriteStartOfList and WriteEndOfList, so the
// nesting count is untouched.
int32_t Write8BitArray(int32_t length, const char *bytes, std::FILE *file) {
  std::fprintf(file, " #( ");
  for (int32_t i = 0; i < length; ++i) {
    // The cast makes byte 0xFF print as -1 even where plain char is unsigned.
    WriteLong(static_cast<signed char>(bytes[i]), file);
  }
  return std::fprintf(file, " ) ");
}

int32_t WriteAny(const any *a, std::FILE *file) {
  // A null a gives size 0, so the array loop never reads the null bytes pointer passed below.
  int32_t size = a == nullptr ? 0 : static_cast<int32_t>(a->size);
  WriteStartOfStruct("any", file);
  write_keyword_long(":size", size, file);
  WriteSymbol(":bytes", file);
  Write8BitArray(size, a == nullptr ? nullptr : a->bytes, file);
  return WriteEndOfStruct(file);
}

int32_t WriteTM(const std::tm *time, std::FILE *file) {
  WriteStartOfStruct("tm", file);
  write_keyword_long(":tm-sec", time->tm_sec, file);
  write_keyword_long(":tm-min", time->tm_min, file);
  write_keyword_long(":tm-hour", time->tm_hour, file);
  write_keyword_long(":tm-mday", time->tm_mday, file);
  write_keyword_long(":tm-mon", time->tm_mon, file);
  WriteNewline(file);
  write_keyword_long(":tm-year", time->tm_year, file);
  write_keyword_long(":tm-wday", time->tm_wday, file);
  WriteNewline(file);
  write_keyword_long(":tm-yday", time->tm_yday, file);
  write_keyword_long(":tm-isdst", time->tm_isdst, file);
  WriteEndOfStruct(file);
  return WriteNewline(file);
}

// Values go out as std::tm holds them, years from 1900 and months from 0: March 2024 gives :year
// 124 and :month 2.
int32_t writeAbsoluteTime(const std::tm *time, std::FILE *file) {
  WriteStartOfStruct("absolute-time", file);
  WriteNewline(file);
  const struct {
    const char *keyword;
    int value;
  } fields[] = {{":year", time->tm_year}, {":month", time->tm_mon},  {":mday", time->tm_mday},
                {":hour", time->tm_hour}, {":minute", time->tm_min}, {":second", time->tm_sec}};
  for (const auto &field : fields) {
    write_keyword_long(field.keyword, field.value, file);
    WriteNewline(file);
  }
  return WriteEndOfStruct(file);
}
