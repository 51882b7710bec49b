#include "glimra/image/lzw_decoder.h"

#include <cstring>

#include "glimra/app/viewer_state.h"

static uint32_t makeEntry(int last, int prefix, int lengthLess1) {
  return static_cast<uint32_t>(last) | (static_cast<uint32_t>(lengthLess1) << 8) |
         (static_cast<uint32_t>(prefix) << 20);
}

static int lengthOf(uint32_t entry) { return static_cast<int>((entry >> 8) & 0xFFF) + 1; }

static void resetRoots(LzwTables &t, int clear) {
  for (int code = 0; code < clear; ++code) t.entry[code] = makeEntry(code, 0, 0);
}

// Writes the length characters of entry's string backwards so that they
// end at end; answers the first character.
static uint8_t spell(const uint32_t *entries, uint32_t entry, uint8_t *end, int length) {
  uint8_t *at = end;
  for (int i = 0; i < length; ++i) {
    *--at = static_cast<uint8_t>(entry);
    entry = entries[entry >> 20];
  }
  return *at;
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
  uint8_t previousFirst = 0;
  uint8_t *lastDirect = nullptr;  // where the previous string went, when straight into a row
  // Strings go straight into the row (at 1 and 4 bits into the stack, packed
  // in one go) while they fit in the open run; the writer counts them when
  // the run closes. A run never outgrows the stack: it ends at the next pump.
  static_assert(kPumpInterval <= kLzwCodes);
  uint8_t *run = nullptr;
  int runRoom = 0;
  int runUsed = 0;
  resetRoots(t, clear);
  for (;;) {
    const int code = readGifCode(reader, width);
    if (code < 0) {
      closeDirectRun(canvas, run, runUsed);
      return kLzwStopped;
    }
    if (code == clear) {
      width = minCodeSize + 1;
      nextFree = clear + 2;
      threshold = 2 * clear;
      previous = -1;
    } else if (code == end) {
      closeDirectRun(canvas, run, runUsed);
      skipSubBlocks(reader);
      return kLzwEndCode;
    } else {
      const bool repeat = code == nextFree;  // the previous string and its first character
      if ((code > nextFree || (repeat && previous < 0)) || (code < clear && code >= rootLimit)) {
        closeDirectRun(canvas, run, runUsed);
        return kLzwMalformed;
      }
      if (repeat) t.entry[code] = makeEntry(previousFirst, previous, lengthOf(t.entry[previous]));
      const uint32_t entry = t.entry[code];
      const int length = lengthOf(entry);
      uint8_t first;
      uint8_t *direct = nullptr;
      if (length <= runRoom - runUsed) {
        direct = run + runUsed;
        runUsed += length;
        if (repeat && lastDirect && direct == lastDirect + length - 1) {
          // The previous string lies just before, as written: copy it.
          std::memcpy(direct, lastDirect, static_cast<size_t>(length - 1));
          first = direct[length - 1] = lastDirect[0];
        } else {
          first = spell(t.entry, entry, direct + length, length);
        }
      } else {
        closeDirectRun(canvas, run, runUsed);
        first = spell(t.entry, entry, t.stack + kLzwCodes, length);
        if (!putImagePixels(canvas, t.stack + kLzwCodes - length, length)) return kLzwImageFull;
        runRoom = openDirectRun(canvas, t.stack, &run);
        runUsed = 0;
      }
      lastDirect = direct;
      if (previous >= 0 && nextFree < kLzwCodes) {
        if (!repeat) t.entry[nextFree] = makeEntry(first, previous, lengthOf(t.entry[previous]));
        ++nextFree;
        if (nextFree >= threshold && width < 12) {
          ++width;
          threshold *= 2;
        }
      }
      previous = code;
      previousFirst = first;
    }
    if (quitRequested) {
      closeDirectRun(canvas, run, runUsed);
      return kLzwQuit;
    }
  }
}
