#include "glimra/image/lzw_decoder.h"

#include "glimra/app/viewer_state.h"

static void resetRoots(LzwTables &t, int clear) {
  for (int code = 0; code < clear; ++code) {
    t.prefix[code] = -1;
    t.suffix[code] = static_cast<uint8_t>(code);
    t.first[code] = static_cast<uint8_t>(code);
  }
}

// Unwinds code's string onto the end of the stack; answers where it starts.
static int unwind(LzwTables &t, int code) {
  int top = kLzwCodes;
  do {
    t.stack[--top] = t.suffix[code];
    code = t.prefix[code];
  } while (code >= 0);
  return top;
}

LzwOutcome decodeLzw(GifByteReader &reader, LzwTables &t, int minCodeSize, GifCanvas &canvas,
                     int pixelLimit) {
  if (minCodeSize > 11) return kLzwMalformed;
  const int clear = 1 << minCodeSize;
  const int end = clear + 1;
  const int rootLimit = clear < pixelLimit ? clear : pixelLimit;
  int width = minCodeSize + 1;
  int nextFree = clear + 2;
  int threshold = 2 * clear;
  int previous = -1;
  resetRoots(t, clear);
  for (;;) {
    const int code = readGifCode(reader, width);
    if (code < 0) return kLzwStopped;
    if (code == clear) {
      width = minCodeSize + 1;
      nextFree = clear + 2;
      threshold = 2 * clear;
      previous = -1;
    } else if (code == end) {
      skipSubBlocks(reader);
      return kLzwEndCode;
    } else {
      if (code > nextFree || (code == nextFree && previous < 0)) return kLzwMalformed;
      if (code < clear && code >= rootLimit) return kLzwMalformed;
      if (previous >= 0 && nextFree < kLzwCodes) {
        const int tail = code == nextFree ? previous : code;
        t.suffix[nextFree] = t.first[tail];
        t.prefix[nextFree] = static_cast<int16_t>(previous);
        t.first[nextFree] = t.first[previous];
        ++nextFree;
        if (nextFree >= threshold && width < 12) {
          ++width;
          threshold *= 2;
        }
      }
      const int top = unwind(t, code);
      if (!putImagePixels(canvas, t.stack + top, kLzwCodes - top)) return kLzwImageFull;
      previous = code;
    }
    if (quitRequested) return kLzwQuit;
  }
}
