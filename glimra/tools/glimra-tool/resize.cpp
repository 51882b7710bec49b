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
#include "glimra/tools/glimra-tool/tool_messages.h"

namespace {

struct ResizeRequest {
  int choices = 0;  // how many of --times, --shrink and --to were given
  int factor = 0;
  bool shrink = false;
  int32_t width = 0;
  int32_t height = 0;
  bool keepAspect = false;
};

// "" with the factor taken from text, or why it is refused.
std::string takeFactor(const char *text, ResizeRequest *request, bool shrink) {
  ++request->choices;
  request->shrink = shrink;
  if (std::strcmp(text, "2") != 0 && std::strcmp(text, "3") != 0) return "give 2 or 3";
  request->factor = text[0] - '0';
  return "";
}

// "" with the box taken from text, or why it is refused.
std::string takeBox(const char *text, ResizeRequest *request) {
  ++request->choices;
  int w = 0, h = 0, used = 0;
  if (std::sscanf(text, "%dx%d%n", &w, &h, &used) != 2 || text[used] != '\0') return "give WIDTHxHEIGHT";
  if (w < 1 || h < 1 || w > maxTransformSide || h > maxTransformSide)
    return "each side is 1 to " + std::to_string(maxTransformSide) + " pixels";
  request->width = w;
  request->height = h;
  return "";
}

std::vector<ToolOption> resizeOptions(ResizeRequest *request) {
  return {
      {"times", 't', "2|3", [request](const char *value) { return takeFactor(value, request, false); }},
      {"shrink", 's', "2|3", [request](const char *value) { return takeFactor(value, request, true); }},
      {"to", 'T', "WxH", [request](const char *value) { return takeBox(value, request); }},
      {"keep-aspect", 'k', nullptr,
       [request](const char *) {
         request->keepAspect = true;
         return std::string();
       }},
  };
}

// The request names one way to resize, --keep-aspect only with a box; false
// once the reason was printed.
bool checkResizeRequest(const char *command, const ResizeRequest &request) {
  if (request.choices != 1) {
    usageError(command, "give %s of --times, --shrink and --to", request.choices == 0 ? "one" : "only one");
    return false;
  }
  if (request.keepAspect && request.factor != 0) {
    usageError(command, "--keep-aspect goes with --to only");
    return false;
  }
  return true;
}

}  // namespace

int runResize(int argc, char **argv) {
  OutputOptions out;
  ResizeRequest request;
  std::vector<const char *> operands;
  const ArgumentParse parse = parseImageCommand(argc, argv, resizeOptions(&request), &out, &operands);
  if (parse != ArgumentParse::kParsed) return exitCodeOf(parse);
  if (!checkResizeRequest(argv[0], request)) return kExitUsage;
  if (!openInputImage(operands[0])) return kExitFailed;
  viewer.optResizeToScale = request.keepAspect;
  BITMAPINFOHEADER info;
  readDibInfo(viewer.imageDib, &info);
  int32_t width = request.width, height = request.height;
  const bool resized =
      transformSize(info.biWidth, info.biHeight, request.factor, request.shrink, request.keepAspect, &width, &height);
  // Only --times can pass the largest side (a box is bounded when parsed); a
  // shrink below one pixel leaves the image as it is, as in the viewer.
  if (!resized && request.factor != 0 && !request.shrink) {
    const std::string text = "the resized picture would pass " + std::to_string(maxTransformSide) + " pixels a side";
    toolMessage(text.c_str());
    return kExitFailed;
  }
  // No room for the result: the viewer's code has said so and kept the image.
  const HGLOBAL before = viewer.imageDib;
  transformImage(viewer.mainWindow, request.factor, request.shrink, request.width, request.height, nullptr, 0);
  if (resized && viewer.imageDib == before) return kExitFailed;
  return writeOutputImage(out);
}
