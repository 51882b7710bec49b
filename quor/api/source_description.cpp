// READSRC: host, port and database from a source description file.
#include <cstdio>
#include <cstring>

#include "quor.h"

namespace {

constexpr int kLineBuffer = 100;   // a longer line is read in 99-character parts
constexpr size_t kWordLimit = 49;  // the caller's buffers hold 50 bytes

bool is_word_separator(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; }

// Copies the word starting at *cursor into word (cut to kWordLimit
// characters), moves *cursor past it; false when no word is left.
bool take_word(const char **cursor, char (&word)[kWordLimit + 1]) {
  const char *p = *cursor;
  while (*p != '\0' && is_word_separator(*p)) {
    ++p;
  }
  if (*p == '\0') {
    return false;
  }
  size_t length = 0;
  for (; *p != '\0' && !is_word_separator(*p); ++p) {
    if (length < kWordLimit) {
      word[length++] = *p;
    }
  }
  word[length] = '\0';
  *cursor = p;
  return true;
}

void copy_value(char *destination, const char *value) {
  if (destination != nullptr) {
    std::strcpy(destination, value);
  }
}

void handle_line(char *line, char *server, char *port, char *db) {
  for (char *p = line; *p != '\0'; ++p) {
    if (*p == '"') {
      *p = ' ';
    }
  }
  char key[kWordLimit + 1];
  char value[kWordLimit + 1];
  const char *cursor = line;
  if (!take_word(&cursor, key) || !take_word(&cursor, value)) {
    return;
  }
  if (std::strcmp(key, ":ip-name") == 0) {
    copy_value(server, value);
  } else if (std::strcmp(key, ":database-name") == 0) {
    copy_value(db, value);
  } else if (std::strcmp(key, ":tcp-port") == 0) {
    copy_value(port, value);
  }
}

}  // namespace

extern "C" int16_t READSRC(char *name, char *server, char *port, char *db) {
  std::FILE *file = name == nullptr ? nullptr : std::fopen(name, "rb");
  if (file == nullptr) {
    return 1;
  }
  // Lines before the second one holding a colon are the file's preamble.
  int colon_lines_left = 2;
  char line[kLineBuffer];
  while (std::fgets(line, sizeof line, file) != nullptr) {
    if (colon_lines_left > 0 && std::strchr(line, ':') != nullptr) {
      --colon_lines_left;
    }
    if (colon_lines_left > 0) {
      continue;
    }
    handle_line(line, server, port, db);
  }
  std::fclose(file);
  return 1;
}
