// glimra-tool frames IN OUTDIR [--background RRGGBB]: every composed frame
// of a GIF as OUTDIR/frame-0001.bmp, frame-0002.bmp, ...: 24 bits, the
// logical screen's size, transparent pixels in the background colour
// (white unless given).
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "glimra/app/image_saving.h"
#include "glimra/ops/composed_picture.h"
#include "glimra/tools/glimra-tool/commands.h"
#include "glimra/tools/glimra-tool/gif_frames.h"
#include "glimra/tools/glimra-tool/tool_messages.h"
#include "glimra/tools/glimra-tool/tool_options.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

// "" with the colour taken from six hexadecimal digits, or why not.
std::string takeColour(const char *text, uint32_t *colour) {
  char *end = nullptr;
  const unsigned long value = std::strtoul(text, &end, 16);
  if (std::strlen(text) != 6 || *end != '\0' || text[0] == '-' || text[0] == '+') return "give RRGGBB in hexadecimal";
  *colour = static_cast<uint32_t>(value);
  return "";
}

// OUTDIR, made when it is missing; false once the reason was printed.
bool makeFolder(const char *folder) {
  struct stat info;
  if (stat(folder, &info) == 0 && S_ISDIR(info.st_mode)) return true;
  if (mkdir(folder, 0777) == 0) return true;
  toolMessage((std::string("Can't make the folder '") + folder + "'").c_str(), errno);
  return false;
}

// Writes each frame, only what it changed drawn again into the one picture;
// false once the reason was printed.
bool writeFrames(GifFile &gif, const char *folder, uint32_t background) {
  GifAnimation &a = gif.animation;
  const Backdrop backdrop = {false, background};
  HGLOBAL dib = nullptr;
  bool written = true;
  for (size_t i = 0; i < a.frames.size() && written; ++i) {
    showGifFrame(a, static_cast<int>(i));
    if (dib) {
      flattenCanvasArea(dib, a.composition, a.composition.changed, backdrop);
    } else {
      dib = flattenCanvas(a.composition, backdrop);
    }
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%04zu.bmp", i + 1);
    const std::string path = folder + std::string(name);
    errno = 0;
    written = dib && writeBmp(path.c_str(), dib);
    if (!written) toolMessage((std::string("Unable to save the specified file '") + path + "'").c_str(), errno);
  }
  if (dib) GlobalFree(dib);
  return written;
}

}  // namespace

int runFrames(int argc, char **argv) {
  uint32_t background = kWhite;
  const std::vector<ToolOption> options = {
      {"background", 'c', "RRGGBB", [&background](const char *value) { return takeColour(value, &background); }}};
  std::vector<const char *> operands;
  const ArgumentParse parse = parseToolArguments(argc, argv, options, {"IN", "OUTDIR"}, &operands);
  if (parse != ArgumentParse::kParsed) return exitCodeOf(parse);
  GifFile gif;
  const GifFileOpen opened = openGifFile(operands[0], &gif);
  if (opened == GifFileOpen::kNotGif) toolMessage("Unable to read image description");
  if (opened != GifFileOpen::kOpened) return kExitFailed;
  if (gif.animation.frames.empty()) {
    if (!reportCutFile(operands[0], gif)) toolMessage("Unable to read image description");
    return kExitFailed;
  }
  if (!makeFolder(operands[1]) || !startGifFileCanvas(&gif)) return kExitFailed;
  if (!writeFrames(gif, operands[1], background)) return kExitFailed;
  return reportCutFile(operands[0], gif) ? kExitFailed : kExitDone;
}
