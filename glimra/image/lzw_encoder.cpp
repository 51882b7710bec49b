#include "glimra/image/lzw_encoder.h"

#include <cstdlib>
#include <cstring>

namespace {

// 25015 bytes: code 0 marks an empty slot.
struct HashTable {
  uint16_t prefix[kLzwHashSlots];
  uint16_t code[kLzwHashSlots];
  uint8_t suffix[kLzwHashSlots];
};

// Codes waiting to be written, least significant bit first; written out as
// a sub-block of 254 or 255 bytes once 2032 bits are held.
struct BitPacker {
  uint8_t bytes[264];
  int bits;
};

struct Compressor {
  HashTable *table;
  BitPacker packer;
  GifOutput *out;
  int clear;
  int end;
  int nextFree;
  int width;
  int limit;
  int initialWidth;
};

}  // namespace

static void writeSubBlock(GifOutput &out, const uint8_t *bytes, int count) {
  putGifByte(out, static_cast<uint8_t>(count));
  putGifBytes(out, bytes, count);
}

static void emitCode(Compressor &c, int code) {
  BitPacker &p = c.packer;
  if (p.bits >= 2032) {
    const int whole = p.bits >> 3;
    writeSubBlock(*c.out, p.bytes, whole);
    p.bytes[0] = p.bytes[whole];
    std::memset(p.bytes + 1, 0, static_cast<size_t>(whole));
    p.bits &= 7;
  }
  const uint32_t shifted = static_cast<uint32_t>(code) << (p.bits & 7);
  uint8_t *at = p.bytes + (p.bits >> 3);
  at[0] |= static_cast<uint8_t>(shifted);
  at[1] |= static_cast<uint8_t>(shifted >> 8);
  at[2] |= static_cast<uint8_t>(shifted >> 16);
  p.bits += c.width;
}

// Writes what the packer holds as sub-blocks of at most 255 bytes.
static void flushPacker(Compressor &c) {
  int count = (c.packer.bits + 7) / 8;
  const uint8_t *bytes = c.packer.bytes;
  while (count > 0) {
    const int chunk = count > 255 ? 255 : count;
    writeSubBlock(*c.out, bytes, chunk);
    bytes += chunk;
    count -= chunk;
  }
}

static void resetTable(Compressor &c) {
  c.nextFree = c.clear + 2;
  c.width = c.initialWidth;
  c.limit = 1 << c.width;
  std::memset(c.table->code, 0, sizeof c.table->code);
}

// After a miss: a new string gets the next code, and the width grows (or the
// table starts over) when the codes reach the limit.
static void addString(Compressor &c, int slot, int current, int pixel) {
  int given = 4096;
  if (slot >= 0 && c.nextFree <= 4095) {
    given = c.nextFree++;
    c.table->prefix[slot] = static_cast<uint16_t>(current);
    c.table->code[slot] = static_cast<uint16_t>(given);
    c.table->suffix[slot] = static_cast<uint8_t>(pixel);
  } else if (slot < 0) {
    return;
  }
  if (given != c.limit) return;
  if (c.width < 12) {
    ++c.width;
    c.limit *= 2;
  } else {
    emitCode(c, c.clear);
    resetTable(c);
  }
}

// The slot of (current, pixel) when the table holds it, else the empty slot
// where it goes (as -1 - slot); -1 - kLzwHashSlots when every slot its probe
// sequence reaches is taken by other strings.
static int findString(const HashTable &t, int current, int pixel) {
  int h = ((pixel << 5) ^ current) % kLzwHashSlots;
  int step = 1;
  for (int probes = 0; probes < kLzwHashSlots; ++probes) {
    if (t.code[h] == 0) return -1 - h;
    if (t.prefix[h] == current && t.suffix[h] == pixel) return h;
    h += step;
    step += 2;
    if (h >= kLzwHashSlots) h %= kLzwHashSlots;
  }
  return -1 - kLzwHashSlots;
}

int compressLzw(int minCodeSize, GifPixelSource &source, GifOutput &out) {
  if (minCodeSize == 1) minCodeSize = 2;
  if (minCodeSize < 2 || minCodeSize > 9) return -3;
  auto *table = static_cast<HashTable *>(std::malloc(sizeof(HashTable)));
  if (!table) return -2;
  Compressor c = {};
  c.table = table;
  c.out = &out;
  c.clear = 1 << minCodeSize;
  c.end = c.clear + 1;
  c.initialWidth = minCodeSize + 1;
  putGifByte(out, static_cast<uint8_t>(minCodeSize));
  resetTable(c);
  emitCode(c, c.clear);

  int current = nextGifPixel(source);
  if (current >= 0) {
    for (;;) {
      const int pixel = nextGifPixel(source);
      if (pixel < 0) {
        emitCode(c, current);
        break;
      }
      const int found = findString(*table, current, pixel);
      if (found >= 0) {
        current = table->code[found];
        continue;
      }
      emitCode(c, current);
      const int slot = -1 - found;
      addString(c, slot < kLzwHashSlots ? slot : -1, current, pixel);
      current = pixel;
    }
  }
  emitCode(c, c.end);
  flushPacker(c);
  putGifByte(out, 0);
  std::free(table);
  return 0;
}
