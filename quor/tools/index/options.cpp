// Parsing quor-index's options.
#include "quor/tools/index/options.h"

// Options are read as pairs of name and value, a later one replacing an earlier, and both values
// must end up non-empty.
std::optional<IndexOptions> parseIndexOptions(int argc, char **argv, std::string &error) {
  IndexOptions options;
  for (int i = 1; i < argc; i++) {
    std::string name = argv[i];
    // Tested before the required options, so --help works alone; directly after --root it is taken
    // as the folder's name.
    if (name == "--help") {
      error.clear();
      return std::nullopt;
    }
    std::string *value = name == "--root" ? &options.root : name == "--index" ? &options.index : nullptr;
    if (value == nullptr) {
      error = "unknown option " + name;
      return std::nullopt;
    }
    if (i + 1 >= argc) {
      error = "missing value after " + name;
      return std::nullopt;
    }
    *value = argv[++i];
  }
  if (options.root.empty() || options.index.empty()) {
    error = "--root and --index are required";
    return std::nullopt;
  }
  return options;
}
