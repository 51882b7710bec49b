#include "glimra/image/lzw_decoder.h"

#include <array>
#include <cstring>

#include "glimra/image/gif_code_reader.h"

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

// Strings kept as chains in the table. Works for every destination.
class ChainStrings {
 public:
  ChainStrings(LzwTables &tables, int clear) : entry_(tables.entry) {
    for (int code = 0; code < clear; ++code) entry_[code] = makeEntry(code, 0, 0);
  }

  // The length of code's string; a repeat (code = next free) is defined
  // first, as previous's string and its first character.
  int prepare(int code, bool repeat, int previous) {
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
    previousFirst_ = first_;
  }

  // Defines code next from previous's string and the first character of the
  // string just written (a repeat was defined by prepare).
  void define(int next, int previous, bool repeat) {
    if (!repeat) entry_[next] = makeEntry(first_, previous, lengthOf(entry_[previous]));
  }

 private:
  uint32_t *entry_;
  uint8_t first_ = 0;
  uint8_t previousFirst_ = 0;
  uint8_t *lastDirect_ = nullptr;  // where the previous string went, when straight into a row
};

// The code width and the next free code, as clear codes and new strings
// move them.
struct CodeSpace {
  int minCodeSize;
  int width;
  int nextFree;
  int threshold;

  void reset() {
    width = minCodeSize + 1;
    nextFree = (1 << minCodeSize) + 2;
    threshold = 2 << minCodeSize;
  }
  // Counts a new code; the table stays full at 4096 until the next clear.
  bool grow() {
    if (nextFree >= kLzwCodes) return false;
    ++nextFree;
    if (nextFree >= threshold && width < 12) {
      ++width;
      threshold *= 2;
    }
    return true;
  }
};

// The general decoding loop: chained strings, written straight into the row
// (at 1 and 4 bits into the stack, packed in one go) while they fit in the
// open run, else placed through the canvas.
LzwOutcome decodeChained(GifCodeReader &reader, LzwTables &t, int minCodeSize, GifCanvas &canvas, int pixelLimit) {
  const int clear = 1 << minCodeSize;
  const int end = clear + 1;
  const int rootLimit = clear < pixelLimit ? clear : pixelLimit;
  ChainStrings strings(t, clear);
  CodeSpace space{minCodeSize, 0, 0, 0};
  space.reset();
  int previous = -1;
  // A run never outgrows the stack: it ends at the next pump.
  static_assert(kPumpInterval <= kLzwCodes);
  uint8_t *run = nullptr;
  int runRoom = 0;
  int runUsed = 0;
  for (;;) {
    const int code = readCode(reader, space.width);
    if (code < 0) {
      closeDirectRun(canvas, run, runUsed);
      return kLzwStopped;
    }
    if (code == clear) {
      space.reset();
      previous = -1;
      continue;
    }
    if (code == end) {
      closeDirectRun(canvas, run, runUsed);
      skipRemainingData(reader);
      return kLzwEndCode;
    }
    const bool repeat = code == space.nextFree;  // the previous string and its first character
    if ((code > space.nextFree || (repeat && previous < 0)) || (code < clear && code >= rootLimit)) {
      closeDirectRun(canvas, run, runUsed);
      return kLzwMalformed;
    }
    const int length = strings.prepare(code, repeat, previous);
    if (length <= runRoom - runUsed) {
      strings.write(code, repeat, run + runUsed, length, true);
      runUsed += length;
    } else {
      closeDirectRun(canvas, run, runUsed);
      uint8_t *to = t.stack + kLzwCodes - length;
      strings.write(code, repeat, to, length, false);
      if (!putImagePixels(canvas, to, length)) return kLzwImageFull;
      if (canvas.writer->stopped) return kLzwQuit;
      runRoom = openDirectRun(canvas, t.stack, &run);
      runUsed = 0;
    }
    if (previous >= 0 && space.nextFree < kLzwCodes) {
      strings.define(space.nextFree, previous, repeat);
      space.grow();
    }
    previous = code;
  }
}

