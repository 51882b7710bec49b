// glimra-tool resize IN OUT (--times 2|3 | --shrink 2|3 | --to WxH
// [--keep-aspect]) [output options]: the viewer's resize commands, with
// "&Resize to Scale" playing --keep-aspect.
#include <cstdio>
#include <cstring>

#include "glimra/app/current_image.h"
#include "glimra/app/transform.h"
#include "glimra/app/viewer_state.h"
#include "glimra/image/dib_model.h"
#include "glimra/ops/transform_size.h"
#include "glimra/tools/glimra-tool/commands.h"
#include "glimra/tools/glimra-tool/image_io.h"

namespace {

struct ResizeRequest {
  int choices = 0;  // how many of --times, --shrink and --to were given
  int factor = 0;
  bool shrink = false;
  int32_t width = 0;
  int32_t height = 0;
  bool keepAspect = false;
};

bool parseFactor(const char *text, int *factor) {
  if (std::strcmp(text, "2") == 0 || std::strcmp(text, "3") == 0) {
    *factor = text[0] - '0';
    return true;
  }
  return false;
}

bool parseBox(const char *text, int32_t *width, int32_t *height) {
  int w = 0, h = 0, used = 0;
  if (std::sscanf(text, "%dx%d%n", &w, &h, &used) != 2 || text[used] != '\0') return false;
  if (w < 1 || h < 1 || w > maxTransformSide || h > maxTransformSide) return false;
  *width = w;
  *height = h;
  return true;
}

OptionParse takeResizeOption(int argc, char **argv, int *index, void *context) {
  auto *request = static_cast<ResizeRequest *>(context);
  const char *arg = argv[*index];
  if (std::strcmp(arg, "--keep-aspect") == 0) {
    request->keepAspect = true;
    return OptionParse::kTaken;
  }
  const bool times = std::strcmp(arg, "--times") == 0;
  const bool shrink = std::strcmp(arg, "--shrink") == 0;
  const bool to = std::strcmp(arg, "--to") == 0;
  if (!times && !shrink && !to) return OptionParse::kNotOption;
  if (*index + 1 >= argc) return OptionParse::kBad;
  const char *value = argv[++*index];
  ++request->choices;
  request->shrink = shrink;
  if (to) {
    request->factor = 0;
    return parseBox(value, &request->width, &request->height) ? OptionParse::kTaken : OptionParse::kBad;
  }
  return parseFactor(value, &request->factor) ? OptionParse::kTaken : OptionParse::kBad;
}

}  // namespace

int runResize(int argc, char **argv) {
  const char *in = nullptr;
  OutputOptions out;
  ResizeRequest request;
  if (!parseInOut(argc, argv, &in, &out, takeResizeOption, &request)) return kExitUsage;
  if (request.choices != 1 || (request.keepAspect && request.factor != 0)) return kExitUsage;
  if (!openInputImage(in)) return kExitFailed;
  viewer.optResizeToScale = request.keepAspect;
  BITMAPINFOHEADER info;
  readDibInfo(viewer.imageDib, &info);
  int32_t width = request.width, height = request.height;
  const bool resized =
      transformSize(info.biWidth, info.biHeight, request.factor, request.shrink, request.keepAspect, &width, &height);
  // Only --times can pass the largest side (a box is bounded when parsed); a
  // shrink below one pixel leaves the image as it is, as in the viewer.
  if (!resized && request.factor != 0 && !request.shrink) {
    std::fprintf(stderr, "glimra-tool: the resized picture would pass %d pixels a side\n",
                 static_cast<int>(maxTransformSide));
    return kExitFailed;
  }
  // No room for the result: the viewer's code has said so and kept the image.
  const HGLOBAL before = viewer.imageDib;
  transformImage(viewer.mainWindow, request.factor, request.shrink, request.width, request.height, nullptr, 0);
  if (resized && viewer.imageDib == before) return kExitFailed;
  return writeOutputImage(out);
}
