#include "glimra/image/lzw_decoder.h"

#include <array>
#include <cstddef>
#include <cstring>

#include "glimra/image/gif_frame_decoder.h"
#include "glimra/image/gif_frame_rows.h"
#include "glimra/image/interlace.h"

namespace {

enum class CodeKind { kString, kClear, kEnd, kBad, kMissing };

// The code width and the next free code, as clear codes and new strings
// move them.
struct CodeSpace {
  int minCodeSize;
  int clear;
  int rootLimit;  // root codes from here on are colour indices past the limit
  int width = 0;
  int nextFree = 0;

  CodeSpace(int minimum, int valueLimit)
      : minCodeSize(minimum), clear(1 << minimum), rootLimit(valueLimit < clear ? valueLimit : clear) {
    reset();
  }

  void reset() {
    width = minCodeSize + 1;
    nextFree = clear + 2;
  }

  // Counts a new code; the table stays full at 4096 until the next clear.
  void grow() {
    ++nextFree;
    if ((nextFree >> width) != 0 && width < 12) ++width;
  }

  // What code is (-1: the data ended); hasPrevious: a string came since
  // the last clear code, so the next free code may repeat it.
  CodeKind classify(int code, bool hasPrevious) const {
    if (code >= clear) return classifyHigh(code, hasPrevious);
    if (code >= rootLimit) return CodeKind::kBad;
    return code < 0 ? CodeKind::kMissing : CodeKind::kString;
  }

