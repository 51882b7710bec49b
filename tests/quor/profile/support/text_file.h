// A temporary file stream for the structured text tests.
#ifndef TESTS_QUOR_PROFILE_SUPPORT_TEXT_FILE_H
#define TESTS_QUOR_PROFILE_SUPPORT_TEXT_FILE_H

#include <cstdio>
#include <string>

class TextFile {
 public:
  // A file holding text, positioned at its start.
  explicit TextFile(const std::string &text = "");
  ~TextFile();
  TextFile(const TextFile &) = delete;
  TextFile &operator=(const TextFile &) = delete;

  std::FILE *get() const { return file_; }
  // Everything from the current position to the end.
  std::string rest();
  // The whole content, for files that were written to; the position is
  // left at the start so that the content can be read back.
  std::string written();

 private:
  std::FILE *file_;
};

// text with every run of white space turned into one blank and no blanks at
// either end.
std::string squeezed(const std::string &text);

#endif
