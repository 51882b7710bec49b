#include "glimra/tools/glimra-tool/tool_options.h"

#include <getopt.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>

#include "glimra/tools/glimra-tool/commands.h"
#include "glimra/tools/glimra-tool/tool_messages.h"

namespace {

// getopt_long answers a long option's index plus this, beyond every letter.
constexpr int kLongOption = 256;

// Digits only after the minus: "-12" counts, while "-", "-1.5" and "-3x" are left for getopt to
// judge.
bool isNegativeNumber(const char *arg) {
  if (arg[0] != '-' || arg[1] == '\0') return false;
  for (const char *c = arg + 1; *c; ++c) {
    if (!std::isdigit(static_cast<unsigned char>(*c))) return false;
  }
  return true;
}

// argv with every negative number before "--" put out of getopt's sight:
// getopt moves the pointers about, and original() gives back the argument.
class HiddenNumbers {
 public:
  HiddenNumbers(int argc, char **argv) : args_(argv, argv + argc) {
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
      if (!isNegativeNumber(argv[i])) continue;
      char *standIn = standIns_.emplace_back(argv[i] + 1).data();
      originals_[standIn] = argv[i];
      args_[static_cast<size_t>(i)] = standIn;
    }
    args_.push_back(nullptr);
  }
  char **argv() { return args_.data(); }
  const char *original(const char *arg) const {
    const auto found = originals_.find(arg);
    return found == originals_.end() ? arg : found->second;
  }

 private:
  std::vector<char *> args_;
  std::deque<std::string> standIns_;
  std::map<const char *, char *> originals_;
};

std::string shortOptions(const std::vector<ToolOption> &options) {
  // ':' first: a missing value answers ':' rather than '?', with no message.
  std::string letters = ":h";
  for (const ToolOption &o : options) {
    if (o.letter == 0) continue;
    letters += o.letter;
    if (o.valueName) letters += ':';
  }
  return letters;
}

std::vector<option> longOptions(const std::vector<ToolOption> &options) {
  std::vector<option> longs;
  for (size_t i = 0; i < options.size(); ++i) {
    // The index makes the answer unique even for an option without a letter: the third option
    // answers 258.
    longs.push_back({options[i].name, options[i].valueName ? required_argument : no_argument, nullptr,
                     kLongOption + static_cast<int>(i)});
  }
  longs.push_back({"help", no_argument, nullptr, 'h'});
  longs.push_back({nullptr, 0, nullptr, 0});
  return longs;
}

// The option getopt_long answered with code, or null.
const ToolOption *optionOf(const std::vector<ToolOption> &options, int code) {
  // Long answers start above every letter, so the two ranges cannot be confused.
  if (code >= kLongOption && code - kLongOption < static_cast<int>(options.size()))
    return &options[static_cast<size_t>(code - kLongOption)];
  for (const ToolOption &o : options) {
    if (o.letter != 0 && o.letter == code) return &o;
  }
  return nullptr;
}

// True when arg ("--na" or "--na=value") starts the long name of an option.
bool isAbbreviation(const char *arg, const std::vector<ToolOption> &options) {
  if (std::strncmp(arg, "--", 2) != 0) return false;
  // Only the part before "=" is compared, so "--na=5" is tested as "na".
  const std::string given(arg + 2, std::strcspn(arg + 2, "="));
  for (const ToolOption &o : options) {
    if (std::strncmp(o.name, given.c_str(), given.size()) == 0) return true;
  }
  return false;
}

// Says why getopt_long refused the argument before argv[next].
void reportRefused(const char *command, int code, const std::vector<ToolOption> &options, char **argv, int next) {
  // getopt leaves in optopt the letter or the long option's code when it knew the option but not
  // its use, and 0 for a long name it could not settle.
  const ToolOption *known = optionOf(options, optopt);
  if (code == ':' && known) {
    usageError(command, "--%s needs a value (%s)", known->name, known->valueName);
  } else if (known) {
    usageError(command, "--%s takes no value", known->name);
  } else if (optopt == 'h') {
    // Help is in getopt's tables but not in options, so optionOf does not find it.
    usageError(command, "--help takes no value");
  } else if (optopt != 0) {
    usageError(command, "unknown option '-%c'", optopt);
  } else {
    usageError(command, "%s option '%s'", isAbbreviation(argv[next - 1], options) ? "ambiguous" : "unknown",
               argv[next - 1]);
  }
}

bool takeOperands(const char *command, std::initializer_list<const char *> names, int argc, char **argv,
                  const HiddenNumbers &hidden, std::vector<const char *> *operands) {
  operands->clear();
  for (int i = optind; i < argc; ++i) operands->push_back(hidden.original(argv[i]));
  if (operands->size() < names.size()) {
    // The count given is the index of the first name left without an operand: one operand for IN
    // and OUT reports OUT.
    usageError(command, "%s is missing", names.begin()[operands->size()]);
    return false;
  }
  if (operands->size() > names.size()) {
    usageError(command, "unexpected argument '%s'", (*operands)[names.size()]);
    return false;
  }
  return true;
}

}  // namespace

ArgumentParse parseToolArguments(int argc, char **argv, const std::vector<ToolOption> &options,
                                 std::initializer_list<const char *> operandNames,
                                 std::vector<const char *> *operands) {
  const char *command = argv[0];
  HiddenNumbers hidden(argc, argv);
  char **args = hidden.argv();
  const std::string letters = shortOptions(options);
  const std::vector<option> longs = longOptions(options);
  optind = 0;  // a fresh scan, whatever an earlier parse left
  opterr = 0;
  int code;
  while ((code = getopt_long(argc, args, letters.c_str(), longs.data(), nullptr)) != -1) {
    // Help ends the scan at once, so arguments after it are not checked, but options before it
    // have already been taken.
    if (code == 'h') {
      printCommandUsage(*findToolCommand(command), stdout);
      return ArgumentParse::kHelp;
    }
    const ToolOption *o = optionOf(options, code);
    if (code == '?' || code == ':' || !o) {
      reportRefused(command, code, options, args, optind);
      return ArgumentParse::kBad;
    }
    const char *value = optarg ? hidden.original(optarg) : nullptr;
    const std::string why = o->take(value);
    if (!why.empty()) {
      if (value) {
        usageError(command, "--%s %s: %s", o->name, value, why.c_str());
      } else {
        usageError(command, "--%s: %s", o->name, why.c_str());
      }
      return ArgumentParse::kBad;
    }
  }
  return takeOperands(command, operandNames, argc, args, hidden, operands) ? ArgumentParse::kParsed
                                                                           : ArgumentParse::kBad;
}

// Only for a parse that stopped: kParsed would come out as kExitUsage, so callers test for it
// first.
int exitCodeOf(ArgumentParse parse) { return parse == ArgumentParse::kHelp ? kExitDone : kExitUsage; }
