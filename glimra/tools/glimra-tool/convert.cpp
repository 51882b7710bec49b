// glimra-tool convert IN OUT [--frame N] [output options]: the viewer's Open
// then Save; with --frame, frame N of a GIF composed as the viewer plays it
// (1 is the first).
#include <cerrno>
#include <cstdlib>

#include "glimra/app/current_image.h"
#include "glimra/tools/glimra-tool/commands.h"
#include "glimra/tools/glimra-tool/gif_frames.h"
#include "glimra/tools/glimra-tool/image_io.h"
#include "glimra/tools/glimra-tool/tool_messages.h"

namespace {

constexpr Backdrop kWhiteBackdrop = {false, 0xFFFFFF};

// "" with a frame number of 1 or more taken from text, or why not.
std::string takeFrame(const char *text, long *frame) {
  char *end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || errno != 0 || value < 1) return "give a frame number, 1 for the first";
  *frame = value;
  return "";
}

// Makes frame (1 = the first) of the GIF at path the current image; an exit
// code for a failure, kExitDone when made.
int openFrame(const char *command, const char *path, long frame) {
  GifFile gif;
  const GifFileOpen opened = openGifFile(path, &gif);
  if (opened == GifFileOpen::kFailed) return kExitFailed;
  const long count = opened == GifFileOpen::kNotGif ? 1 : static_cast<long>(gif.animation.frames.size());
  if (frame > count) {
    // In a file cut inside a frame, that frame and any after it are lost,
    // not asked for wrongly.
    if (reportCutFile(path, gif)) return kExitFailed;
    usageError(command, "--frame %ld: '%s' has %ld frame%s", frame, path, count, count == 1 ? "" : "s");
    return kExitUsage;
  }
  if (opened == GifFileOpen::kNotGif) return openInputImage(path) ? kExitDone : kExitFailed;
  if (!startGifFileCanvas(&gif)) return kExitFailed;
  showGifFrame(gif.animation, static_cast<int>(frame - 1));
  setFileName(path);
  if (adoptComposedFrame(gif.animation.composition, kWhiteBackdrop)) return kExitDone;
  toolMessage("No Memory Available!");
  return kExitFailed;
}

}  // namespace

int runConvert(int argc, char **argv) {
  OutputOptions out;
  long frame = 0;  // 0: the file as the viewer opens it
  const std::vector<ToolOption> options = {
      {"frame", 'f', "N", [&frame](const char *value) { return takeFrame(value, &frame); }}};
  std::vector<const char *> operands;
  const ArgumentParse parse = parseImageCommand(argc, argv, options, &out, &operands);
  if (parse != ArgumentParse::kParsed) return exitCodeOf(parse);
  if (frame == 0) return openInputImage(operands[0]) ? writeOutputImage(out) : kExitFailed;
  const int opened = openFrame(argv[0], operands[0], frame);
  return opened == kExitDone ? writeOutputImage(out) : opened;
}
