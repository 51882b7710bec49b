#include "glimra/image/lzw_decoder.h"

#include <cstring>

#include "glimra/app/viewer_state.h"

namespace {

uint32_t makeEntry(int last, int prefix, int lengthLess1) {
  return static_cast<uint32_t>(last) | (static_cast<uint32_t>(lengthLess1) << 8) |
         (static_cast<uint32_t>(prefix) << 20);
}

int lengthOf(uint32_t entry) { return static_cast<int>((entry >> 8) & 0xFFF) + 1; }

// Writes the length characters of entry's string backwards so that they
// end at end; answers the first character.
uint8_t spell(const uint32_t *entries, uint32_t entry, uint8_t *end, int length) {
  uint8_t *at = end;
  for (int i = 0; i < length; ++i) {
    *--at = static_cast<uint8_t>(entry);
    entry = entries[entry >> 20];
  }
  return *at;
}

// Strings kept as chains in the table: each entry packs its last character,
// its length and its prefix code. Works for every destination.
class ChainStrings {
 public:
  ChainStrings(LzwTables &tables, int clear) : entry_(tables.entry) {
    for (int code = 0; code < clear; ++code) entry_[code] = makeEntry(code, 0, 0);
  }

  // The length of code's string; a repeat (code = next free) is defined
  // first, as previous's string and its first character.
  int prepare(int code, bool repeat, int previous, int /*nextFree*/) {
    if (repeat) entry_[code] = makeEntry(previousFirst_, previous, lengthOf(entry_[previous]));
    return lengthOf(entry_[code]);
  }

  // Writes code's string at to; direct when to lies in the row itself.
  void write(int code, bool repeat, uint8_t *to, int length, bool direct) {
    if (repeat && direct && lastDirect_ && to == lastDirect_ + length - 1) {
      // The previous string lies just before, as written: copy it.
      std::memcpy(to, lastDirect_, static_cast<size_t>(length - 1));
      first_ = to[length - 1] = lastDirect_[0];
    } else {
      first_ = spell(entry_, entry_[code], to + length, length);
    }
    lastDirect_ = direct ? to : nullptr;
  }

  // Defines code next from previous's string and the first character of the
  // string just written (a repeat was defined by prepare).
  void define(int next, int previous, bool repeat) {
    if (!repeat) entry_[next] = makeEntry(first_, previous, lengthOf(entry_[previous]));
  }

  void emitted(int /*length*/) { previousFirst_ = first_; }

 private:
  uint32_t *entry_;
  uint8_t first_ = 0;
  uint8_t previousFirst_ = 0;
  uint8_t *lastDirect_ = nullptr;  // where the previous string went, when straight into a row
};

// Strings read back from the image: when every image pixel lands once, at 8
// bits, in a row that stays, each code's string already lies in the image
// where it was first written, so an entry holds only where (the pixel's
// number in decode order). A code defined after the string at p is p's
// string plus one character, and the next code starts where the following
// string did, so the lengths follow from the starts: all but the newest's
// is the next start - its start + 1. Nothing else writes the image while it
// is decoded (the viewer is busy), so what was written stays.
class ImageStrings {
 public:
  ImageStrings(LzwTables &tables, int clear, const RowWriter &w)
      : start_(tables.entry), clear_(clear), base_(w.base), stride_(w.stride), lastRow_(w.screenHeight - 1),
        top_(w.top), width_(static_cast<uint32_t>(w.width)), interlaced_(w.interlaced) {
    passStart_[0] = 0;
    for (int pass = 0; pass < 4; ++pass) {
      const int rows = kInterlaceFirst[pass] < w.height
                           ? (w.height - kInterlaceFirst[pass] + kInterlaceStep[pass] - 1) / kInterlaceStep[pass]
                           : 0;
      passStart_[pass + 1] = passStart_[pass] + rows;
    }
  }

  // Whether strings can be read back from the image that w writes.
  static bool fit(const GifCanvas &canvas) {
    const RowWriter &w = *canvas.writer;
    return w.bitCount == 8 && !w.singleRow && canvas.left == 0 && canvas.width == w.screenWidth &&
           w.top + w.height <= w.screenHeight;
  }

  int prepare(int code, bool repeat, int /*previous*/, int nextFree) {
    if (code < clear_) return 1;
    if (repeat) {
      start_[code] = previousStart_;
      return previousLength_ + 1;
    }
    if (code + 1 < nextFree) return static_cast<int>(start_[code + 1] - start_[code]) + 1;
    return newestLength_;
  }

