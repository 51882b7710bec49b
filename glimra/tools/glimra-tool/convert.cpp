// glimra-tool convert IN OUT [output options]: the viewer's Open then Save.
#include "glimra/tools/glimra-tool/commands.h"
#include "glimra/tools/glimra-tool/image_io.h"

int runConvert(int argc, char **argv) {
  const char *in = nullptr;
  OutputOptions out;
  if (!parseInOut(argc, argv, &in, &out, nullptr, nullptr)) return kExitUsage;
  if (!openInputImage(in)) return kExitFailed;
  return writeOutputImage(out);
}
