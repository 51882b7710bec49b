// What glimra-tool's commands that work frame by frame share: a GIF read
// whole into memory and its frames composed, and the report of a file cut
// inside a frame.
#ifndef GLIMRA_TOOLS_GLIMRA_TOOL_GIF_FRAMES_H
#define GLIMRA_TOOLS_GLIMRA_TOOL_GIF_FRAMES_H

#include <cstdint>
#include <vector>

#include "glimra/image/gif_animation.h"

struct GifFile {
  std::vector<uint8_t> bytes;
  GifAnimation animation;
};

enum class GifFileOpen { kOpened, kNotGif, kFailed };

// Reads path whole and walks its blocks; kNotGif for a file that is no GIF
// with a frame to show (nothing printed), kFailed once the reason was
// printed.
GifFileOpen openGifFile(const char *path, GifFile *gif);

// Makes the canvas within the memory ceiling; false once "Unable to read
// image description" (a logical screen without pixels) or "No Memory
// Available!" was printed.
bool startGifFileCanvas(GifFile *gif);

// For a file cut inside a frame: says so on stderr and answers true.
bool reportCutFile(const char *path, const GifFile &gif);

#endif
