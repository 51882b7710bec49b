// What a front end sees of libquor.so: exactly the eight entry points, each
// under the interface's version node.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <set>
#include <string>

#include "quor.h"
#include "tests/support/shell.h"

namespace {

const std::string kSharedLibrary = PROJECT_BINARY_DIR "/quor/libquor.so";
const std::string kStaticLibrary = PROJECT_BINARY_DIR "/quor/libquor_static.a";

const std::set<std::string> kEntryPoints = {"LIBMAIN", "REFERENCE_TITLES", "QUERY_TITLES", "GET_TITLES", "GET_DOCUMENT",
                                            "WEP",     "SET_MAXDOCS",      "READSRC"};
// The version node every entry point is bound to.
const std::string kVersionNode = "QUOR_1.0";
// These four must be defined in the static library; the other names count only when it defines
// them.
const std::set<std::string> kAlwaysPresent = {"LIBMAIN", "WEP", "SET_MAXDOCS", "READSRC"};

// Ordered by name alone, so a set keeps one symbol per name whatever its type.
struct Symbol {
  char type;
  std::string name;
  bool operator<(const Symbol &other) const { return name < other.name; }
};

// The defined symbols nm lists for the given options and file.
std::set<Symbol> defined_symbols(const std::string &options, const std::string &file) {
  std::set<Symbol> symbols;
  // Errors from nm are discarded, so a missing file gives an empty set; for the static library the
  // kAlwaysPresent check then fails.
  std::string command = "nm " + options + " --defined-only " + file + " 2>/dev/null";
  std::FILE *pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    return symbols;
  }
  char line[1024];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    char type = 0;
    char name[512];
    // "address type name"; archive member headers and blank lines do not match.
    if (std::sscanf(line, "%*s %c %511s", &type, name) == 2) {
      symbols.insert({type, name});
    }
  }
  pclose(pipe);
  return symbols;
}

TEST(Exports, AreExactlyTheEntryPointsTheLibraryDefines) {
  std::set<std::string> defined_entry_points;
  for (const Symbol &s : defined_symbols("-g", kStaticLibrary)) {
    if (s.type == 'T' && kEntryPoints.count(s.name) != 0) {
      defined_entry_points.insert(s.name);
    }
  }
  for (const std::string &name : kAlwaysPresent) {
    EXPECT_EQ(defined_entry_points.count(name), 1u) << name << " is not defined in " << kStaticLibrary;
  }

  // nm names a versioned symbol NAME@@NODE and lists the node itself as an
  // absolute symbol.
  std::set<std::string> exported;
  for (const Symbol &s : defined_symbols("-D --with-symbol-versions", kSharedLibrary)) {
    if (s.type == 'A' && s.name == kVersionNode) continue;
    const size_t at = s.name.find("@@");
    EXPECT_EQ(s.type, 'T') << s.name << " is exported but is not a function";
    EXPECT_EQ(at == std::string::npos ? "" : s.name.substr(at + 2), kVersionNode) << s.name;
    exported.insert(s.name.substr(0, at));
  }
  EXPECT_EQ(exported, defined_entry_points);
}

TEST(Exports, AFrontEndCanLoadTheLibraryAndCallIt) {
  // RTLD_NOW resolves functions at load, so an undefined one fails here rather than at its first
  // call.
  void *library = dlopen(kSharedLibrary.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  auto libmain = reinterpret_cast<decltype(&LIBMAIN)>(dlsym(library, "LIBMAIN"));
  auto set_maxdocs = reinterpret_cast<decltype(&SET_MAXDOCS)>(dlsym(library, "SET_MAXDOCS"));
  ASSERT_NE(libmain, nullptr);
  ASSERT_NE(set_maxdocs, nullptr);
  EXPECT_EQ(libmain(0, 0, 0, 0), 1);
  EXPECT_EQ(set_maxdocs(42), 42);
  // The last name is the mangled form of quor::state().
  for (const char *internal : {"fs_malloc", "panic", "strtokf", "_ZN4quor5stateEv"}) {
    SCOPED_TRACE(internal);
    EXPECT_EQ(dlsym(library, internal), nullptr);
  }
  dlclose(library);
}

TEST(Exports, TheHeaderServesCFrontEnds) {
  // Compiled as C99 with warnings as errors, so C++ syntax reaching a C compiler fails the test.
  // 2>&1 puts the compiler's messages into the output shown on failure.
  std::string command =
      "cc -std=c99 -Wall -Wextra -Werror -fsyntax-only -x c " PROJECT_SOURCE_DIR "/quor/include/quor.h 2>&1";
  const ShellResult result = runShell(command);
  EXPECT_EQ(result.code, 0) << result.out;
}

}  // namespace