// Copies n (1 to 4096) bytes that do not overlap with overlapping 4-, 8- and
// 16-byte loads and stores, never touching a byte past either end.
inline void copyString(uint8_t *to, const uint8_t *from, int n) {
  if (n < 4) {
    const uint8_t a = from[0], b = from[n >> 1], c = from[n - 1];
    to[0] = a;
    to[n >> 1] = b;
    to[n - 1] = c;
  } else if (n <= 8) {
    uint32_t a, b;
    std::memcpy(&a, from, 4);
    std::memcpy(&b, from + n - 4, 4);
    std::memcpy(to, &a, 4);
    std::memcpy(to + n - 4, &b, 4);
  } else if (n <= 16) {
    uint64_t a, b;
    std::memcpy(&a, from, 8);
    std::memcpy(&b, from + n - 8, 8);
    std::memcpy(to, &a, 8);
    std::memcpy(to + n - 8, &b, 8);
  } else {
    uint8_t last[16];
    std::memcpy(last, from + n - 16, 16);
    for (int i = 0; i < n - 16; i += 16) std::memcpy(to + i, from + i, 16);
    std::memcpy(to + n - 16, last, 16);
  }
}

// A string short enough for one 16-byte move.
constexpr int kWideMove = 16;

// The pixel values, where the root codes' strings of one are read from;
// padded so that a wide move may load from the last.
constexpr std::array<uint8_t, 256 + kWideMove> kRootValues = [] {
  std::array<uint8_t, 256 + kWideMove> values = {};
  for (int i = 0; i < 256; ++i) values[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  return values;
}();

// The picture rows of an 8-bit image in decode order, for the strings that
// run across rows.
class ImageRows {
 public:
  explicit ImageRows(const RowWriter &w)
      : base_(w.base),
        stride_(w.stride),
        lastRow_(w.screenHeight - 1),
        top_(w.top),
        width_(static_cast<uint32_t>(w.width)),
        interlaced_(w.interlaced) {
    passStart_[0] = 0;
    for (int pass = 0; pass < 4; ++pass) {
      const int rows = kInterlaceFirst[pass] < w.height
                           ? (w.height - kInterlaceFirst[pass] + kInterlaceStep[pass] - 1) / kInterlaceStep[pass]
                           : 0;
      passStart_[pass + 1] = passStart_[pass] + rows;
    }
  }

  // Copies length pixels that were written from at on, row after row.
  void copyOut(uint8_t *to, const uint8_t *at, int length) const {
    uint32_t from = positionOf(at);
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

  // The number in decode order of the image pixel at at.
  uint32_t positionOf(const uint8_t *at) const {
    const auto offset = static_cast<size_t>(at - base_);
    const auto memoryRow = static_cast<int>(offset / stride_);
    const auto column = static_cast<uint32_t>(offset - static_cast<size_t>(memoryRow) * stride_);
    const int y = lastRow_ - memoryRow - top_;
    int n = y;
    if (interlaced_) {
      const int pass = y % 8 == 0 ? 0 : y % 8 == 4 ? 1 : y % 4 == 2 ? 2 : 3;
      n = passStart_[pass] + (y - kInterlaceFirst[pass]) / kInterlaceStep[pass];
    }
    return static_cast<uint32_t>(n) * width_ + column;
  }

  const uint8_t *base_;
  size_t stride_;
  int lastRow_;
  int top_;
  uint32_t width_;
  bool interlaced_;
  int passStart_[5];
};

// Whether strings can be read back from the image that canvas writes: every
// image pixel lands once, at 8 bits, in a row that stays, and nothing else
// writes the image while it is decoded (the viewer is busy).
bool stringsStayInImage(const GifCanvas &canvas, int minCodeSize) {
  const RowWriter &w = *canvas.writer;
  return w.bitCount == 8 && minCodeSize <= 8 && !w.singleRow && canvas.left == 0 && canvas.width == w.screenWidth &&
         w.top + w.height <= w.screenHeight;
}

// The fast loop for strings read back from the image: the bit reader and
// every counter in locals, each string copied from where it first went
// straight into the row while it fits in the open run; only strings that
// close a row, reach a pump or run across rows go through the canvas, and
// only there can messages run, so only there is the writer's stop read. A
// previous string of length 0 stands for none (after a clear code).
LzwOutcome decodeIntoImage(GifCodeReader &reader, LzwTables &t, int minCodeSize, GifCanvas &canvas) {
  LzwImageString *const strings = t.image;
  const int clear = 1 << minCodeSize;
  for (int code = 0; code < clear; ++code) {
    strings[code] = {&kRootValues[static_cast<size_t>(code)], kWideMove, 1};
  }
  const ImageRows rows(*canvas.writer);
  const RowWriter &w = *canvas.writer;
  const int32_t imageWidth = canvas.width;
  int width = minCodeSize + 1;
  int nextFree = clear + 2;
  LzwImageString last = {nullptr, 0, 0};
  // The open run: pixels go to [to, runEnd); rowEnd is where the image row ends.
  uint8_t *run = nullptr;
  uint8_t *to = nullptr;
  uint8_t *runEnd = nullptr;
  uint8_t *rowEnd = nullptr;
  uint64_t bits = reader.bits;
  int count = reader.count;
  const uint8_t *next = reader.next;
  const uint8_t *dataEnd = reader.end;
  // Wide moves may leave up to 15 stray bytes past the run's last string,
  // inside the run; closing puts back what the run held there.
  uint8_t *const saved = t.stack;
  auto closeRun = [&] {
    const ptrdiff_t stray = runEnd - to < kWideMove ? runEnd - to : kWideMove;
    if (stray > 0) std::memcpy(to, saved + (to - run), static_cast<size_t>(stray));
    closeDirectRun(canvas, run, static_cast<int>(to - run));
  };
  for (;;) {
    topUpBits(bits, count, next, dataEnd);
    if (count < width) {
      reader.bits = bits;
      reader.count = count;
      reader.next = next;
      const bool more = refillCodes(reader, width);
      bits = reader.bits;
      count = reader.count;
      next = reader.next;
      dataEnd = reader.end;
      if (!more) {
        closeRun();
        return kLzwStopped;
      }
    }
    const int code = static_cast<int>(bits & ((uint64_t{1} << width) - 1));
    bits >>= width;
    count -= width;
    if (code >= clear) {
      if (code == clear) {
        width = minCodeSize + 1;
        nextFree = clear + 2;
        last.length = 0;
        continue;
      }
      if (code == clear + 1) {
        closeRun();
        reader.next = next;
        skipRemainingData(reader);
        return kLzwEndCode;
      }
      if (code > nextFree || (code == nextFree && last.length == 0)) {
        closeRun();
        return kLzwMalformed;
      }
    }
    const bool repeat = code == nextFree;  // the previous string and its first character
    if (last.length > 0 && nextFree < kLzwCodes) {
      // The new code is the previous string and the first character of this
      // one, which follows it: it starts where the previous string did.
      strings[nextFree] = {last.at, last.room, last.length + 1};
      ++nextFree;
      if ((nextFree >> width) != 0 && width < 12) ++width;
    }
    const LzwImageString string = strings[code];
    const int known = string.length - repeat;  // characters that lie in the image already
    if (string.length <= kWideMove && string.room >= kWideMove && runEnd - to > kWideMove) {
      uint8_t wide[kWideMove];
      std::memcpy(wide, string.at, kWideMove);
      std::memcpy(to, wide, kWideMove);
      const uint8_t lastCharacter = repeat ? to[0] : to[known];
      to[known] = lastCharacter;
      last = {to, static_cast<int32_t>(rowEnd - to), string.length};
      to += string.length;
      continue;
    }
    if (string.length <= runEnd - to && known <= string.room) {
      copyString(to, string.at, known);
      if (repeat) to[known] = to[0];
      last = {to, static_cast<int32_t>(rowEnd - to), string.length};
      to += string.length;
      continue;
    }
    closeRun();
    uint8_t *staged = t.stack;
    if (known <= string.room)
      copyString(staged, string.at, known);
    else
      rows.copyOut(staged, string.at, known);
    if (repeat) staged[known] = staged[0];
    last = {w.row ? w.row + w.x : nullptr, imageWidth - canvas.column, string.length};
    if (!putImagePixels(canvas, staged, string.length)) return kLzwImageFull;
    if (canvas.writer->stopped) return kLzwQuit;
    const int room = openDirectRun(canvas, t.stack, &run);
    if (room > 0) std::memcpy(saved, run, static_cast<size_t>(room));
    to = run;
    runEnd = run + room;
    rowEnd = room > 0 ? run + (imageWidth - canvas.column) : to;
  }
}

}  // namespace

LzwOutcome decodeLzw(GifByteReader &bytes, LzwTables &t, int minCodeSize, GifCanvas &canvas, int pixelLimit) {
  if (minCodeSize > 11) return kLzwMalformed;
  GifCodeReader reader;
  startCodeReader(reader, bytes);
  if (stringsStayInImage(canvas, minCodeSize)) return decodeIntoImage(reader, t, minCodeSize, canvas);
  return decodeChained(reader, t, minCodeSize, canvas, pixelLimit);
}
