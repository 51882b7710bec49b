// Reads arbitrary bytes as the start of an image file: GIF, BMP (plain, core
// or run-length encoded) or a headerless bitmap header, with its colours.
#include <cstddef>
#include <cstdint>

#include "fuzz/support/input_file.h"
#include "glimra/app/image_file.h"
#include "glimra/platform/platform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const char *path = writeInputFile(data, size);
  if (path == nullptr) return 0;
  OFSTRUCT opened;
  const HFILE file = OpenFile(path, &opened, OF_READ);
  if (file != HFILE_ERROR) {
    if (HGLOBAL header = readImageHeader(file, nullptr)) GlobalFree(header);
    _lclose(file);
  }
  return 0;
}
