// Outside programs, the corpus and generated fixtures for the image tests
// (with the shared temporary folders and whole-file helpers).
#ifndef TESTS_GLIMRA_IMAGE_SUPPORT_IMAGE_FILES_H
#define TESTS_GLIMRA_IMAGE_SUPPORT_IMAGE_FILES_H

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/file_contents.h"
#include "tests/support/temp_folder.h"

namespace imagetest {

using Bytes = std::vector<uint8_t>;

// Runs a shell command; answers its exit status (-1 when it could not run)
// and appends what it printed on stdout to output when given.
int runCommand(const std::string &command, std::string *output = nullptr);

// The Debian interpreter that has Pillow.
constexpr const char *kPython = "/usr/bin/python3";
bool havePillow();
bool haveImageMagick();

// The shared test corpus beside the project, or "" when it is absent.
std::string corpusDir();

// Hex of a byte string, for failure messages.
std::string hex(const Bytes &bytes);

}  // namespace imagetest

namespace imagetest {

struct Fixture {
  std::string name;
  std::string kind;  // "gif" or "bmp"
  int width;
  int height;
};

// The files that support/make_image_fixtures.py writes with Pillow and
// ImageMagick, made once per test run; empty when either is missing.
const std::vector<Fixture> &generatedFixtures();
// Where they are.
std::string fixturePath(const std::string &name);

}  // namespace imagetest

#endif
