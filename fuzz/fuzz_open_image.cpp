// Opens arbitrary bytes as the viewer's current image, as the Open command
// does: header, palette, the whole image in memory and its device bitmap.
#include <cstddef>
#include <cstdint>

#include "fuzz/support/image_size_cap.h"
#include "fuzz/support/input_file.h"
#include "fuzz/support/viewer_host.h"
#include "glimra/app/current_image.h"
#include "glimra/app/open_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const char *path = writeInputFile(data, size);
  if (path == nullptr || !fileFitsFuzzSize(path)) return 0;
  startFuzzViewer();
  setFileName(path);
  openImage(nullptr);
  endFuzzViewer();
  return 0;
}
