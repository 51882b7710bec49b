// glimra-tool mirror|flip IN OUT [output options]: the viewer's "Mirror" and
// "Flip".
#include "glimra/app/edit_commands.h"
#include "glimra/app/viewer_state.h"
#include "glimra/tools/glimra-tool/commands.h"
#include "glimra/tools/glimra-tool/image_io.h"

namespace {

// Opens IN, applies the viewer's edit to it and writes OUT; the exit code.
int runEdit(int argc, char **argv, void (*edit)(HWND)) {
  OutputOptions out;
  std::vector<const char *> operands;
  const ArgumentParse parse = parseImageCommand(argc, argv, {}, &out, &operands);
  if (parse != ArgumentParse::kParsed) return exitCodeOf(parse);
  if (!openInputImage(operands[0])) return kExitFailed;
  edit(viewer.mainWindow);
  return writeOutputImage(out);
}

}  // namespace

int runMirror(int argc, char **argv) { return runEdit(argc, argv, mirrorImage); }

int runFlip(int argc, char **argv) { return runEdit(argc, argv, flipImage); }
