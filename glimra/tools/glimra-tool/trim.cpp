// glimra-tool trim IN OUT LEFT TOP RIGHT BOTTOM [output options]: the
// viewer's "&Trim" with that selection (image pixels from the top-left
// corner, right and bottom exclusive).
#include <cerrno>
#include <cstdlib>

#include "glimra/app/current_image.h"
#include "glimra/app/edit_commands.h"
#include "glimra/app/viewer_state.h"
#include "glimra/tools/glimra-tool/commands.h"
#include "glimra/tools/glimra-tool/image_io.h"
#include "glimra/tools/glimra-tool/tool_messages.h"

namespace {

constexpr const char *kEdgeNames[] = {"LEFT", "TOP", "RIGHT", "BOTTOM"};

// Edges beyond the 16-bit selection are cut to it; the image is smaller.
int16_t edge(long value) { return static_cast<int16_t>(value < -32768 ? -32768 : value > 32767 ? 32767 : value); }

// The selection the four edge operands give (negative ones included); false
// once the reason was printed.
bool readSelection(const char *command, const char *const *texts, SelectionRect *selection) {
  int16_t edges[4];
  for (int i = 0; i < 4; ++i) {
    char *end = nullptr;
    errno = 0;
    const long value = std::strtol(texts[i], &end, 10);
    if (end == texts[i] || *end != '\0' || errno != 0) {
      usageError(command, "%s '%s' is not a whole number", kEdgeNames[i], texts[i]);
      return false;
    }
    edges[i] = edge(value);
  }
  *selection = {edges[0], edges[1], edges[2], edges[3]};
  if (selection->right <= selection->left || selection->bottom <= selection->top) {
    usageError(command, "RIGHT must be greater than LEFT and BOTTOM greater than TOP");
    return false;
  }
  return true;
}

}  // namespace

int runTrim(int argc, char **argv) {
  OutputOptions out;
  std::vector<const char *> operands;
  const ArgumentParse parse =
      parseImageCommand(argc, argv, {}, &out, &operands, {"IN", "OUT", "LEFT", "TOP", "RIGHT", "BOTTOM"});
  if (parse != ArgumentParse::kParsed) return exitCodeOf(parse);
  SelectionRect wanted;
  if (!readSelection(argv[0], operands.data() + 2, &wanted)) return kExitUsage;
  if (!openInputImage(operands[0])) return kExitFailed;
  viewer.selection = wanted;
  const HGLOBAL before = viewer.imageDib;
  trimImage(viewer.mainWindow);
  // "Clip Range Out of Bounds" has been shown, or no memory was left.
  if (viewer.imageDib == before) return kExitFailed;
  return writeOutputImage(out);
}