  // The same for a code from the clear code on.
  CodeKind classifyHigh(int code, bool hasPrevious) const {
    if (code == clear) return CodeKind::kClear;
    if (code == clear + 1) return CodeKind::kEnd;
    if (code > nextFree || (code == nextFree && !hasPrevious)) return CodeKind::kBad;
    return CodeKind::kString;
  }
};

// What a code that is no string ends the decode with; after the end code
// the bytes may still end before the data's last sub-block.
GifStatus statusAfter(CodeKind kind, GifCodeReader &reader) {
  if (kind == CodeKind::kEnd) return skipRemainingData(reader) ? GifStatus::kDone : GifStatus::kFileEnded;
  if (kind == CodeKind::kMissing) return reader.dataEnded ? GifStatus::kDataEnded : GifStatus::kFileEnded;
  return GifStatus::kBadCode;
}

// What placing a staged string through the rows ends with.
GifStatus statusOfPlacing(GifFrameRows &rows, const uint8_t *staged, int length) {
  if (!putFramePixels(rows, staged, length)) return GifStatus::kFrameFull;
  return rows.stopped ? GifStatus::kStopped : GifStatus::kDone;
}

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

// Pixels written straight into the current row: at + used onwards, while
// they fit in room.
struct ChainRun {
  uint8_t *at = nullptr;
  int room = 0;
  int used = 0;
};

ChainRun openChainRun(const GifFrameRows &rows) {
  const int room = directRoom(rows, kLzwCodes);
  return room > 0 ? ChainRun{rows.row + rows.column, room, 0} : ChainRun{};
}

// The general decoding loop: chained strings, written straight into the row
// while they fit in the open run, else staged and placed through the rows.
GifStatus decodeChained(GifCodeReader &reader, LzwTables &t, int minCodeSize, int valueLimit, GifFrameRows &rows) {
  CodeSpace space(minCodeSize, valueLimit);
  ChainStrings strings(t, space.clear);
  int previous = -1;
  ChainRun run;
  for (;;) {
    const int code = readCode(reader, space.width);
    const CodeKind kind = space.classify(code, previous >= 0);
    if (kind == CodeKind::kClear) {
      space.reset();
      previous = -1;
      continue;
    }
    if (kind != CodeKind::kString) {
      closeDirectRun(rows, run.used);
      return statusAfter(kind, reader);
    }
    const bool repeat = code == space.nextFree;  // the previous string and its first character
    const int length = strings.prepare(code, repeat, previous);
    if (length <= run.room - run.used) {
      strings.write(code, repeat, run.at + run.used, length, true);
      run.used += length;
    } else {
      closeDirectRun(rows, run.used);
      uint8_t *staged = t.stack + kLzwCodes - length;
      strings.write(code, repeat, staged, length, false);
      const GifStatus placed = statusOfPlacing(rows, staged, length);
      if (placed != GifStatus::kDone) return placed;
      run = openChainRun(rows);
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

// The frame's rows in decode order, for the strings that run across rows.
class FrameReadback {
 public:
  explicit FrameReadback(const GifFrameRows &rows)
      : frame_(rows.sink->frame),
        step_(rows.sink->rowStep),
        width_(static_cast<uint32_t>(rows.width)),
        interlaced_(rows.interlaced) {
    passStart_[0] = 0;
    for (int pass = 0; pass < 4; ++pass) {
      const int first = kInterlaceFirst[pass];
      const int step = kInterlaceStep[pass];
      const int count = first < rows.height ? (rows.height - first + step - 1) / step : 0;
      passStart_[pass + 1] = passStart_[pass] + count;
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
      std::memcpy(to, frameRow(n) + column, static_cast<size_t>(piece));
      to += piece;
      from += static_cast<uint32_t>(piece);
      length -= piece;
    }
  }

 private:
  // The frame row of the row written n-th.
  int rowWritten(int n) const {
    if (!interlaced_) return n;
    const int pass = (n >= passStart_[1]) + (n >= passStart_[2]) + (n >= passStart_[3]);
    return kInterlaceFirst[pass] + (n - passStart_[pass]) * kInterlaceStep[pass];
  }

  // When frame row y was written: the inverse of rowWritten.
  int writtenAs(int y) const {
    if (!interlaced_) return y;
    const int pass = y % 8 == 0 ? 0 : y % 8 == 4 ? 1 : y % 4 == 2 ? 2 : 3;
    return passStart_[pass] + (y - kInterlaceFirst[pass]) / kInterlaceStep[pass];
  }

  const uint8_t *frameRow(uint32_t n) const {
    return frame_ + static_cast<ptrdiff_t>(rowWritten(static_cast<int>(n))) * step_;
  }

  // The frame row that holds at (rows never overlap: |step| >= width).
  int rowOf(ptrdiff_t offset) const {
    if (step_ > 0) return static_cast<int>(offset / step_);
    return offset > 0 ? 0 : static_cast<int>((-offset - step_ - 1) / -step_);
  }

  // The number in decode order of the frame pixel at at.
  uint32_t positionOf(const uint8_t *at) const {
    const ptrdiff_t offset = at - frame_;
    const int y = rowOf(offset);
    const auto column = static_cast<uint32_t>(offset - static_cast<ptrdiff_t>(y) * step_);
    return static_cast<uint32_t>(writtenAs(y)) * width_ + column;
  }

  const uint8_t *frame_;
  ptrdiff_t step_;
  uint32_t width_;
  bool interlaced_;
  int passStart_[5];
};

// The code reader's bit state, kept in locals by the fast loop.
struct Bits {
  uint64_t bits;
  int count;
  const uint8_t *next;
  const uint8_t *end;
};

Bits bitsOf(const GifCodeReader &r) { return {r.bits, r.count, r.next, r.end}; }

// The bits after refilling the reader from its data; still fewer than
// width when the data ended.
[[gnu::noinline]] Bits refilled(GifCodeReader &r, Bits bits, int width) {
  r.bits = bits.bits;
  r.count = bits.count;
  r.next = bits.next;
  refillCodes(r, width);
  return bitsOf(r);
}

// Takes the next code of width bits, which bits hold.
[[gnu::always_inline]] inline int takeBits(Bits &b, int width) {
  const int code = static_cast<int>(b.bits & ((uint64_t{1} << width) - 1));
  b.bits >>= width;
  b.count -= width;
  return code;
}

// The open run of the fast loop: strings go to [to, end) of the current
// row, which ends at rowEnd; start is where the run began.
struct FrameRun {
  uint8_t *start = nullptr;
  uint8_t *to = nullptr;
  uint8_t *end = nullptr;
  uint8_t *rowEnd = nullptr;
};

// Wide moves may leave up to 15 stray bytes past the run's last string,
// inside the run; saved holds what the run held before it opened, so that
// closing puts those bytes back.
FrameRun openFrameRun(const GifFrameRows &rows, uint8_t *saved) {
  const int room = directRoom(rows, kLzwCodes);
  if (room == 0) return FrameRun{};
  uint8_t *start = rows.row + rows.column;
  std::memcpy(saved, start, static_cast<size_t>(room));
  return {start, start, start + room, rows.row + rows.width};
}

[[gnu::always_inline]] inline void closeFrameRun(FrameRun run, GifFrameRows &rows, const uint8_t *saved) {
  const ptrdiff_t stray = run.end - run.to < kWideMove ? run.end - run.to : kWideMove;
  if (stray > 0) std::memcpy(run.to, saved + (run.to - run.start), static_cast<size_t>(stray));
  closeDirectRun(rows, static_cast<int>(run.to - run.start));
}

// Copies string (and for a repeat its first character once more) from
// where it lies into the run when it fits; false, having done nothing,
// when it does not.
[[gnu::always_inline]] inline bool copyIntoRun(FrameRun &run, LzwImageString string, bool repeat,
                                               LzwImageString &last) {
  const int known = string.length - repeat;  // characters that lie in the frame already
  uint8_t *to = run.to;
  if (string.length <= kWideMove && string.room >= kWideMove && run.end - to > kWideMove) {
    uint8_t wide[kWideMove];
    std::memcpy(wide, string.at, kWideMove);
    std::memcpy(to, wide, kWideMove);
    to[known] = repeat ? to[0] : to[known];
  } else if (string.length <= run.end - to && known <= string.room) {
    copyString(to, string.at, known);
    if (repeat) to[known] = to[0];
  } else {
    return false;
  }
  last = {to, static_cast<int32_t>(run.rowEnd - to), string.length};
  run.to = to + string.length;
  return true;
}

// A string placed through the rows, and where it now lies.
struct Placed {
  GifStatus status;
  LzwImageString at;
};

// Stages a string that does not fit in the run and places it through the
// rows, which hand over the rows it finishes.
[[gnu::noinline]] Placed placeString(const FrameReadback &frame, GifFrameRows &rows, uint8_t *staged,
                                     LzwImageString string, bool repeat) {
  const int known = string.length - repeat;
  if (known <= string.room) {
    copyString(staged, string.at, known);
  } else {
    frame.copyOut(staged, string.at, known);
  }
  if (repeat) staged[known] = staged[0];
  const LzwImageString at = {rows.row ? rows.row + rows.column : nullptr, rows.width - rows.column, string.length};
  return {statusOfPlacing(rows, staged, string.length), at};
}

// The fast loop, for strings read back from the frame's memory: the bit
// reader and the open run in locals, each string copied from where it
// first went while it fits in the run; only strings that close a row,
// reach a pause or run across rows go through the rows, and only there can
// the sink pause. A previous string of length 0 stands for none (after a
// clear code).
GifStatus decodeReadingBack(GifCodeReader &reader, LzwTables &t, int minCodeSize, GifFrameRows &rows) {
  CodeSpace space(minCodeSize, kLzwCodes);
  LzwImageString *const strings = t.image;
  for (int code = 0; code < space.clear; ++code) {
    strings[code] = {&kRootValues[static_cast<size_t>(code)], kWideMove, 1};
  }
  const FrameReadback frame(rows);
  Bits bits = bitsOf(reader);
  LzwImageString last = {nullptr, 0, 0};
  FrameRun run;
  for (;;) {
    topUpBits(bits.bits, bits.count, bits.next, bits.end);
    if (bits.count < space.width) {
      bits = refilled(reader, bits, space.width);
      if (bits.count < space.width) {
        closeFrameRun(run, rows, t.stack);
        return statusAfter(CodeKind::kMissing, reader);
      }
    }
    const int code = takeBits(bits, space.width);
    if (code >= space.clear) {
      const CodeKind kind = space.classifyHigh(code, last.length > 0);
      if (kind == CodeKind::kClear) {
        space.reset();
        last.length = 0;
        continue;
      }
      if (kind != CodeKind::kString) {
        closeFrameRun(run, rows, t.stack);
        reader.next = bits.next;
        return statusAfter(kind, reader);
      }
    }
    const bool repeat = code == space.nextFree;  // the previous string and its first character
    if (last.length > 0 && space.nextFree < kLzwCodes) {
      // The new code is the previous string and the first character of this
      // one, which follows it: it starts where the previous string did.
      strings[space.nextFree] = {last.at, last.room, last.length + 1};
      space.grow();
    }
    const LzwImageString string = strings[code];
    if (copyIntoRun(run, string, repeat, last)) continue;
    closeFrameRun(run, rows, t.stack);
    const Placed placed = placeString(frame, rows, t.stack, string, repeat);
    if (placed.status != GifStatus::kDone) return placed.status;
    last = placed.at;
    run = openFrameRun(rows, t.stack);
  }
}

}  // namespace

GifStatus decodeLzw(GifCodeReader &reader, LzwTables &t, int minCodeSize, GifFrameRows &rows, int valueLimit,
                    bool readBack) {
  if (minCodeSize > 11) return GifStatus::kBadCode;
  // Reading back needs every root to be a colour index the frame may hold.
  if (readBack && minCodeSize <= 8 && valueLimit >= (1 << minCodeSize)) {
    return decodeReadingBack(reader, t, minCodeSize, rows);
  }
  return decodeChained(reader, t, minCodeSize, valueLimit, rows);
}
