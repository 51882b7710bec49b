// Words for scoring: runs of ASCII letters and digits, lower-cased.
#ifndef QUOR_TOOLS_SERVER_WORDS_H
#define QUOR_TOOLS_SERVER_WORDS_H

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// The words of text, in order.
std::vector<std::string> wordsOf(std::string_view text);

// How often the words of a text given in pieces occur in wanted, summed over
// all of them, a word cut between two pieces counting once. Words longer than kLongestWord are never wanted, so
// a piece's memory stays bounded whatever the text.
class WordCounter {
 public:
  static constexpr size_t kLongestWord = 1024;
  explicit WordCounter(const std::unordered_set<std::string> &wanted) : wanted_(wanted) {}
  void add(std::string_view piece);
  // The count, once the last piece was added.
  long finish();

 private:
  void endWord();
  const std::unordered_set<std::string> &wanted_;
  std::string word_;
  bool overlong_ = false;
  long count_ = 0;
};

// Lines first to last of text, counted from 1 and inclusive; empty when
// first is beyond the last line.
std::string_view linesOf(std::string_view text, long first, long last);

#endif
