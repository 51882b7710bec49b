// Parsing quor-search's options with getopt_long: long options take
// "--name=value" or "--name value", short ones bundle ("-jn3"), and "--"
// ends the options so that a keyword may start with '-'.
#include "quor/tools/search/options.h"

#include <getopt.h>

#include <cstdlib>
#include <cstring>

#include "quor/tools/shared/option_refusal.h"

namespace {

// Lies above every character code, so it cannot collide with a short option's letter; --library
// has no short form.
constexpr int kLibraryOption = 256;

// The leading ':' makes getopt report a missing argument as ':' and keeps '?' for other refusals.
// A ':' after a letter means that the option takes an argument.
constexpr const char *kShortOptions = ":s:n:l:g:o:jthV";

// With a null flag member, getopt_long returns the last member, so a long option reaches the same
// branch as its letter. The zeroed entry ends the table.
const option kLongOptions[] = {
    {"source", required_argument, nullptr, 's'},
    {"max", required_argument, nullptr, 'n'},
    {"like", required_argument, nullptr, 'l'},
    {"get", required_argument, nullptr, 'g'},
    {"output", required_argument, nullptr, 'o'},
    {"library", required_argument, nullptr, kLibraryOption},
    {"json", no_argument, nullptr, 'j'},
    {"tsv", no_argument, nullptr, 't'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// A whole positive number no larger than max, or nothing.
std::optional<long> parseCount(const std::string &text, long max) {
  char *end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  // end must have reached the terminator, so "12x" is refused. Empty text needs its own test
  // because strtol leaves end at the terminator there too.
  if (text.empty() || *end != '\0' || value < 1 || value > max) return std::nullopt;
  return value;
}

// "N" or "N:FIRST-LAST" (lines counted from 1).
std::optional<Example> parseExample(const std::string &text) {
  size_t colon = text.find(':');
  // Without a colon, substr receives npos and takes the whole text as the rank.
  std::optional<long> rank = parseCount(text.substr(0, colon), 500);
  if (!rank) return std::nullopt;
  Example example{static_cast<int>(*rank)};
  if (colon == std::string::npos) return example;
  std::string range = text.substr(colon + 1);
  size_t dash = range.find('-');
  if (dash == std::string::npos) return std::nullopt;
  std::optional<long> first = parseCount(range.substr(0, dash), INT32_MAX);
  std::optional<long> last = parseCount(range.substr(dash + 1), INT32_MAX);
  if (!first || !last || *last < *first) return std::nullopt;
  example.firstLine = static_cast<int32_t>(*first);
  example.lastLine = static_cast<int32_t>(*last);
  return example;
}

// Takes the value of option code into options; false with the reason.
bool takeOption(int code, const std::string &value, SearchOptions &options, std::string &error) {
  // Sources and examples add up in the order given; for the other options a later value replaces
  // an earlier one.
  switch (code) {
    case 's':
      options.sources.push_back(value);
      return true;
    case 'o':
      options.output = value;
      return true;
    case kLibraryOption:
      options.library = value;
      return true;
    case 'l':
      if (std::optional<Example> example = parseExample(value)) {
        options.examples.push_back(*example);
        return true;
      }
      error = "--like takes a printed rank N or N:FIRST-LAST, not '" + value + "'";
      return false;
    case 'n':
    case 'g':
      // Both options share the range 1 to 500, and the code picks which of the two receives the
      // number.
      if (std::optional<long> count = parseCount(value, 500)) {
        (code == 'n' ? options.maxDocs : options.getRank) = static_cast<int>(*count);
        return true;
      }
      error = std::string(code == 'n' ? "--max" : "--get") + " takes a number from 1 to 500, not '" + value + "'";
      return false;
    default:
      return false;
  }
}

// Sets the form; false when another one was chosen already.
bool chooseForm(TitleForm form, SearchOptions &options, std::string &error) {
  // kTable doubles as "none chosen yet", so repeating the same form passes and only a different
  // second one is refused.
  if (options.form != TitleForm::kTable && options.form != form) {
    error = "--json and --tsv cannot be combined";
    return false;
  }
  options.form = form;
  return true;
}

// The checks between options, once all are read.
bool consistent(const SearchOptions &options, std::string &error) {
  // These checks wait for the end of the scan because -o may stand before the -g it belongs to.
  if (options.sources.empty()) {
    error = "give at least one source description file with -s";
    return false;
  }
  if (!options.output.empty() && !options.getRank) {
    error = "-o names the file for --get";
    return false;
  }
  return true;
}

}  // namespace

std::optional<SearchOptions> parseSearchOptions(int argc, char **argv, std::string &error) {
  SearchOptions options;
  // Silences getopt's own messages, since the reason is handed back through error.
  opterr = 0;
  optind = 0;  // a full restart of getopt's scan
  for (int code; (code = getopt_long(argc, argv, kShortOptions, kLongOptions, nullptr)) != -1;) {
    bool taken = true;
    if (code == '?' || code == ':') {
      error = optionRefusal(argv, code, kLongOptions);
      taken = false;
    } else if (code == 'h' || code == 'V') {
      // Returns before the consistency checks, so help and version need no source. A bad option
      // that stands earlier on the line is still refused first.
      options.request = code == 'h' ? Request::kHelp : Request::kVersion;
      return options;
    } else if (code == 'j' || code == 't') {
      taken = chooseForm(code == 'j' ? TitleForm::kJson : TitleForm::kTsv, options, error);
    } else {
      taken = takeOption(code, optarg, options, error);
    }
    if (!taken) return std::nullopt;
  }
  // By default GNU getopt_long moves the other arguments behind the options, so keywords may stand
  // between options and are found from optind on. They are joined with single spaces: red and fox
  // become "red fox".
  for (int i = optind; i < argc; i++) options.keywords += (options.keywords.empty() ? "" : " ") + std::string(argv[i]);
  if (!consistent(options, error)) return std::nullopt;
  return options;
}
