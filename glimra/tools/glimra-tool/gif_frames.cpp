/*
 * Reads a GIF whole into memory, has its blocks walked into an animation and readies the canvas on
 * which its frames are composed. A file must be opened before its canvas is started. The cut
 * report relies only on what opening found, so it can be asked for before or after composing.
 */
#include "glimra/tools/glimra-tool/gif_frames.h"

#include <string>

#include "glimra/app/picture_ceiling.h"
#include "glimra/app/whole_file.h"
#include "glimra/tools/glimra-tool/image_io.h"
#include "glimra/tools/glimra-tool/tool_messages.h"

GifFileOpen openGifFile(const char *path, GifFile *gif) {
  const int file = openInputFile(path);
  if (file == HFILE_ERROR) return GifFileOpen::kFailed;
  // This open only serves to print the system's reason for a failure; the reading below goes by
  // path.
  _lclose(file);
  if (!readWholeFile(path, &gif->bytes)) {
    toolMessage((std::string("Can't read file '") + path + "'").c_str());
    return GifFileOpen::kFailed;
  }
  const bool signature = gif->bytes.size() >= 3 && gif->bytes[0] == 'G' && gif->bytes[1] == 'I' && gif->bytes[2] == 'F';
  if (!signature) return GifFileOpen::kNotGif;
  // Only the signature was tested, so an opened GIF may still have no frames and callers check for
  // that.
  openGifAnimation(gif->animation, gif->bytes.data(), gif->bytes.size());
  return GifFileOpen::kOpened;
}

bool startGifFileCanvas(GifFile *gif) {
  const GifBlocks &blocks = gif->animation.blocks;
  if (blocks.screenWidth < 1 || blocks.screenHeight < 1) {
    toolMessage("Unable to read image description");
    return false;
  }
  if (startGifCanvas(gif->animation, pictureCeilingBytes())) return true;
  toolMessage("No Memory Available!");
  return false;
}

bool reportCutFile(const char *path, const GifFile &gif) {
  if (!gif.animation.cut) return false;
  // The frames held are the whole ones, so with 3 of them the message names frame 4.
  const std::string text = std::string("'") + path + "': the file ends inside frame " +
                           std::to_string(gif.animation.frames.size() + 1) + "; the frames before it are whole";
  toolMessage(text.c_str());
  return true;
}
