// glimra-tool mirror IN OUT [output options]: the viewer's "Mirror".
#include "glimra/app/edit_commands.h"
#include "glimra/app/viewer_state.h"
#include "glimra/tools/glimra-tool/commands.h"
#include "glimra/tools/glimra-tool/image_io.h"

int runMirror(int argc, char **argv) {
  const char *in = nullptr;
  OutputOptions out;
  if (!parseInOut(argc, argv, &in, &out, nullptr, nullptr)) return kExitUsage;
  if (!openInputImage(in)) return kExitFailed;
  // The edit works on the viewer's current image, the one writeOutputImage then saves, so nothing
  // is passed between them.
  mirrorImage(mainWindow);
  return writeOutputImage(out);
}
