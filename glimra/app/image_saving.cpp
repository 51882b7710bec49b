/*
 * Saves by handing writeReplacing a lambda that encodes the image into the sink it is given and
 * answers whether that worked.
 */
#include "glimra/app/image_saving.h"

#include "glimra/app/replaced_file.h"
#include "glimra/image/bmp_writer.h"

bool writeGif(const char *name, HGLOBAL dib, bool interlaced, int transparentIndex) {
  return writeReplacing(name, [&](ByteSink &sink) { return encodeGif(sink, dib, interlaced, transparentIndex); });
}

bool writeBmp(const char *name, HGLOBAL dib) {
  return writeReplacing(name, [&](ByteSink &sink) { return encodeBmp(sink, dib); });
}
