// Opens arbitrary bytes as an image that is not held in memory and paints it
// from its file, band by band (through band bitmaps, then straight to the
// device) or, for a GIF, decoded row by row.
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "fuzz/support/image_size_cap.h"
#include "fuzz/support/input_file.h"
#include "fuzz/support/viewer_host.h"
#include "glimra/app/current_image.h"
#include "glimra/app/draw_from_file.h"
#include "glimra/app/open_image.h"
#include "glimra/app/viewer_state.h"
#include "glimra/platform/platform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const char *path = writeInputFile(data, size);
  if (path == nullptr || !fileFitsFuzzSize(path)) return 0;
  startFuzzViewer();
  viewer.optMemoryImage = false;
  setFileName(path);
  // Run-length files are always loaded into memory, and then not drawn from
  // the file.
  if (openImage(nullptr) && viewer.imageDib == nullptr) {
    HDC screen = GetDC(nullptr);
    for (bool direct : {false, true}) {
      viewer.optDirectDib = direct;
      drawFromFile(nullptr, screen, 0, 0);
    }
    ReleaseDC(nullptr, screen);
  }
  endFuzzViewer();
  return 0;
}
