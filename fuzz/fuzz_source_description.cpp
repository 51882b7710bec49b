// Reads arbitrary bytes as a source description file through READSRC.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "fuzz/support/input_file.h"
#include "quor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const char *path = writeInputFile(data, size);
  if (path == nullptr) return 0;
  char name[64];
  std::snprintf(name, sizeof name, "%s", path);
  // The buffers a front end passes: 50 bytes each.
  char server[50] = "";
  char port[50] = "";
  char db[50] = "";
  READSRC(name, server, port, db);
  return 0;
}
