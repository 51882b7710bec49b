// Splitting texts into words and lines.
#include "quor/tools/server/words.h"

namespace {

// Cuts text into words, which are runs of ASCII letters and digits put in lower case, and picks
// ranges of lines out of it. WordCounter takes a text in pieces and keeps an unfinished word from
// one add to the next, so finish must follow the last piece to count a word that ends there.
bool wordCharacter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Calls found with each word of text, lower-cased.
template <typename Found>
void forEachWord(std::string_view text, Found found) {
  std::string word;
  for (char c : text) {
    if (wordCharacter(c)) {
      word += lower(c);
    } else if (!word.empty()) {
      found(word);
      word.clear();
    }
  }
  if (!word.empty()) found(word);
}

}  // namespace

std::vector<std::string> wordsOf(std::string_view text) {
  std::vector<std::string> words;
  forEachWord(text, [&](const std::string &word) { words.push_back(word); });
  return words;
}

void WordCounter::endWord() {
  if (!overlong_ && !word_.empty() && wanted_.count(word_) != 0) count_++;
  word_.clear();
  overlong_ = false;
}

void WordCounter::add(std::string_view piece) {
  for (char c : piece) {
    if (!wordCharacter(c)) {
      endWord();
    } else if (word_.size() < kLongestWord) {
      word_ += lower(c);
    } else {
      // Marks the word so that endWord does not count its first kLongestWord characters as a
      // wanted word.
      overlong_ = true;
    }
  }
}

long WordCounter::finish() {
  endWord();
  return count_;
}

std::string_view linesOf(std::string_view text, long first, long last) {
  if (first < 1) first = 1;
  size_t start = 0;
  for (long line = 1; line < first; line++) {
    size_t newline = text.find('\n', start);
    if (newline == std::string_view::npos) return {};
    start = newline + 1;
  }
  size_t end = start;
  for (long line = first; line <= last && end < text.size(); line++) {
    size_t newline = text.find('\n', end);
    end = newline == std::string_view::npos ? text.size() : newline + 1;
  }
  return text.substr(start, end - start);
}
