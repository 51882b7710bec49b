// Parsing quor-server's options.
#include "quor/tools/server/options.h"

#include <cstdlib>
#include <cstring>

namespace {

// The port in text, or -1 when it is not a number from 0 to 65535.
int parsePort(const char *text) {
  char *end = nullptr;
  long value = std::strtol(text, &end, 10);
  // Empty text needs its own test: strtol would give 0 with end at the terminator, which would
  // pass as port 0. "80x" stops at the x and is refused, and an overflowing number is clamped far
  // above 65535.
  if (*text == '\0' || *end != '\0' || value < 0 || value > 65535) return -1;
  return static_cast<int>(value);
}

}  // namespace

std::optional<ServerOptions> parseServerOptions(int argc, char **argv, std::string &error) {
  ServerOptions options;
  for (int i = 1; i < argc; i++) {
    std::string name = argv[i];
    if (name == "--help") {
      error.clear();
      return std::nullopt;
    }
    // The text options differ just in where the value goes, so a pointer to the field stands for
    // the option. For --port it stays null and the number is parsed below.
    std::string *text = name == "--root"       ? &options.root
                        : name == "--index"    ? &options.index
                        : name == "--database" ? &options.database
                        : name == "--host"     ? &options.host
                                               : nullptr;
    if (text == nullptr && name != "--port") {
      error = "unknown option " + name;
      return std::nullopt;
    }
    if (i + 1 >= argc) {
      error = "missing value after " + name;
      return std::nullopt;
    }
    // The next argument is taken as the value whatever it looks like, even if it starts with a
    // dash. A repeated option replaces the earlier value.
    const char *value = argv[++i];
    if (text != nullptr) {
      *text = value;
      continue;
    }
    options.port = parsePort(value);
    if (options.port < 0) {
      error = std::string("not a port number: ") + value;
      return std::nullopt;
    }
  }
  // The two emptiness tests are equal when neither or both of --root and --index were given, and
  // both cases are errors. An option given an empty value counts as absent.
  if (options.root.empty() == options.index.empty() || options.database.empty()) {
    error = "--database and one of --index and --root are required";
    return std::nullopt;
  }
  return options;
}
