// Parsing quor-search's options.
#include "quor/tools/search/options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A whole positive number no larger than max, or nothing.
std::optional<long> parseCount(const std::string &text, long max) {
  // strtol skips leading blanks and takes a sign, so " 5" and "+5" both count as 5. It leaves end
  // at the first character it could not use: "10x" stops at the x and is refused.
  char *end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  // Zero and negative numbers fail the lower bound, so a caller that gets a value can rely on 1 <=
  // value <= max.
  if (text.empty() || *end != '\0' || value < 1 || value > max) return std::nullopt;
  return value;
}

// "N" or "N:FIRST-LAST" (lines counted from 1).
std::optional<Example> parseExample(const std::string &text) {
  size_t colon = text.find(':');
  // Without a colon, substr(0, npos) is the whole text, so a bare "7" takes the same path as the
  // rank in "7:10-20".
  std::optional<long> rank = parseCount(text.substr(0, colon), 500);
  if (!rank) return std::nullopt;
  Example example{static_cast<int>(*rank)};
  if (colon == std::string::npos) return example;
  std::string range = text.substr(colon + 1);
  size_t dash = range.find('-');
  if (dash == std::string::npos) return std::nullopt;
  // The split is at the first dash, so "3:10-20" gives rank 3, first 10 and last 20. An open side
  // such as "3:-20" or "3:10-" leaves an empty string, which parseCount refuses. The INT32_MAX
  // bound keeps the casts below from losing digits.
  std::optional<long> first = parseCount(range.substr(0, dash), INT32_MAX);
  std::optional<long> last = parseCount(range.substr(dash + 1), INT32_MAX);
  if (!first || !last || *last < *first) return std::nullopt;
  example.firstLine = static_cast<int32_t>(*first);
  example.lastLine = static_cast<int32_t>(*last);
  return example;
}

}  // namespace

std::optional<SearchOptions> parseSearchOptions(int argc, char **argv, std::string &error) {
  SearchOptions options;
  for (int i = 1; i < argc; i++) {
    std::string name = argv[i];
    if (name == "--help" || name == "-h") {
      // The empty error tells the caller that help was asked for, not that parsing failed, so any
      // text left in the string has to go.
      error.clear();
      return std::nullopt;
    }
    bool takesValue =
        name == "-s" || name == "-n" || name == "--like" || name == "--get" || name == "-o" || name == "--library";
    if (!takesValue) {
      if (name.starts_with("-")) {
        error = "unknown option " + name;
        return std::nullopt;
      }
      // Bare words may stand anywhere among the options. They are joined by single spaces in the
      // order given, and a quoted argument keeps the blanks inside it.
      options.keywords += (options.keywords.empty() ? "" : " ") + name;
      continue;
    }
    if (i + 1 >= argc) {
      error = "missing value after " + name;
      return std::nullopt;
    }
    // The increment consumes the value, so the loop does not see it again as an option or a
    // keyword. A value may therefore begin with a dash.
    std::string value = argv[++i];
    if (name == "-s") {
      options.sources.push_back(value);
    } else if (name == "-o") {
      options.output = value;
    } else if (name == "--library") {
      options.library = value;
    } else if (name == "--like") {
      std::optional<Example> example = parseExample(value);
      if (!example) {
        error = "--like takes a printed rank N or N:FIRST-LAST, not " + value;
        return std::nullopt;
      }
      options.examples.push_back(*example);
    } else {
      std::optional<long> count = parseCount(value, 500);
      if (!count) {
        error = name + " takes a number from 1 to 500, not " + value;
        return std::nullopt;
      }
      (name == "-n" ? options.maxDocs : options.getRank) = static_cast<int>(*count);
    }
  }
  // The checks across options wait until the whole line is read, so -o may come before --get.
  if (options.sources.empty()) {
    error = "give at least one source description file with -s";
    return std::nullopt;
  }
  if (!options.output.empty() && !options.getRank) {
    error = "-o names the file for --get";
    return std::nullopt;
  }
  return options;
}