  void write(int code, bool repeat, uint8_t *to, int length, bool /*direct*/) {
    if (code < clear_) {
      *to = static_cast<uint8_t>(code);
      return;
    }
    // A repeat's last character is the one being written: its first.
    copyOut(to, start_[code], repeat ? length - 1 : length);
    if (repeat) to[length - 1] = to[0];
  }

  void define(int next, int /*previous*/, bool repeat) {
    if (!repeat) start_[next] = previousStart_;
    newestLength_ = previousLength_ + 1;
  }

  void emitted(int length) {
    previousStart_ = written_;
    previousLength_ = length;
    written_ += static_cast<uint32_t>(length);
  }

 private:
  // The picture row that holds the image row written n-th.
  const uint8_t *imageRow(uint32_t n) const {
    int y = static_cast<int>(n);
    if (interlaced_) {
      const int pass = (y >= passStart_[1]) + (y >= passStart_[2]) + (y >= passStart_[3]);
      y = kInterlaceFirst[pass] + (y - passStart_[pass]) * kInterlaceStep[pass];
    }
    return base_ + static_cast<size_t>(lastRow_ - top_ - y) * stride_;
  }

  // Copies length pixels from the pixel numbered from (already written) on.
  void copyOut(uint8_t *to, uint32_t from, int length) const {
    while (length > 0) {
      const uint32_t n = from / width_;
      const uint32_t column = from - n * width_;
      const uint32_t inRow = width_ - column;
      const int piece = static_cast<uint32_t>(length) < inRow ? length : static_cast<int>(inRow);
      std::memcpy(to, imageRow(n) + column, static_cast<size_t>(piece));
      to += piece;
      from += static_cast<uint32_t>(piece);
      length -= piece;
    }
  }

  uint32_t *start_;
  int clear_;
  const uint8_t *base_;
  size_t stride_;
  int lastRow_;
  int top_;
  uint32_t width_;
  bool interlaced_;
  int passStart_[5];
  uint32_t written_ = 0;  // image pixels written so far
  uint32_t previousStart_ = 0;
  int previousLength_ = 0;
  int newestLength_ = 0;
};

// The decoding loop over either string store: Strings answers each code's
// length (prepare), writes its string (write), defines the next code
// (define) and moves past the string written (emitted).
template <class Strings>
LzwOutcome decodeWith(Strings &strings, GifByteReader &reader, LzwTables &t, int minCodeSize, GifCanvas &canvas,
                      int pixelLimit) {
  const int clear = 1 << minCodeSize;
  const int end = clear + 1;
  const int rootLimit = clear < pixelLimit ? clear : pixelLimit;
  int width = minCodeSize + 1;
  int nextFree = clear + 2;
  int threshold = 2 * clear;
  int previous = -1;
  // Strings go straight into the row (at 1 and 4 bits into the stack, packed
  // in one go) while they fit in the open run; the writer counts them when
  // the run closes. A run never outgrows the stack: it ends at the next pump.
  static_assert(kPumpInterval <= kLzwCodes);
  uint8_t *run = nullptr;
  int runRoom = 0;
  int runUsed = 0;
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
      const int length = strings.prepare(code, repeat, previous, nextFree);
      if (length <= runRoom - runUsed) {
        strings.write(code, repeat, run + runUsed, length, true);
        runUsed += length;
      } else {
        closeDirectRun(canvas, run, runUsed);
        uint8_t *to = t.stack + kLzwCodes - length;
        strings.write(code, repeat, to, length, false);
        if (!putImagePixels(canvas, to, length)) return kLzwImageFull;
        runRoom = openDirectRun(canvas, t.stack, &run);
        runUsed = 0;
      }
      if (previous >= 0 && nextFree < kLzwCodes) {
        strings.define(nextFree, previous, repeat);
        ++nextFree;
        if (nextFree >= threshold && width < 12) {
          ++width;
          threshold *= 2;
        }
      }
      strings.emitted(length);
      previous = code;
    }
    if (viewer.quitRequested) {
      closeDirectRun(canvas, run, runUsed);
      return kLzwQuit;
    }
  }
}

}  // namespace

LzwOutcome decodeLzw(GifByteReader &reader, LzwTables &t, int minCodeSize, GifCanvas &canvas,
                     int pixelLimit) {
  if (minCodeSize > 11) return kLzwMalformed;
  const int clear = 1 << minCodeSize;
  if (ImageStrings::fit(canvas)) {
    ImageStrings strings(t, clear, *canvas.writer);
    return decodeWith(strings, reader, t, minCodeSize, canvas, pixelLimit);
  }
  ChainStrings strings(t, clear);
  return decodeWith(strings, reader, t, minCodeSize, canvas, pixelLimit);
}
