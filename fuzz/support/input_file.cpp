#include "fuzz/support/input_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace {

char inputPath[] = "/tmp/fuzz-input-XXXXXX";
bool inputMade = false;

void removeInputFile() { unlink(inputPath); }

bool writeAll(int fd, const uint8_t *data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

const char *writeInputFile(const uint8_t *data, size_t size) {
  if (!inputMade) {
    const int made = mkstemp(inputPath);
    if (made < 0) return nullptr;
    close(made);
    inputMade = true;
    std::atexit(removeInputFile);
  }
  // Opened by name every time: a reader that saves the file may have
  // replaced it with a new one.
  const int fd = open(inputPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  const bool written = writeAll(fd, data, size);
  close(fd);
  return written ? inputPath : nullptr;
}
