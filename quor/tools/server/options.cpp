// Parsing quor-server's options with getopt_long.
#include "quor/tools/server/options.h"

#include <getopt.h>

#include <climits>
#include <cstdlib>

#include "quor/tools/shared/option_refusal.h"
#include "quor/transport/timeouts.h"

namespace {

// Turns the argument vector into a ParsedCommandLine. parseServerOptions walks the options with
// getopt_long, takeValue checks and stores each value, and the closing tests look at the command
// line as a whole. The first bad option ends the parse with its reason in error. The codes here
// start at 256, above the character codes of the short options, because both kinds meet in the
// same switch.
enum LongOnly { kIdleTimeout = 256, kMessageTimeout, kMaxHits, kMaxExamples, kMaxExampleBytes, kMaxExampleBytesInAll };

// With a null flag pointer getopt_long returns the last field, so --port and -p reach the same
// case. The row of nulls ends the table.
const option kOptions[] = {
    {"index", required_argument, nullptr, 'i'},
    {"root", required_argument, nullptr, 'r'},
    {"database", required_argument, nullptr, 'd'},
    {"host", required_argument, nullptr, 'H'},
    {"port", required_argument, nullptr, 'p'},
    {"max-connections", required_argument, nullptr, 'c'},
    {"max-per-address", required_argument, nullptr, 'a'},
    {"idle-timeout", required_argument, nullptr, kIdleTimeout},
    {"message-timeout", required_argument, nullptr, kMessageTimeout},
    {"workers", required_argument, nullptr, 'w'},
    {"max-hits", required_argument, nullptr, kMaxHits},
    {"max-examples", required_argument, nullptr, kMaxExamples},
    {"max-example-bytes", required_argument, nullptr, kMaxExampleBytes},
    {"max-example-bytes-in-all", required_argument, nullptr, kMaxExampleBytesInAll},
    {"log", required_argument, nullptr, 'l'},
    {"quiet", no_argument, nullptr, 'q'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// The whole number in text from min to max, or -1.
long numberIn(const char *text, long min, long max) {
  // end must reach the terminator, so "80x" is refused at the x; the empty text needs its own
  // test, since end then already stands on the terminator. -1 can mean refusal because no caller
  // passes a min below 0.
  char *end = nullptr;
  long value = std::strtol(text, &end, 10);
  if (*text == '\0' || *end != '\0' || value < min || value > max) return -1;
  return value;
}

// The option's name as the user wrote it, for messages.
std::string nameOf(int code) {
  // Finds the long name whichever form was typed: 'p' gives "--port" for -p too.
  for (const option &known : kOptions)
    if (known.val == code) return std::string("--") + known.name;
  return std::string("-") + static_cast<char>(code);
}

// Stores the value of option code in options; false with the reason in error.
bool takeValue(int code, const char *value, ServerOptions &options, std::string &error) {
  // Each numeric case breaks out on a bad number to the shared message at the end, and returns
  // true once the value is stored.
  long number = 0;
  int32_t ms = 0;
  switch (code) {
    case 'i':
      options.index = value;
      return true;
    case 'r':
      options.root = value;
      return true;
    case 'd':
      options.database = value;
      return true;
    case 'H':
      options.host = value;
      return true;
    case 'l':
      options.logFile = value;
      return true;
    case 'p':
      // 0 is a valid port, so the test is for below 0 and not for 0.
      if ((number = numberIn(value, 0, 65535)) < 0) break;
      options.port = static_cast<int>(number);
      return true;
    case 'c':
      if ((number = numberIn(value, 1, 10000000)) < 0) break;
      options.limits.maxConnections = static_cast<int>(number);
      return true;
    case 'a':
      if ((number = numberIn(value, 1, 10000000)) < 0) break;
      options.limits.maxPerAddress = static_cast<int>(number);
      return true;
    case 'w':
      if ((number = numberIn(value, 1, 1024)) < 0) break;
      options.workers = static_cast<int>(number);
      return true;
    case kMaxHits:
    case kMaxExamples:
      if ((number = numberIn(value, 1, 100000)) < 0) break;
      (code == kMaxHits ? options.caps.mostHits : options.caps.mostExamples) = static_cast<size_t>(number);
      return true;
    case kMaxExampleBytes:
    case kMaxExampleBytesInAll:
      if ((number = numberIn(value, 1, LONG_MAX)) < 0) break;
      (code == kMaxExampleBytes ? options.caps.mostExampleBytes : options.caps.mostExampleBytesInAll) = number;
      return true;
    case kIdleTimeout:
    case kMessageTimeout:
      // Here 0 is the refusal, not -1, and the message is separate because these options take
      // seconds, which are stored as milliseconds.
      if ((ms = millisecondsIn(value)) == 0) {
        error = nameOf(code) + " takes seconds, more than 0 and at most a day, not '" + value + "'";
        return false;
      }
      (code == kIdleTimeout ? options.limits.idleMs : options.limits.messageMs) = ms;
      return true;
    default:
      break;
  }
  // Reached only by a break above. The port has its own wording because it alone may be 0.
  error = nameOf(code) + (code == 'p' ? " takes a port from 0 to 65535" : " takes a whole number of at least 1") +
          ", not '" + value + "'";
  return false;
}

}  // namespace

ParsedCommandLine parseServerOptions(int argc, char **argv) {
  ParsedCommandLine parsed;
  // Stays BadUsage until the last test has passed, so each early return below is a refusal unless
  // it sets another outcome.
  parsed.outcome = ParsedCommandLine::BadUsage;
  opterr = 0;  // the messages are ours
  optind = 0;  // restarts getopt for each parse
  // The leading colon makes getopt_long return ':' for a missing value and '?' for an unknown
  // option; a colon after a letter means that the option takes a value.
  static const char kShort[] = ":i:r:d:H:p:c:a:w:l:qhV";
  int code;
  while ((code = getopt_long(argc, argv, kShort, kOptions, nullptr)) != -1) {
    switch (code) {
      case 'h':
        parsed.outcome = ParsedCommandLine::Help;
        // Returns at once, so order matters: "--help --port=x" prints the help, "--port=x --help"
        // is bad usage.
        return parsed;
      case 'V':
        parsed.outcome = ParsedCommandLine::Version;
        return parsed;
      case 'q':
        parsed.options.quiet = true;
        break;
      case ':':
      case '?':
        parsed.error = optionRefusal(argv, code, kOptions);
        return parsed;
      default:
        if (!takeValue(code, optarg, parsed.options, parsed.error)) return parsed;
    }
  }
  if (optind < argc) {
    parsed.error = std::string("unexpected argument '") + argv[optind] + "'";
  } else if (parsed.options.root.empty() == parsed.options.index.empty()) {
    // The two emptiness tests agree when both options were given or neither was, so exactly one
    // gets past here.
    parsed.error = "give one of --index and --root";
  } else if (parsed.options.database.empty()) {
    parsed.error = "--database is required";
  } else {
    parsed.outcome = ParsedCommandLine::Run;
  }
  return parsed;
}
