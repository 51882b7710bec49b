/*
 * Wraps a temporary stream that tests can fill, hand to a reader or writer, and read back, and
 * normalizes white space for comparison.
 */
#include "text_file.h"

#include <cctype>

TextFile::TextFile(const std::string &text) : file_(std::tmpfile()) {
  std::fwrite(text.data(), 1, text.size(), file_);
  std::rewind(file_);
}

TextFile::~TextFile() { std::fclose(file_); }

std::string TextFile::rest() {
  std::string text;
  for (int ch = std::fgetc(file_); ch != EOF; ch = std::fgetc(file_)) {
    text.push_back(static_cast<char>(ch));
  }
  return text;
}

std::string TextFile::written() {
  std::fflush(file_);
  // Rewinding before and after lets a test compare the output and then parse the same content.
  std::rewind(file_);
  std::string text = rest();
  std::rewind(file_);
  return text;
}

std::string squeezed(const std::string &text) {
  std::string out;
  for (char ch : text) {
    if (std::isspace(static_cast<unsigned char>(ch))) {
      // Leading blanks are dropped because nothing is stored yet; at most one can remain at the
      // end.
      if (!out.empty() && out.back() != ' ') {
        out.push_back(' ');
      }
    } else {
      out.push_back(ch);
    }
  }
  if (!out.empty() && out.back() == ' ') {
    out.pop_back();
  }
  return out;
}
