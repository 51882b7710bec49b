// Removing seeker codes and junk from server texts.
#include "quor/transport/seeker_codes.h"

#include <cstring>
#include <string_view>

#include "quor/util/utf8.h"

namespace {

bool printable(char c) { return c >= 32 && c <= 126; }

// Printable ASCII, or a letter beyond it written as well-formed UTF-8 (as
// our servers send headlines), is kept at either end of a headline.
bool keptAtStart(const char *text) { return printable(*text) || utf8SequenceLength(text) > 1; }

bool keptAtEnd(const char *text, size_t length) {
  if (printable(text[length - 1])) return true;
  for (size_t back = 2; back <= 4 && back <= length; back++)
    if (utf8SequenceLength(std::string_view(text + length - back, back)) == back) return true;
  return false;
}

}  // namespace

int32_t seekerCodeLength(const char *string, int32_t index, int32_t length) {
  if (index + 1 < length && (string[index + 1] == '(' || string[index + 1] == ')')) return 2;
  return 5;
}

char *delete_seeker_codes(char *string, int32_t *length) {
  int32_t read = 0;
  int32_t write = 0;
  while (read < *length) {
    if (string[read] == kSeekerEscape) {
      read += seekerCodeLength(string, read, *length);
    } else {
      string[write++] = string[read++];
    }
  }
  *length = write;
  return string;
}

char *trim_junk(char *headline) {
  int32_t length = static_cast<int32_t>(std::strlen(headline)) + 1;
  delete_seeker_codes(headline, &length);
  // A code cut short by the end of the text also took its terminator.
  if (length == 0 || headline[length - 1] != '\0') headline[length] = '\0';
  char *start = headline;
  while (*start != '\0' && !keptAtStart(start)) start++;
  size_t kept = std::strlen(start);
  while (kept > 1 && !keptAtEnd(start, kept)) start[--kept] = '\0';
  return start;
}
