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

namespace {

struct TrimRequest {
  int positional = 0;  // arguments seen that are no output option
  long edges[4] = {0, 0, 0, 0};
};

// IN and OUT are left to parseInOut; the four arguments after them are the
// edges (negative ones included).
OptionParse takeEdge(int, char **argv, int *index, void *context) {
  auto *request = static_cast<TrimRequest *>(context);
  const int position = request->positional++;
  if (position < 2) return OptionParse::kNotOption;
  if (position >= 6) return OptionParse::kBad;
  char *end = nullptr;
  errno = 0;
  const long value = std::strtol(argv[*index], &end, 10);
  if (end == argv[*index] || *end != '\0' || errno != 0) return OptionParse::kBad;
  request->edges[position - 2] = value;
  return OptionParse::kTaken;
}

// Edges beyond the 16-bit selection are cut to it; the image is smaller.
int16_t edge(long value) { return static_cast<int16_t>(value < -32768 ? -32768 : value > 32767 ? 32767 : value); }

}  // namespace

int runTrim(int argc, char **argv) {
  const char *in = nullptr;
  OutputOptions out;
  TrimRequest request;
  if (!parseInOut(argc, argv, &in, &out, takeEdge, &request) || request.positional != 6) return kExitUsage;
  const SelectionRect wanted = {edge(request.edges[0]), edge(request.edges[1]), edge(request.edges[2]),
                                edge(request.edges[3])};
  if (wanted.right <= wanted.left || wanted.bottom <= wanted.top) return kExitUsage;
  if (!openInputImage(in)) return kExitFailed;
  viewer.selection = wanted;
  const HGLOBAL before = viewer.imageDib;
  trimImage(viewer.mainWindow);
  // "Clip Range Out of Bounds" has been shown, or no memory was left.
  if (viewer.imageDib == before) return kExitFailed;
  return writeOutputImage(out);
}
