#include "quor/tools/shared/option_refusal.h"

namespace {

// The option getopt_long stopped at: "--name" (any "=value" cut off) for a
// long one, "-c" for a short one.
std::string writtenOption(char *const *argv) {
  const std::string last = optind > 0 ? argv[optind - 1] : "";
  if (last.starts_with("--")) return last.substr(0, last.find('='));
  return std::string("-") + static_cast<char>(optopt);
}

// How many long options "--name" could abbreviate, and whether it names one
// that takes no value.
struct LongMatch {
  int candidates = 0;
  bool takesNoValue = false;
};

LongMatch matchLong(const std::string &written, const option *longOptions) {
  LongMatch match;
  const std::string name = written.substr(2);
  for (const option *known = longOptions; known->name != nullptr; ++known) {
    const std::string candidate = known->name;
    if (candidate == name) return {1, known->has_arg == no_argument};
    if (candidate.starts_with(name)) {
      ++match.candidates;
      match.takesNoValue = known->has_arg == no_argument;
    }
  }
  if (match.candidates != 1) match.takesNoValue = false;
  return match;
}

}  // namespace

std::string optionRefusal(char *const *argv, int answer, const option *longOptions) {
  const std::string written = writtenOption(argv);
  if (answer == ':') return "option " + written + " needs a value";
  if (!written.starts_with("--")) return "unknown option " + written;
  const LongMatch match = matchLong(written, longOptions);
  if (match.takesNoValue) return "option " + written + " takes no value";
  if (match.candidates > 1) return "ambiguous option " + written;
  return "unknown option " + written;
}
