// glimra-tool convert IN OUT [output options]: the viewer's Open then Save.
#include "glimra/tools/glimra-tool/commands.h"
#include "glimra/tools/glimra-tool/image_io.h"

int runConvert(int argc, char **argv) {
  OutputOptions out;
  std::vector<const char *> operands;
  const ArgumentParse parse = parseImageCommand(argc, argv, {}, &out, &operands);
  if (parse != ArgumentParse::kParsed) return exitCodeOf(parse);
  if (!openInputImage(operands[0])) return kExitFailed;
  return writeOutputImage(out);
}
