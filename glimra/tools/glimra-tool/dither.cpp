// glimra-tool dither IN OUT (--vga16 | --alt16 | --mono) [--no-shadow]
// [output options]: the viewer's dither commands.
#include <cstring>

#include "glimra/app/current_image.h"
#include "glimra/app/transform.h"
#include "glimra/app/viewer_state.h"
#include "glimra/ops/dither_palettes.h"
#include "glimra/tools/glimra-tool/commands.h"
#include "glimra/tools/glimra-tool/image_io.h"

namespace {

// The palette choice gathered while parsing. choices counts the palette options given, so that
// none, two different ones or the same one twice can all be told from exactly one.
struct DitherRequest {
  int choices = 0;
  const RGBQUAD *palette = nullptr;
  int colourCount = 0;
  bool shadow = true;
};

// None of these options has a value, so the index stays where it is and argc is not needed.
OptionParse takeDitherOption(int, char **argv, int *index, void *context) {
  auto *request = static_cast<DitherRequest *>(context);
  const char *arg = argv[*index];
  if (std::strcmp(arg, "--no-shadow") == 0) {
    request->shadow = false;
    return OptionParse::kTaken;
  }
  const struct {
    const char *name;
    const RGBQUAD *palette;
    int count;
  } palettes[] = {
      {"--vga16", vgaDitherPalette, ditherPaletteEntryCount},
      {"--alt16", altDitherPalette, ditherPaletteEntryCount},
      {"--mono", monoDitherPalette, monoPaletteEntryCount},
  };
  for (const auto &p : palettes) {
    if (std::strcmp(arg, p.name) != 0) continue;
    ++request->choices;
    request->palette = p.palette;
    request->colourCount = p.count;
    return OptionParse::kTaken;
  }
  return OptionParse::kNotOption;
}

}  // namespace

int runDither(int argc, char **argv) {
  const char *in = nullptr;
  OutputOptions out;
  DitherRequest request;
  if (!parseInOut(argc, argv, &in, &out, takeDitherOption, &request) || request.choices != 1) return kExitUsage;
  if (!openInputImage(in)) return kExitFailed;
  // The shadow choice travels through the viewer's state, not as an argument, so it has to be set
  // before transformImage runs.
  viewer.optShadowDither = request.shadow;
  // transformImage's outcome is read from the image handle: a result replaces viewer.imageDib, so
  // an unchanged handle means failure and nothing is written.
  const HGLOBAL before = viewer.imageDib;
  // No room for the result: the viewer's code has said so and kept the image.
  transformImage(viewer.mainWindow, 1, false, 0, 0, request.palette, request.colourCount);
  if (viewer.imageDib == before) return kExitFailed;
  return writeOutputImage(out);
}
