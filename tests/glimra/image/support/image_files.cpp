/*
 * Runs outside programs through the shell and finds or makes the picture files that tests read.
 * Fixtures are generated on first request into one folder shared for the whole process, then
 * listed from the manifest the script leaves there.
 */
#include "glimra/image/support/image_files.h"
#include "tests/support/shell.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace imagetest {

// The output is appended even when the command fails, so callers must look at the status.
int runCommand(const std::string &command, std::string *output) {
  ShellResult result = runShell(command);
  if (output) output->append(result.out);
  return result.code;
}

bool havePillow() { return runCommand(std::string(kPython) + " -c 'import PIL' 2>/dev/null") == 0; }

bool haveImageMagick() { return runCommand("convert -version >/dev/null 2>&1") == 0; }

std::string corpusDir() {
  const std::string dir = std::string(PROJECT_SOURCE_DIR) + "/../shared/corpus";
  struct stat facts;
  // The manifest stands for the whole corpus: a folder without it counts as absent.
  if (stat((dir + "/MANIFEST.tsv").c_str(), &facts) != 0) return "";
  return dir;
}

std::string hex(const Bytes &bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (uint8_t b : bytes) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
    text += ' ';
  }
  return text;
}

// Created on first use; the generator and fixturePath share it, so names resolve to the files just
// written.
static TempFolder &fixtureDir() {
  static TempFolder dir;
  return dir;
}

const std::vector<Fixture> &generatedFixtures() {
  static std::vector<Fixture> fixtures;
  static bool made = false;
  if (made) return fixtures;
  // Set before the work starts, so a missing tool or failed script isn't tried again and later
  // calls get the same empty list.
  made = true;
  if (!havePillow() || !haveImageMagick()) return fixtures;
  const std::string script = std::string(PROJECT_SOURCE_DIR) + "/tests/glimra/image/support/make_image_fixtures.py";
  if (runCommand(std::string(kPython) + " " + script + " " + fixtureDir().path.string()) != 0) return fixtures;
  std::ifstream in(fixtureDir().file("manifest.txt"));
  Fixture fixture;
  while (in >> fixture.name >> fixture.kind >> fixture.width >> fixture.height) fixtures.push_back(fixture);
  return fixtures;
}

std::string fixturePath(const std::string &name) { return fixtureDir().file(name); }

}  // namespace imagetest
