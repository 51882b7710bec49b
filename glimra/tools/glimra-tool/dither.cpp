// glimra-tool dither IN OUT (--vga16 | --alt16 | --mono) [--no-shadow]
// [output options]: the viewer's dither commands.
#include "glimra/app/current_image.h"
#include "glimra/app/transform.h"
#include "glimra/app/viewer_state.h"
#include "glimra/ops/dither_palettes.h"
#include "glimra/tools/glimra-tool/commands.h"
#include "glimra/tools/glimra-tool/image_io.h"
#include "glimra/tools/glimra-tool/tool_messages.h"

namespace {

struct DitherRequest {
  // Counts the palette options taken, since the palette pointer alone can't show that two were
  // given: --vga16 with --mono leaves 2 here and the palette of whichever came last.
  int choices = 0;
  const RGBQUAD *palette = nullptr;
  int colourCount = 0;
  bool shadow = true;
};

// The actions returned here write through request when the parser calls them, so it must stay
// alive until parsing is done.
std::vector<ToolOption> ditherOptions(DitherRequest *request) {
  const auto palette = [request](const RGBQUAD *colours, int count) {
    // Colours and count are copied into the action because it runs after this helper has returned.
    return [request, colours, count](const char *) {
      ++request->choices;
      request->palette = colours;
      request->colourCount = count;
      return std::string();
    };
  };
  return {
      {"vga16", 'v', nullptr, palette(vgaDitherPalette, ditherPaletteEntryCount)},
      {"alt16", 'a', nullptr, palette(altDitherPalette, ditherPaletteEntryCount)},
      {"mono", 'm', nullptr, palette(monoDitherPalette, monoPaletteEntryCount)},
      {"no-shadow", 'n', nullptr,
       [request](const char *) {
         request->shadow = false;
         return std::string();
       }},
  };
}

}  // namespace

int runDither(int argc, char **argv) {
  OutputOptions out;
  DitherRequest request;
  std::vector<const char *> operands;
  const ArgumentParse parse = parseImageCommand(argc, argv, ditherOptions(&request), &out, &operands);
  if (parse != ArgumentParse::kParsed) return exitCodeOf(parse);
  // Tested before the input is opened, so a wrong choice of palettes costs no image work and
  // answers the usage code.
  if (request.choices != 1) {
    usageError(argv[0], "give %s of --vga16, --alt16 and --mono", request.choices == 0 ? "one" : "only one");
    return kExitUsage;
  }
  if (!openInputImage(operands[0])) return kExitFailed;
  viewer.optShadowDither = request.shadow;
  // Kept only to compare handles afterwards: a different imageDib is the sign that the transform
  // made a result.
  const HGLOBAL before = viewer.imageDib;
  // No room for the result: the viewer's code has said so and kept the image.
  transformImage(viewer.mainWindow, 1, false, 0, 0, request.palette, request.colourCount);
  if (viewer.imageDib == before) return kExitFailed;
  return writeOutputImage(out);
}
