// Reads arbitrary bytes as the initialisation file: the printer entry the
// viewer looks up, and the file-type association it writes back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/support/input_file.h"
#include "glimra/app/file_types.h"
#include "glimra/platform/platform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const char *path = writeInputFile(data, size);
  if (path == nullptr) return 0;
  setenv("GLIMRA_INI", path, 1);
  char device[80];
  GetProfileString("windows", "device", "", device, sizeof device);
  registerFileTypes();
  return 0;
}
